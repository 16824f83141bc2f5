// A level's map grid: the geographic coordinate each pixel of a level's map stands for, as the
// window's calibration (geo/kalibrace.h) reads it, and back. Column c is centred at
// west + c * step and row r at north - r * step, with the corner and the step that
// init_jina_mapa gives the level at its size from the level table (geo/urovne.h); the picture's
// outer edges lie half a step outside the outermost centres. The sample map generator, the map
// importer, its test and its benchmark all place pixels by this one grid, so sample maps and
// imported maps agree with the readout, and with each other, to the half pixel.
#pragma once

#include <array>
#include <cstdint>

#include "geo/urovne.h"

struct TMrizka {
  int32_t uroven;
  int32_t sirka, vyska;  // the map's size in pixels, from the level table
  // The centre of column 0 and of row 0 in seconds of arc: the calibration's pocatek.
  long double zapad, sever;
  // Seconds of arc per column and per row: the calibration's krok.
  double krok_vychodne, krok_severne;
};

// The grid of level `u`'s map, from the calibration the window uses for it.
TMrizka mrizka_urovne(const TUroven& u);

// East longitude, in degrees, of the centre of (fractional) column `sloupec`; north latitude of
// the centre of row `radek`.
double vychodne(const TMrizka& m, double sloupec);
double severne(const TMrizka& m, double radek);

// The inverse: the fractional column whose centre is at longitude `stupne` east, the row whose
// centre is at latitude `stupne` north. A coordinate lies on column round(sloupec(...)).
double sloupec(const TMrizka& m, double stupne);
double radek(const TMrizka& m, double stupne);

// The same position as GDAL's pixel/line and a painter's coordinates count it, from the
// picture's north-west edge: column c spans [c, c + 1), its centre is at c + 0.5.
double x_od_okraje(const TMrizka& m, double stupne);
double y_od_okraje(const TMrizka& m, double stupne);

// A rectangle in degrees: west and east longitude, north and south latitude.
struct TObdelnik {
  double zapad, vychod, sever, jih;
};

// The level's rectangle as the calibration measures it: the centres of column 0 and column
// `sirka`, of row 0 and row `vyska` (the level table's corners, up to the rounding of the step).
TObdelnik rohy(const TMrizka& m);
// The picture's outer edges: the rectangle half a step west and north of rohy().
TObdelnik okraje(const TMrizka& m);
// GDAL's geotransform of the map in WGS 84 degrees: its origin at the north-west edge, so that
// GDAL's pixel (c, r), centred at (c + 0.5, r + 0.5), is where the calibration puts column c and
// row r.
std::array<double, 6> geotransformace(const TMrizka& m);
