// TForm1: what the window does so that a crash, a change on disk or a second window never costs
// an edit (the decisions are ui/obnova.h's).
#include <utility>

#include "ui/Unit1.h"

void TForm1::obnov(const TDenik& d) {
  // Placed at the calibration shown, each line read again as loading reads it; the bytes a save
  // writes for it kept.
  std::vector<TVysilac> vysilace;
  vysilace.reserve(d.vysilace.size());
  for (const TVysilac& v : d.vysilace) {
    vysilace.push_back(vysilac_z_radku(v.radek, stav_.kalibrace));
    vysilace.back().surovy = v.surovy;
  }
  TUprava u{zmen_vysilace(stav_, std::move(vysilace), 0), TUprava::TSeznam::cely};
  u.stav.format_vysilacu = d.format;
  u.krok =
      TKrokUpravy{"Obnovení neuložených úprav", stav_.vysilace, stav_.vybrany, u.stav.vysilace, 0};
  ukaz(std::move(u));
}

void TForm1::obnov_pri_startu() {
  std::optional<std::pair<std::string, TDenik>> vybrany = obnova_.pri_startu();
  if (!vybrany) return;
  const std::string soubor = vybrany->second.soubor;
  if (soubor.empty() || otisk_souboru(soubor).druh != TOtisk::TDruh::soubor) {
    // Edits of no file, or of one no longer there: unsaved edits of a window without a file,
    // saved under a name the user gives.
    zmen_stav(nacti_vysilace(stav_, nullptr));
    obnova_.obnoveno_bez_souboru(vybrany->first);
    obnov(vybrany->second);
    return;
  }
  std::optional<TObnova::TNacteni> nacteni = obnova_.pred_nactenim(soubor, std::move(vybrany));
  if (!nacteni) return;
  OpenDialog1.FileName = soubor;
  nacti(nacteni, soubor);
}

void TForm1::pri_aktivaci() {
  // With unsaved edits the save asks instead: loading would throw them away.
  if (upraveno() || stav_.soubor_vysilacu.empty() || !obnova_.nacist_znovu()) return;
  chyby_.Prikaz([this] {
    const std::string cesta = stav_.soubor_vysilacu;
    nacti(obnova_.pred_nactenim(cesta), cesta);
  });
}

void TForm1::obnov_udaje() {
  if (ukazatel_) Image1MouseMove(ukazatel_->first, ukazatel_->second);
}
