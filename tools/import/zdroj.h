// The source picture: opened and its bands readied, and its coordinate reference system.
#pragma once

#include <string>
#include <vector>

#include <gdal.h>
#include <ogr_srs_api.h>

#include "tools/import/vlastnik.h"
#include "tools/import/volby.h"
#include "tools/import/zpravy.h"

// How the source's values become 8-bit colours, measured once on the whole picture and applied to
// every overview alike: nothing for an 8-bit source; else, per colour band, the range that
// becomes 0 to 255 (none for --stretch none: the values as they are, cut to 0 to 255).
struct TPrevod {
  struct TRozsah {
    double od, po;
  };
  GDALDataType typ = GDT_Byte;  // the source's values
  TRoztazeni roztazeni = TRoztazeni::kProcenta;
  std::vector<TRozsah> rozsahy;
};

struct TZdroj {
  TDataset ds;         // as opened
  TDataset rozbaleny;  // a palette expanded to RGB(A), or values made 8-bit, when need be
  int barevnych = 0;   // 1 grey or 3 colour bands, from band 1
  int alfa = 0;        // the alpha band's number, 0 when none

  // The conversion reads from the source, so it goes first (the members' reverse order does that
  // on destruction; the move does it by hand).
  TZdroj() = default;
  TZdroj(TZdroj&& o) noexcept { *this = std::move(o); }
  TZdroj& operator=(TZdroj&& o) noexcept;

  // What the warp reads.
  GDALDatasetH h() const { return rozbaleny ? rozbaleny.get() : ds.get(); }
};

// Opens the source `cesta` (named `jmeno` in messages), or its overview `prehled` when that is not
// -1, with the drivers of picture formats only (and VRT's with `vrt`). Failures read `zpravy`.
TDataset otevri_soubor(const std::string& cesta, const std::string& jmeno, int prehled, bool vrt,
                       const TZachyceni& zpravy);

// How the opened source `d` becomes 8-bit: for 16-bit, 32-bit and floating-point values of 1 or 3
// bands, the ranges `r` asks for, read from the whole picture (nodata left out). TChyba for what
// is no picture: complex values, or such values with alpha or in other numbers of bands.
TPrevod zmer_prevod(GDALDatasetH d, TRoztazeni r, const std::string& jmeno,
                    const TZachyceni& zpravy);

// The warning that says how `p` made the source 8-bit (after "vysilmapa-import: warning: ");
// "" when it did nothing.
std::string popis_prevodu(const TPrevod& p, const std::string& jmeno);

// Readies the opened source's bands: 8-bit grey or colour, with or without alpha; a palette
// becomes RGB(A) before any resampling mixes its indices; other values become 8-bit by `p`, with
// the nodata and mask as alpha.
TZdroj priprav_zdroj(TDataset d, const std::string& jmeno, const TPrevod& p,
                     const TZachyceni& zpravy);

// otevri_soubor, then priprav_zdroj.
TZdroj otevri_zdroj(const std::string& cesta, const std::string& jmeno, int prehled, bool vrt,
                    const TPrevod& p, const TZachyceni& zpravy);

// The source's coordinate reference system: --srs, else the file's own; with the traditional GIS
// axis order. Also checks that the source is georeferenced.
TSrs crs_zdroje(const TVolby& v, GDALDatasetH d, const std::string& jmeno);

// The CRS as WKT2, as GDAL's transformer and PROJ take it. Failures read `zpravy`.
std::string wkt2(OGRSpatialReferenceH s, const TZachyceni& zpravy);
