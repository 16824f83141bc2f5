// One geographic angle in degrees, minutes and seconds, its reading from a 12-character text and
// the difference of two angles.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TSouradnice {
  int32_t stupne;
  int32_t minuty;
  double vteriny;
  bool operator==(const TSouradnice&) const = default;
};

// Characters 1-2 degrees, 4-5 minutes, 7-12 seconds (with "." or "," before their decimals,
// whatever the settings); raises EConvertError.
TSouradnice predelej_na_souradnice(std::string_view text);

// The degrees a coordinate written into the transmitter file may have: two digits, and no
// latitude past the pole.
inline constexpr int32_t kNejvyssiStupneSeverne = 89;
inline constexpr int32_t kNejvyssiStupneVychodne = 99;

// The other way: the 12-character text "DD?MM?SS.sss" that predelej_na_souradnice reads back as
// the coordinate, seconds rounded to thousandths; `za_stupni` and `za_minutami` are the characters
// after the degrees and the minutes, `desetinny` the one before the decimals ("." or ",", the only
// ones the reader takes; any other character gives "."). Raises an Exception (windows-1250) unless
// the degrees are 0 to 99, the minutes 0 to 59 and the seconds, once rounded, at least 0 and below
// 60: nothing else fits the file's columns.
std::string text_souradnice(const TSouradnice& s, char za_stupni, char za_minutami,
                            char desetinny);
// b minus a, with the borrows of the old program.
TSouradnice vrat_rozdil(const TSouradnice& a, const TSouradnice& b);
// 3600 * stupne + 60 * minuty in 32-bit integer arithmetic, plus vteriny, in extended precision.
long double celkove_vteriny(const TSouradnice& t);
