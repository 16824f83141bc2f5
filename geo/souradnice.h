// One geographic angle in degrees, minutes and seconds, its reading from a 12-character text and
// the difference of two angles.
#pragma once

#include <cstdint>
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
// b minus a, with the borrows of the old program.
TSouradnice vrat_rozdil(const TSouradnice& a, const TSouradnice& b);
// 3600 * stupne + 60 * minuty in 32-bit integer arithmetic, plus vteriny, in extended precision.
long double celkove_vteriny(const TSouradnice& t);
