// One level's map: the source warped onto the level's grid (geo/mrizka.h) through the chosen
// coordinate operation, in the stages open, warp and measure.
#pragma once

#include <string>

#include <gdalwarper.h>

#include "geo/mrizka.h"
#include "tools/import/operace.h"
#include "tools/import/vlastnik.h"

// What every level's warp shares, made once before the first level.
struct TUloha {
  std::string cesta;  // the source, as an absolute path
  std::string jmeno;  // the source as the user named it, for messages
  std::string src_wkt, dst_wkt;
  TOperace operace;
  GDALResampleAlg prevzorkovani = GRA_Cubic;
  bool vrt = false;  // --allow-vrt
  bool postup = false;  // a progress bar on stderr
};

// One level's warped map: its colour bands and, last, how much of each pixel the source covers.
struct TVysledek {
  TDataset mapa;
  int barevnych = 0;
  double pokryti = 0;  // percent of the rectangle the source covers
};

// The map is read back in bands of rows, so that no second copy of it is held.
inline constexpr int kRadkuNaPruh = 128;

// The level of grid `m`: TChyba when the source cannot be read or transformed, or does not cover
// the level's rectangle at all.
TVysledek udelej_uroven(const TUloha& u, const TMrizka& m);

// Level `m`'s rectangle for the user: "15.6815 to 15.8766 E, 49.9834 to 50.0836 N".
std::string popis_obdelniku(const TMrizka& m);
