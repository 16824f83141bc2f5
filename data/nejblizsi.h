// The transmitter nearest to the pointer, and its distance and signal delay.
#pragma once

#include <cstdint>

#include "data/vysilace.h"

// Only a transmitter strictly closer than this many viewport pixels can be the nearest.
inline constexpr double kMezHledani = 2000.0;

// Writes body[1..n].vzdalenost, the distance in viewport pixels between transmitter i's place in
// the viewport (its map pixel less the pan position) and the pointer (x, y), and returns the
// nearest one closer than kMezHledani (the first of equals), or 0 for none. Positions and squares
// in 64 bits and extended precision, so transmitters far off the map neither overflow nor win.
int32_t najdi_nejblizsi(TTabulkaBodu& body, int32_t n, int32_t posun_x, int32_t posun_y,
                        int32_t x, int32_t y);

// A distance in viewport pixels at a zoom level, as the signal labels show it.
struct TSignal {
  double metry;        // pixels times the level's metres per pixel, to thousandths
  double nanosekundy;  // the signal delay over those metres (from the unrounded metres)
};
TSignal signal_vysilace(double vzdalenost_pixelu, int32_t uroven);
