// The transmitter file: its lines, their list entries, the transmitters' map positions and type
// codes, and the reading of a whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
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
  // The line's bytes exactly as they stand in the file, its line end included (none for a last
  // line without one), so that saving writes an untouched line back byte for byte. Empty for a
  // line made or edited in the window; a line edited without emptying it is still written anew,
  // since it no longer reads as `radek` (see obsah_souboru).
  std::string surovy;
  // False at a level where its position cannot be converted (a coordinate far beyond the map):
  // it is left out there, at kNeumisten, drawn nowhere and counted by nothing.
  bool umisten = true;
  bool operator==(const TVysilac&) const = default;
};

// Where a transmitter left out at a level lies: left of and above every view, farther than any
// search reaches.
inline constexpr TMapovyBod kNeumisten{INT32_MIN, INT32_MIN};

// The transmitter of a line (its position at the calibration given). Raises as poloha_vysilace.
TVysilac vysilac_z_radku(std::string radek, const TKalibrace& kalibrace);
// Every transmitter's position again, for another calibration. A transmitter whose position
// cannot be converted is left out (umisten false) where `smi_chybet` allows it; otherwise this
// raises as poloha_vysilace does, and the transmitters passed in are not touched then.
std::vector<TVysilac> umisti_vysilace(
    std::vector<TVysilac> vysilace, const TKalibrace& kalibrace,
    const std::function<bool(const TVysilac&)>& smi_chybet = nullptr);

// How much of a file after the lines read (beyond the table's lines, or after a Ctrl-Z that ends
// it) is kept for saving: far more than any transmitter file holds.
inline constexpr size_t kMaxZbytek = size_t{64} << 20;

// What saving needs to write a file back as it was, besides the lines: how lines written anew are
// encoded and ended, and the bytes around the lines.
struct TFormatSouboru {
  // The file was read as UTF-8 (Utf8LinesToCp1250): lines written anew are written in UTF-8 too.
  bool utf8 = false;
  // The UTF-8 byte order mark the reading took off the first line, written before the lines.
  std::string zacatek;
  // The first line's line end, for lines written anew.
  std::string konec_radku = "\r\n";
  // The raw bytes after the last line read (the lines beyond the table's, or what follows from a
  // Ctrl-Z that ends the file), written back after the lines.
  std::string zbytek;
  // They could not be kept: more than kMaxZbytek bytes, or a read error. Saving refuses then,
  // rather than cut the file.
  bool zbytek_chybi = false;
  bool operator==(const TFormatSouboru&) const = default;
};

// A transmitter file, read whole: a transmitter for every line, placed at the calibration it was
// read for.
struct TSouborVysilacu {
  std::vector<TVysilac> vysilace;  // in the file's order, at most kMaxVysilacu
  bool prilis_mnoho = false;  // the file holds more lines than the table; the first ones are here
  TFormatSouboru format;
};

// Reads at most kMaxVysilacu lines of the file (and no further than the line that shows there
// are more), from UTF-8 when the file is UTF-8 of windows-1250's characters (Utf8LinesToCp1250),
// and makes the transmitter of every one, with the line's bytes; the format keeps the rest of the
// file (up to kMaxZbytek; a rest that cannot be read does not fail the load, it is marked).
// Raises the conversion error of the first line that fails, with the file and the line under its
// message, the floating-point error of a zero calibration, or the file error (a line over the
// text reader's bound included) when the lines before it are good; the caller's tables are not
// touched, so a failed load changes nothing.
TSouborVysilacu precti_soubor_vysilacu(const std::string& path, const TKalibrace& kalibrace);

// The bytes to save for the transmitters of a file read with format `f`: f.zacatek; each
// transmitter's `surovy` when it still reads as its `radek` (with f.utf8, from UTF-8), followed by
// f.konec_radku when it has no line end and lines follow it; any other transmitter's `radek`
// (converted to UTF-8 with f.utf8) and f.konec_radku; then f.zbytek. A file read and saved
// untouched is written back byte for byte. Raises an Exception (windows-1250) when f.zbytek_chybi,
// or when a line written anew would not read back as one line (a line end in it, a Ctrl-Z at its
// start, more than kMaxLineLength bytes, or in a UTF-8 file a byte windows-1250 leaves undefined).
std::string obsah_souboru(const std::vector<TVysilac>& v, const TFormatSouboru& f);

// Saves transmitters into the file at `path`: obsah_souboru, written whole or not at all by
// WriteFileAtomically, the old file kept as `path` + ".bak" when `zaloha`. Raises as they do; a
// save that fails changes no file.
void uloz_soubor_vysilacu(const std::string& path, const std::vector<TVysilac>& v,
                          const TFormatSouboru& f, bool zaloha);

// The message shown after a file longer than the table has been loaded (windows-1250).
std::string zprava_prilis_mnoho_vysilacu();
