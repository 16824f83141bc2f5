/*
 * Builds two sample data files from constant tables and checks text laid out like them. Table text
 * is UTF-8 and is converted to windows-1250 before it is padded, so column widths count bytes and
 * characters alike; soubor then joins the lines. The checkers split the data with radky_crlf, test
 * fixed columns and return the first problem found, or an empty string. Generators and checkers
 * each spell out the column numbers themselves, so a change of layout has to be made on both
 * sides.
 */
#include "tools/samplegen/vzorky.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "geo/urovne.h"
#include "platform/rtl/cp1250.h"

namespace {

struct TProfil {
  const char* kod;    // type code; its last digit picks this profile
  const char* nazev;  // UTF-8
  // Must start above zero and strictly grow, or zkontroluj_polomery rejects the generated file.
  std::array<int, 10> polomery;
};

// In the order of the type digit.
constexpr std::array<TProfil, 9> kProfily{{
    {"GSM1", "GSM 900 makro", {8, 18, 28, 40, 52, 64, 78, 92, 106, 120}},
    {"GSM2", "GSM 900 mikro", {3, 6, 9, 13, 17, 21, 25, 30, 35, 40}},
    {"DCS3", "GSM 1800 makro", {6, 12, 19, 26, 33, 41, 49, 57, 65, 74}},
    {"UMT4", "UMTS 2100", {5, 10, 16, 22, 28, 34, 41, 48, 55, 62}},
    {"LTE5", "LTE 800", {10, 22, 34, 47, 60, 74, 88, 103, 118, 134}},
    {"LTE6", "LTE 1800", {6, 13, 20, 28, 36, 44, 52, 61, 70, 80}},
    {"LTE7", "LTE 2600", {4, 9, 14, 19, 25, 31, 37, 43, 50, 57}},
    {"5GN8", "5G 3500", {3, 6, 10, 14, 18, 22, 27, 32, 37, 42}},
    {"PIK9", "Piko buňka", {1, 2, 3, 4, 5, 6, 8, 9, 11, 12}},
}};

struct TVysilac {
  const char* nazev;  // UTF-8
  double sever, vychod;  // decimal degrees
  // From 1 to 9; it is used as kProfily[profil - 1], so 0 would index outside the table.
  int profil;
  const char* poznamka;  // UTF-8
};

// The order sets the BTS numbers and the scatter of each position. The array size has to follow
// the number of rows: with too few rows the remaining entries would hold null pointers.
constexpr std::array<TVysilac, 40> kVysilace{{
    {"Pardubice – Pernštýnské náměstí", 50.0382, 15.7785, 1, "střecha"},
    {"Pardubice – Zelené Předměstí", 50.0352, 15.7720, 6, "střecha"},
    {"Pardubice – Bílé Předměstí", 50.0335, 15.7555, 4, "komín"},
    {"Pardubice – Polabiny", 50.0520, 15.7560, 5, "stožár"},
    {"Pardubice – Polabiny, Sever", 50.0555, 15.7640, 9, "fasáda"},
    {"Pardubice – Cihelna", 50.0490, 15.7760, 3, "střecha"},
    {"Pardubice – Dukla", 50.0275, 15.7640, 7, "věž"},
    {"Pardubice – Višňovka", 50.0205, 15.7600, 2, "sloup"},
    {"Pardubice – Svítkov", 50.0300, 15.7270, 1, "stožár"},
    {"Pardubice – Rosice", 50.0450, 15.7300, 6, "komín"},
    {"Pardubice – Trnová", 50.0560, 15.7860, 4, "střecha"},
    {"Pardubice – Nemošice", 50.0175, 15.8060, 5, "stožár"},
    {"Pardubice – Dražkovice", 50.0050, 15.7680, 1, "stožár"},
    {"Pardubice – Studánka", 50.0220, 15.7830, 8, "střecha"},
    {"Pardubice – Ohrazenice", 50.0400, 15.7140, 3, "věž"},
    {"Pardubice – Semtín", 50.0570, 15.7250, 1, "komín"},
    {"Pardubice – Dubina", 50.0250, 15.7960, 7, "střecha"},
    {"Pardubice – Pardubičky", 50.0305, 15.8050, 4, "sloup"},
    {"Pardubice – hlavní nádraží", 50.0320, 15.7610, 9, "přístřešek"},
    {"Pardubice – zámek", 50.0400, 15.7795, 9, "fasáda"},
    {"Pardubice – Slovany", 50.0395, 15.7900, 2, "střecha"},
    {"Pardubice – Lány na Důlku", 50.0650, 15.7420, 1, "stožár"},
    {"Pardubice – Spojil", 50.0420, 15.8250, 5, "stožár"},
    {"Pardubice – Popkovice", 50.0090, 15.7520, 4, "střecha"},
    {"Pardubice – Staročernsko", 49.9990, 15.8230, 1, "stožár"},
    {"Pardubice – Černá za Bory", 50.0140, 15.8260, 6, "věž"},
    {"Pardubice – Drozdice", 50.0110, 15.7880, 2, "sloup"},
    {"Pardubice – Nové Jesenčany", 50.0010, 15.7400, 3, "stožár"},
    {"Pardubice – Mnětice", 50.0220, 15.7350, 7, "střecha"},
    {"Pardubice – letiště", 50.0135, 15.7386, 5, "stožár"},
    {"Pardubice – Hostovice", 50.0470, 15.8400, 1, "stožár"},
    {"Pardubice – univerzita", 50.0465, 15.7630, 8, "střecha"},
    {"Rybitví – chemický areál", 50.0600, 15.7045, 1, "komín"},
    {"Srnojedy", 50.0390, 15.7030, 2, "sloup"},
    {"Staré Hradiště", 50.0654, 15.7790, 5, "věž"},
    {"Ráby – Kunětická hora", 50.0728, 15.8025, 1, "stožár"},
    {"Sezemice", 50.0665, 15.8525, 6, "kostel"},
    {"Sezemice – Počaply", 50.0510, 15.8570, 4, "stožár"},
    {"Ostřešany", 49.9934, 15.8053, 4, "střecha"},
    {"Mikulovice", 49.9894, 15.7754, 1, "stožár"},
}};

constexpr char kStupen = '\xB0';  // the degree sign in windows-1250

// Pads with spaces to sirka bytes; longer text comes back whole, so a caller needing an exact
// width must also cut it.
std::string doplnene(std::string text, size_t sirka) {
  if (text.size() < sirka) text.append(sirka - text.size(), ' ');
  return text;
}

std::string dve(int64_t n) {
  char b[24];
  std::snprintf(b, sizeof b, "%02lld", static_cast<long long>(n));
  return b;
}

// 12 characters DD°MM'SS.sss of a positive angle, rounded to thousandths of a second (an exact
// half to the even neighbour), the separator in place of the full stop.
std::string uhel(double stupne, char oddelovac) {
  // The whole angle is rounded before it is split, so a carry reaches the minutes: 59.9996 s
  // becomes 60000 ms and counts as the next minute instead of printing as 60.000.
  const auto ms = static_cast<int64_t>(std::nearbyint(stupne * 3600 * 1000));
  const int64_t d = ms / (3600 * 1000), zbytek = ms % (3600 * 1000);
  const int64_t m = zbytek / (60 * 1000), s = zbytek % (60 * 1000);
  char tisiciny[8];
  std::snprintf(tisiciny, sizeof tisiciny, "%03lld", static_cast<long long>(s % 1000));
  // For 50.0382 degrees ms is 180137520, which splits into 50, 2 and 17520 and gives 50°02'17.520.
  // An angle of 100 degrees or more would need a third digit and push the later columns along.
  return dve(d) + kStupen + dve(m) + '\'' + dve(s / 1000) + oddelovac + tisiciny;
}

std::string soubor(const std::vector<std::string>& radky) {
  std::string s;
  for (const auto& r : radky) s += r + "\r\n";
  return s;
}

// The lines without their CR LF; empty message when the line ends are sound.
std::string radky_crlf(std::string_view data, std::vector<std::string_view>& radky) {
  // The size test comes first because size() - 2 would wrap round on shorter data; empty input is
  // therefore rejected here.
  if (data.size() < 2 || data.substr(data.size() - 2) != "\r\n") return "must end with CR LF";
  // The final CR LF is taken off so that the loop does not report an extra empty line after it.
  std::string_view zbytek = data.substr(0, data.size() - 2);
  for (;;) {
    const size_t konec = zbytek.find("\r\n");
    const std::string_view radek = zbytek.substr(0, konec);
    // Line numbers count from what is already in radky, so the caller must pass it empty. The
    // views stored there point into data and are valid only as long as it is.
    const size_t n = radky.size() + 1;
    if (radek.find_first_of("\r\n") != std::string_view::npos) {
      return "line " + std::to_string(n) + ": stray CR or LF";
    }
    if (radek.find('\x1A') != std::string_view::npos) return "line " + std::to_string(n) + ": Ctrl-Z";
    radky.push_back(radek);
    if (konec == std::string_view::npos) break;
    zbytek.remove_prefix(konec + 2);
  }
  return "";
}

// Empty text is refused, so a missing number fails here rather than being read as 0.
bool cislice(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects text that cislice has accepted. A number too large for int leaves n at 0, which the
// radius check then rejects as not growing.
int cislo(std::string_view s) {
  int n = 0;
  std::from_chars(s.data(), s.data() + s.size(), n);
  return n;
}

}  // namespace

std::string vzorek_souradnic(char oddelovac) {
  std::vector<std::string> radky;
  int i = 0;
  for (const auto& v : kVysilace) {
    ++i;
    // A fixed scatter of up to about 1.5 s (some 40 m), so the seconds look surveyed.
    const double sever = v.sever + (i * 7919 % 1499) / 1000.0 / 3600;
    // The remainder is in thousandths of a second, and the divisions turn it into degrees. For i =
    // 1 it is 470, which moves 15.7785 to 15°46'43.070.
    const double vychod = v.vychod + (i * 104729 % 1511) / 1000.0 / 3600;
    char id[16];
    std::snprintf(id, sizeof id, "BTS-%03d", i);
    // Columns, from 1: identifier 1-12, north 13-24, spaces 25-27, east 28-39, note 40-49, type
    // code 50-53, space 54, name from 55. The note is both padded and cut to hold its width;
    // "přístřešek" fills its 10 bytes exactly once converted, though it takes 14 in UTF-8.
    radky.push_back(doplnene(id, 12) + uhel(sever, oddelovac) + "   " + uhel(vychod, oddelovac) +
                    doplnene(Utf8ToCp1250(v.poznamka), 10).substr(0, 10) +
                    kProfily[v.profil - 1].kod + " " + Utf8ToCp1250(v.nazev));
  }
  return soubor(radky);
}

std::string vzorek_polomeru() {
  std::vector<std::string> radky;
  for (const auto& p : kProfily) {
    radky.push_back(doplnene(Utf8ToCp1250("Název profilu:"), 20) + Utf8ToCp1250(p.nazev));
    for (int k = 1; k <= 10; ++k) {
      // Label 10 is one character longer than the others, so its number starts one column later
      // and the gap stays at three spaces.
      radky.push_back(doplnene(Utf8ToCp1250("Poloměr " + std::to_string(k) + ":"), k < 10 ? 13 : 14) +
                      std::to_string(p.polomery[k - 1]));
    }
  }
  return soubor(radky);
}

// Stops at the first fault, and pocet stays 0 unless every line passes. oddelovac must be the
// separator the data was written with.
std::string zkontroluj_souradnice(std::string_view data, char oddelovac, int& pocet) {
  pocet = 0;
  std::vector<std::string_view> radky;
  if (std::string chyba = radky_crlf(data, radky); !chyba.empty()) return chyba;
  const TUroven& u = kUrovne[0];
  const double zapad = static_cast<double>(celkove_vteriny(u.zapad));
  const double vychod = static_cast<double>(celkove_vteriny(u.vychod));
  const double sever = static_cast<double>(celkove_vteriny(u.sever));
  const double jih = static_cast<double>(celkove_vteriny(u.jih));
  int n = 0;
  for (const std::string_view b : radky) {
    ++n;
    const std::string kde = "line " + std::to_string(n) + ": ";
    // This guards all the fixed positions read below, the last of which is 54.
    if (b.size() <= 55) return kde + "too short";
    // 1-based, inclusive, as the file format counts.
    const auto p = [&](size_t a, size_t z) { return b.substr(a - 1, z - a + 1); };
    for (const auto& [a, z] : {std::pair{13, 14}, {16, 17}, {28, 29}, {31, 32}}) {
      if (!cislice(p(a, z))) return kde + "positions " + std::to_string(a) + "-" + std::to_string(z);
    }
    double sec[2] = {};
    int k = 0;
    for (const size_t a : {19, 34}) {
      const std::string_view s = p(a, a + 5);
      std::string tecka(s);
      // std::from_chars accepts only a full stop whatever the locale, so the copy gets one; the
      // separator itself is tested on the untouched s.
      tecka[2] = '.';
      if (s[2] != oddelovac || !cislice(s.substr(0, 2)) || !cislice(s.substr(3))) {
        return kde + "seconds at " + std::to_string(a) + " '" + std::string(s) + "'";
      }
      std::from_chars(tecka.data(), tecka.data() + tecka.size(), sec[k]);
      if (!(sec[k] < 60)) return kde + "seconds at " + std::to_string(a) + " not below 60";
      ++k;
    }
    if (p(15, 15)[0] != kStupen || p(30, 30)[0] != kStupen) return kde + "degree signs";
    if (p(18, 18) != "'" || p(33, 33) != "'") return kde + "minute signs";
    if (p(25, 27) != "   ") return kde + "positions 25-27";
    // The last character of the four-character type code, which selects the radius profile.
    if (p(53, 53)[0] < '1' || p(53, 53)[0] > '9') return kde + "type digit";
    if (p(54, 54) != " ") return kde + "position 54";
    // Both angles become total seconds of arc, the unit of the map's edges: 50°02'17.944 gives
    // 180137.944. A position exactly on an edge counts as outside.
    const double s = cislo(p(13, 14)) * 3600 + cislo(p(16, 17)) * 60 + sec[0];
    const double v = cislo(p(28, 29)) * 3600 + cislo(p(31, 32)) * 60 + sec[1];
    if (!(jih < s && s < sever && zapad < v && v < vychod)) return kde + "outside the level-1 map";
    // The five bytes windows-1250 leaves undefined.
    if (b.find_first_of(std::string_view("\x81\x83\x88\x90\x98", 5)) != std::string_view::npos) {
      return kde + "a byte windows-1250 does not define";
    }
  }
  pocet = n;
  return "";
}

// A record is 11 lines, a name followed by ten radii. As above, pocet stays 0 on failure.
std::string zkontroluj_polomery(std::string_view data, int& pocet) {
  pocet = 0;
  std::vector<std::string_view> radky;
  if (std::string chyba = radky_crlf(data, radky); !chyba.empty()) return chyba;
  if (radky.size() % 11 != 0) return std::to_string(radky.size()) + " lines is not whole records";
  for (size_t r = 0; r < radky.size() / 11; ++r) {
    const std::string kde = "record " + std::to_string(r + 1);
    // The name starts after a 20-byte label, so at least one byte must follow it.
    if (radky[r * 11].size() <= 20) return kde + " has no name";
    std::vector<int> polomery;
    for (size_t i = 2; i <= 11; ++i) {
      const std::string_view radek = radky[r * 11 + i - 1];
      // i is the line within the record, so i = 11 holds radius 10 with its wider label.
      const size_t stitek = i <= 10 ? 13 : 14;
      // A line that ends within the label yields empty text, which cislice refuses; that is why
      // radek[stitek - 1] can be read afterwards.
      const std::string_view text = radek.size() > stitek ? radek.substr(stitek) : "";
      if (!cislice(text)) return kde + " line " + std::to_string(i) + ": no radius";
      // Catches a number starting too early: with "12" one column to the left, text would be just
      // "2" and pass as digits, but the "1" sits where a space belongs.
      if (radek[stitek - 1] != ' ') return kde + " line " + std::to_string(i) + ": label width";
      polomery.push_back(cislo(text));
    }
    for (size_t k = 1; k < polomery.size(); ++k) {
      // Equal neighbours fail too. Together with the test of the first radius below, this makes
      // all ten positive.
      if (polomery[k] <= polomery[k - 1]) return kde + ": radii must grow";
    }
    if (polomery[0] <= 0) return kde + ": radii must grow";
  }
  pocet = static_cast<int>(radky.size() / 11);
  return "";
}
