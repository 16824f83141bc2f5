// The coordinate operation from the source's CRS to WGS 84: one, chosen by PROJ for the area of
// the levels' rectangles, carries every pixel of every level, so that all maps agree with each
// other to its accuracy.
#pragma once

#include <string>

#include <ogr_srs_api.h>

#include "geo/mrizka.h"
#include "tools/import/zpravy.h"

struct TOperace {
  std::string nazev;
  double presnost = -1;  // metres; negative when PROJ does not know it
  std::string text;      // what GDAL's transformer is handed, in the two systems' own axis order
};

// The area the operation is chosen for: every level's rectangle (rohy of its grid), in degrees.
TObdelnik oblast_zajmu();

// PROJ's best instantiable operation from `zdroj` to WGS 84 for oblast_zajmu(), without fetching
// grids; a ballpark one only with `allow_ballpark`. Failures name the source as `jmeno` and read
// `zpravy`, which also takes PROJ's own errors.
TOperace vyber_operaci(OGRSpatialReferenceH zdroj, bool allow_ballpark, const std::string& jmeno,
                       TZachyceni& zpravy);
