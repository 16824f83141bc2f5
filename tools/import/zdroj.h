// The source picture: opened and its bands readied, and its coordinate reference system.
#pragma once

#include <string>

#include <gdal.h>
#include <ogr_srs_api.h>

#include "tools/import/vlastnik.h"
#include "tools/import/volby.h"
#include "tools/import/zpravy.h"

struct TZdroj {
  TDataset ds;         // as opened
  TDataset rozbaleny;  // a palette expanded to RGB(A), when the source has one
  int barevnych = 0;   // 1 grey or 3 colour bands, from band 1
  int alfa = 0;        // the alpha band's number, 0 when none

  // The expansion reads from the source, so it goes first (the members' reverse order does that
  // on destruction; the move does it by hand).
  TZdroj() = default;
  TZdroj(TZdroj&& o) noexcept { *this = std::move(o); }
  TZdroj& operator=(TZdroj&& o) noexcept;

  // What the warp reads.
  GDALDatasetH h() const { return rozbaleny ? rozbaleny.get() : ds.get(); }
};

// Opens the source `cesta` (named `jmeno` in messages), or its overview `prehled` when that is not
// -1, with the drivers of picture formats only (and VRT's with `vrt`), and readies its bands:
// 8-bit grey or colour, with or without alpha; a palette becomes RGB(A) before any resampling
// mixes its indices. Failures read `zpravy`.
TZdroj otevri_zdroj(const std::string& cesta, const std::string& jmeno, int prehled, bool vrt,
                    const TZachyceni& zpravy);

// The source's coordinate reference system: --srs, else the file's own; with the traditional GIS
// axis order. Also checks that the source is georeferenced.
TSrs crs_zdroje(const TVolby& v, GDALDatasetH d, const std::string& jmeno);

// The CRS as WKT2, as GDAL's transformer and PROJ take it. Failures read `zpravy`.
std::string wkt2(OGRSpatialReferenceH s, const TZachyceni& zpravy);
