// The transmitter nearest to the pointer, and its distance and signal delay.
#pragma once

#include <cstdint>
#include <span>

#include "data/vysilace.h"

// Only a transmitter strictly closer than this many viewport pixels can be the nearest.
inline constexpr double kMezHledani = 2000.0;

// The transmitter nearest to the pointer (x, y): its number (1-based) among `vysilace`, or 0 for
// none closer than kMezHledani (the first of equals wins), and its distance in viewport pixels
// between its place in the viewport (its map pixel less the pan position) and the pointer.
// Positions and squares in 64 bits and extended precision, so transmitters far off the map
// neither overflow nor win.
struct TNejblizsi {
  int32_t cislo = 0;
  double vzdalenost = 0;
};
TNejblizsi najdi_nejblizsi(std::span<const TVysilac> vysilace, int32_t posun_x, int32_t posun_y,
                           int32_t x, int32_t y);

// A distance in viewport pixels at a zoom level, as the signal labels show it.
struct TSignal {
  double metry;        // pixels times the level's metres per pixel, to thousandths
  double nanosekundy;  // the signal delay over those metres (from the unrounded metres)
};
TSignal signal_vysilace(double vzdalenost_pixelu, int32_t uroven);
