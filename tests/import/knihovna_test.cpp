// The importer's library in process: its command line, its capture of GDAL's messages and the
// level rectangles it reports, without running the tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_http.h>
#include <cpl_vsi.h>
#include <gdal.h>

#include "geo/mrizka.h"
#include "geo/urovne.h"
#include "tests/import/naslouchac.h"
#include "tools/import/chyba.h"
#include "tools/import/ochrana.h"
#include "tools/import/operace.h"
#include "tools/import/uroven.h"
#include "tools/import/volby.h"
#include "tools/import/zpravy.h"

namespace {

// Reads a command line; the message of its failure, or "".
std::string cti(std::vector<std::string> a, TVolby& v, TPrikaz& p) {
  a.insert(a.begin(), "vysilmapa-import");
  std::vector<char*> argv;
  for (std::string& s : a) argv.push_back(s.data());
  try {
    p = cti_volby(static_cast<int>(argv.size()), argv.data(), v);
  } catch (const TChyba& e) {
    return e.what();
  }
  return "";
}

TEST(ImportKnihovna, CommandLines) {
  struct Pripad {
    std::vector<std::string> a;
    std::string chyba;  // part of the message; "" for none
    TPrikaz prikaz = TPrikaz::import;
  };
  const std::vector<Pripad> pripady = {
      {{"mapa.tif"}, ""},
      {{"--help", "--colour"}, "", TPrikaz::napoveda},
      {{"--levels", "9", "--version"}, "1, 2 and 3"},
      {{"--version", "--levels", "9"}, "", TPrikaz::verze},
      {{}, "no SOURCE given"},
      {{"a.tif", "b.tif"}, "one SOURCE only, not also b.tif"},
      {{"--srs"}, "--srs needs a value"},
      {{"--out=", "a.tif"}, "--out needs a folder"},
      {{"--force=yes", "a.tif"}, "--force takes no value: give --force alone"},
      {{"--quiet=", "a.tif"}, "--quiet takes no value"},
      {{"--help=1"}, "--help takes no value"},
      {{"--resampling", "average", "a.tif"}, "choose cubic, bilinear, lanczos or near"},
      {{"--stretch", "gamma", "a.tif"}, "--stretch 'gamma': choose percent, minmax or none"},
      {{"--allow-vrt=yes", "a.tif"}, "--allow-vrt takes no value"},
      {{"--verbose=1", "a.tif"}, "--verbose takes no value"},
      {{"--levels", "1,,2", "a.tif"}, "--levels '1,,2'"},
      {{"--max-pixels", "0", "a.tif"}, "--max-pixels '0': give a whole number of pixels above 0"},
      {{"--max-pixels", "-5", "a.tif"}, "--max-pixels '-5'"},
      {{"--max-pixels", "1e9", "a.tif"}, "--max-pixels '1e9'"},
      {{"--max-pixels", "99999999999999999999", "a.tif"}, "--max-pixels '9999"},
      {{"--max-pixels"}, "--max-pixels needs a value"},
      {{"--", "--help"}, ""},
  };
  for (const Pripad& c : pripady) {
    SCOPED_TRACE(c.a.empty() ? "(nothing)" : c.a[0]);
    TVolby v;
    TPrikaz p = TPrikaz::import;
    const std::string e = cti(c.a, v, p);
    if (c.chyba.empty()) {
      EXPECT_EQ(e, "");
      EXPECT_EQ(p, c.prikaz);
    } else {
      EXPECT_NE(e.find(c.chyba), std::string::npos) << e;
    }
  }
  TVolby v;
  TPrikaz p;
  EXPECT_EQ(v.roztazeni, TRoztazeni::kProcenta) << "percent by default";
  EXPECT_FALSE(v.allow_vrt || v.verbose);
  // Level 3's rectangle, some 15.3 x 8.3 km, at 2 cm a pixel.
  EXPECT_GT(v.max_pixelu, int64_t{766000} * 416000);
  EXPECT_LT(v.max_pixelu, int64_t{768000} * 418000);
  ASSERT_EQ(cti({"--levels=3,1,3", "--resampling=near", "--srs", "EPSG:5514", "--force",
                 "--allow-ballpark", "--allow-vrt", "--stretch", "minmax", "--quiet", "--verbose",
                 "--out", "o", "--max-pixels=123", "--", "-x.tif"},
                v, p),
            "");
  EXPECT_EQ(v.urovne, (std::vector<int32_t>{1, 3}));
  EXPECT_EQ(v.prevzorkovani, GRA_NearestNeighbour);
  EXPECT_EQ(v.roztazeni, TRoztazeni::kMinMax);
  EXPECT_TRUE(v.ma_srs && v.force && v.allow_ballpark && v.allow_vrt && v.quiet && v.verbose);
  EXPECT_EQ(v.srs, "EPSG:5514");
  EXPECT_EQ(v.out, "o");
  EXPECT_EQ(v.max_pixelu, 123);
  EXPECT_EQ(v.zdroj, "-x.tif");
}

// GDAL's handlers as the program sets them, for one test; then GDAL's default again.
struct Presmerovani {
  TPresmerovaniGdal p;
  ~Presmerovani() { CPLSetErrorHandler(CPLDefaultErrorHandler); }
};

TEST(ImportKnihovna, ACaptureHoldsTheFirstFailureOfItsOwnSpan) {
  Presmerovani p;
  CPLError(CE_Failure, CPLE_AppDefined, "before any capture");
  {
    const TZachyceni z;
    EXPECT_EQ(z.prvni(), "") << "what came before it is not its";
    EXPECT_STREQ(z.chyba("a.tif: not a picture").what(), "a.tif: not a picture");
    EXPECT_EQ(z.chyba("a.tif: not a picture").duvod, "");
    CPLError(CE_Warning, CPLE_AppDefined, "only a warning");
    CPLError(CE_Failure, CPLE_AppDefined, "first");
    CPLError(CE_Failure, CPLE_AppDefined, "second");
    EXPECT_EQ(z.prvni(), "first");
    // GDAL's words go apart from the sentence, for --verbose.
    EXPECT_STREQ(z.chyba("a.tif: not a picture").what(), "a.tif: not a picture");
    EXPECT_EQ(z.chyba("a.tif: not a picture").duvod, "GDAL: first");
  }
  CPLError(CE_Failure, CPLE_AppDefined, "between");
  const TZachyceni z;
  EXPECT_EQ(z.prvni(), "") << "a capture's messages end with it";
  // The warp's worker threads report to the global handler.
  std::thread([] { CPLError(CE_Failure, CPLE_AppDefined, "from a worker"); }).join();
  EXPECT_EQ(z.prvni(), "from a worker");
}

// Whatever asks GDAL for the network, after omez_gdal(), gets nothing, and a server the test
// listens on sees no connection; the local file systems still work.
TEST(ImportKnihovna, GdalReachesNoNetwork) {
  Presmerovani p;
  // Should the network not be off, a request fails in a few seconds instead of waiting for a
  // reply that never comes.
  CPLSetConfigOption("GDAL_HTTP_TIMEOUT", "3");
  omez_gdal();
  TNaslouchac server;
  ASSERT_TRUE(server.ok());
  const std::string url = server.url() + "/x.tif";
  const auto vrt = [](const std::string& zdroj) {
    return "<VRTDataset rasterXSize=\"8\" rasterYSize=\"8\"><VRTRasterBand dataType=\"Byte\" "
           "band=\"1\"><SimpleSource><SourceFilename>" +
           zdroj + "</SourceFilename><SourceBand>1</SourceBand></SimpleSource></VRTRasterBand>" +
           "</VRTDataset>";
  };
  for (const std::string& nazev :
       {"/vsicurl/" + url, url, "/vsizip//vsicurl/" + server.url() + "/x.zip/x.tif",
        "/vsicurl_streaming/" + url, vrt(url), vrt("/vsicurl/" + url)}) {
    SCOPED_TRACE(nazev);
    const TZachyceni z;
    GDALDatasetH d = GDALOpenEx(nazev.c_str(), GDAL_OF_RASTER, nullptr, nullptr, nullptr);
    if (d != nullptr) {
      // Read, in case the source is opened only when its pixels are wanted.
      uint8_t b[64];
      const CPLErr e =
          GDALRasterIO(GDALGetRasterBand(d, 1), GF_Read, 0, 0, 8, 8, b, 8, 8, GDT_Byte, 0, 0);
      (void)e;
      GDALClose(d);
    }
    EXPECT_EQ(server.spojeni(), 0);
  }
  {
    const TZachyceni z;
    CPLHTTPResult* r = CPLHTTPFetch(url.c_str(), nullptr);
    ASSERT_NE(r, nullptr);
    EXPECT_NE(r->nStatus, 0);
    EXPECT_EQ(r->nDataLen, 0);
    CPLHTTPDestroyResult(r);
    EXPECT_EQ(server.spojeni(), 0);
    EXPECT_EQ(VSIFOpenL("/vsistdin/", "rb"), nullptr) << "standard input could keep it waiting";
  }
  // GDAL's own file systems that stay on the machine still work.
  const char data[] = "local";
  VSIFCloseL(VSIFileFromMemBuffer("/vsimem/mistni.txt",
                                  reinterpret_cast<GByte*>(const_cast<char*>(data)), 5, FALSE));
  VSIStatBufL st;
  EXPECT_EQ(VSIStatL("/vsimem/mistni.txt", &st), 0);
  EXPECT_EQ(st.st_size, 5);
  VSIUnlink("/vsimem/mistni.txt");
  CPLSetConfigOption("GDAL_HTTP_TIMEOUT", nullptr);
}

TEST(ImportKnihovna, PrintedRectanglesAreTheGridsCorners) {
  EXPECT_EQ(popis_obdelniku(mrizka_urovne(kUrovne[0])),
            "15.6815 to 15.8766 E, 49.9834 to 50.0836 N");
  EXPECT_EQ(popis_obdelniku(mrizka_urovne(kUrovne[2])),
            "15.6885 to 15.9026 E, 50.0000 to 50.0749 N");
  const TObdelnik o = oblast_zajmu();
  EXPECT_EQ(o.zapad, rohy(mrizka_urovne(kUrovne[0])).zapad);
  EXPECT_EQ(o.vychod, std::max(rohy(mrizka_urovne(kUrovne[1])).vychod,
                               rohy(mrizka_urovne(kUrovne[2])).vychod));
  EXPECT_EQ(o.sever, rohy(mrizka_urovne(kUrovne[0])).sever);
  EXPECT_EQ(o.jih, rohy(mrizka_urovne(kUrovne[0])).jih);
}

}  // namespace
