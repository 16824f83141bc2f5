#include "ui/obnova.h"

#include <utility>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sha256.h"
#include "platform/widgets/application.h"

namespace {

const std::vector<std::string> kOtazkaObnovy = {"Obnovit", "Zahodit", "Zrušit"};

std::string v_uvozovkach(const std::string& cesta) { return "„" + cesta + "“"; }

std::string pocet_vysilacu(size_t n) {
  const char* slovo = n == 1 ? "vysílač" : (n >= 2 && n <= 4 ? "vysílače" : "vysílačů");
  return std::to_string(n) + " " + slovo;
}

// Whether the file is still the one the journal's edits were made to.
bool zmenen_od(const TDenik& d) {
  return !d.soubor.empty() && !otisk_souboru(d.soubor).stejny_obsah(d.otisk);
}

// The question about a journal's edits, with what the user should know before restoring them.
std::string otazka_deniku(const TDenik& d, bool pri_startu) {
  std::string t;
  if (d.soubor.empty()) {
    t = "Z minula zůstaly neuložené úpravy vysílačů bez souboru (" +
        pocet_vysilacu(d.vysilace.size()) + ").";
  } else {
    t = (pri_startu
             ? "Z minula zůstaly neuložené úpravy souboru " + v_uvozovkach(d.soubor)
             : "K souboru " + v_uvozovkach(d.soubor) + " zůstaly z minula neuložené úpravy") +
        " (" + pocet_vysilacu(d.vysilace.size()) + ").";
    if (d.otisk.druh == TOtisk::TDruh::soubor && zmenen_od(d)) {
      t += " Soubor se od té doby na disku změnil; obnovené úpravy by při uložení nahradily jeho "
           "nový obsah (ten zůstane v záloze .bak).";
    }
  }
  return t + "\n\nObnovit je jako neuložené úpravy?";
}

// A journal that cannot be read is kept aside and named to the user; the load goes on.
void odloz_a_ohlas(const std::string& cesta, const std::exception& e) {
  const std::string kam = odloz_denik(cesta);
  std::string t = "Deník obnovy " + v_uvozovkach(cesta) +
                  " nelze přečíst: " + Cp1250ToUtf8(e.what()) + "\nNic z něj nebylo použito";
  t += kam.empty() ? "; zůstal na svém místě." : "; byl odložen jako " + v_uvozovkach(kam) + ".";
  Application().ShowException(Exception(Utf8ToCp1250(t)));
}

// Told once, when the window finds it out.
void ohlas_prevzeti(const std::string& cesta, const TProces& p) {
  Application().ShowException(Exception(
      Utf8ToCp1250("Soubor " + v_uvozovkach(cesta) +
                   " mezitím převzalo jiné okno Vysilmapy (proces " + std::to_string(p.pid) +
                   "). Toto okno je teď jen pro čtení: úpravy uložíte jen pod jiným "
                   "jménem.")));
}

void odstran_tise(const std::string& cesta) {
  if (cesta.empty()) return;
  try {
    odstran_denik(cesta);
  } catch (const Exception&) {
    // A journal left behind is offered again; that loses nothing.
  }
}

}  // namespace

TObnova::~TObnova() {
  if (zamceno_) {
    try {
      odemkni(soubor_);
    } catch (...) {
      // No state folder: nothing to give up.
    }
  }
}

std::optional<TObnova::TNacteni> TObnova::pred_nactenim(
    const std::string& cesta, std::optional<std::pair<std::string, TDenik>> vybrany) {
  TNacteni n;
  n.cesta = cesta;
  n.skutecna = skutecna_cesta(cesta);
  // Before the read: a change while it reads then counts as a change, never as the file loaded.
  n.otisk = otisk_souboru(cesta);
  const bool svuj = n.skutecna == soubor_ && zamceno_ && !jen_cteni_;
  std::optional<TProces> drzitel;
  if (!svuj) drzitel = drzitel_zamku(n.skutecna);
  if (drzitel) {
    const std::string t = "Soubor " + v_uvozovkach(cesta) +
                          " má otevřený jiné okno Vysilmapy (proces " +
                          std::to_string(drzitel->pid) +
                          "). Úpravy ve dvou oknech by se navzájem přepsaly.\n\nOtevřít ho jen "
                          "pro čtení (uložit půjde jen pod jiným jménem), nebo ho tomu oknu "
                          "převzít?";
    switch (Application().Dialogs().Ask(t, {"Jen pro čtení", "Převzít", "Zrušit"})) {
      case 0:
        n.jen_cteni = true;
        break;
      case 1:
        n.prevzit = true;
        break;
      default:
        return std::nullopt;
    }
  }
  if (vybrany) {
    n.denik = std::move(vybrany->first);
    n.obnovit = std::move(vybrany->second);
    return n;
  }
  // Another window's journal holds its live edits, not lost ones.
  if (drzitel) return n;
  const std::string denik = cesta_deniku(n.skutecna);
  if (denik == denik_) return n;
  TDenik d;
  try {
    d = precti_denik(denik);
  } catch (const EInOutError& e) {
    if (e.ErrorCode == 2) return n;  // none
    odloz_a_ohlas(denik, e);
    return n;
  } catch (const EDenik& e) {
    odloz_a_ohlas(denik, e);
    return n;
  }
  switch (Application().Dialogs().Ask(otazka_deniku(d, false), kOtazkaObnovy)) {
    case 0:
      n.denik = denik;
      n.obnovit = std::move(d);
      return n;
    case 1:
      n.zahodit = denik;
      return n;
    default:
      return std::nullopt;
  }
}

void TObnova::nacteno(const TNacteni& n) {
  if (zamceno_ && soubor_ != n.skutecna) odemkni(soubor_);
  zamceno_ = false;
  soubor_ = n.skutecna;
  otisk_ = n.otisk;
  otazano_.reset();
  jen_cteni_ = n.jen_cteni;
  // Another window may have taken it since the question: read-only then.
  if (!jen_cteni_) {
    zamceno_ = zamkni(soubor_, n.prevzit);
    jen_cteni_ = !zamceno_;
  }
  odstran_tise(n.zahodit);
  k_odstraneni_ = n.obnovit ? n.denik : "";
}

void TObnova::obnoveno_bez_souboru(const std::string& denik) {
  if (zamceno_) odemkni(soubor_);
  zamceno_ = false;
  soubor_.clear();
  otisk_ = TOtisk{};
  jen_cteni_ = false;
  k_odstraneni_ = denik;
}

void TObnova::zapis(const TStavOkna& s, bool upraveno) {
  if (!upraveno) {
    odstran_tise(denik_);
    denik_.clear();
    return;
  }
  try {
    if (const std::optional<TProces> p = prevzato()) ohlas_prevzeti(s.soubor_vysilacu, *p);
    const TProces ja = tento_proces();
    const std::string cesta =
        jen_cteni_ || soubor_.empty() ? cesta_vlastniho_deniku(soubor_, ja) : cesta_deniku(soubor_);
    zapis_denik(cesta, TDenik{soubor_, otisk_, ja, s.vysilace, s.format_vysilacu});
    if (denik_ != cesta) odstran_tise(denik_);
    denik_ = cesta;
    if (k_odstraneni_ != cesta) odstran_tise(k_odstraneni_);
    k_odstraneni_.clear();
    chyba_hlasena_ = false;
  } catch (const Exception& e) {
    if (chyba_hlasena_) return;
    chyba_hlasena_ = true;
    Application().ShowException(Exception(
        Utf8ToCp1250("Deník obnovy nelze zapsat; neuložené úpravy by pád programu nepřečkaly. ") +
        e.what()));
  }
}

TPredUlozenim TObnova::pred_ulozenim(const std::string& cesta) {
  const std::string skutecna = skutecna_cesta(cesta);
  if (skutecna != soubor_ || soubor_.empty()) {
    if (const std::optional<TProces> p = drzitel_zamku(skutecna)) {
      Application().ShowException(Exception(Utf8ToCp1250(
          "Soubor " + v_uvozovkach(cesta) + " má otevřený jiné okno Vysilmapy (proces " +
          std::to_string(p->pid) + "). Uložte vysílače pod jiným jménem.")));
      return TPredUlozenim::jinam;
    }
    return TPredUlozenim::zapsat;
  }
  if (const std::optional<TProces> p = prevzato()) {
    ohlas_prevzeti(cesta, *p);
    return TPredUlozenim::jinam;
  }
  // Read-only: the save is a save under another name.
  if (jen_cteni_) return TPredUlozenim::jinam;
  const TOtisk ted = otisk_souboru(cesta);
  if (ted.stejny_obsah(otisk_)) return TPredUlozenim::zapsat;
  std::string t = "Soubor " + v_uvozovkach(cesta) +
                  " se mezitím na disku změnil (jiný program ho upravil, nahradil nebo smazal).";
  if (ted.druh == TOtisk::TDruh::soubor) {
    t +=
        " Přepíše-li se, jeho nynější obsah zůstane v záloze " + v_uvozovkach(cesta + ".bak") + ".";
  }
  t += "\n\nPřepsat ho vysílači z tohoto okna, nebo je uložit jinam?";
  switch (Application().Dialogs().Ask(t, {"Přepsat", "Uložit jako…", "Zrušit"})) {
    case 0:
      return TPredUlozenim::zapsat;
    case 1:
      return TPredUlozenim::jinam;
    default:
      return TPredUlozenim::zrusit;
  }
}

void TObnova::ulozeno(const TStavOkna& s, const std::string& cesta) {
  const std::string skutecna = skutecna_cesta(cesta);
  if (skutecna != soubor_ || !zamceno_) {
    // The lock goes with the name: "Ulož jako" leaves the old file to others.
    if (zamceno_ && skutecna != soubor_) odemkni(soubor_);
    zamceno_ = zamkni(skutecna);
    jen_cteni_ = !zamceno_;
  }
  soubor_ = skutecna;
  // What was written, not what is there by now: a change since then is a change.
  otisk_ = otisk_souboru(cesta);
  const std::string obsah = obsah_souboru(s.vysilace, s.format_vysilacu);
  otisk_.druh = TOtisk::TDruh::soubor;
  otisk_.velikost = obsah.size();
  otisk_.hash = Sha256Hex(obsah);
  otazano_.reset();
}

bool TObnova::nacist_znovu() {
  if (soubor_.empty() || !mozna_zmenen(otisk_, soubor_)) return false;
  const TOtisk ted = otisk_souboru(soubor_);
  if (ted.stejny_obsah(otisk_)) {
    // Written again as it was (or only touched): the quick look takes the new times.
    otisk_ = ted;
    return false;
  }
  if (ted.druh != TOtisk::TDruh::soubor) return false;  // nothing to load; a save will ask
  if (otazano_ && otazano_->stejny_obsah(ted)) return false;
  otazano_ = ted;
  return Application().Dialogs().ConfirmYesNo(
      "Soubor " + v_uvozovkach(soubor_) +
      " se mezitím na disku změnil. Načíst ho znovu? (Okno nemá žádné neuložené úpravy.)");
}

std::optional<std::pair<std::string, TDenik>> TObnova::pri_startu() {
  std::vector<std::string> deniky;
  try {
    deniky = seznam_deniku();
  } catch (const Exception&) {
    return std::nullopt;  // no state folder: nothing was journaled
  }
  const TProces ja = tento_proces();
  for (const std::string& cesta : deniky) {
    if (cesta == denik_) continue;
    TDenik d;
    try {
      d = precti_denik(cesta);
    } catch (const Exception& e) {
      odloz_a_ohlas(cesta, e);
      continue;
    }
    // A running window's edits are that window's.
    if (!(d.vlastnik == ja) && bezi(d.vlastnik)) continue;
    switch (Application().Dialogs().Ask(otazka_deniku(d, true), kOtazkaObnovy)) {
      case 0:
        return std::make_pair(cesta, std::move(d));
      case 1:
        odstran_tise(cesta);
        break;
      default:
        break;  // kept for another time
    }
  }
  return std::nullopt;
}

std::optional<TProces> TObnova::prevzato() {
  if (!zamceno_) return std::nullopt;
  if (std::optional<TProces> p = drzitel_zamku(soubor_)) {
    zamceno_ = false;
    jen_cteni_ = true;
    return p;
  }
  // Gone (a state folder cleared by hand) or stale: still this window's to hold.
  if (!drzim_zamek(soubor_)) zamkni(soubor_);
  return std::nullopt;
}

void TObnova::konec() {
  odstran_tise(denik_);
  denik_.clear();
  if (zamceno_) odemkni(soubor_);
  zamceno_ = false;
}
