#include "app/vystup_prikazem.h"

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/analyza.h"
#include "data/polomery.h"
#include "data/tabulka_analyzy.h"
#include "data/vysilace.h"
#include "geo/urovne.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_writer.h"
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
  std::string vystup, mapy, vysilace, polomery, kruhy, nadpis, mista;
  int32_t uroven = 1;
  bool cela_mapa = false, ram = false, a3 = false, na_vysku = false;
  // The export is the coverage table (OUT.csv), of ring `kruh`.
  bool tabulka = false;
  int32_t kruh = kPolomeruProfilu;
};

// Whether the file name `cesta` ends in ".csv", in any case.
bool je_csv(const std::string& cesta) {
  std::string pripona = std::filesystem::path(cesta).extension().string();
  for (char& c : pripona) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return pripona == ".csv";
}

// A ring or circle count of an option, as the count field converts it: `text` UTF-8; nothing
// when it is no integer.
std::optional<int32_t> cele_cislo(const std::string& text) {
  try {
    return StrToInt(Utf8ToCp1250(text));
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

TVolby precti_volby(int argc, char** argv) {
  TVolby v;
  std::string uroven, papir, kruh;
  // The options that take a value, and where it goes.
  const std::map<std::string_view, std::string*> s_hodnotou{
      {"--export", &v.vystup}, {"--maps", &v.mapy},       {"--transmitters", &v.vysilace},
      {"--radii", &v.polomery}, {"--circles", &v.kruhy}, {"--title", &v.nadpis},
      {"--level", &uroven},    {"--paper", &papir},         {"--ring", &kruh},
      {"--places", &v.mista},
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
  // A count that is no number is the count field's to report, as the window would.
  if (const std::optional<int32_t> n = cele_cislo(v.kruhy); !v.kruhy.empty() && n) {
    if (*n < 1 || *n > kPolomeruProfilu) {
      throw TChyba{TrFormatUtf8("--circles must be 1 to 10, not '%s'", {v.kruhy})};
    }
    v.kruh = *n;
  }
  v.tabulka = je_csv(v.vystup);
  if (!v.tabulka) {
    for (const auto& [volba, hodnota] : {std::pair{"--ring", &kruh}, {"--places", &v.mista}}) {
      if (!hodnota->empty()) {
        throw TChyba{TrFormatUtf8("%s goes with the coverage table only (--export OUT.csv)",
                                  {volba})};
      }
    }
  }
  if (!kruh.empty()) {
    if (v.polomery.empty()) {
      throw TChyba{TrUtf8("--ring needs --radii: the rings are those of the radius file")};
    }
    const std::optional<int32_t> n = cele_cislo(kruh);
    if (!n || *n < 1 || *n > kPolomeruProfilu) {
      throw TChyba{TrFormatUtf8("--ring must be 1 to 10, not '%s'", {kruh})};
    }
    v.kruh = *n;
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
  // The calibration of level 1, where every transmitter that can be placed at all is placed.
  TKalibrace kalibrace_1;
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

// A composition of the window's view at this point: only its end state is needed here.
void slozeno(TPostup& k, bool body, bool kruhy) {
  const TBitmap prazdny;
  k.platno = konec_slozeni(pohled_stavu(k.stav, body, kruhy, k.mapa, prazdny, k.platno));
}

// Start-up and the zoom bar up to the level, each level's map loaded.
void proved_mapy(const TVolby& v, TPostup& k) {
  nacti_mapu(k.mapa, v.mapy, kUrovne[0]);
  try {
    k.stav = po_startu(k.stav, k.mapa.Width(), k.mapa.Height());
  } catch (const std::exception& e) {
    throw TChyba{radek_chyby(v.mapy + "/" + kUrovne[0].soubor, e)};
  }
  k.kalibrace_1 = k.stav.kalibrace;
  slozeno(k, false, false);
  for (int32_t l = 2; l <= v.uroven; ++l) {
    const TUroven& u = kUrovne[static_cast<size_t>(l - 1)];
    nacti_mapu(k.mapa, v.mapy, u);
    try {
      k.stav = dokonci_urovne(zmen_uroven(k.stav, l, k.mapa.Width(), k.mapa.Height()));
    } catch (const std::exception& e) {
      throw TChyba{radek_chyby(v.mapy + "/" + u.soubor, e)};
    }
    slozeno(k, false, false);
  }
}

// The radius file loaded and its circles drawn, the count as given.
void proved_polomery(const TVolby& v, TPostup& k) {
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

void proved_kroky(const TVolby& v, TPostup& k) {
  proved_mapy(v, k);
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
  slozeno(k, true, false);
  proved_polomery(v, k);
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

// The transmitters of the file at the level's calibration: each one that cannot be placed there
// (a coordinate far enough off to overflow the level's pixels) is kept as not placeable, its
// line in `neumistene`, instead of failing the load. The file's own errors fail it, as in the
// window.
TSouborVysilacu vysilace_urovne(const TVolby& v, const TPostup& k,
                                std::vector<TVysilacAnalyzy>& vstup,
                                std::vector<int32_t>& neumistene) {
  TSouborVysilacu soubor;
  try {
    try {
      soubor = precti_soubor_vysilacu(v.vysilace, k.stav.kalibrace);
    } catch (const std::exception&) {
      // Level 1's pixels are the largest: what is placed at no level fails there too.
      if (k.stav.uroven == 1) throw;
      try {
        soubor = precti_soubor_vysilacu(v.vysilace, k.kalibrace_1);
      } catch (const std::exception&) {
        // The error of the level shown, as the window would give it.
        soubor = precti_soubor_vysilacu(v.vysilace, k.stav.kalibrace);
      }
    }
  } catch (const std::exception& e) {
    throw TChyba{radek_chyby(v.vysilace, e)};
  }
  auto polomer = [&k, &v](int32_t profil) -> std::optional<int32_t> {
    if (v.polomery.empty() || profil < 1 || profil > kMaxProfilu) return std::nullopt;
    const size_t i = TKruhy::index(profil, v.kruh);
    if (k.stav.kruhy.chyby[i]) return std::nullopt;
    return k.stav.kruhy.pixely[i];
  };
  vstup = vstup_analyzy(soubor.vysilace, polomer);
  for (size_t i = 0; i < soubor.vysilace.size(); ++i) {
    try {
      const TMapovyBod b = poloha_vysilace(soubor.vysilace[i].radek, k.stav.kalibrace);
      vstup[i].x = b.x;
      vstup[i].y = b.y;
    } catch (const std::exception&) {
      vstup[i] = TVysilacAnalyzy{0, 0, std::nullopt, false};
      neumistene.push_back(static_cast<int32_t>(i + 1));
    }
  }
  return soubor;
}

// A share with the program's decimal separator, for the line the command prints.
std::string podil(double procent) {
  std::string s = procenta_text(procent);
  for (char& c : s) {
    if (c == ',') c = DecimalSeparator();
  }
  return s;
}

// The coverage table of the ring at the level, of the whole map, with the places when given.
int proved_tabulku(const TVolby& v) {
  TPostup k;
  proved_mapy(v, k);
  if (!v.polomery.empty()) proved_polomery(v, k);
  // A count that is no number: the table has no ring to take from it.
  if (k.stav.chyba_poctu && !v.kruhy.empty()) {
    throw TChyba{radek_chyby("--circles", k.stav.chyba_poctu)};
  }
  std::vector<TVysilacAnalyzy> vstup;
  std::vector<int32_t> neumistene;
  const TSouborVysilacu soubor = vysilace_urovne(v, k, vstup, neumistene);
  if (soubor.prilis_mnoho) {
    k.upozorneni.push_back(v.vysilace + ": " + Cp1250ToUtf8(zprava_prilis_mnoho_vysilacu()));
  }
  if (!neumistene.empty()) {
    std::string radky;
    for (const int32_t r : neumistene) radky += (radky.empty() ? "" : ", ") + std::to_string(r);
    k.upozorneni.push_back(TrFormatUtf8("%s: the transmitters of lines %s cannot be placed at "
                                        "level %s; the table lists them as not placeable",
                                        {v.vysilace, radky, std::to_string(v.uroven)}));
  }
  std::vector<TPopisVysilace> popisy;
  for (const TVysilac& t : soubor.vysilace) {
    auto oriznute = [](std::string s) {
      s.erase(0, s.find_first_not_of(' '));
      s.erase(s.find_last_not_of(' ') + 1);
      return s;
    };
    popisy.push_back({Cp1250ToUtf8(oriznute(t.radek.size() > 54 ? t.radek.substr(54) : "")),
                      Cp1250ToUtf8(oriznute(t.typ))});
  }
  std::string text;
  TSouhrnAnalyzy souhrn;
  try {
    const TAnalyzaPokryti a(k.mapa.Width(), k.mapa.Height(),
                            kUrovne[static_cast<size_t>(v.uroven - 1)].metru_na_pixel, vstup);
    souhrn = a.souhrn();
    std::optional<TMistaVAnalyze> mista;
    if (!v.mista.empty()) {
      try {
        mista = mista_v_analyze(a, nacti_mista(v.mista), v.uroven);
      } catch (const std::exception& e) {
        throw TChyba{radek_chyby(v.mista, e)};
      }
    }
    text = tabulka_csv(a, popisy, v.uroven, v.kruh, mista ? &*mista : nullptr);
  } catch (const TChyba&) {
    throw;
  } catch (const std::exception& e) {
    throw TChyba{radek_chyby("", e)};
  }
  try {
    WriteFileAtomically(v.vystup, text, false);
  } catch (const std::exception& e) {
    throw TChyba{radek_chyby("", e)};
  }
  for (const std::string& u : k.upozorneni) std::fprintf(stderr, "vysilmapa: %s\n", u.c_str());
  std::printf("vysilmapa: %s\n",
              TrFormatUtf8("%s written: level %s, ring %s, %s transmitters: %s %% of the map "
                           "covered, %s %% by 2 or more, %s %% by 4 or more",
                           {v.vystup, std::to_string(v.uroven), std::to_string(v.kruh),
                            std::to_string(vstup.size()), podil(souhrn.pokryto.procent),
                            podil(souhrn.dva_a_vice.procent), podil(souhrn.ctyri_a_vice.procent)})
                  .c_str());
  return 0;
}

int proved(int argc, char** argv) {
  const TVolby v = precti_volby(argc, argv);
  if (v.tabulka) return proved_tabulku(v);
  try {
    typ_vystupu(v.vystup);
  } catch (const std::exception&) {
    throw TChyba{TrFormatUtf8("The file \"%s\" must end in .png or .pdf (a picture or a page) "
                              "or .csv (the coverage table)",
                              {v.vystup})};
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
