// `vysilmapa --export OUT.csv` as a user runs it: the coverage table against a brute-force
// reference (every map pixel against every transmitter, the readout's own search for the nearest)
// under C and Czech settings, its quoting, its places against the readout at each place's pixel,
// and the options it refuses.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/nejblizsi.h"
#include "data/polomery.h"
#include "data/vysilace.h"
#include "geo/kalibrace.h"
#include "geo/mrizka.h"
#include "geo/urovne.h"
#include "platform/graphics/bitmap.h"
#include "tests/support/ci.h"
#include "tests/support/czech_locale.h"
#include "tests/support/station_files.h"
#include "tests/support/temp_dir.h"
#include "tools/bmpwriter/bmp_writer.h"

namespace {

namespace fs = std::filesystem;

// ---- Running the program ------------------------------------------------------------------------

struct Beh {
  int kod = -1;
  std::string out, err;
};

std::string v_uvozovkach(const std::string& s) {
  std::string q = "'";
  for (const char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

// The program with these arguments and settings (NAME=value), no display; killed after 120 s.
Beh spust(const TempDir& d, const std::vector<std::string>& argumenty,
          const std::vector<std::string>& prostredi) {
  std::string prikaz = "env -u DISPLAY -u WAYLAND_DISPLAY -u LANGUAGE -u LC_MESSAGES -u LANG";
  for (const std::string& p : prostredi) prikaz += " " + v_uvozovkach(p);
  prikaz += " timeout 120 " + v_uvozovkach(VYSILMAPA_BIN);
  for (const std::string& a : argumenty) prikaz += " " + v_uvozovkach(a);
  prikaz += " >" + v_uvozovkach(d.File("out.log")) + " 2>" + v_uvozovkach(d.File("err.log"));
  const int s = std::system(prikaz.c_str());
  Beh b;
  b.kod = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  b.out = ReadFileBytes(d.File("out.log"));
  b.err = ReadFileBytes(d.File("err.log"));
  return b;
}

int radku(const std::string& s) { return static_cast<int>(std::count(s.begin(), s.end(), '\n')); }

// ---- Reading the table --------------------------------------------------------------------------

using TRadek = std::vector<std::string>;

// The table's lines split into fields as RFC 4180 reads them (';' between fields, CR LF after
// each line, a quoted field's doubled quotes one). Fails the test on a line end other than CR LF
// or a quote out of place.
std::vector<TRadek> precti_csv(std::string t) {
  std::vector<TRadek> radky;
  EXPECT_EQ(t.rfind("\xEF\xBB\xBF", 0), 0u) << "no byte order mark";
  if (t.rfind("\xEF\xBB\xBF", 0) == 0) t.erase(0, 3);
  TRadek r;
  std::string pole;
  bool uvnitr = false, bylo_pole = false;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (uvnitr) {
      if (c == '"' && i + 1 < t.size() && t[i + 1] == '"') {
        pole += '"';
        ++i;
      } else if (c == '"') {
        uvnitr = false;
      } else {
        pole += c;
      }
    } else if (c == '"') {
      EXPECT_TRUE(pole.empty()) << "a quote inside an unquoted field at " << i;
      uvnitr = true;
    } else if (c == ';') {
      r.push_back(pole);
      pole.clear();
      bylo_pole = true;
    } else if (c == '\r') {
      EXPECT_TRUE(i + 1 < t.size() && t[i + 1] == '\n') << "CR without LF at " << i;
      if (bylo_pole || !pole.empty()) r.push_back(pole);
      radky.push_back(r);
      r.clear();
      pole.clear();
      bylo_pole = false;
      ++i;
    } else {
      EXPECT_NE(c, '\n') << "LF without CR at " << i;
      pole += c;
    }
  }
  EXPECT_FALSE(uvnitr) << "an open quote at the end";
  EXPECT_TRUE(pole.empty() && r.empty()) << "the last line has no line end";
  return radky;
}

// A decimal number of the table: a comma before the decimals, never a point.
double desetinne(const std::string& s) {
  EXPECT_EQ(s.find('.'), std::string::npos) << s;
  std::string t = s;
  std::replace(t.begin(), t.end(), ',', '.');
  return std::stod(t);
}

// ---- The fixture --------------------------------------------------------------------------------

// A map of the level's own size (the places need it), white.
void napis_mapu(const TempDir& d, const TUroven& u) {
  const TBitmap b(u.sirka, u.vyska, clWhite);
  SaveBmp24(b.Pixmap(), d.File(u.soubor));
}

Dms dms(const char* stupne, const char* minuty, const char* vteriny) {
  return {stupne, minuty, vteriny};
}

// The transmitters: overlapping rings, two at one place (a tie the lower number wins), a ring of
// radius 0, a code naming no profile, a negative radius, one far off the map, one whose seconds
// place it at level 1 only (9E8), and names that need quoting. Windows-1250.
std::string soubor_vysilacu() {
  return JoinLines({
      TransmitterLine(dms("50", "02", "17.944"), dms("15", "46", "43.070"), "GSM1",
                      "Pern\x9At\xFDnsk\xE9 n\xE1m\xECst\xED"),
      TransmitterLine(dms("50", "02", "07.568"), dms("15", "46", "20.140"), "LTE2",
                      "Zelen\xE9; \"P\xF8" "edm\xECst\xED\""),
      TransmitterLine(dms("50", "02", "01.872"), dms("15", "45", "21.210"), "UMT1", "B\xEDl\xE9"),
      TransmitterLine(dms("50", "02", "12.000"), dms("15", "46", "30.000"), "GSM1", "Mezi"),
      TransmitterLine(dms("50", "02", "17.944"), dms("15", "46", "43.070"), "DCS2", "Tot\xE9\x9E"),
      TransmitterLine(dms("50", "03", "00.000"), dms("15", "44", "00.000"), "PIK3", "Nula"),
      TransmitterLine(dms("50", "01", "00.000"), dms("15", "48", "00.000"), "GSMX", "Bez profilu"),
      TransmitterLine(dms("50", "01", "30.000"), dms("15", "43", "00.000"), "NEG4", "Z\xE1porn\xFD"),
      TransmitterLine(dms("49", "50", "00.000"), dms("15", "30", "00.000"), "GSM1", "Daleko"),
      TransmitterLine(dms("50", "02", "9E8   "), dms("15", "46", "00.000"), "GSM1", "Nikde"),
  });
}

std::string soubor_polomeru() {
  return RadiusFile({{"Velk\xFD", Radii([](int k) { return 9 * k; })},
                     {"St\xF8" "edn\xED", Radii([](int k) { return 6 * k; })},
                     {"Nulov\xFD", Radii([](int) { return 0; })},
                     {"Z\xE1porn\xFD", Radii([](int k) { return -4 * k; })}});
}

struct Fixture {
  TempDir d;
  std::string vysilace, polomery;
  Fixture() {
    for (const TUroven& u : {kUrovne[0], kUrovne[1]}) napis_mapu(d, u);
    vysilace = d.Write("souradnice.dat", soubor_vysilacu());
    polomery = d.Write("polomery.dat", soubor_polomeru());
  }
  std::vector<std::string> argumenty(const std::string& cil) const {
    return {"--export", cil, "--maps", d.path().string(), "--transmitters", vysilace,
            "--radii", polomery};
  }
};

// ---- The reference ------------------------------------------------------------------------------

struct TBod {
  bool umisten = false;
  int64_t x = 0, y = 0;
  std::optional<int64_t> r;
};

bool kryje(const TBod& b, int64_t px, int64_t py) {
  if (!b.umisten || !b.r) return false;
  const __int128 u = 2 * (static_cast<__int128>(px) - b.x) + 1;
  const __int128 w = 2 * (static_cast<__int128>(py) - b.y) + 1;
  const __int128 r = *b.r;
  return u * u + w * w <= 4 * r * r;
}

// The transmitters as najdi_nejblizsi takes them; one not placed where it can win nothing.
std::vector<TVysilac> pro_hledani(const std::vector<TBod>& body) {
  std::vector<TVysilac> v(body.size());
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  for (size_t i = 0; i < body.size(); ++i) {
    v[i].poloha = body[i].umisten ? TMapovyBod{static_cast<int32_t>(body[i].x),
                                               static_cast<int32_t>(body[i].y)}
                                  : TMapovyBod{kMin, kMin};
  }
  return v;
}

struct TReference {
  std::vector<int64_t> pokryto, jen, nej;
  int64_t aspon[5] = {};
};

TReference reference(const TUroven& u, const std::vector<TBod>& body) {
  const size_t n = body.size();
  TReference ref;
  ref.pokryto.assign(n + 1, 0);
  ref.jen.assign(n + 1, 0);
  ref.nej.assign(n + 1, 0);
  const std::vector<TVysilac> hledane = pro_hledani(body);
  for (int32_t py = 0; py < u.vyska; ++py) {
    for (int32_t px = 0; px < u.sirka; ++px) {
      int c = 0;
      size_t posledni = 0;
      for (size_t i = 0; i < n; ++i) {
        if (!kryje(body[i], px, py)) continue;
        ++c;
        posledni = i + 1;
        ++ref.pokryto[i + 1];
      }
      if (c == 1) ++ref.jen[posledni];
      for (int k = 1; k <= 4; ++k) ref.aspon[k] += c >= k;
      ++ref.nej[static_cast<size_t>(najdi_nejblizsi(hledane, 0, 0, px, py).cislo)];
    }
  }
  return ref;
}

const std::vector<std::string> kHlavicka = {"cislo", "nazev", "typ",  "x",     "y",      "r",
                                            "pokryti", "jen_on", "obsluha", "stav", "uroven",
                                            "kruh"};

// The table of the fixture at level `l`, ring `kruh`, against the reference; the transmitters'
// pixels and radii as the window places and draws them at the level.
void over_tabulku(const Fixture& f, const std::string& csv, int32_t l, int32_t kruh) {
  const TUroven& u = kUrovne[static_cast<size_t>(l - 1)];
  const std::vector<TRadek> t = precti_csv(csv);
  ASSERT_GE(t.size(), 16u);
  EXPECT_EQ(t[0], kHlavicka);
  const TKalibrace kal = kalibrace_urovne(l, u.sirka, u.vyska);
  const TSouborPolomeru polomery = precti_soubor_polomeru(f.polomery);
  // Placed one by one: the file as a whole fails at level 2 (its last line).
  const std::vector<std::string> radky = [&] {
    std::vector<std::string> r;
    const std::string text = ReadFileBytes(f.vysilace);
    for (size_t od = 0; od < text.size();) {
      const size_t konec = text.find("\r\n", od);
      r.push_back(text.substr(od, konec - od));
      od = konec + 2;
    }
    return r;
  }();
  ASSERT_EQ(radky.size(), 10u);
  std::vector<TBod> body;
  for (size_t i = 0; i < radky.size(); ++i) {
    SCOPED_TRACE("transmitter " + std::to_string(i + 1));
    const TRadek& r = t[i + 1];
    ASSERT_EQ(r.size(), kHlavicka.size());
    EXPECT_EQ(r[0], std::to_string(i + 1));
    EXPECT_EQ(r[10], std::to_string(l));
    EXPECT_EQ(r[11], std::to_string(kruh));
    TBod b;
    try {
      const TMapovyBod p = poloha_vysilace(radky[i], kal);
      b.umisten = true;
      b.x = p.x;
      b.y = p.y;
    } catch (const std::exception&) {
    }
    std::string typ = typ_vysilace(radky[i]);
    const int profil = typ.back() - '0';
    if (b.umisten && profil >= 1 && profil <= 4) {
      b.r = polomer_v_pixelech(polomery.profily[profil].polomer[kruh], l, kal);
    }
    EXPECT_EQ(r[1] + ";" + r[2], i == 1 ? "Zelené; \"Předměstí\";LTE2" : r[1] + ";" + typ);
    EXPECT_EQ(r[3], b.umisten ? std::to_string(b.x) : "");
    EXPECT_EQ(r[4], b.umisten ? std::to_string(b.y) : "");
    EXPECT_EQ(r[5], b.r ? std::to_string(*b.r) : "");
    const char* stav = !b.umisten ? "neumisten" : !b.r ? "bez_kruhu" : *b.r == 0 ? "polomer_0"
                                                                                  : "pokryva";
    EXPECT_EQ(r[9], stav);
    body.push_back(b);
  }
  // Only the last one is out of level 2's reach; at level 1 it lies far off the map.
  EXPECT_EQ(body[9].umisten, l == 1);
  EXPECT_EQ(t[1][1], "Pernštýnské náměstí");
  const TReference ref = reference(u, body);
  for (size_t i = 0; i < body.size(); ++i) {
    SCOPED_TRACE("transmitter " + std::to_string(i + 1));
    EXPECT_EQ(t[i + 1][6], std::to_string(ref.pokryto[i + 1]));
    EXPECT_EQ(t[i + 1][7], std::to_string(ref.jen[i + 1]));
    EXPECT_EQ(t[i + 1][8], std::to_string(ref.nej[i + 1]));
  }
  // The fixture shows what it is meant to: overlaps of 4, a tie won by the lower number.
  EXPECT_GT(ref.aspon[4], 0);
  EXPECT_GT(ref.nej[1], 0);
  EXPECT_EQ(ref.nej[5], 0);
  EXPECT_TRUE(t[11].empty());
  const int64_t celkem = int64_t{u.sirka} * u.vyska;
  const std::vector<std::pair<const char*, int64_t>> souhrny = {
      {"pixelu", celkem}, {"pokryto", ref.aspon[1]}, {"2_a_vice", ref.aspon[2]},
      {"4_a_vice", ref.aspon[4]}};
  for (size_t j = 0; j < souhrny.size(); ++j) {
    SCOPED_TRACE(souhrny[j].first);
    const TRadek& r = t[12 + j];
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0], souhrny[j].first);
    EXPECT_EQ(r[1], std::to_string(souhrny[j].second));
    const double p = static_cast<double>(souhrny[j].second);
    EXPECT_NEAR(desetinne(r[2]), 100.0 * p / static_cast<double>(celkem), 0.005 + 1e-9);
    EXPECT_NEAR(desetinne(r[3]), p * u.metru_na_pixel * u.metru_na_pixel / 1e6, 0.0005 + 1e-9);
  }
}

// The settings each run is made under: C, and Czech (a comma the decimal separator there).
struct Nastaveni {
  const char* nazev;
  std::vector<std::string> prostredi;
};

std::vector<Nastaveni> nastaveni(const CzechLocale& czech) {
  std::vector<std::string> cesky = {"LC_ALL=cs_CZ.UTF-8"};
  if (!czech.locpath().empty()) cesky.push_back("LOCPATH=" + czech.locpath());
  return {{"C", {"LC_ALL=C"}}, {"Czech", cesky}};
}

TEST(ExportCsv, TheTableEqualsTheBruteForceReferenceUnderCAndCzechSettings) {
  const CzechLocale czech;
  if (!czech.ok()) SKIP_UNLESS_CI("no Czech locale can be had on this machine (package locales)");
  const Fixture f;
  struct Pripad {
    int32_t uroven;
    std::vector<std::string> volby;
    int32_t kruh;
  };
  const std::vector<Pripad> pripady = {
      {1, {}, 10}, {1, {"--circles", "4"}, 4}, {2, {"--ring", "7", "--circles", "3"}, 7}};
  for (const Pripad& p : pripady) {
    std::string predchozi;
    for (const Nastaveni& n : nastaveni(czech)) {
      SCOPED_TRACE(std::string(n.nazev) + " settings, level " + std::to_string(p.uroven) +
                   ", ring " + std::to_string(p.kruh));
      const std::string cil = f.d.File("tabulka.csv");
      std::vector<std::string> a = f.argumenty(cil);
      a.insert(a.end(), {"--level", std::to_string(p.uroven)});
      a.insert(a.end(), p.volby.begin(), p.volby.end());
      const Beh b = spust(f.d, a, n.prostredi);
      ASSERT_EQ(b.kod, 0) << b.err;
      EXPECT_EQ(radku(b.out), 1) << b.out;
      const std::string csv = ReadFileBytes(cil);
      over_tabulku(f, csv, p.uroven, p.kruh);
      // The table is the same whatever the settings; the line printed follows them.
      if (!predchozi.empty()) {
        EXPECT_EQ(csv, predchozi);
      }
      predchozi = csv;
      const bool cesky = std::string(n.nazev) == "Czech";
      EXPECT_NE(b.out.find(cesky ? "pokryto" : "covered"), std::string::npos) << b.out;
      const TRadek pokryto = precti_csv(csv)[13];
      std::string podil = pokryto[2];
      if (!cesky) std::replace(podil.begin(), podil.end(), ',', '.');
      EXPECT_NE(b.out.find(" " + podil + " %"), std::string::npos) << b.out;
      // The transmitter out of level 2's reach is said once on stderr, with its line.
      EXPECT_EQ(radku(b.err), p.uroven == 2 ? 1 : 0) << b.err;
      if (p.uroven == 2) {
        EXPECT_NE(b.err.find(" 10 "), std::string::npos) << b.err;
      }
    }
  }
}

// The places: each place's pixel on the level's grid, and there the transmitters covering it and
// the one the readout names, as the readout's own search finds it.
TEST(ExportCsv, PlacesAgainstTheReadoutAtTheirPixels) {
  const Fixture f;
  const std::string mista = f.d.Write(
      "mista.csv",
      "# name,latitude,longitude,population\n"
      "name,latitude,longitude,population\n"
      "U vys\xC3\xAD" "la\xC4\x8D" "e,50.0383178,15.7786306,1200\n"
      "Mezi;dv\xC4\x9Bma,50.0366,15.7750,300\n"
      "Pole,50.0200,15.7000\n"
      "\"Daleko\",49.5,15.1,5000\n"
      "Okraj,50.0836,15.6815,7\n");
  for (const int32_t l : {1, 2}) {
    SCOPED_TRACE("level " + std::to_string(l));
    const TUroven& u = kUrovne[static_cast<size_t>(l - 1)];
    const std::string cil = f.d.File("mista_out.csv");
    std::vector<std::string> a = f.argumenty(cil);
    a.insert(a.end(), {"--level", std::to_string(l), "--ring", "6", "--places", mista});
    const Beh b = spust(f.d, a, {"LC_ALL=C"});
    ASSERT_EQ(b.kod, 0) << b.err;
    const std::vector<TRadek> t = precti_csv(ReadFileBytes(cil));
    ASSERT_EQ(t.size(), 16u + 1 + 1 + 5 + 2);
    // The transmitters as the table gives them (checked against the reference above).
    std::vector<TBod> body;
    for (size_t i = 1; i <= 10; ++i) {
      TBod bod;
      bod.umisten = !t[i][3].empty();
      if (bod.umisten) bod.x = std::stoll(t[i][3]), bod.y = std::stoll(t[i][4]);
      if (!t[i][5].empty()) bod.r = std::stoll(t[i][5]);
      body.push_back(bod);
    }
    const std::vector<TVysilac> hledane = pro_hledani(body);
    EXPECT_TRUE(t[16].empty());
    EXPECT_EQ(t[17], (TRadek{"misto", "x", "y", "na_mape", "servery", "pokryvajici", "nejblizsi",
                             "obyvatel"}));
    const TMrizka m = mrizka_urovne(u);
    const std::vector<std::tuple<std::string, double, double, std::string>> ocekavana = {
        {"U vysílače", 50.0383178, 15.7786306, "1200"},
        {"Mezi;dvěma", 50.0366, 15.7750, "300"},
        {"Pole", 50.0200, 15.7000, ""},
        {"\"Daleko\"", 49.5, 15.1, "5000"},
        {"Okraj", 50.0836, 15.6815, "7"}};
    int64_t pokryto = 0, celkem = 0;
    int pokrytych = 0;
    for (size_t j = 0; j < ocekavana.size(); ++j) {
      const auto& [jmeno, sirka, delka, obyvatel] = ocekavana[j];
      SCOPED_TRACE(jmeno);
      const TRadek& r = t[18 + j];
      ASSERT_EQ(r.size(), 8u);
      EXPECT_EQ(r[0], jmeno);
      const int64_t x = std::llround(sloupec(m, delka)), y = std::llround(radek(m, sirka));
      EXPECT_EQ(r[1], std::to_string(x));
      EXPECT_EQ(r[2], std::to_string(y));
      EXPECT_EQ(r[7], obyvatel);
      const bool na_mape = x >= 0 && x < u.sirka && y >= 0 && y < u.vyska;
      EXPECT_EQ(r[3], na_mape ? "1" : "0");
      if (!na_mape) {
        EXPECT_EQ(r[4] + r[5] + r[6], "");
        continue;
      }
      std::string kdo;
      int servery = 0;
      for (size_t i = 0; i < body.size(); ++i) {
        if (!kryje(body[i], x, y)) continue;
        ++servery;
        kdo += (kdo.empty() ? "" : " + ") + std::to_string(i + 1);
      }
      EXPECT_EQ(r[4], std::to_string(servery));
      EXPECT_EQ(r[5], kdo);
      EXPECT_EQ(r[6], std::to_string(najdi_nejblizsi(hledane, 0, 0, static_cast<int32_t>(x),
                                                     static_cast<int32_t>(y))
                                         .cislo));
      if (!obyvatel.empty()) {
        celkem += std::stoll(obyvatel);
        if (servery > 0) pokryto += std::stoll(obyvatel);
      }
      pokrytych += servery > 0;
    }
    // The fixture holds a covered place with a population, one under several rings, an
    // uncovered one and one off the map.
    EXPECT_GE(pokrytych, 1);
    EXPECT_NE(t[18][5].find(" + "), std::string::npos) << t[18][5];
    EXPECT_EQ(t[20][4], "0");
    EXPECT_EQ(t[21][3], "0");
    EXPECT_EQ(t[23], (TRadek{"obyvatel_pokryto", "", "", "", "", "", "", std::to_string(pokryto)}));
    EXPECT_EQ(t[24], (TRadek{"obyvatel_celkem", "", "", "", "", "", "", std::to_string(celkem)}));
  }
}

// What the table's options refuse, each in one line on stderr, exit status 1, the file as it
// was; and what they take.
TEST(ExportCsv, OptionsRefusedAndTaken) {
  const Fixture f;
  const std::string cil = f.d.Write("cil.csv", "old");
  const std::string png = f.d.Write("cil.png", "old");
  const std::string zla_mista = f.d.Write("zla.csv", "Pardubice,50.04,abc\n");
  struct Pripad {
    std::vector<std::string> volby;
    std::string cil;
    std::string rika;  // a part of the line on stderr; empty: the export is written
  };
  const std::vector<Pripad> pripady = {
      {{"--circles", "11"}, cil, "--circles must be 1 to 10, not '11'"},
      {{"--circles", "-3"}, cil, "--circles must be 1 to 10, not '-3'"},
      {{"--circles", "0"}, cil, "--circles must be 1 to 10, not '0'"},
      {{"--circles", "x"}, cil, "--circles: 'x'"},
      {{"--circles", "11"}, png, "--circles must be 1 to 10, not '11'"},
      {{"--circles", "-3"}, png, "--circles must be 1 to 10, not '-3'"},
      {{"--ring", "0"}, cil, "--ring must be 1 to 10, not '0'"},
      {{"--ring", "11"}, cil, "--ring must be 1 to 10, not '11'"},
      {{"--ring", "-1"}, cil, "--ring must be 1 to 10, not '-1'"},
      {{"--ring", "x"}, cil, "--ring must be 1 to 10, not 'x'"},
      {{"--ring", "2.5"}, cil, "--ring must be 1 to 10, not '2.5'"},
      {{"--ring", "3"}, png, "--ring goes with the coverage table only"},
      {{"--places", zla_mista}, png, "--places goes with the coverage table only"},
      {{"--places", zla_mista}, cil, "zla.csv"},
      {{"--places", f.d.File("chybi.csv")}, cil, "chybi.csv"},
      {{"--ring", "3", "--ring", "4"}, cil, "--ring is given twice"},
      {{"--circles", "10", "--ring", "1"}, cil, ""},
      {{"--ring=10"}, cil, ""},
  };
  for (const Pripad& p : pripady) {
    std::string popis = p.cil;
    for (const std::string& v : p.volby) popis += " " + v;
    SCOPED_TRACE(popis);
    f.d.Write(fs::path(p.cil).filename().string(), "old");
    std::vector<std::string> a = f.argumenty(p.cil);
    a.insert(a.end(), p.volby.begin(), p.volby.end());
    const Beh b = spust(f.d, a, {"LC_ALL=C"});
    if (p.rika.empty()) {
      EXPECT_EQ(b.kod, 0) << b.err;
      EXPECT_NE(ReadFileBytes(p.cil), "old");
      continue;
    }
    EXPECT_EQ(b.kod, 1);
    EXPECT_EQ(b.out, "");
    EXPECT_EQ(radku(b.err), 1) << b.err;
    EXPECT_EQ(b.err.rfind("vysilmapa: ", 0), 0u) << b.err;
    EXPECT_NE(b.err.find(p.rika), std::string::npos) << b.err;
    EXPECT_EQ(ReadFileBytes(p.cil), "old");
  }
  // Without the radius file no ring covers: the nearest transmitter's areas are still there.
  const Beh b = spust(f.d, {"--export", cil, "--maps", f.d.path().string(), "--transmitters",
                            f.vysilace},
                      {"LC_ALL=C"});
  ASSERT_EQ(b.kod, 0) << b.err;
  const std::vector<TRadek> t = precti_csv(ReadFileBytes(cil));
  ASSERT_GE(t.size(), 14u);
  EXPECT_EQ(t[1][9], "bez_kruhu");
  EXPECT_EQ(t[13], (TRadek{"pokryto", "0", "0,00", "0,000"}));
}

}  // namespace
