// The importer's command line.
//
//   vysilmapa-import [--srs CRS] [--out DIR] [--levels 1,2,3] [--resampling cubic|bilinear|
//                    lanczos|near] [--stretch percent|minmax|none] [--force] [--allow-ballpark]
//                    [--allow-vrt] [--max-pixels N] [--quiet] [--verbose] SOURCE
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gdalwarper.h>

// --stretch: how a picture of other than 8-bit values becomes 8-bit. Linearly, from its 2nd to
// its 98th percentile, from its least to its greatest value, or not at all (the values as they
// are, cut to 0 to 255).
enum class TRoztazeni { kProcenta, kMinMax, kZadne };

// --max-pixels by default: level 3's rectangle at 2 cm a pixel, so that an orthophoto of the whole
// town at any real resolution passes, while a size no picture has is refused before any reading.
int64_t vychozi_max_pixelu();

struct TVolby {
  std::string srs;
  bool ma_srs = false;
  std::string out;
  std::vector<int32_t> urovne{1, 2, 3};
  GDALResampleAlg prevzorkovani = GRA_Cubic;
  TRoztazeni roztazeni = TRoztazeni::kProcenta;
  bool force = false;
  bool allow_ballpark = false;
  bool allow_vrt = false;
  int64_t max_pixelu = vychozi_max_pixelu();  // --max-pixels: the most the source may declare
  bool quiet = false;
  bool verbose = false;
  std::string zdroj;
};

// What the command line asks for.
enum class TPrikaz { import, napoveda, verze };

// The text --help prints.
std::string napoveda();

// Reads the options into `v`; --help and --version end the reading. TChyba for anything else that
// is not a valid command line.
TPrikaz cti_volby(int argc, char** argv, TVolby& v);

// The launcher's working folder: $XDG_DATA_HOME/vysilmapa when that is an absolute path (the
// XDG rule), else ~/.local/share/vysilmapa. TChyba when neither names a folder.
std::filesystem::path vychozi_slozka();
