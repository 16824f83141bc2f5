// vysilmapa-import: turns a georeferenced picture into the three level maps the window reads.
//
//   vysilmapa-import [--srs CRS] [--out DIR] [--levels 1,2,3] [--resampling cubic|bilinear|
//                    lanczos|near] [--force] [--allow-ballpark] [--quiet] SOURCE
//
// Each map covers exactly its level's rectangle at its level's size (geo/urovne.h), with map
// column c centred on the longitude the window's calibration gives column c (rows alike). One
// coordinate operation, chosen by PROJ for the area of the rectangles, carries every pixel of every
// level, so all three maps agree with each other to the operation's accuracy. The maps are written
// to temporary files and renamed into place only when every requested level succeeded.

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <gdal_utils.h>
#include <gdalwarper.h>
#include <ogr_srs_api.h>
#include <proj.h>

#include "geo/kalibrace.h"
#include "geo/urovne.h"
#include "tools/bmpwriter/bmp_writer.h"

#ifndef VYSILMAPA_VERSION
#define VYSILMAPA_VERSION "unknown"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kProgram = "vysilmapa-import";
// GDAL's block cache and the warper's working memory: together they bound what a source of any
// size costs (a 30000 x 30000 picture is 2.7 GB decoded). The warper reads each source window
// once, so the cache needs less than the warper; with 256 MB each, the warp threads' own buffers
// took a big JPEG source's peak to 600 MB.
constexpr int64_t kCacheBytes = 128ll << 20;
constexpr double kWarpMemoryBytes = 256.0 * (1 << 20);
// The warper transforms exactly only every so many pixels and interpolates between; this bounds
// the interpolation's error, in map pixels, well inside the quarter pixel the maps are held to.
constexpr double kTransformError = 0.05;
// What a map shows where the source has nothing: a neutral light grey, neither paper nor water.
constexpr uint8_t kFill = 0xC8;

// One failure, worded for the user: the whole line after "vysilmapa-import: ".
struct TChyba : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// ---- GDAL's and PROJ's messages ----------------------------------------------------------------

// GDAL reports through a handler, not through results alone; the first failure it reports is
// kept to become the user's one line. Warp worker threads report to the global handler, the main
// thread to the one pushed for it, so both lead here.
std::mutex g_zpravy_zamek;
std::string g_prvni_zprava;

void CPL_STDCALL zachyt_gdal(CPLErr trida, CPLErrorNum, const char* zprava) {
  if (trida < CE_Failure || zprava == nullptr) return;
  std::lock_guard<std::mutex> z(g_zpravy_zamek);
  if (g_prvni_zprava.empty()) g_prvni_zprava = zprava;
}

void zachyt_proj(void*, int uroven, const char* zprava) {
  if (uroven != PJ_LOG_ERROR || zprava == nullptr) return;
  std::lock_guard<std::mutex> z(g_zpravy_zamek);
  if (g_prvni_zprava.empty()) g_prvni_zprava = zprava;
}

// The first message caught since the last call, emptied.
std::string vezmi_zpravu() {
  std::lock_guard<std::mutex> z(g_zpravy_zamek);
  std::string s;
  s.swap(g_prvni_zprava);
  return s;
}

std::string s_duvodem(std::string text) {
  const std::string d = vezmi_zpravu();
  if (!d.empty()) text += " (" + d + ")";
  return text;
}

// ---- Options -----------------------------------------------------------------------------------

struct TVolby {
  std::string srs;
  bool ma_srs = false;
  std::string out;
  std::vector<int32_t> urovne{1, 2, 3};
  GDALResampleAlg prevzorkovani = GRA_Cubic;
  bool force = false;
  bool allow_ballpark = false;
  bool quiet = false;
  std::string zdroj;
};

const char* kNapoveda =
    "Usage: vysilmapa-import [OPTION]... SOURCE\n"
    "Turns a georeferenced picture into the three maps of Vysilmapa (pardubice_1.bmp to\n"
    "pardubice_3.bmp), each covering exactly its zoom level's rectangle at its level's size.\n"
    "\n"
    "SOURCE is any raster GDAL reads with its coordinate reference system (GeoTIFF, JPEG 2000,\n"
    "...), or a picture with a world file (.pgw, .jgw, .wld, ...) whose CRS --srs names.\n"
    "\n"
    "  --srs CRS          the source's CRS: an EPSG code (EPSG:5514 for S-JTSK), WKT, a PROJ\n"
    "                     string or a .prj file; overrides a CRS the file holds\n"
    "  --out DIR          the folder to write into (default $XDG_DATA_HOME/vysilmapa, that is\n"
    "                     ~/.local/share/vysilmapa, where the launcher starts the program)\n"
    "  --levels LIST      the levels to make, from 1,2,3 (default all three)\n"
    "  --resampling ALG   cubic (default), bilinear, lanczos or near\n"
    "  --force            replace maps that are regular files; the old ones are kept as\n"
    "                     pardubice_N.bmp.bak (links to the sample maps are replaced anyway)\n"
    "  --allow-ballpark   accept a transformation without a known datum shift (errors of\n"
    "                     100 m and more)\n"
    "  --quiet            no progress bar\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Example: vysilmapa-import ortofoto_sjtsk.tif\n"
    "         vysilmapa-import --srs EPSG:5514 mapa.png   (with mapa.pgw beside it)\n";

std::vector<int32_t> cti_urovne(const std::string& text) {
  std::vector<int32_t> u;
  size_t i = 0;
  while (i <= text.size()) {
    const size_t j = std::min(text.find(',', i), text.size());
    const std::string kus = text.substr(i, j - i);
    if (kus.size() != 1 || najdi_uroven(kus[0] - '0') == nullptr) {
      throw TChyba("--levels '" + text + "': list levels from 1, 2 and 3, separated by commas");
    }
    const int32_t c = kus[0] - '0';
    if (std::find(u.begin(), u.end(), c) == u.end()) u.push_back(c);
    i = j + 1;
  }
  std::sort(u.begin(), u.end());
  return u;
}

GDALResampleAlg cti_prevzorkovani(const std::string& text) {
  if (text == "cubic") return GRA_Cubic;
  if (text == "bilinear") return GRA_Bilinear;
  if (text == "lanczos") return GRA_Lanczos;
  if (text == "near") return GRA_NearestNeighbour;
  throw TChyba("--resampling '" + text + "': choose cubic, bilinear, lanczos or near");
}

// Returns false when --help or --version has been answered.
bool cti_volby(int argc, char** argv, TVolby& v) {
  bool jen_soubory = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (!jen_soubory && a.size() > 1 && a[0] == '-') {
      if (a == "--") {
        jen_soubory = true;
        continue;
      }
      std::string hodnota;
      bool ma_hodnotu = false;
      if (const size_t rovnitko = a.find('=');
          a.rfind("--", 0) == 0 && rovnitko != std::string::npos) {
        hodnota = a.substr(rovnitko + 1);
        a = a.substr(0, rovnitko);
        ma_hodnotu = true;
      }
      auto dalsi = [&]() -> std::string {
        if (ma_hodnotu) return hodnota;
        if (i + 1 >= argc) throw TChyba(a + " needs a value (see --help)");
        return argv[++i];
      };
      if (a == "--help") {
        std::fputs(kNapoveda, stdout);
        return false;
      } else if (a == "--version") {
        std::printf("%s %s (GDAL %s, PROJ %d.%d.%d)\n", kProgram, VYSILMAPA_VERSION,
                    GDALVersionInfo("RELEASE_NAME"), PROJ_VERSION_MAJOR, PROJ_VERSION_MINOR,
                    PROJ_VERSION_PATCH);
        return false;
      } else if (a == "--srs") {
        v.srs = dalsi();
        v.ma_srs = true;
      } else if (a == "--out") {
        v.out = dalsi();
        if (v.out.empty()) throw TChyba("--out needs a folder");
      } else if (a == "--levels") {
        v.urovne = cti_urovne(dalsi());
      } else if (a == "--resampling") {
        v.prevzorkovani = cti_prevzorkovani(dalsi());
      } else if (a == "--force" && !ma_hodnotu) {
        v.force = true;
      } else if (a == "--allow-ballpark" && !ma_hodnotu) {
        v.allow_ballpark = true;
      } else if (a == "--quiet" && !ma_hodnotu) {
        v.quiet = true;
      } else {
        throw TChyba("unknown option " + a + " (see --help)");
      }
      continue;
    }
    if (!v.zdroj.empty()) throw TChyba("one SOURCE only, not also " + a + " (see --help)");
    v.zdroj = a;
  }
  if (v.zdroj.empty()) throw TChyba("no SOURCE given (see --help)");
  return true;
}

// The launcher's working folder: $XDG_DATA_HOME/vysilmapa when that is an absolute path (the
// XDG rule), else ~/.local/share/vysilmapa.
fs::path vychozi_slozka() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return fs::path(xdg) / "vysilmapa";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    throw TChyba("neither XDG_DATA_HOME nor HOME names a folder: give one with --out");
  }
  return fs::path(home) / ".local" / "share" / "vysilmapa";
}

// ---- Small owners of GDAL's and PROJ's handles --------------------------------------------------

struct ZavriDataset {
  void operator()(void* d) const { GDALClose(d); }
};
using TDataset = std::unique_ptr<void, ZavriDataset>;
struct ZnicSrs {
  void operator()(void* s) const { OSRRelease(static_cast<OGRSpatialReferenceH>(s)); }
};
using TSrs = std::unique_ptr<void, ZnicSrs>;
struct ZnicPj {
  void operator()(PJ* p) const { proj_destroy(p); }
};
using TPj = std::unique_ptr<PJ, ZnicPj>;
struct ZnicCpl {
  void operator()(char* p) const { CPLFree(p); }
};
using TCplText = std::unique_ptr<char, ZnicCpl>;

std::string wkt2(OGRSpatialReferenceH s) {
  char* w = nullptr;
  const char* volby[] = {"FORMAT=WKT2_2019", nullptr};
  if (OSRExportToWktEx(s, &w, volby) != OGRERR_NONE || w == nullptr) {
    CPLFree(w);
    throw TChyba(s_duvodem("the coordinate reference system cannot be written as WKT"));
  }
  TCplText t(w);
  return std::string(t.get());
}

// ---- The source ---------------------------------------------------------------------------------

struct TZdroj {
  TDataset ds;         // as opened
  TDataset rozbaleny;  // a palette expanded to RGB(A), when the source has one
  // The expansion reads from the source, so it goes first.
  TZdroj() = default;
  TZdroj(TZdroj&& o) noexcept { *this = std::move(o); }
  TZdroj& operator=(TZdroj&& o) noexcept {
    rozbaleny.reset();
    ds = std::move(o.ds);
    rozbaleny = std::move(o.rozbaleny);
    barevnych = o.barevnych;
    alfa = o.alfa;
    return *this;
  }
  ~TZdroj() { rozbaleny.reset(); }
  GDALDatasetH h() const { return rozbaleny ? rozbaleny.get() : ds.get(); }
  int barevnych = 0;  // 1 grey or 3 colour bands, from band 1
  int alfa = 0;       // the alpha band's number, 0 when none
};

// Opens the source (or one of its overviews) and readies its bands: 8-bit grey or colour, with
// or without alpha; a palette becomes RGB(A) before any resampling mixes its indices.
TZdroj otevri_zdroj(const std::string& cesta, const std::string& jmeno, int prehled) {
  TZdroj z;
  CPLStringList volby;
  if (prehled >= 0) volby.SetNameValue("OVERVIEW_LEVEL", std::to_string(prehled).c_str());
  z.ds.reset(GDALOpenEx(cesta.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY | GDAL_OF_VERBOSE_ERROR,
                        nullptr, volby.List(), nullptr));
  if (!z.ds) throw TChyba(s_duvodem(jmeno + ": not a picture GDAL can read"));
  GDALDatasetH d = z.ds.get();
  const int pasem = GDALGetRasterCount(d);
  if (pasem == 0) throw TChyba(jmeno + ": has no picture in it (no raster bands)");
  for (int b = 1; b <= pasem; ++b) {
    const GDALDataType t = GDALGetRasterDataType(GDALGetRasterBand(d, b));
    if (t != GDT_Byte) {
      throw TChyba(jmeno + ": its values are " + GDALGetDataTypeName(t) +
                   ", not 8-bit colours: an elevation model or other measurements, not a picture");
    }
  }
  auto je_alfa = [&](int b) {
    return GDALGetRasterColorInterpretation(GDALGetRasterBand(d, b)) == GCI_AlphaBand;
  };
  GDALColorTableH paleta = GDALGetRasterColorTable(GDALGetRasterBand(d, 1));
  if (pasem == 1 && paleta != nullptr) {
    bool pruhledna = false;
    for (int i = 0; i < GDALGetColorEntryCount(paleta); ++i) {
      const GDALColorEntry* e = GDALGetColorEntry(paleta, i);
      if (e != nullptr && e->c4 < 255) pruhledna = true;
    }
    const char* argumenty[] = {"-of", "VRT", "-expand", pruhledna ? "rgba" : "rgb", nullptr};
    GDALTranslateOptions* o = GDALTranslateOptionsNew(const_cast<char**>(argumenty), nullptr);
    int chyba = 0;
    z.rozbaleny.reset(GDALTranslate("", d, o, &chyba));
    GDALTranslateOptionsFree(o);
    if (!z.rozbaleny || chyba) throw TChyba(s_duvodem(jmeno + ": its palette cannot be expanded"));
    z.barevnych = 3;
    z.alfa = pruhledna ? 4 : 0;
  } else if (pasem == 1 || (pasem == 2 && je_alfa(2))) {
    z.barevnych = 1;
    z.alfa = pasem == 2 ? 2 : 0;
  } else if (pasem == 3 || (pasem == 4 && je_alfa(4))) {
    z.barevnych = 3;
    z.alfa = pasem == 4 ? 4 : 0;
  } else {
    throw TChyba(jmeno + ": has " + std::to_string(pasem) +
                 " bands, not a grey or colour picture (1 or 3 bands, with or without alpha)");
  }
  return z;
}

// The source's coordinate reference system: --srs, else the file's own.
TSrs crs_zdroje(const TVolby& v, GDALDatasetH d, const std::string& jmeno) {
  TSrs s(OSRNewSpatialReference(nullptr));
  if (v.ma_srs) {
    // A URL would make the lookup fetch from the network; the other forms are read locally.
    if (v.srs.empty() || v.srs.find("://") != std::string::npos ||
        OSRSetFromUserInput(static_cast<OGRSpatialReferenceH>(s.get()), v.srs.c_str()) !=
            OGRERR_NONE) {
      vezmi_zpravu();
      throw TChyba("--srs '" + v.srs +
                   "': not a coordinate reference system (give an EPSG code such as EPSG:5514, "
                   "WKT, a PROJ string or a .prj file)");
    }
  } else {
    OGRSpatialReferenceH vlastni = GDALGetSpatialRef(d);
    if (vlastni == nullptr) vlastni = GDALGetGCPSpatialRef(d);
    if (vlastni == nullptr || OSRIsLocal(vlastni)) {
      throw TChyba(jmeno +
                   ": has no coordinate reference system; name it with --srs (for S-JTSK, "
                   "--srs EPSG:5514)");
    }
    s.reset(OSRClone(vlastni));
  }
  OSRSetAxisMappingStrategy(static_cast<OGRSpatialReferenceH>(s.get()), OAMS_TRADITIONAL_GIS_ORDER);
  double gt[6];
  if (GDALGetGeoTransform(d, gt) != CE_None && GDALGetGCPCount(d) == 0) {
    vezmi_zpravu();
    throw TChyba(
        jmeno + ": is not georeferenced (no geotransform in the file and no world file beside it)");
  }
  return s;
}

// ---- The levels' rectangles ---------------------------------------------------------------------

// A level's map grid as the window's calibration sees it: the centre of column 0 and row 0 in
// seconds of arc and the step per column and row.
struct TMrizka {
  const TUroven* u;
  long double zapad_s, sever_s;
  double krok_v, krok_s;
};

TMrizka mrizka(const TUroven& u) {
  TKalibrace k;
  init_jina_mapa(k, u.cislo, u.sirka, u.vyska);
  return {&u, celkove_vteriny(k.pocatek_vychodne), celkove_vteriny(k.pocatek_severne),
          k.krok_vychodne, k.krok_severne};
}

// The geotransform whose pixel (c, r) is centred where the calibration puts map column c and
// row r: the origin lies half a step west and north of the rectangle's corner.
std::array<double, 6> geotransformace(const TMrizka& m) {
  return {static_cast<double>((m.zapad_s - m.krok_v / 2.0L) / 3600.0L),
          m.krok_v / 3600.0,
          0.0,
          static_cast<double>((m.sever_s + m.krok_s / 2.0L) / 3600.0L),
          0.0,
          -m.krok_s / 3600.0};
}

std::string popis_obdelniku(const TMrizka& m) {
  char t[160];
  std::snprintf(t, sizeof t, "%.4f to %.4f E, %.4f to %.4f N",
                static_cast<double>(m.zapad_s / 3600.0L),
                static_cast<double>((m.zapad_s + m.krok_v * m.u->sirka) / 3600.0L),
                static_cast<double>((m.sever_s - m.krok_s * m.u->vyska) / 3600.0L),
                static_cast<double>(m.sever_s / 3600.0L));
  return t;
}

// ---- The coordinate operation -------------------------------------------------------------------

struct TOperace {
  std::string nazev;
  double presnost = -1;
  std::string text;  // what GDAL's transformer is handed, in the two systems' own axis order
};

TOperace vyber_operaci(OGRSpatialReferenceH zdroj, const std::vector<TMrizka>& mrizky,
                       const TVolby& v, const std::string& jmeno) {
  PJ_CONTEXT* ctx = proj_context_create();
  struct Ctx {
    PJ_CONTEXT* c;
    ~Ctx() { proj_context_destroy(c); }
  } drzak{ctx};
  proj_log_func(ctx, nullptr, zachyt_proj);
  proj_context_set_enable_network(ctx, 0);

  TPj src(proj_create(ctx, wkt2(zdroj).c_str()));
  TPj dst(proj_create(ctx, "EPSG:4326"));
  if (!src || !dst)
    throw TChyba(s_duvodem(jmeno + ": PROJ cannot read its coordinate reference system"));

  double z = 180, vy = -180, j = 90, s = -90;
  for (const TMrizka& m : mrizky) {
    z = std::min(z, static_cast<double>(m.zapad_s / 3600.0L));
    vy = std::max(vy, static_cast<double>((m.zapad_s + m.krok_v * m.u->sirka) / 3600.0L));
    s = std::max(s, static_cast<double>(m.sever_s / 3600.0L));
    j = std::min(j, static_cast<double>((m.sever_s - m.krok_s * m.u->vyska) / 3600.0L));
  }
  PJ_OPERATION_FACTORY_CONTEXT* f = proj_create_operation_factory_context(ctx, nullptr);
  struct F {
    PJ_CONTEXT* c;
    PJ_OPERATION_FACTORY_CONTEXT* f;
    ~F() { proj_operation_factory_context_destroy(f); }
  } drzak_f{ctx, f};
  proj_operation_factory_context_set_area_of_interest(ctx, f, z, j, vy, s);
  proj_operation_factory_context_set_spatial_criterion(ctx, f,
                                                       PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
  // No grid is fetched: an operation whose grid is not installed is not a candidate.
  proj_operation_factory_context_set_grid_availability_use(
      ctx, f, PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
  PJ_OBJ_LIST* seznam = proj_create_operations(ctx, src.get(), dst.get(), f);
  struct L {
    PJ_OBJ_LIST* l;
    ~L() { proj_list_destroy(l); }
  } drzak_l{seznam};
  const int pocet = seznam ? proj_list_get_count(seznam) : 0;
  TPj op;
  for (int i = 0; i < pocet && !op; ++i) {  // best first
    TPj kandidat(proj_list_get(ctx, seznam, i));
    if (kandidat && proj_coordoperation_is_instantiable(ctx, kandidat.get()))
      op = std::move(kandidat);
  }
  const std::string nazev_crs = proj_get_name(src.get()) ? proj_get_name(src.get()) : "its CRS";
  if (!op) {
    throw TChyba(s_duvodem(jmeno + ": PROJ knows no way from " + nazev_crs + " to WGS 84"));
  }
  if (proj_coordoperation_has_ballpark_transformation(ctx, op.get()) && !v.allow_ballpark) {
    throw TChyba(jmeno + ": PROJ knows no datum shift from " + nazev_crs +
                 " to WGS 84, only a ballpark one (errors of 100 m and more); for S-JTSK name "
                 "the CRS as --srs EPSG:5514, or accept the error with --allow-ballpark");
  }
  TOperace o;
  o.nazev = proj_get_name(op.get()) ? proj_get_name(op.get()) : "?";
  o.presnost = proj_coordoperation_get_accuracy(ctx, op.get());
  const char* t = proj_as_proj_string(ctx, op.get(), PJ_PROJ_5, nullptr);
  if (t == nullptr) t = proj_as_wkt(ctx, op.get(), PJ_WKT2_2019, nullptr);
  if (t == nullptr)
    throw TChyba(s_duvodem(jmeno + ": the coordinate operation cannot be written out"));
  o.text = t;
  vezmi_zpravu();  // what PROJ said about candidates it dropped
  return o;
}

// ---- One level ----------------------------------------------------------------------------------

struct TPostup {
  bool zobrazit;
  int32_t uroven;
  int posledni = -1;
};

int CPL_STDCALL ukaz_postup(double podil, const char*, void* data) {
  auto* p = static_cast<TPostup*>(data);
  if (!p->zobrazit) return TRUE;
  const int procent = static_cast<int>(std::clamp(podil, 0.0, 1.0) * 100.0);
  if (procent == p->posledni) return TRUE;
  p->posledni = procent;
  constexpr int kSirka = 30;
  char pruh[kSirka + 1];
  const int plnych = procent * kSirka / 100;
  for (int i = 0; i < kSirka; ++i) pruh[i] = i < plnych ? '#' : '.';
  pruh[kSirka] = 0;
  std::fprintf(stderr, "\rlevel %d [%s] %3d %%", p->uroven, pruh, procent);
  if (procent == 100) std::fputc('\n', stderr);
  std::fflush(stderr);
  return TRUE;
}

// The source pixels one map pixel spans near the rectangle's centre, through the same
// transformation the warp uses: what decides which overview is fine enough.
double zdrojovych_na_pixel(void* transformace, const TMrizka& m) {
  const double cx = m.u->sirka / 2.0, cy = m.u->vyska / 2.0;
  double x[3] = {cx, cx + 1, cx}, y[3] = {cy, cy, cy + 1}, zz[3] = {0, 0, 0};
  int ok[3] = {0, 0, 0};
  if (!GDALGenImgProjTransform(transformace, TRUE, 3, x, y, zz, ok) || !ok[0] || !ok[1] || !ok[2]) {
    return 1.0;
  }
  const double dx = std::hypot(x[1] - x[0], y[1] - y[0]);
  const double dy = std::hypot(x[2] - x[0], y[2] - y[0]);
  return std::min(dx, dy);
}

// One level's warped map: its colour bands and, last, how much of each pixel the source covers.
struct TVysledek {
  TDataset mapa;
  int barevnych = 0;
  double pokryti = 0;  // percent of the rectangle the source covers
};

// The map is read back in bands of rows, so that no second copy of it is held.
constexpr int kRadkuNaPruh = 128;

struct TTransformace {
  void* t = nullptr;
  ~TTransformace() {
    if (t) GDALDestroyGenImgProjTransformer(t);
  }
};

void* vytvor_transformaci(GDALDatasetH src, GDALDatasetH dst, const std::string& src_wkt,
                          const std::string& dst_wkt, const TOperace& o) {
  CPLStringList volby;
  volby.SetNameValue("SRC_SRS", src_wkt.c_str());
  volby.SetNameValue("DST_SRS", dst_wkt.c_str());
  volby.SetNameValue("COORDINATE_OPERATION", o.text.c_str());
  return GDALCreateGenImgProjTransformer2(src, dst, volby.List());
}

GDALDatasetH nova_mapa(const TMrizka& m, int pasem, const std::string& dst_wkt) {
  GDALDriverH mem = GDALGetDriverByName("MEM");
  GDALDatasetH d = GDALCreate(mem, "", m.u->sirka, m.u->vyska, pasem, GDT_Byte, nullptr);
  if (d == nullptr) return nullptr;
  std::array<double, 6> gt = geotransformace(m);
  GDALSetGeoTransform(d, gt.data());
  GDALSetProjection(d, dst_wkt.c_str());
  return d;
}

TVysledek udelej_uroven(const TVolby& v, const std::string& cesta, const std::string& jmeno,
                        const TMrizka& m, const std::string& src_wkt, const std::string& dst_wkt,
                        const TOperace& o, bool ukazat_postup) {
  const int32_t w = m.u->sirka, h = m.u->vyska;
  TZdroj z = otevri_zdroj(cesta, jmeno, -1);
  const int pasem = z.barevnych + 1;  // the last band is the coverage
  TDataset dst(nova_mapa(m, pasem, dst_wkt));
  if (!dst)
    throw TChyba(
        s_duvodem("cannot make a map of " + std::to_string(w) + " x " + std::to_string(h)));
  TTransformace t;
  t.t = vytvor_transformaci(z.h(), dst.get(), src_wkt, dst_wkt, o);
  if (t.t == nullptr) throw TChyba(s_duvodem(jmeno + ": cannot be transformed to WGS 84"));
  double pomer = zdrojovych_na_pixel(t.t, m);

  // The overview to read: the coarsest one still at least as fine as the map (gdalwarp's own
  // choice), so a big source with overviews costs what its needed detail costs.
  GDALRasterBandH b1 = GDALGetRasterBand(z.ds.get(), 1);
  const int prehledu = GDALGetOverviewCount(b1);
  if (prehledu > 0) {
    const int sirka_zdroje = GDALGetRasterXSize(z.ds.get());
    int vybrany = -1;
    double faktor_vybraneho = 1;
    for (int i = 0; i < prehledu; ++i) {
      GDALRasterBandH p = GDALGetOverview(b1, i);
      if (p == nullptr || GDALGetRasterBandXSize(p) <= 0) continue;
      const double faktor = static_cast<double>(sirka_zdroje) / GDALGetRasterBandXSize(p);
      if (faktor <= pomer * 1.001 && faktor > faktor_vybraneho) {
        vybrany = i;
        faktor_vybraneho = faktor;
      }
    }
    if (vybrany >= 0) {
      GDALDestroyGenImgProjTransformer(t.t);
      t.t = nullptr;
      z = otevri_zdroj(cesta, jmeno, vybrany);
      t.t = vytvor_transformaci(z.h(), dst.get(), src_wkt, dst_wkt, o);
      if (t.t == nullptr) throw TChyba(s_duvodem(jmeno + ": cannot be transformed to WGS 84"));
      pomer /= faktor_vybraneho;
    }
  }
  // The approximation's error is measured in source pixels (the warp maps map pixels to source
  // pixels); where a source pixel spans several map pixels, the bound shrinks to match.
  const double chyba = kTransformError * std::min(1.0, pomer);
  void* priblizna = GDALCreateApproxTransformer(GDALGenImgProjTransform, t.t, chyba);
  struct A {
    void* a;
    ~A() {
      if (a) GDALDestroyApproxTransformer(a);
    }
  } drzak_a{priblizna};

  GDALWarpOptions* wo = GDALCreateWarpOptions();
  struct W {
    GDALWarpOptions* w;
    ~W() { GDALDestroyWarpOptions(w); }
  } drzak_w{wo};
  wo->hSrcDS = z.h();
  wo->hDstDS = dst.get();
  wo->eResampleAlg = v.prevzorkovani;
  wo->dfWarpMemoryLimit = kWarpMemoryBytes;
  wo->nBandCount = z.barevnych;
  wo->panSrcBands = static_cast<int*>(CPLMalloc(sizeof(int) * z.barevnych));
  wo->panDstBands = static_cast<int*>(CPLMalloc(sizeof(int) * z.barevnych));
  for (int b = 0; b < z.barevnych; ++b) wo->panSrcBands[b] = wo->panDstBands[b] = b + 1;
  wo->nSrcAlphaBand = z.alfa;
  wo->nDstAlphaBand = pasem;
  bool ma_nodata = false;
  wo->padfSrcNoDataReal = static_cast<double*>(CPLMalloc(sizeof(double) * z.barevnych));
  for (int b = 0; b < z.barevnych; ++b) {
    int ma = 0;
    wo->padfSrcNoDataReal[b] = GDALGetRasterNoDataValue(GDALGetRasterBand(z.h(), b + 1), &ma);
    ma_nodata = ma_nodata || ma;
  }
  if (!ma_nodata) {
    CPLFree(wo->padfSrcNoDataReal);
    wo->padfSrcNoDataReal = nullptr;
  }
  wo->papszWarpOptions = CSLSetNameValue(wo->papszWarpOptions, "INIT_DEST", "0");
  if (ma_nodata)
    wo->papszWarpOptions = CSLSetNameValue(wo->papszWarpOptions, "UNIFIED_SRC_NODATA", "YES");
  wo->papszWarpOptions = CSLSetNameValue(wo->papszWarpOptions, "NUM_THREADS", "ALL_CPUS");
  wo->pfnTransformer = GDALApproxTransform;
  wo->pTransformerArg = priblizna;
  TPostup postup{ukazat_postup, m.u->cislo};
  wo->pfnProgress = ukaz_postup;
  wo->pProgressArg = &postup;

  vezmi_zpravu();  // only what the warp itself reports decides below
  GDALWarpOperationH op = GDALCreateWarpOperation(wo);
  if (op == nullptr)
    throw TChyba(s_duvodem(jmeno + ": cannot be warped onto level " + std::to_string(m.u->cislo)));
  const CPLErr e = GDALChunkAndWarpImage(op, 0, 0, w, h);
  GDALDestroyWarpOperation(op);
  if (e != CE_None) {
    if (postup.zobrazit && postup.posledni >= 0 && postup.posledni < 100) std::fputc('\n', stderr);
    throw TChyba(s_duvodem(jmeno + ": cannot be read or transformed for level " +
                           std::to_string(m.u->cislo)));
  }
  const std::string pozdni = vezmi_zpravu();
  if (!pozdni.empty()) throw TChyba(jmeno + ": " + pozdni);

  // The coverage, from the coverage band.
  GDALRasterBandH alfa = GDALGetRasterBand(dst.get(), pasem);
  std::vector<uint8_t> pruh(static_cast<size_t>(w) * kRadkuNaPruh);
  uint64_t soucet = 0;
  for (int y0 = 0; y0 < h; y0 += kRadkuNaPruh) {
    const int radku = std::min(kRadkuNaPruh, h - y0);
    if (GDALRasterIO(alfa, GF_Read, 0, y0, w, radku, pruh.data(), w, radku, GDT_Byte, 0, 0) !=
        CE_None) {
      throw TChyba(s_duvodem("cannot read the warped map of level " + std::to_string(m.u->cislo)));
    }
    for (size_t i = 0; i < static_cast<size_t>(w) * radku; ++i) soucet += pruh[i];
  }
  if (soucet == 0) {
    throw TChyba(jmeno + ": does not cover level " + std::to_string(m.u->cislo) + "'s rectangle (" +
                 popis_obdelniku(m) + ")");
  }
  TVysledek r;
  r.barevnych = z.barevnych;
  r.pokryti = 100.0 * static_cast<double>(soucet) /
              (255.0 * static_cast<double>(w) * static_cast<double>(h));
  r.mapa = std::move(dst);
  return r;
}

// ---- Writing ------------------------------------------------------------------------------------

void pis_vse(int fd, const uint8_t* data, size_t velikost) {
  while (velikost > 0) {
    const ssize_t n = ::write(fd, data, velikost);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::system_error(n < 0 ? errno : EIO, std::generic_category());
    data += n;
    velikost -= static_cast<size_t>(n);
  }
}

// A 24-bit bottom-up BMP with a BITMAPINFOHEADER, the form the window reads its maps in.
// The picture is laid over the neutral fill by its coverage; grey is written in all three
// channels.
void zapis_bmp(int fd, const TVysledek& v, int32_t w, int32_t h) {
  const size_t radek = static_cast<size_t>(Bmp24Stride(w));
  const auto hlavicka = Bmp24Header(w, h);
  pis_vse(fd, hlavicka.data(), hlavicka.size());

  const int pasem = v.barevnych + 1;
  std::vector<int> cisla(static_cast<size_t>(pasem));
  for (int b = 0; b < pasem; ++b) cisla[static_cast<size_t>(b)] = b + 1;
  std::vector<uint8_t> pruh(static_cast<size_t>(w) * kRadkuNaPruh * static_cast<size_t>(pasem));
  std::vector<uint8_t> r(radek, 0);
  // Bottom-up, as the file stores its rows.
  for (int32_t konec = h; konec > 0; konec -= kRadkuNaPruh) {
    const int y0 = std::max(0, konec - kRadkuNaPruh);
    const int radku = konec - y0;
    if (GDALDatasetRasterIO(v.mapa.get(), GF_Read, 0, y0, w, radku, pruh.data(), w, radku, GDT_Byte,
                            pasem, cisla.data(), pasem, static_cast<GSpacing>(pasem) * w,
                            1) != CE_None) {
      throw std::system_error(EIO, std::generic_category());
    }
    for (int y = radku - 1; y >= 0; --y) {
      const uint8_t* p = &pruh[static_cast<size_t>(y) * w * static_cast<size_t>(pasem)];
      for (int32_t x = 0; x < w; ++x, p += pasem) {
        const unsigned a = p[pasem - 1];
        for (int c = 0; c < 3; ++c) {
          const unsigned hodnota = p[v.barevnych == 1 ? 0 : c];
          // BMP keeps blue, green, red.
          r[static_cast<size_t>(x) * 3 + static_cast<size_t>(2 - c)] =
              static_cast<uint8_t>((hodnota * a + kFill * (255u - a) + 127u) / 255u);
        }
      }
      pis_vse(fd, r.data(), r.size());
    }
  }
}

// What is in place of a map before the import, to check, replace and, on a failure, put back.
struct TCil {
  const TUroven* u;
  fs::path cesta;
  enum { kZadny, kOdkaz, kSoubor } byl = kZadny;
  std::string odkaz;  // a link's target, to make it again
  fs::path docasny;   // the new map, written
  fs::path stary;     // a hard link to the old regular file, to become .bak
  bool na_miste = false;
};

std::string jmeno_docasneho(const fs::path& slozka, const std::string& soubor,
                            const char* pripona) {
  return (slozka / ("." + soubor + "." + std::to_string(::getpid()) + pripona)).string();
}

// Every requested level's target is checked before any work: a link or nothing is replaced, a
// regular file only with --force, anything else never.
std::vector<TCil> zkontroluj_cile(const TVolby& v, const fs::path& slozka) {
  std::vector<TCil> cile;
  for (int32_t c : v.urovne) {
    TCil t;
    t.u = najdi_uroven(c);
    t.cesta = slozka / t.u->soubor;
    struct stat st {};
    if (::lstat(t.cesta.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        throw TChyba(t.cesta.string() + ": cannot be checked (" + std::strerror(errno) + ")");
      }
    } else if (S_ISLNK(st.st_mode)) {
      t.byl = TCil::kOdkaz;
      std::error_code ec;
      t.odkaz = fs::read_symlink(t.cesta, ec).string();
      if (ec) throw TChyba(t.cesta.string() + ": cannot read the link (" + ec.message() + ")");
    } else if (S_ISREG(st.st_mode)) {
      if (!v.force) {
        throw TChyba(t.cesta.string() +
                     ": a map of your own is already there; add --force to replace it (it is "
                     "then kept as " +
                     std::string(t.u->soubor) + ".bak)");
      }
      t.byl = TCil::kSoubor;
    } else {
      throw TChyba(t.cesta.string() + ": is in the way and is not a map file; move it away");
    }
    cile.push_back(std::move(t));
  }
  return cile;
}

void uklid(std::vector<TCil>& cile) {
  for (TCil& t : cile) {
    if (!t.docasny.empty()) ::unlink(t.docasny.c_str());
    if (!t.stary.empty()) ::unlink(t.stary.c_str());
  }
}

// Renames every new map into place, or none: a failure part-way puts back what was there.
void umisti(std::vector<TCil>& cile) {
  for (TCil& t : cile) {
    if (t.byl != TCil::kSoubor) continue;
    const std::string s = jmeno_docasneho(t.cesta.parent_path(), t.u->soubor, ".old");
    ::unlink(s.c_str());
    if (::link(t.cesta.c_str(), s.c_str()) != 0) {
      throw TChyba(t.cesta.string() + ": cannot keep the old map (" + std::strerror(errno) + ")");
    }
    t.stary = s;
  }
  for (size_t i = 0; i < cile.size(); ++i) {
    TCil& t = cile[i];
    if (::rename(t.docasny.c_str(), t.cesta.c_str()) != 0) {
      const std::string duvod = std::strerror(errno);
      for (size_t k = i; k-- > 0;) {
        TCil& zpet = cile[k];
        if (zpet.byl == TCil::kZadny) {
          ::unlink(zpet.cesta.c_str());
        } else if (zpet.byl == TCil::kSoubor) {
          if (::rename(zpet.stary.c_str(), zpet.cesta.c_str()) == 0) zpet.stary.clear();
        } else {
          const std::string s = jmeno_docasneho(zpet.cesta.parent_path(), zpet.u->soubor, ".link");
          ::unlink(s.c_str());
          if (::symlink(zpet.odkaz.c_str(), s.c_str()) == 0)
            ::rename(s.c_str(), zpet.cesta.c_str());
        }
      }
      throw TChyba(t.cesta.string() + ": cannot be written (" + duvod + ")");
    }
    t.docasny.clear();
    t.na_miste = true;
  }
  for (TCil& t : cile) {
    if (t.stary.empty()) continue;
    const fs::path bak = t.cesta.string() + ".bak";
    if (::rename(t.stary.c_str(), bak.c_str()) != 0) {
      std::fprintf(stderr, "%s: warning: the old %s could not be kept as %s (%s)\n", kProgram,
                   t.u->soubor, bak.c_str(), std::strerror(errno));
      ::unlink(t.stary.c_str());
    }
    t.stary.clear();
  }
}

// Creates the folder and any missing parents; returns those it made, deepest last, so that a
// failure can take them away again.
std::vector<fs::path> vytvor_slozku(const fs::path& slozka) {
  std::vector<fs::path> chybi;
  for (fs::path p = slozka; !p.empty(); p = p.parent_path()) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) throw TChyba(p.string() + ": is not a folder");
      break;
    }
    chybi.push_back(p);
    if (p == p.parent_path()) break;
  }
  std::reverse(chybi.begin(), chybi.end());
  std::vector<fs::path> vytvorene;
  for (const fs::path& p : chybi) {
    if (::mkdir(p.c_str(), 0755) != 0 && errno != EEXIST) {
      const std::string duvod = std::strerror(errno);
      for (auto it = vytvorene.rbegin(); it != vytvorene.rend(); ++it) ::rmdir(it->c_str());
      throw TChyba(p.string() + ": cannot be created (" + duvod + ")");
    }
    vytvorene.push_back(p);
  }
  return vytvorene;
}

int spust(const TVolby& v) {
  // The source is named by the user as a file: an absolute path on disk, never one of GDAL's
  // virtual file systems (which could reach the network).
  const std::string jmeno = v.zdroj;
  std::error_code ec;
  const fs::path absolutni = fs::absolute(v.zdroj, ec);
  struct stat st {};
  if (ec || ::stat(absolutni.c_str(), &st) != 0) {
    throw TChyba(jmeno + ": " + (ec ? ec.message() : std::string(std::strerror(errno))));
  }
  if (S_ISDIR(st.st_mode)) throw TChyba(jmeno + ": is a folder, not a picture");
  const std::string cesta = absolutni.lexically_normal().string();
  if (cesta.rfind("/vsi", 0) == 0) throw TChyba(jmeno + ": not a file on disk");

  const fs::path slozka = v.out.empty() ? vychozi_slozka() : fs::absolute(v.out);

  // Nothing of GDAL's beside the source: no .aux.xml written next to it.
  CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
  GDALSetCacheMax64(kCacheBytes);
  GDALAllRegister();

  TZdroj z = otevri_zdroj(cesta, jmeno, -1);
  TSrs srs = crs_zdroje(v, z.ds.get(), jmeno);
  const std::string src_wkt = wkt2(static_cast<OGRSpatialReferenceH>(srs.get()));
  TSrs wgs84(OSRNewSpatialReference(nullptr));
  OSRImportFromEPSG(static_cast<OGRSpatialReferenceH>(wgs84.get()), 4326);
  OSRSetAxisMappingStrategy(static_cast<OGRSpatialReferenceH>(wgs84.get()),
                            OAMS_TRADITIONAL_GIS_ORDER);
  const std::string dst_wkt = wkt2(static_cast<OGRSpatialReferenceH>(wgs84.get()));
  z = TZdroj{};

  // A map in the way is reported before any work: it needs the user's decision, not a wait.
  zkontroluj_cile(v, slozka);

  std::vector<TMrizka> mrizky;
  for (const TUroven& u : kUrovne) mrizky.push_back(mrizka(u));
  const TOperace o = vyber_operaci(static_cast<OGRSpatialReferenceH>(srs.get()), mrizky, v, jmeno);
  if (o.presnost >= 0) {
    std::printf("Coordinate operation: %s (accuracy %g m)\n", o.nazev.c_str(), o.presnost);
  } else {
    std::printf("Coordinate operation: %s (accuracy unknown)\n", o.nazev.c_str());
  }
  std::fflush(stdout);

  const std::vector<fs::path> vytvorene = vytvor_slozku(slozka);
  std::vector<TCil> cile;
  std::vector<double> pokryti;
  try {
    cile = zkontroluj_cile(v, slozka);
    const bool postup = !v.quiet && ::isatty(STDERR_FILENO);
    for (TCil& t : cile) {
      const TMrizka& m = mrizky[static_cast<size_t>(t.u->cislo - 1)];
      const TVysledek r = udelej_uroven(v, cesta, jmeno, m, src_wkt, dst_wkt, o, postup);
      std::string vzor = jmeno_docasneho(slozka, t.u->soubor, ".XXXXXX");
      const int fd = ::mkstemp(vzor.data());
      if (fd < 0)
        throw TChyba(slozka.string() + ": cannot write a map there (" + std::strerror(errno) + ")");
      t.docasny = vzor;
      try {
        const mode_t maska = ::umask(0);
        ::umask(maska);
        ::fchmod(fd, 0666 & ~maska);
        zapis_bmp(fd, r, t.u->sirka, t.u->vyska);
        if (::fsync(fd) != 0) throw std::system_error(errno, std::generic_category());
      } catch (const std::system_error& e) {
        ::close(fd);
        throw TChyba(t.cesta.string() + ": cannot be written (" + e.code().message() + ")");
      }
      if (::close(fd) != 0)
        throw TChyba(t.cesta.string() + ": cannot be written (" + std::strerror(errno) + ")");
      pokryti.push_back(r.pokryti);
    }
    umisti(cile);
  } catch (...) {
    uklid(cile);
    for (auto it = vytvorene.rbegin(); it != vytvorene.rend(); ++it) ::rmdir(it->c_str());
    throw;
  }

  for (size_t i = 0; i < cile.size(); ++i) {
    const TUroven& u = *cile[i].u;
    // Never "100" for a map that is not whole: the figure is cut, not rounded.
    const double p = std::floor(pokryti[i] * 10.0) / 10.0;
    std::printf("%s: level %d, %d x %d pixels, %.4g m per pixel, source covers %.1f %%\n",
                cile[i].cesta.c_str(), u.cislo, u.sirka, u.vyska, u.metru_na_pixel,
                pokryti[i] >= 100.0 ? 100.0 : p);
  }
  std::fflush(stdout);
  for (size_t i = 0; i < cile.size(); ++i) {
    if (pokryti[i] < 100.0) {
      std::fprintf(stderr, "%s: warning: %s covers only %.1f %% of level %d; the rest is grey\n",
                   kProgram, jmeno.c_str(), std::floor(pokryti[i] * 10.0) / 10.0, cile[i].u->cislo);
    }
  }
  return 0;
}

// One line, however many the cause had.
std::string jeden_radek(std::string s) {
  for (char& c : s) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  CPLSetErrorHandler(zachyt_gdal);
  CPLPushErrorHandler(zachyt_gdal);
  int vysledek = 1;
  try {
    TVolby v;
    vysledek = cti_volby(argc, argv, v) ? spust(v) : 0;
  } catch (const TChyba& e) {
    std::fprintf(stderr, "%s: %s\n", kProgram, jeden_radek(e.what()).c_str());
    vysledek = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", kProgram, jeden_radek(e.what()).c_str());
    vysledek = 1;
  }
  CPLPopErrorHandler();
  GDALDestroy();
  return vysledek;
}
