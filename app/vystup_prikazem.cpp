#include "app/vystup_prikazem.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/polomery.h"
#include "data/vysilace.h"
#include "geo/urovne.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/translations.h"
#include "ui/pohled.h"
#include "ui/stav_okna.h"
#include "ui/vystup.h"

namespace {

// A failure of the command: the line it prints, UTF-8.
struct TChyba {
  std::string zprava;
};

// An error's message on one line, UTF-8, after what it concerns: a data file's errors carry the
// file's name and line on a line of their own.
std::string radek_chyby(const std::string& co, const std::exception& e) {
  std::string zprava = Cp1250ToUtf8(e.what());
  // "message\nfile, řádek n" becomes "message (file, řádek n)".
  if (const size_t konec = zprava.find('\n'); konec != std::string::npos) {
    std::string misto = zprava.substr(konec + 1);
    for (char& c : misto) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    zprava = zprava.substr(0, konec) + " (" + misto + ")";
  }
  // A message that names the file already needs no name before it.
  if (co.empty() || zprava.find(co) != std::string::npos) return zprava;
  return co + ": " + zprava;
}

std::string radek_chyby(const std::string& co, const std::exception_ptr& chyba) {
  try {
    std::rethrow_exception(chyba);
  } catch (const std::exception& e) {
    return radek_chyby(co, e);
  } catch (...) {
    return co;
  }
}

// Qt's own notes (a missing runtime folder, fonts) are not the command's to print: its output is
// one line.
void ticho(QtMsgType typ, const QMessageLogContext&, const QString& zprava) {
  if (typ == QtFatalMsg) {
    std::fprintf(stderr, "vysilmapa: %s\n", zprava.toLocal8Bit().constData());
    // The command's failures end with status 1, Qt's own too.
    std::_Exit(1);
  }
}

struct TVolby {
  // Empty where not given: an option's value is never empty.
  std::string vystup, mapy, vysilace, polomery, kruhy, nadpis;
  int32_t uroven = 1;
  bool cela_mapa = false, ram = false, a3 = false, na_vysku = false;
};

TVolby precti_volby(int argc, char** argv) {
  TVolby v;
  std::string uroven, papir;
  // The options that take a value, and where it goes.
  const std::map<std::string_view, std::string*> s_hodnotou{
      {"--export", &v.vystup}, {"--maps", &v.mapy},       {"--transmitters", &v.vysilace},
      {"--radii", &v.polomery}, {"--circles", &v.kruhy}, {"--title", &v.nadpis},
      {"--level", &uroven},    {"--paper", &papir},
  };
  std::map<std::string_view, bool*> prepinace{
      {"--whole-map", &v.cela_mapa}, {"--frame", &v.ram}, {"--portrait", &v.na_vysku}};
  std::vector<std::string> videno;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    std::string hodnota;
    bool ma_hodnotu = false;
    if (const size_t rovna = arg.find('='); arg.rfind("--", 0) == 0 && rovna != std::string::npos) {
      hodnota = arg.substr(rovna + 1);
      arg = arg.substr(0, rovna);
      ma_hodnotu = true;
    }
    if (std::find(videno.begin(), videno.end(), arg) != videno.end()) {
      throw TChyba{TrFormatUtf8("%s is given twice", {arg})};
    }
    std::string* cil = nullptr;
    if (auto it = s_hodnotou.find(arg); it != s_hodnotou.end()) {
      cil = it->second;
    } else if (auto p = prepinace.find(arg); p != prepinace.end() && !ma_hodnotu) {
      *p->second = true;
      videno.push_back(arg);
      continue;
    } else {
      throw TChyba{TrFormatUtf8("unknown option '%s' (see vysilmapa --help)", {argv[i]})};
    }
    if (!ma_hodnotu) {
      // An option where the value should be is a value forgotten, not a value.
      if (i + 1 >= argc || std::string_view(argv[i + 1]).rfind("--", 0) == 0) {
        throw TChyba{TrFormatUtf8("%s needs a value", {arg})};
      }
      hodnota = argv[++i];
    }
    if (hodnota.empty()) throw TChyba{TrFormatUtf8("%s needs a value", {arg})};
    *cil = hodnota;
    videno.push_back(arg);
  }
  for (const auto& [volba, hodnota] :
       {std::pair{"--export", &v.vystup}, {"--maps", &v.mapy}, {"--transmitters", &v.vysilace}}) {
    if (hodnota->empty()) throw TChyba{TrFormatUtf8("%s is missing", {volba})};
  }
  if (!v.kruhy.empty() && v.polomery.empty()) {
    throw TChyba{TrUtf8("--circles needs --radii: circles are drawn from the radius file")};
  }
  if (!uroven.empty()) {
    if (uroven != "1" && uroven != "2" && uroven != "3") {
      throw TChyba{TrFormatUtf8("--level must be 1, 2 or 3, not '%s'", {uroven})};
    }
    v.uroven = uroven[0] - '0';
  }
  if (!papir.empty()) {
    if (papir != "A4" && papir != "a4" && papir != "A3" && papir != "a3") {
      throw TChyba{TrFormatUtf8("--paper must be A4 or A3, not '%s'", {papir})};
    }
    v.a3 = papir[1] == '3';
  }
  return v;
}

// The state after the window's steps: start-up, the zoom bar up to the level, the transmitter
// file, the radius file, the count typed and "Vykresli"; and the canvas state the picture on view
// was composed from, which each composition leaves to the next as the window's canvas does.
struct TPostup {
  TStavOkna stav = vychozi_stav();
  TBitmap mapa;
  TStavPlatna platno;
  // What the window would have said in a box without stopping (a file longer than the table),
  // printed once the file is written: a failure prints its one line alone.
  std::vector<std::string> upozorneni;
};

void nacti_mapu(TBitmap& mapa, const std::string& slozka, const TUroven& u) {
  const std::string cesta = (std::filesystem::path(slozka) / u.soubor).string();
  try {
    mapa.LoadFromFile(cesta);
  } catch (const std::exception& e) {
    throw TChyba{radek_chyby(cesta, e)};
  }
}

void proved_kroky(const TVolby& v, TPostup& k) {
  const TBitmap prazdny;
  // A composition of the window's view at this point: only its end state is needed here.
  auto slozeno = [&k, &prazdny](bool body, bool kruhy) {
    k.platno = konec_slozeni(pohled_stavu(k.stav, body, kruhy, k.mapa, prazdny, k.platno));
  };
  nacti_mapu(k.mapa, v.mapy, kUrovne[0]);
  try {
    k.stav = po_startu(k.stav, k.mapa.Width(), k.mapa.Height());
  } catch (const std::exception& e) {
    throw TChyba{radek_chyby(v.mapy + "/" + kUrovne[0].soubor, e)};
  }
  slozeno(false, false);
  for (int32_t l = 2; l <= v.uroven; ++l) {
    const TUroven& u = kUrovne[static_cast<size_t>(l - 1)];
    nacti_mapu(k.mapa, v.mapy, u);
    try {
      k.stav = dokonci_urovne(zmen_uroven(k.stav, l, k.mapa.Width(), k.mapa.Height()));
    } catch (const std::exception& e) {
      throw TChyba{radek_chyby(v.mapy + "/" + u.soubor, e)};
    }
    slozeno(false, false);
  }
  try {
    const TSouborVysilacu soubor = precti_soubor_vysilacu(v.vysilace, k.stav.kalibrace);
    k.stav = nacti_vysilace(k.stav, &soubor, v.vysilace);
    if (soubor.prilis_mnoho) {
      k.upozorneni.push_back(v.vysilace + ": " + Cp1250ToUtf8(zprava_prilis_mnoho_vysilacu()));
    }
  } catch (const std::exception& e) {
    throw TChyba{radek_chyby(v.vysilace, e)};
  }
  if (v.polomery.empty()) return;
  slozeno(true, false);
  try {
    const TSouborPolomeru soubor = precti_soubor_polomeru(v.polomery);
    k.stav = nacti_polomery(k.stav, &soubor, v.polomery);
    if (soubor.prilis_mnoho) {
      k.upozorneni.push_back(v.polomery + ": " + Cp1250ToUtf8(zprava_prilis_mnoho_profilu()));
    }
  } catch (const std::exception& e) {
    throw TChyba{radek_chyby(v.polomery, e)};
  }
  // All ten circles of each profile unless a count is given.
  k.stav = vykresli_kruhy(
      nastav_pocet(k.stav, !v.kruhy.empty() ? Utf8ToCp1250(v.kruhy) : std::string("10")));
}

// What an error that ends the composition concerns: the count, a type code of the transmitter
// file, or a radius of the radius file.
std::string zdroj_chyby(const TVolby& v, const TPohled& p, const std::exception_ptr& chyba) {
  if (chyba == p.chyba_poctu) return "--circles";
  for (const TBodPohledu& b : p.body) {
    if (chyba == b.chyba_profilu) return v.vysilace;
  }
  return v.polomery;
}

int proved(int argc, char** argv) {
  const TVolby v = precti_volby(argc, argv);
  try {
    typ_vystupu(v.vystup);
  } catch (const std::exception& e) {
    throw TChyba{radek_chyby("", e)};
  }
  TPostup k;
  proved_kroky(v, k);

  // The window's picture is the map's size, the view composed at its top-left.
  const TPohled p = pohled_stavu(k.stav, true, !v.polomery.empty(), k.mapa, k.mapa, k.platno);
  TBitmap obraz;
  try {
    sloz_vystup(p, k.mapa, v.cela_mapa, 0, obraz);
  } catch (...) {
    const std::exception_ptr chyba = std::current_exception();
    throw TChyba{radek_chyby(zdroj_chyby(v, p, chyba), chyba)};
  }
  const std::string nadpis = !v.nadpis.empty() ? v.nadpis : vychozi_nadpis(k.stav);
  const TObsahStrany obsah =
      obsah_strany(rozsah_vystupu(p, k.mapa, v.cela_mapa), k.stav, nadpis, dnesni_datum());
  try {
    uloz_vystup(v.vystup, jako_qimage(obraz), obsah, {rozvrzeni_papiru(v.a3, !v.na_vysku), v.ram});
  } catch (const std::exception& e) {
    throw TChyba{radek_chyby("", e)};
  }
  for (const std::string& u : k.upozorneni) std::fprintf(stderr, "vysilmapa: %s\n", u.c_str());
  std::printf("vysilmapa: %s\n",
              TrFormatUtf8("%s written: %s x %s pixels at level %s, %s transmitters",
                           {v.vystup, std::to_string(obraz.Width()),
                            std::to_string(obraz.Height()), std::to_string(v.uroven),
                            std::to_string(k.stav.vysilace.size())})
                  .c_str());
  return 0;
}

}  // namespace

bool je_vystup(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--export" || arg.rfind("--export=", 0) == 0) return true;
  }
  return false;
}

int vystup_prikazem(int argc, char** argv) {
  // No window and no display: Qt draws the page on its offscreen platform.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(ticho);
  int qt_argc = 1;
  char* qt_argv[] = {argv[0], nullptr};
  QGuiApplication app(qt_argc, qt_argv);
  ReadDecimalSeparatorFromLocale();
  try {
    return proved(argc, argv);
  } catch (const TChyba& e) {
    std::fprintf(stderr, "vysilmapa: %s\n", e.zprava.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vysilmapa: %s\n", radek_chyby("", e).c_str());
  }
  return 1;
}
