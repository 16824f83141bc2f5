// The radius file: up to ten profiles of ten radii each, and how a radius becomes pixels.
#pragma once

#include <cstdint>
#include <string>

#include "geo/kalibrace.h"
#include "platform/rtl/array.h"

inline constexpr int32_t kMaxProfilu = 10;
// Radii of one profile: one coverage circle each, circle k in colour k.
inline constexpr int32_t kPolomeruProfilu = 10;

struct TPolomer {
  std::string nazev;
  TArray<int32_t, 1, kPolomeruProfilu> polomer;
  bool operator==(const TPolomer&) const = default;
};

using TTabulkaPolomeru = TArray<TPolomer, 1, kMaxProfilu>;

// A radius file, read whole and converted.
struct TSouborPolomeru {
  TTabulkaPolomeru profily;  // record j in profily[j], for j = 1..pocet
  int32_t pocet = 0;
  bool prilis_mnoho = false;  // the file holds more records than the table; the first ten are here
};

// Reads the file's records of 11 lines (lines past the end read as empty), from UTF-8 when the
// file is UTF-8 of windows-1250's characters (Utf8LinesToCp1250), and converts every radius.
// Raises the conversion error of the first radius that fails, with the file and the line under
// its message, or the file error (a line over the text reader's bound included) when the radii
// before it are good; the caller's table is not touched, so a failed load changes nothing.
TSouborPolomeru precti_soubor_polomeru(const std::string& path);

// Radius `polomer` of the radius file as a circle radius in pixels at a zoom level: as it stands
// where the level draws radii in pixels, otherwise divided by the diagonal of one map pixel in
// seconds of arc and rounded (ties to even; EInvalidOp when it does not fit 32 bits); 0 for a
// level that does not exist.
int32_t polomer_v_pixelech(int32_t polomer, int32_t uroven, const TKalibrace& kalibrace);

// The message shown after a file with more records than the table (windows-1250).
std::string zprava_prilis_mnoho_profilu();
