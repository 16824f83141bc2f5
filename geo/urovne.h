// The three zoom levels: the geographic rectangle each level's map picture covers, the scale the
// window's distances assume, how coverage radii become pixels, the map file it reads and that
// file's size. The window, the calibration, the sample map generator, the map importer and the
// sample data generator all read this one table.
#pragma once

#include <array>
#include <cstdint>

#include "geo/souradnice.h"

// How a change to a level places the view.
enum class TVstupDoUrovne : uint8_t {
  // Calibrated first; then the range rule, and both pan positions go to 0.
  od_rohu,
  // The range rule; then the positions proportional to those before it when coming from a
  // more detailed level, else centred; then calibrated.
  ze_stredu,
  // The range rule; then the positions proportional to those after it; then calibrated.
  umerne,
};

// The window's map viewport in pixels: every level's picture is seen through it, and the sample
// maps are made to its measure.
inline constexpr int32_t kSirkaPohledu = 873;
inline constexpr int32_t kVyskaPohledu = 713;

struct TUroven {
  int32_t cislo;
  // Edges of the map picture: west and east longitude, north and south latitude.
  TSouradnice zapad, vychod, sever, jih;
  // Metres one map pixel stands for; the nearest-transmitter distance is pixels times this.
  double metru_na_pixel;
  // True where a radius from the radius file is drawn as that many pixels; otherwise it is
  // divided by the diagonal of one pixel in seconds of arc.
  bool polomer_v_pixelech;
  // The map picture, opened by bare name in the current folder.
  const char* soubor;
  TVstupDoUrovne vstup;
  // The map picture's size in pixels: the rectangle's WGS84 arcs over metru_na_pixel, rounded.
  // metru_na_pixel holds only at this size, so every map made for the level has it.
  int32_t sirka, vyska;
};

inline constexpr std::array<TUroven, 3> kUrovne{{
    {1, {15, 40, 53.276}, {15, 52, 35.753}, {50, 5, 1.005}, {49, 59, 0.067}, 1400.0 / 87.0, true,
     "pardubice_1.bmp", TVstupDoUrovne::od_rohu, 869, 693},
    {2, {15, 41, 18.661}, {15, 54, 9.337}, {50, 4, 29.797}, {50, 0, 0.002}, 362.0 / 47.0, false,
     "pardubice_2.bmp", TVstupDoUrovne::ze_stredu, 1991, 1082},
    {3, {15, 41, 18.661}, {15, 54, 9.337}, {50, 4, 29.797}, {50, 0, 0.002}, 1448.0 / 363.0, false,
     "pardubice_3.bmp", TVstupDoUrovne::umerne, 3845, 2090},
}};

// Level `cislo`'s record, or nullptr when it is not 1, 2 or 3.
constexpr const TUroven* najdi_uroven(int32_t cislo) {
  return cislo >= 1 && cislo <= static_cast<int32_t>(kUrovne.size()) ? &kUrovne[cislo - 1]
                                                                      : nullptr;
}
