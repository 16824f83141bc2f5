// The transmitter file: its lines, their list entries, the transmitters' map positions and type
// codes, and the reading of a whole file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "geo/kalibrace.h"
#include "platform/rtl/array.h"

inline constexpr int32_t kMaxVysilacu = 100;

struct TBody {
  int32_t x = 0;
  int32_t y = 0;
  std::string typ;
  double vzdalenost = 0;
};

using TRadky = TArray<std::string, 0, kMaxVysilacu - 1>;
using TTabulkaBodu = TArray<TBody, 1, kMaxVysilacu>;

// The list entry of a line: characters 13 to 39 followed by characters 55 to the end.
std::string polozka_seznamu(std::string_view radek);

// A transmitter's pixel on the map of the calibration given, from the coordinates of its line
// (characters 13-24 north, 28-39 east). Raises the conversion error of a coordinate text, or a
// floating-point error while the calibration is zero.
struct TPoloha {
  int32_t x;
  int32_t y;
};
TPoloha poloha_vysilace(std::string_view radek, const TKalibrace& kalibrace);

// The type code of a line: characters 50 to 53 (fewer, or none, on a shorter line).
std::string typ_vysilace(std::string_view radek);

// The radius profile a type code selects: its first three characters deleted, the rest converted
// by StrToInt (which raises for a remainder that is not an integer).
int32_t profil_vysilace(std::string_view typ);

// Positions and type codes of transmitters 1..n from their lines. Raises as poloha_vysilace does
// (body[1..k-1] then hold new values).
void vypocti_polohy(const TRadky& radky, int32_t n, const TKalibrace& kalibrace,
                    TTabulkaBodu& body);

// A transmitter file, read whole and checked: every line kept has a position at the calibration
// it was read for.
struct TSouborVysilacu {
  TRadky radky;      // line k in radky[k-1], for k = 1..pocet
  int32_t pocet = 0;
  bool prilis_mnoho = false;  // the file holds more lines than the table; the first ones are here
};

// Reads at most kMaxVysilacu lines of the file (and no further than the line that shows there
// are more), from UTF-8 when the file is UTF-8 of windows-1250's characters (Utf8LinesToCp1250),
// and converts the position of every one. Raises the conversion error of the first line that
// fails, with the file and the line under its message, the floating-point error of a zero
// calibration, or the file error (a line over the text reader's bound included) when the lines
// before it are good; the caller's tables are not touched, so a failed load changes nothing.
TSouborVysilacu precti_soubor_vysilacu(const std::string& path, const TKalibrace& kalibrace);

// The message shown after a file longer than the table has been loaded (windows-1250).
std::string zprava_prilis_mnoho_vysilacu();
