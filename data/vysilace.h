// The transmitter file: its lines, their list entries and the transmitters' map positions.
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

// Positions of transmitters 1..n from their lines, for the calibration given. Raises the
// conversion error of a coordinate (body[1..k-1] then hold new values) or a floating-point error
// while the calibration is zero.
void vypocti_polohy(const TRadky& radky, int32_t n, const TKalibrace& kalibrace,
                    TTabulkaBodu& body);

// The message shown after a file longer than the table has been loaded (windows-1250).
std::string zprava_prilis_mnoho_vysilacu();
