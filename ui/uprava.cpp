/*
 * Turns the user's actions on transmitters into new window states: each method takes the current
 * state and returns the next one with what the list must refresh, or nothing when nothing changes.
 * Adding, editing and deleting also return an undo step in krok, for zaznamenej to put on the
 * history. A drag instead lives in tah_ between calls: vezmi starts it, tahni moves the mark, and
 * pust records the whole drag as one step or zrus_tah takes it back. Undo and redo hand a complete
 * transmitter list to OnObnov, and a successful save marks the history clean.
 */
#include "ui/uprava.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "data/uprava_vysilacu.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/wrap_int32.h"
#include "platform/widgets/application.h"
#include "ui/pohled.h"

namespace {

// In the order of TPoleVysilace.
const std::vector<std::string> kPopiskyDialogu = {
    "Název",           "Severně – stupně",  "Severně – minuty",
    "Severně – vteřiny", "Východně – stupně", "Východně – minuty",
    "Východně – vteřiny", "Kód typu (poslední číslice je profil)", "Popis"};

// Seconds with three decimals and the settings' separator, as the user types them.
std::string vteriny_textem(double v) {
  // With a comma as separator, 5.25 becomes "5,250". snprintf cuts a text too long for the buffer
  // instead of overrunning it.
  char text[64];
  std::snprintf(text, sizeof text, "%.3f", v);
  std::string t = text;
  std::replace(t.begin(), t.end(), '.', DecimalSeparator());
  return t;
}

// The dialog's texts of the values (UTF-8).
std::vector<std::string> texty_udaju(const TUdajeVysilace& u) {
  // The order must match kPopiskyDialogu, since texts and labels are paired by index and a wrong
  // field is reported by that index too.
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

}  // namespace

TUpravy::TUpravy() {
  // OnHistorie is looked up when the history changes, not now, so it may be set after
  // construction.
  zpet_.OnChanged = [this] {
    if (OnHistorie) OnHistorie();
  };
}

void TUpravy::zaznamenej(TKrokUpravy krok) {
  // The first function redoes, the second undoes. Each keeps a whole list rather than a
  // difference, so a step does not depend on how the edit was made. Only pred is moved out of
  // krok, and no other argument reads it, so the order in which the arguments are evaluated does
  // not matter.
  zpet_.Push(
      krok.popis,
      [this, po = krok.po, vybrany = krok.vybrany_po] {
        if (OnObnov) OnObnov(po, vybrany);
      },
      [this, pred = std::move(krok.pred), vybrany = krok.vybrany_pred] {
        if (OnObnov) OnObnov(pred, vybrany);
      });
}

// ---- Selection ------------------------------------------------------------------------------

TUprava TUpravy::vyber(const TStavOkna& s, int32_t cislo) const {
  // The leading :: picks the state transition; without it the name would find this member.
  TUprava u{::vyber(s, cislo)};
  // A transmitter out of sight is brought to the middle of the view, as the user would pan.
  u.posun = posun_k_vyberu(u.stav);
  return u;
}

std::optional<TUprava> TUpravy::zrus_vyber(const TStavOkna& s) const {
  // A click that took no mark lies on empty map.
  if (s.vybrany == 0) return std::nullopt;
  return TUprava{::vyber(s, 0), TUprava::TSeznam::vyber};
}

// ---- A mark dragged -------------------------------------------------------------------------

bool TUpravy::vezmi(const TStavOkna& s, int32_t X, int32_t Y, std::optional<TUprava>& uprava) {
  const int32_t cislo = vysilac_u(s, X, Y);
  if (cislo == 0) return false;
  // Keeps the press point, the mark's place and the whole list as they were, so that tahni can
  // measure from the start and pust or zrus_tah can compare with it.
  tah_ = TTah{cislo, X, Y, s.vysilace[static_cast<size_t>(cislo - 1)].poloha, s.vysilace};
  if (s.vybrany != cislo) uprava = TUprava{::vyber(s, cislo), TUprava::TSeznam::vyber};
  return true;
}

std::optional<TUprava> TUpravy::tahni(const TStavOkna& s, int32_t X, int32_t Y) const {
  if (!tah_) return std::nullopt;
  // The picture reports moves only past the drag distance: a click moves nothing.
  const int64_t dx = int64_t{X} - tah_->x0, dy = int64_t{Y} - tah_->y0;
  // The shift is counted from the press, not from the last move, so rounding in the written
  // coordinates does not add up. Pressed at (100, 80) on a mark at (340, 210), a pointer at (112,
  // 75) gives (352, 205). The 64-bit differences cannot overflow before they are wrapped.
  const TMapovyBod bod{WrapInt32(tah_->bod0.x + dx), WrapInt32(tah_->bod0.y + dy)};
  const size_t i = static_cast<size_t>(tah_->cislo - 1);
  // The size check covers a list that became shorter during the drag; an unchanged place needs no
  // new state.
  if (i >= s.vysilace.size() || s.vysilace[i].poloha == bod) return std::nullopt;
  // The line as it would be written, read back: the mark stands where the line puts it. A place
  // whose coordinate cannot be written (far off the map) keeps the mark where it was.
  TVysilac novy;
  try {
    const TPolohaTextem t = souradnice_bodu(s.kalibrace, bod);
    novy = vysilac_z_radku(prepis_polohu(s.vysilace[i].radek, t.sever, t.vychod), s.kalibrace);
  } catch (const Exception&) {
    return std::nullopt;
  }
  // No krok is set here, or each pointer move would become an undo step of its own.
  TUprava u{nahrad_vysilac(s, tah_->cislo, std::move(novy)), TUprava::TSeznam::radek};
  u.radek = tah_->cislo;
  return u;
}

void TUpravy::pust(const TStavOkna& s) {
  if (!tah_) return;
  // The drag is taken out of tah_ first, so it is already over for whatever the recording calls
  // back.
  TTah tah = std::move(*tah_);
  tah_.reset();
  // A press and release in place moved nothing.
  if (tah.pred != s.vysilace) {
    zaznamenej({"Přesun vysílače", std::move(tah.pred), tah.cislo, s.vysilace, s.vybrany});
  }
}

std::optional<TUprava> TUpravy::zrus_tah(const TStavOkna& s) {
  if (!tah_) return std::nullopt;
  TTah tah = std::move(*tah_);
  tah_.reset();
  if (tah.pred == s.vysilace) return std::nullopt;
  // Goes through zmen_vysilace so that the old lines are placed at the calibration of s, even if
  // it is no longer the one at the press.
  return TUprava{zmen_vysilace(s, std::move(tah.pred), tah.cislo), TUprava::TSeznam::cely};
}

// ---- Edits ----------------------------------------------------------------------------------

TUprava TUpravy::uprav_na(const TStavOkna& s, const std::string& popis,
                          std::vector<TVysilac> vysilace, int32_t vybrany) const {
  TUprava u{zmen_vysilace(s, std::move(vysilace), vybrany), TUprava::TSeznam::cely};
  // The state after is read from u.stav, not from the arguments, so redo gets the transmitters as
  // placed and the selection as checked.
  u.krok = TKrokUpravy{popis, s.vysilace, s.vybrany, u.stav.vysilace, u.stav.vybrany};
  return u;
}

// Asks again until the values pass over_udaje or the user cancels; an empty result means
// cancelled.
std::optional<TUdajeVysilace> dialog_vysilace(const std::string& titulek, TUdajeVysilace u) {
  std::vector<std::string> texty = texty_udaju(u);
  size_t pole = 0;
  for (;;) {
    std::optional<std::vector<std::string>> odpoved =
        Application().Dialogs().EditFields(titulek, kPopiskyDialogu, texty, pole);
    // An answer with another number of texts counts as cancelled, which also keeps texty[k] below
    // in range. The 9 of cp and the labels must change together.
    if (!odpoved || odpoved->size() != kPopiskyDialogu.size()) return std::nullopt;
    texty = *odpoved;
    std::array<std::string, 9> cp;
    for (size_t k = 0; k < cp.size(); ++k) cp[k] = Utf8ToCp1250(texty[k]);
    try {
      return over_udaje(cp);
    } catch (const EUdajeVysilace& e) {
      // What was typed stays in the dialog for the user to mend, the cursor in the wrong field.
      Application().ShowException(e);
      // An error in the north minutes gives 2, so the dialog reopens with the cursor in the third
      // field. An exception that names no field leaves the cursor choice as it was.
      pole = static_cast<size_t>(e.pole);
    } catch (const Exception& e) {
      Application().ShowException(e);
    }
  }
}

std::optional<TUprava> TUpravy::pridej(const TStavOkna& s, const TMapovyBod& bod) const {
  // Checked before the dialog opens, so nobody fills it in for a table already full.
  if (s.vysilace.size() >= static_cast<size_t>(kMaxVysilacu)) {
    throw Exception(Utf8ToCp1250("Tabulka pojme nejvýš 100 vysílačů; další nelze přidat."));
  }
  TUdajeVysilace u;
  const TPolohaTextem t = souradnice_bodu(s.kalibrace, bod);
  u.sever = t.sever;
  u.vychod = t.vychod;
  // The last digit is the profile, so a new transmitter is offered with profile 1.
  u.typ = "GSM1";
  const std::optional<TUdajeVysilace> nove = dialog_vysilace("Přidat vysílač", u);
  if (!nove) return std::nullopt;
  std::vector<TVysilac> v = s.vysilace;
  v.push_back(vysilac_z_radku(novy_radek(*nove, DecimalSeparator()), s.kalibrace));
  // The new line goes to the end, so its number is the new count: after 4 transmitters it is 5.
  const int32_t cislo = static_cast<int32_t>(v.size());
  return uprav_na(s, "Přidání vysílače", std::move(v), cislo);
}

std::optional<TUprava> TUpravy::uprav(const TStavOkna& s, int32_t cislo) const {
  if (cislo < 1 || cislo > static_cast<int32_t>(s.vysilace.size())) return std::nullopt;
  const size_t i = static_cast<size_t>(cislo - 1);
  const std::optional<TUdajeVysilace> nove =
      dialog_vysilace("Upravit vysílač", udaje_radku(s.vysilace[i].radek));
  if (!nove) return std::nullopt;
  std::vector<TVysilac> v = s.vysilace;
  v[i] = vysilac_z_radku(uprav_radek(v[i].radek, *nove), s.kalibrace);
  // Confirming the dialog with nothing changed in the line leaves no undo step.
  if (v[i].radek == s.vysilace[i].radek) return std::nullopt;
  return uprav_na(s, "Úprava vysílače", std::move(v), cislo);
}

std::optional<TUprava> TUpravy::smaz(const TStavOkna& s, int32_t cislo) const {
  if (cislo < 1 || cislo > static_cast<int32_t>(s.vysilace.size())) return std::nullopt;
  std::vector<TVysilac> v = s.vysilace;
  // Those behind it move up: after deleting 2, the former 3 is number 2. Keeping the number would
  // select a neighbour, so 0 is passed.
  v.erase(v.begin() + (cislo - 1));
  return uprav_na(s, "Smazání vysílače", std::move(v), 0);
}

std::optional<TUprava> TUpravy::nabidka(const TStavOkna& s, int32_t X, int32_t Y,
                                        const TMapovyBod& bod) const {
  if (!s.mapa_nactena || !s.vysilace_nacteny) return std::nullopt;
  const int32_t cislo = vysilac_u(s, X, Y);
  std::vector<std::string> polozky = {"Přidat vysílač sem"};
  // The answer is an index into polozky, so the order here must match the cases below. Editing and
  // deleting are offered on a mark only, and both reject number 0 anyway.
  if (cislo != 0) {
    polozky.push_back("Upravit vysílač");
    polozky.push_back("Smazat vysílač");
  }
  switch (Application().Dialogs().PopupMenu(polozky)) {
    case 0:
      return pridej(s, bod);
    case 1:
      return uprav(s, cislo);
    case 2:
      return smaz(s, cislo);
    default:
      return std::nullopt;
  }
}

// ---- Saving ---------------------------------------------------------------------------------

TStavOkna TUpravy::uloz_do(const TStavOkna& s, const std::string& path) {
  // The write comes first: if it raises, neither the path in the state, nor PoUlozeni, nor the
  // history's clean mark is touched.
  uloz_soubor_vysilacu(path, s.vysilace, s.format_vysilacu, /*zaloha=*/true);
  TStavOkna novy = ulozeno(s, path);
  if (PoUlozeni) PoUlozeni(novy, path);
  zpet_.SetClean();
  return novy;
}

std::optional<TStavOkna> TUpravy::uloz(const TStavOkna& s, bool jinam) {
  // An empty path means ask: for a save under another name, and also when the transmitters have no
  // file yet.
  std::string cesta = jinam ? std::string() : s.soubor_vysilacu;
  for (;;) {
    if (cesta.empty()) {
      const std::optional<std::string> zvolena = Application().Dialogs().SaveFile(
          s.soubor_vysilacu.empty() ? std::string("souradnice.dat") : s.soubor_vysilacu);
      if (!zvolena) return std::nullopt;
      cesta = *zvolena;
    }
    // Without a handler the file is written at once. The answer jinam clears the path and its
    // break leaves only the switch, so the loop opens the dialog again.
    switch (PredUlozenim ? PredUlozenim(cesta) : TPredUlozenim::zapsat) {
      case TPredUlozenim::zapsat:
        return uloz_do(s, cesta);
      case TPredUlozenim::jinam:
        cesta.clear();
        break;
      case TPredUlozenim::zrusit:
        return std::nullopt;
    }
  }
}

// True means the caller may go on and drop the present transmitters: they were saved or given up.
// After a save, ulozeno holds the state to adopt; a discard leaves it as passed in.
bool TUpravy::ulozit_zmeny(const TStavOkna& s, std::optional<TStavOkna>& ulozeno) {
  switch (Application().Dialogs().AskSave("Uložit změny?")) {
    case TSaveAnswer::Save:
      try {
        ulozeno = uloz(s, false);
        // Empty when the user backed out of choosing a file, which stops the caller just as Cancel
        // does.
        return ulozeno.has_value();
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
