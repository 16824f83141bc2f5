// The main window's editing of the transmitters: selection on the map and in the list, a mark
// dragged to a new place, add, edit and delete through a small dialog, undo and redo, and saving
// the file. Every edit is one transition of the state (zmen_vysilace) and one step of the undo
// stack, which keeps the transmitters before and after it: undo and redo place them again at the
// level shown then, from their lines.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "data/uprava_vysilacu.h"
#include "geo/urovne.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/wrap_int32.h"
#include "ui/Unit1.h"

namespace {

// How near a mark the pointer must be to take it, in pixels.
constexpr int64_t kDosah = 5;

const std::vector<std::string> kPopiskyDialogu = {
    "Název",           "Severně – stupně",  "Severně – minuty", "Severně – vteřiny",
    "Východně – stupně", "Východně – minuty", "Východně – vteřiny", "Kód typu (poslední číslice je profil)",
    "Popis"};

// Seconds with three decimals and the settings' separator, as the user types them.
std::string vteriny_textem(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", v);
  std::string t = text;
  std::replace(t.begin(), t.end(), '.', DecimalSeparator());
  return t;
}

// The dialog's texts of the values (UTF-8).
std::vector<std::string> texty_udaju(const TUdajeVysilace& u) {
  return {Cp1250ToUtf8(u.nazev),
          IntToStr(u.sever.stupne),
          IntToStr(u.sever.minuty),
          vteriny_textem(u.sever.vteriny),
          IntToStr(u.vychod.stupne),
          IntToStr(u.vychod.minuty),
          vteriny_textem(u.vychod.vteriny),
          Cp1250ToUtf8(u.typ),
          Cp1250ToUtf8(u.popis)};
}

std::string nazev_souboru(const std::string& cesta) {
  const size_t lomitko = cesta.find_last_of('/');
  return lomitko == std::string::npos ? cesta : cesta.substr(lomitko + 1);
}

}  // namespace

// ---- What the window shows of the edits ----------------------------------------------------

void TForm1::zobraz_seznam() {
  ListBox1.Clear();
  for (int32_t k = 0; k < static_cast<int32_t>(stav_.vysilace.size()); ++k) {
    const std::string& radek = stav_.vysilace[static_cast<size_t>(k)].radek;
    ListBox1.Add(polozka_seznamu(radek));
    // The list shows the line shortened; its tooltip shows all of it.
    ListBox1.SetHint(k, radek);
  }
  ListBox1.SetItemIndex(stav_.vybrany - 1);
}

void TForm1::zobraz_titulek() {
  if (stav_.soubor_vysilacu.empty() && !upraveno()) {
    SetCaption("Vysilmapa");
    return;
  }
  const std::string jmeno =
      stav_.soubor_vysilacu.empty() ? "bez názvu" : nazev_souboru(stav_.soubor_vysilacu);
  SetCaption(jmeno + (upraveno() ? "*" : "") + " – Vysilmapa");
}

void TForm1::zobraz_tlacitka_upravy() {
  Button9.SetEnabled(stav_.vybrany != 0);
  Button10.SetEnabled(zpet_.CanUndo());
  Button11.SetEnabled(zpet_.CanRedo());
}

// ---- Selection ------------------------------------------------------------------------------

int32_t TForm1::vysilac_u(int32_t X, int32_t Y) const {
  if (!stav_.mapa_nactena || !stav_.vysilace_nacteny) return 0;
  int32_t nej = 0;
  int64_t nej_d2 = kDosah * kDosah;
  for (size_t i = 0; i < stav_.vysilace.size(); ++i) {
    const TMapovyBod& bod = stav_.vysilace[i].poloha;
    const int64_t vx = v_pohledu(bod.x, stav_.x), vy = v_pohledu(bod.y, stav_.y);
    // A transmitter that draws no mark cannot be taken.
    if (vx <= 0 || vy <= 0) continue;
    const int64_t dx = vx - X, dy = vy - Y;
    const int64_t d2 = dx * dx + dy * dy;
    // The nearest; of equally near ones the one drawn last, which lies on top.
    if (d2 <= nej_d2) {
      nej_d2 = d2;
      nej = static_cast<int32_t>(i) + 1;
    }
  }
  return nej;
}

void TForm1::ListBox1Select() {
  zmen_stav(vyber(stav_, ListBox1.ItemIndex() + 1));
  if (stav_.vybrany != 0) {
    // A transmitter out of sight is brought to the middle of the view, as the user would pan.
    // A copy: the first pan replaces the state the transmitter is read from.
    const TMapovyBod bod = stav_.vysilace[static_cast<size_t>(stav_.vybrany - 1)].poloha;
    const int64_t vx = v_pohledu(bod.x, stav_.x), vy = v_pohledu(bod.y, stav_.y);
    const int64_t okraj = kPolomerVyberu + 1;
    if (vx < okraj || vy < okraj || vx >= kSirkaPohledu - okraj || vy >= kVyskaPohledu - okraj) {
      auto na = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
      };
      ScrollBar2.UserMove(na(int64_t{bod.x} - kSirkaPohledu / 2));
      ScrollBar3.UserMove(na(int64_t{bod.y} - kVyskaPohledu / 2));
    }
  }
  prekresli();
}

void TForm1::Image1Click(int32_t, int32_t) {
  // A click that took no mark lies on empty map.
  if (stav_.vybrany == 0) return;
  zmen_stav(vyber(stav_, 0));
  ListBox1.SetItemIndex(-1);
  prekresli();
}

// ---- A mark dragged -------------------------------------------------------------------------

bool TForm1::Image1Grab(int32_t X, int32_t Y) {
  const int32_t cislo = vysilac_u(X, Y);
  if (cislo == 0) return false;
  tah_ = TTah{cislo, X, Y, stav_.vysilace[static_cast<size_t>(cislo - 1)].poloha, stav_.vysilace};
  if (stav_.vybrany != cislo) {
    zmen_stav(vyber(stav_, cislo));
    ListBox1.SetItemIndex(cislo - 1);
    prekresli();
  }
  return true;
}

void TForm1::Image1GrabMove(int32_t X, int32_t Y) {
  if (!tah_) return;
  // The picture reports moves only past the drag distance: a click moves nothing.
  const int64_t dx = int64_t{X} - tah_->x0, dy = int64_t{Y} - tah_->y0;
  const TMapovyBod bod{WrapInt32(tah_->bod0.x + dx), WrapInt32(tah_->bod0.y + dy)};
  const size_t i = static_cast<size_t>(tah_->cislo - 1);
  if (i >= stav_.vysilace.size() || stav_.vysilace[i].poloha == bod) return;
  // The line as it would be written, read back: the mark stands where the line puts it. A place
  // whose coordinate cannot be written (far off the map) keeps the mark where it was.
  TVysilac novy;
  try {
    const TPolohaTextem t = souradnice_bodu(stav_.kalibrace, bod);
    novy = vysilac_z_radku(prepis_polohu(stav_.vysilace[i].radek, t.sever, t.vychod),
                           stav_.kalibrace);
  } catch (const Exception&) {
    return;
  }
  zmen_stav(nahrad_vysilac(stav_, tah_->cislo, std::move(novy)));
  ListBox1.SetItem(static_cast<int>(i), polozka_seznamu(stav_.vysilace[i].radek));
  ListBox1.SetHint(static_cast<int>(i), stav_.vysilace[i].radek);
  prekresli();
}

void TForm1::Image1GrabRelease(int32_t, int32_t) {
  if (!tah_) return;
  TTah tah = std::move(*tah_);
  tah_.reset();
  // A press and release in place moved nothing.
  if (tah.pred != stav_.vysilace) zaznamenej("Přesun vysílače", std::move(tah.pred), tah.cislo);
}

void TForm1::Image1GrabCancel() {
  if (!tah_) return;
  TTah tah = std::move(*tah_);
  tah_.reset();
  if (tah.pred != stav_.vysilace) obnov_vysilace(tah.pred, tah.cislo);
}

// ---- Edits ----------------------------------------------------------------------------------

void TForm1::uprav(const std::string& popis, std::vector<TVysilac> vysilace, int32_t vybrany) {
  std::vector<TVysilac> pred = stav_.vysilace;
  const int32_t vybrany_pred = stav_.vybrany;
  zmen_stav(zmen_vysilace(stav_, std::move(vysilace), vybrany));
  zobraz_seznam();
  prekresli();
  zaznamenej(popis, std::move(pred), vybrany_pred);
}

void TForm1::zaznamenej(const std::string& popis, std::vector<TVysilac> pred,
                        int32_t vybrany_pred) {
  zpet_.Push(
      popis, [this, po = stav_.vysilace, vybrany = stav_.vybrany] { obnov_vysilace(po, vybrany); },
      [this, pred = std::move(pred), vybrany_pred] { obnov_vysilace(pred, vybrany_pred); });
}

void TForm1::obnov_vysilace(const std::vector<TVysilac>& vysilace, int32_t vybrany) {
  zmen_stav(zmen_vysilace(stav_, vysilace, vybrany));
  zobraz_seznam();
  prekresli();
}

std::optional<TUdajeVysilace> TForm1::dialog_vysilace(const std::string& titulek,
                                                     TUdajeVysilace u) {
  std::vector<std::string> texty = texty_udaju(u);
  for (;;) {
    std::optional<std::vector<std::string>> odpoved =
        Application().Dialogs().EditFields(titulek, kPopiskyDialogu, texty);
    if (!odpoved || odpoved->size() != kPopiskyDialogu.size()) return std::nullopt;
    texty = *odpoved;
    std::array<std::string, 9> cp;
    for (size_t k = 0; k < cp.size(); ++k) cp[k] = Utf8ToCp1250(texty[k]);
    try {
      return over_udaje(cp);
    } catch (const Exception& e) {
      // What was typed stays in the dialog for the user to mend.
      Application().ShowException(e);
    }
  }
}

void TForm1::pridej_vysilac(const TMapovyBod& bod) {
  if (stav_.vysilace.size() >= static_cast<size_t>(kMaxVysilacu)) {
    throw Exception(Utf8ToCp1250("Tabulka pojme nejvýš 100 vysílačů; další nelze přidat."));
  }
  TUdajeVysilace u;
  const TPolohaTextem t = souradnice_bodu(stav_.kalibrace, bod);
  u.sever = t.sever;
  u.vychod = t.vychod;
  u.typ = "GSM1";
  const std::optional<TUdajeVysilace> nove = dialog_vysilace("Přidat vysílač", u);
  if (!nove) return;
  std::vector<TVysilac> v = stav_.vysilace;
  v.push_back(vysilac_z_radku(novy_radek(*nove, DecimalSeparator()), stav_.kalibrace));
  const int32_t cislo = static_cast<int32_t>(v.size());
  uprav("Přidání vysílače", std::move(v), cislo);
}

void TForm1::uprav_vysilac(int32_t cislo) {
  if (cislo < 1 || cislo > static_cast<int32_t>(stav_.vysilace.size())) return;
  const size_t i = static_cast<size_t>(cislo - 1);
  const std::optional<TUdajeVysilace> nove =
      dialog_vysilace("Upravit vysílač", udaje_radku(stav_.vysilace[i].radek));
  if (!nove) return;
  std::vector<TVysilac> v = stav_.vysilace;
  v[i] = vysilac_z_radku(uprav_radek(v[i].radek, *nove), stav_.kalibrace);
  if (v[i].radek == stav_.vysilace[i].radek) return;
  uprav("Úprava vysílače", std::move(v), cislo);
}

void TForm1::smaz_vysilac(int32_t cislo) {
  if (cislo < 1 || cislo > static_cast<int32_t>(stav_.vysilace.size())) return;
  std::vector<TVysilac> v = stav_.vysilace;
  v.erase(v.begin() + (cislo - 1));
  uprav("Smazání vysílače", std::move(v), 0);
}

void TForm1::Image1DblClick(int32_t X, int32_t Y) {
  const int32_t cislo = vysilac_u(X, Y);
  if (cislo != 0) uprav_vysilac(cislo);
}

void TForm1::Image1ContextMenu(int32_t X, int32_t Y) {
  if (!stav_.mapa_nactena || !stav_.vysilace_nacteny) return;
  const int32_t cislo = vysilac_u(X, Y);
  std::vector<std::string> polozky = {"Přidat vysílač sem"};
  if (cislo != 0) {
    polozky.push_back("Upravit vysílač");
    polozky.push_back("Smazat vysílač");
  }
  const TMapovyBod bod = pohled().na_mape(X, Y);
  switch (Application().Dialogs().PopupMenu(polozky)) {
    case 0:
      pridej_vysilac(bod);
      break;
    case 1:
      uprav_vysilac(cislo);
      break;
    case 2:
      smaz_vysilac(cislo);
      break;
    default:
      break;
  }
}

void TForm1::Button8Click() {
  // From the button, at the middle of the view.
  pridej_vysilac(pohled().na_mape(kSirkaPohledu / 2, kVyskaPohledu / 2));
}

void TForm1::Button9Click() { smaz_vysilac(stav_.vybrany); }

void TForm1::Button10Click() { zpet_.Undo(); }

void TForm1::Button11Click() { zpet_.Redo(); }

// ---- Saving ---------------------------------------------------------------------------------

void TForm1::uloz(const std::string& path) {
  // The old file is kept once a session: a second save must not replace the first backup with
  // the edits of the first save.
  const bool zaloha =
      std::find(zalohovano_.begin(), zalohovano_.end(), path) == zalohovano_.end();
  uloz_soubor_vysilacu(path, stav_.vysilace, stav_.format_vysilacu, zaloha);
  if (zaloha) zalohovano_.push_back(path);
  TStavOkna novy = stav_;
  novy.soubor_vysilacu = path;
  zmen_stav(std::move(novy));
  zpet_.SetClean();
  zobraz_titulek();
}

bool TForm1::uloz_jako() {
  const std::string navrh =
      stav_.soubor_vysilacu.empty() ? std::string("souradnice.dat") : stav_.soubor_vysilacu;
  const std::optional<std::string> cesta = Application().Dialogs().SaveFile(navrh);
  if (!cesta) return false;
  uloz(*cesta);
  return true;
}

void TForm1::Button12Click() {
  if (stav_.soubor_vysilacu.empty()) {
    uloz_jako();
  } else {
    uloz(stav_.soubor_vysilacu);
  }
}

void TForm1::Button13Click() { uloz_jako(); }

bool TForm1::ulozit_zmeny() {
  switch (Application().Dialogs().AskSave("Uložit změny?")) {
    case TSaveAnswer::Save:
      try {
        if (stav_.soubor_vysilacu.empty()) return uloz_jako();
        uloz(stav_.soubor_vysilacu);
        return true;
      } catch (const Exception& e) {
        // The edits stay: nothing goes on that would lose them.
        Application().ShowException(e);
        return false;
      }
    case TSaveAnswer::Discard:
      return true;
    case TSaveAnswer::Cancel:
      break;
  }
  return false;
}

bool TForm1::FormCloseQuery() {
  if (konec_potvrzen_ || !upraveno()) return true;
  return ulozit_zmeny();
}
