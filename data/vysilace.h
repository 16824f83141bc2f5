// The transmitter file: its lines, their list entries, the transmitters' map positions and type
// codes, and the reading of a whole file.
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "geo/kalibrace.h"

inline constexpr int32_t kMaxVysilacu = 100;

// The list entry of a line: characters 13 to 39 followed by characters 55 to the end.
std::string polozka_seznamu(std::string_view radek);

// A transmitter's pixel on the map of the calibration given, from the coordinates of its line
// (characters 13-24 north, 28-39 east). Raises the conversion error of a coordinate text, or a
// floating-point error while the calibration is zero.
TMapovyBod poloha_vysilace(std::string_view radek, const TKalibrace& kalibrace);

// The type code of a line: characters 50 to 53 (fewer, or none, on a shorter line).
std::string typ_vysilace(std::string_view radek);

// The radius profile a type code selects: its first three characters deleted, the rest converted
// by StrToInt (which raises for a remainder that is not an integer).
int32_t profil_vysilace(std::string_view typ);

// A loaded transmitter: its line as read, its map pixel at the calibration it was placed for,
// its type code and the radius profile the code selects. A code whose profile number is no
// number keeps the conversion error, raised where the circles are drawn.
struct TVysilac {
  std::string radek;
  TMapovyBod poloha;
  std::string typ;
  int32_t profil = 0;
  std::exception_ptr chyba_profilu;
  bool operator==(const TVysilac&) const = default;
};

// The transmitter of a line (its position at the calibration given). Raises as poloha_vysilace.
TVysilac vysilac_z_radku(std::string radek, const TKalibrace& kalibrace);
// Every transmitter's position again, for another calibration. Raises as poloha_vysilace does;
// the transmitters passed in are not touched then.
std::vector<TVysilac> umisti_vysilace(std::vector<TVysilac> vysilace, const TKalibrace& kalibrace);

// A transmitter file, read whole: a transmitter for every line, placed at the calibration it was
// read for.
struct TSouborVysilacu {
  std::vector<TVysilac> vysilace;  // in the file's order, at most kMaxVysilacu
  bool prilis_mnoho = false;  // the file holds more lines than the table; the first ones are here
};

// Reads at most kMaxVysilacu lines of the file (and no further than the line that shows there
// are more), from UTF-8 when the file is UTF-8 of windows-1250's characters (Utf8LinesToCp1250),
// and makes the transmitter of every one. Raises the conversion error of the first line that
// fails, with the file and the line under its message, the floating-point error of a zero
// calibration, or the file error (a line over the text reader's bound included) when the lines
// before it are good; the caller's tables are not touched, so a failed load changes nothing.
TSouborVysilacu precti_soubor_vysilacu(const std::string& path, const TKalibrace& kalibrace);

// The message shown after a file longer than the table has been loaded (windows-1250).
std::string zprava_prilis_mnoho_vysilacu();
