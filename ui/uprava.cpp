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

}  // namespace

TUpravy::TUpravy(TOknoUprav& okno) : okno_(okno) {
  zpet_.OnChanged = [this] { okno_.zobraz_upravy(); };
}

// ---- Selection ------------------------------------------------------------------------------

void TUpravy::vyber(int32_t cislo) {
  okno_.zmen_stav(::vyber(okno_.stav(), cislo));
  // A transmitter out of sight is brought to the middle of the view, as the user would pan.
  if (const std::optional<TMapovyBod> roh = posun_k_vyberu(okno_.stav())) okno_.posun_na(*roh);
  okno_.prekresli();
}

void TUpravy::zrus_vyber() {
  // A click that took no mark lies on empty map.
  if (okno_.stav().vybrany == 0) return;
  okno_.zmen_stav(::vyber(okno_.stav(), 0));
  okno_.zobraz_vyber();
  okno_.prekresli();
}

// ---- A mark dragged -------------------------------------------------------------------------

bool TUpravy::vezmi(int32_t X, int32_t Y) {
  const TStavOkna& s = okno_.stav();
  const int32_t cislo = vysilac_u(s, X, Y);
  if (cislo == 0) return false;
  tah_ = TTah{cislo, X, Y, s.vysilace[static_cast<size_t>(cislo - 1)].poloha, s.vysilace};
  if (s.vybrany != cislo) {
    okno_.zmen_stav(::vyber(s, cislo));
    okno_.zobraz_vyber();
    okno_.prekresli();
  }
  return true;
}

void TUpravy::tahni(int32_t X, int32_t Y) {
  if (!tah_) return;
  const TStavOkna& s = okno_.stav();
  // The picture reports moves only past the drag distance: a click moves nothing.
  const int64_t dx = int64_t{X} - tah_->x0, dy = int64_t{Y} - tah_->y0;
  const TMapovyBod bod{WrapInt32(tah_->bod0.x + dx), WrapInt32(tah_->bod0.y + dy)};
  const size_t i = static_cast<size_t>(tah_->cislo - 1);
  if (i >= s.vysilace.size() || s.vysilace[i].poloha == bod) return;
  // The line as it would be written, read back: the mark stands where the line puts it. A place
  // whose coordinate cannot be written (far off the map) keeps the mark where it was.
  TVysilac novy;
  try {
    const TPolohaTextem t = souradnice_bodu(s.kalibrace, bod);
    novy = vysilac_z_radku(prepis_polohu(s.vysilace[i].radek, t.sever, t.vychod), s.kalibrace);
  } catch (const Exception&) {
    return;
  }
  okno_.zmen_stav(nahrad_vysilac(s, tah_->cislo, std::move(novy)));
  okno_.zobraz_radek(tah_->cislo);
  okno_.prekresli();
}

void TUpravy::pust() {
  if (!tah_) return;
  TTah tah = std::move(*tah_);
  tah_.reset();
  // A press and release in place moved nothing.
  if (tah.pred != okno_.stav().vysilace) {
    zaznamenej("Přesun vysílače", std::move(tah.pred), tah.cislo);
  }
}

void TUpravy::zrus_tah() {
  if (!tah_) return;
  TTah tah = std::move(*tah_);
  tah_.reset();
  if (tah.pred != okno_.stav().vysilace) obnov(tah.pred, tah.cislo);
}

// ---- Edits ----------------------------------------------------------------------------------

void TUpravy::proved(const std::string& popis, std::vector<TVysilac> vysilace, int32_t vybrany) {
  std::vector<TVysilac> pred = okno_.stav().vysilace;
  const int32_t vybrany_pred = okno_.stav().vybrany;
  okno_.zmen_stav(zmen_vysilace(okno_.stav(), std::move(vysilace), vybrany));
  okno_.zobraz_seznam();
  okno_.prekresli();
  zaznamenej(popis, std::move(pred), vybrany_pred);
}

void TUpravy::zaznamenej(const std::string& popis, std::vector<TVysilac> pred,
                         int32_t vybrany_pred) {
  const TStavOkna& s = okno_.stav();
  zpet_.Push(
      popis, [this, po = s.vysilace, vybrany = s.vybrany] { obnov(po, vybrany); },
      [this, pred = std::move(pred), vybrany_pred] { obnov(pred, vybrany_pred); });
}

void TUpravy::obnov(const std::vector<TVysilac>& vysilace, int32_t vybrany) {
  okno_.zmen_stav(zmen_vysilace(okno_.stav(), vysilace, vybrany));
  okno_.zobraz_seznam();
  okno_.prekresli();
}

std::optional<TUdajeVysilace> dialog_vysilace(const std::string& titulek, TUdajeVysilace u) {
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

void TUpravy::pridej(const TMapovyBod& bod) {
  const TStavOkna& s = okno_.stav();
  if (s.vysilace.size() >= static_cast<size_t>(kMaxVysilacu)) {
    throw Exception(Utf8ToCp1250("Tabulka pojme nejvýš 100 vysílačů; další nelze přidat."));
  }
  TUdajeVysilace u;
  const TPolohaTextem t = souradnice_bodu(s.kalibrace, bod);
  u.sever = t.sever;
  u.vychod = t.vychod;
  u.typ = "GSM1";
  const std::optional<TUdajeVysilace> nove = dialog_vysilace("Přidat vysílač", u);
  if (!nove) return;
  std::vector<TVysilac> v = okno_.stav().vysilace;
  v.push_back(vysilac_z_radku(novy_radek(*nove, DecimalSeparator()), okno_.stav().kalibrace));
  const int32_t cislo = static_cast<int32_t>(v.size());
  proved("Přidání vysílače", std::move(v), cislo);
}

void TUpravy::uprav(int32_t cislo) {
  const TStavOkna& s = okno_.stav();
  if (cislo < 1 || cislo > static_cast<int32_t>(s.vysilace.size())) return;
  const size_t i = static_cast<size_t>(cislo - 1);
  const std::optional<TUdajeVysilace> nove =
      dialog_vysilace("Upravit vysílač", udaje_radku(s.vysilace[i].radek));
  if (!nove) return;
  std::vector<TVysilac> v = okno_.stav().vysilace;
  v[i] = vysilac_z_radku(uprav_radek(v[i].radek, *nove), okno_.stav().kalibrace);
  if (v[i].radek == okno_.stav().vysilace[i].radek) return;
  proved("Úprava vysílače", std::move(v), cislo);
}

void TUpravy::smaz(int32_t cislo) {
  const TStavOkna& s = okno_.stav();
  if (cislo < 1 || cislo > static_cast<int32_t>(s.vysilace.size())) return;
  std::vector<TVysilac> v = s.vysilace;
  v.erase(v.begin() + (cislo - 1));
  proved("Smazání vysílače", std::move(v), 0);
}

void TUpravy::nabidka(int32_t X, int32_t Y, const TMapovyBod& bod) {
  const TStavOkna& s = okno_.stav();
  if (!s.mapa_nactena || !s.vysilace_nacteny) return;
  const int32_t cislo = vysilac_u(s, X, Y);
  std::vector<std::string> polozky = {"Přidat vysílač sem"};
  if (cislo != 0) {
    polozky.push_back("Upravit vysílač");
    polozky.push_back("Smazat vysílač");
  }
  switch (Application().Dialogs().PopupMenu(polozky)) {
    case 0:
      pridej(bod);
      break;
    case 1:
      uprav(cislo);
      break;
    case 2:
      smaz(cislo);
      break;
    default:
      break;
  }
}

// ---- Saving ---------------------------------------------------------------------------------

void TUpravy::uloz_do(const std::string& path) {
  // The old file is kept once a session: a second save must not replace the first backup with
  // the edits of the first save.
  const bool zaloha =
      std::find(zalohovano_.begin(), zalohovano_.end(), path) == zalohovano_.end();
  uloz_soubor_vysilacu(path, okno_.stav().vysilace, okno_.stav().format_vysilacu, zaloha);
  if (zaloha) zalohovano_.push_back(path);
  okno_.zmen_stav(ulozeno(okno_.stav(), path));
  zpet_.SetClean();
  okno_.zobraz_upravy();
}

bool TUpravy::uloz_jako() {
  const std::string& soubor = okno_.stav().soubor_vysilacu;
  const std::optional<std::string> cesta =
      Application().Dialogs().SaveFile(soubor.empty() ? std::string("souradnice.dat") : soubor);
  if (!cesta) return false;
  uloz_do(*cesta);
  return true;
}

void TUpravy::uloz() {
  if (okno_.stav().soubor_vysilacu.empty()) {
    uloz_jako();
  } else {
    uloz_do(okno_.stav().soubor_vysilacu);
  }
}

bool TUpravy::ulozit_zmeny() {
  switch (Application().Dialogs().AskSave("Uložit změny?")) {
    case TSaveAnswer::Save:
      try {
        if (okno_.stav().soubor_vysilacu.empty()) return uloz_jako();
        uloz_do(okno_.stav().soubor_vysilacu);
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
