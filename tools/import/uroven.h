// One level's map: the source warped onto the level's grid (geo/mrizka.h) through the chosen
// coordinate operation, in the stages open, warp and measure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gdalwarper.h>

#include "geo/mrizka.h"
#include "tools/import/operace.h"
#include "tools/import/vlastnik.h"
#include "tools/import/zdroj.h"

// What every level's warp shares, made once before the first level.
struct TUloha {
  std::string cesta;  // the source, as an absolute path
  std::string jmeno;  // the source as the user named it, for messages
  std::string src_wkt, dst_wkt;
  TOperace operace;
  GDALResampleAlg prevzorkovani = GRA_Cubic;
  bool vrt = false;     // --allow-vrt
  TPrevod prevod;       // how its values become 8-bit
  bool postup = false;  // a progress bar on stderr
  std::string poloha;   // where the picture lies, for messages: "14.3000 to 14.5500 E, ..."
};

// One level's warped map: its colour bands and, last, how much of each pixel the source covers.
struct TVysledek {
  TDataset mapa;
  int barevnych = 0;
  double pokryti = 0;  // percent of the rectangle the source covers
};

// The map is read back in bands of rows, so that no second copy of it is held.
inline constexpr int kRadkuNaPruh = 128;

// The level of grid `m`, the `poradi`-th of the `pocet` the run makes (for the progress bar):
// TChyba when the source cannot be read or transformed, or does not cover the level's rectangle
// at all.
TVysledek udelej_uroven(const TUloha& u, const TMrizka& m, int poradi, int pocet);

// Where the source `zdroj` lies in WGS 84: the bounds of its four edges, every point carried by
// u's operation. False when none can be.
bool poloha_zdroje(const TUloha& u, GDALDatasetH zdroj, TObdelnik& r);

// How many source pixels one map pixel of level `m` reads, across and down alike, at the most:
// from the source `zdroj` or from the overview the warp would choose for that level (no more
// than needed, so it reads the coarsest one still as fine as the map). 0 when unknown.
double cteni_na_pixel(const TUloha& u, GDALDatasetH zdroj, const TMrizka& m);

// Before any work: TChyba for the first of `urovne` whose rectangle the source at `poloha` misses
// entirely, saying where the picture lies and which levels it does meet (to make with --levels).
void over_pokryti(const std::string& jmeno, const TObdelnik& poloha,
                  const std::vector<int32_t>& urovne);

// A rectangle in degrees for the user: "15.6815 to 15.8766 E, 49.9834 to 50.0836 N"; west and
// south are written as such.
std::string popis_obdelniku(const TObdelnik& r);
// Level `m`'s rectangle (rohy) so.
std::string popis_obdelniku(const TMrizka& m);
