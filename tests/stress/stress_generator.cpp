/*
 * Makes the random material of a session: file contents, coordinates, scroll targets, texts and
 * broken maps. The functions return bytes or values and leave writing and acting to the caller.
 * They keep no state besides constant tables; all chance comes from the Nahoda passed in. Adding,
 * dropping or reordering a draw therefore shifts the later ones, and a noted seed no longer
 * replays the same session.
 */
#include "tests/stress/stress_generator.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/rtl/numbers.h"

std::string precti(const std::string& path) {
  // Binary mode keeps CR LF pairs and every other byte as they are on disk. A file that will not
  // open adds nothing to the stream, so the result is empty, just as for an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A closing CR LF adds no empty line, while a last line without one still counts: "a", CR LF, "b"
// gives two lines. A lone LF stays inside its line.
std::vector<std::string> radky_souboru(const std::string& text) {
  std::vector<std::string> r;
  size_t od = 0;
  while (od < text.size()) {
    size_t konec = text.find("\r\n", od);
    if (konec == std::string::npos) konec = text.size();
    r.push_back(text.substr(od, konec - od));
    // For a last line without CR LF this goes past the end of the text, which ends the loop.
    od = konec + 2;
  }
  return r;
}

// Degrees and minutes take the usual value in 60 of 100 cases, otherwise one from the tables,
// whose entries are all two characters wide so that the columns hold.
Dms krajni_souradnice(Nahoda& n, bool sever) {
  static const std::vector<std::string> kStupne = {"50", "15", "00", "89", "99", "-1", " 5", "5x"};
  static const std::vector<std::string> kMinuty = {"00", "02", "46", "59", "60", "99", "-0"};
  const std::string s = n.sance(60) ? (sever ? "50" : "15") : n.jeden(kStupne);
  const std::string m = n.sance(60) ? (sever ? "02" : "46") : n.jeden(kMinuty);
  // The seconds are six characters wide: 7 and 250 give 07.250 under a full stop. Values of 60 and
  // more are wanted too.
  std::string v = std::to_string(n.mezi(0, 99));
  if (v.size() < 2) v = "0" + v;
  v += std::string(1, DecimalSeparator()) + std::to_string(n.mezi(100, 999));
  // Both replacements are six characters long as well, so the fields behind them do not move.
  if (n.sance(10)) v = n.sance(50) ? "1e300 " : "-0.000";
  return {s, m, v};
}

std::string krajni_soubor(Nahoda& n, bool vysilace) {
  std::vector<std::string> radky;
  if (vysilace) {
    static const std::vector<std::string> kTypy = {"GSM1", "LTE9", "UMT0", "GSMx", "GSM ",
                                                   "DCS5", "GS", "PIK3"};
    const int64_t radku = n.mezi(1, 100);
    for (int64_t i = 0; i < radku; ++i) {
      const Dms sever = krajni_souradnice(n, true);
      const Dms vychod = krajni_souradnice(n, false);
      // The literal is split after F8 because the letters "ec" are hex digits and would be read as
      // part of the escape.
      std::string r = TransmitterLine(sever, vychod, n.jeden(kTypy), "Pardubice",
                                      {.gap = "st\xF8" "echa"});
      // About one line in twenty loses its end, possibly all of it.
      if (n.sance(5)) r.resize(static_cast<size_t>(n.mezi(0, static_cast<int64_t>(r.size()))));
      radky.push_back(r);
    }
  } else {
    // Held as int64_t and written as text, so both ends of the int32 range can appear in the file.
    static const std::vector<int64_t> kPolomery = {0, -1, 1, 5000, 100000, 2147483647,
                                                   -2147483648LL};
    const int64_t profilu = n.mezi(1, 10);
    for (int64_t j = 0; j < profilu; ++j) {
      const auto zaznam = RadiusRecordLines("Profil", Radii([&n](int) {
        return n.sance(70) ? n.mezi(0, 500) : n.jeden(kPolomery);
      }));
      radky.insert(radky.end(), zaznam.begin(), zaznam.end());
    }
  }
  return JoinLines(radky);
}

std::string nahodny_soubor(Nahoda& n, size_t delka) {
  std::string b = n.bajty(delka);
  for (auto& c : b) {
    // With about 3 bytes in 100 turned into LF, lines average some 30 bytes.
    if (n.sance(3)) c = '\n';
  }
  return b;
}

std::string prodlouzeny_soubor(const std::string& vzor, int64_t radku) {
  const auto radky = radky_souboru(vzor);
  std::string t;
  for (int64_t i = 0; i < radku; ++i) t += radky[static_cast<size_t>(i) % radky.size()] + "\r\n";
  return t;
}

// The length stays the same and the sample must not be empty. A place can be drawn twice or get
// its old byte back, so fewer than `zmen` bytes may differ.
std::string pozmeneny_soubor(Nahoda& n, const std::string& vzor, int64_t zmen) {
  std::string t = vzor;
  static const std::string kZnaky = "0123456789 .,-+x$\xB0'\r\n";
  for (int64_t i = 0; i < zmen; ++i) {
    const size_t kde = static_cast<size_t>(n.mezi(0, static_cast<int64_t>(t.size()) - 1));
    t[kde] = n.sance(70) ? kZnaky[static_cast<size_t>(n.mezi(0, kZnaky.size() - 1))]
                         : static_cast<char>(n() & 0xFF);
  }
  return t;
}

int32_t souradnice_pohybu(Nahoda& n, int32_t posledni, int32_t hranice) {
  static const std::vector<int32_t> kOkraje = {0, 1, 871, 872, 873, 711, 712, 713, -1};
  const int64_t r = n.mezi(1, 100);
  if (r <= 10) return n.jeden(kOkraje);
  if (r <= 15) return hranice;
  // Steps of up to 8 from the last place; the clamp keeps a long walk within the range of the far
  // draws.
  if (r <= 55) {
    return static_cast<int32_t>(std::clamp<int64_t>(posledni + n.mezi(-8, 8), -3000, 4000));
  }
  if (r <= 85) return static_cast<int32_t>(n.mezi(0, 872));
  return static_cast<int32_t>(n.mezi(-3000, 4000));
}

int32_t cil_posunu(Nahoda& n, int32_t min, int32_t max, int32_t pos) {
  const int64_t r = n.mezi(1, 100);
  if (r <= 10) return min;
  if (r <= 20) return max;
  if (r <= 30) return static_cast<int32_t>(n.mezi(-100000, 100000));
  if (r <= 33) return n.sance(50) ? INT32_MIN : INT32_MAX;
  // A step can leave the range near an end: from 5 on a bar starting at 0, a step of -20 asks for
  // -15.
  if (r <= 60) return static_cast<int32_t>(pos + n.mezi(-20, 20));
  // Needs min <= max, which over_stav checks for every bar after each action.
  return static_cast<int32_t>(n.mezi(min, max));
}

std::string text_poctu(Nahoda& n) {
  static const std::vector<std::string> kTexty = {
      "",   "0",  "-3", "5",          "10",          "25", "abc", " 7", "2147483648",
      "1",  "2",  "3",  "9",          "11",          "-2147483648",   "$A", "0x3",  "7 ",
      "+4", "1e1", "3.0", "2147483647", "\xB0"};
  if (n.sance(85)) return n.jeden(kTexty);
  // May be empty and may contain NUL or control bytes.
  return n.bajty(static_cast<size_t>(n.mezi(0, 8)));
}

std::optional<std::string> poskozena_mapa(Nahoda& n, const std::string& puvodni,
                                          std::string& popis) {
  switch (n.mezi(0, 3)) {
    case 0:
      popis = "missing";
      return std::nullopt;
    case 1: {
      const size_t rez = static_cast<size_t>(n.mezi(0, 200));
      // rozbij_mapu compares this text with "cut at 0", so the wording matters.
      popis = "cut at " + std::to_string(rez);
      return puvodni.substr(0, rez);
    }
    case 2: {
      // Cut inside the pixels: the header promises more than the file holds.
      const size_t rez = static_cast<size_t>(n.mezi(54, static_cast<int64_t>(puvodni.size()) - 1));
      popis = "cut at " + std::to_string(rez);
      return puvodni.substr(0, rez);
    }
    default:
      popis = "random bytes";
      // At least one byte, so an empty map comes from a cut at 0 alone.
      return n.bajty(static_cast<size_t>(n.mezi(1, 400)));
  }
}
