// vysilmapa-import as a user runs it: sources made here with GDAL in the CRSs users have, the
// maps read back with the program's own decoder and calibration; bad inputs, maps already in
// the folder, and real GeoTIFFs that nobody in this project made.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal.h>
#include <gdalwarper.h>
#include <ogr_srs_api.h>

#include "geo/mrizka.h"
#include "geo/urovne.h"
#include "platform/graphics/bmp.h"
#include "tests/import/naslouchac.h"
#include "tests/support/ci.h"
#include "tests/support/czech_locale.h"
#include "tests/support/temp_dir.h"
#include "tests/support/watchdog.h"
#include "tools/import/operace.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

// ---- Running the tool ---------------------------------------------------------------------------

struct Beh {
  int kod = -1;  // the exit status; 128 + the signal when it died of one
  std::string out, err;
};

std::string precti(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Runs the importer with its output in files; a run longer than the limit is killed and fails
// the test instead of hanging it.
// `behem` is called with the importer's process number while it runs, every 5 ms. With a
// `terminal` (a pseudo-terminal's side), stderr goes there instead.
Beh spust(const std::vector<std::string>& argumenty, const std::vector<std::string>& prostredi = {},
          int limit_s = 120, const std::function<void(pid_t)>& behem = {}, int terminal = -1) {
  TempDir vystupy;
  const std::string out = (vystupy.path() / "out").string(),
                    err = (vystupy.path() / "err").string();
  posix_spawn_file_actions_t akce;
  posix_spawn_file_actions_init(&akce);
  posix_spawn_file_actions_addopen(&akce, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&akce, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (terminal >= 0) {
    posix_spawn_file_actions_adddup2(&akce, terminal, 2);
  } else {
    posix_spawn_file_actions_addopen(&akce, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  }
  std::vector<std::string> a{VYSILMAPA_IMPORT_EXE};
  a.insert(a.end(), argumenty.begin(), argumenty.end());
  std::vector<char*> argv;
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  // The given variables replace the inherited ones of their names. The messages are English
  // unless a test names the language: the machine's own settings could pick a catalogue.
  std::vector<std::string> env = prostredi;
  const auto dano = [&](std::string_view jmeno) {
    for (const std::string& p : prostredi) {
      if (p.rfind(jmeno, 0) == 0 && p.size() > jmeno.size() && p[jmeno.size()] == '=') return true;
    }
    return false;
  };
  if (!dano("LC_ALL") && !dano("LC_MESSAGES") && !dano("LANG")) env.emplace_back("LC_ALL=C");
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string_view v(*e);
    bool nahrazena = false;
    for (const std::string& p : prostredi) {
      nahrazena = nahrazena || v.substr(0, v.find('=') + 1) == p.substr(0, p.find('=') + 1);
    }
    if (!nahrazena) env.emplace_back(v);
  }
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  Beh b;
  const int chyba = posix_spawn(&pid, argv[0], &akce, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&akce);
  if (chyba != 0) {
    ADD_FAILURE() << "cannot start " << argv[0];
    return b;
  }
  const auto konec = std::chrono::steady_clock::now() + std::chrono::seconds(limit_s);
  int stav = 0;
  while (waitpid(pid, &stav, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > konec) {
      kill(pid, SIGKILL);
      waitpid(pid, &stav, 0);
      ADD_FAILURE() << "the importer ran longer than " << limit_s << " s and was killed";
      break;
    }
    if (behem) behem(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(behem ? 5 : 20));
  }
  b.kod = WIFEXITED(stav) ? WEXITSTATUS(stav) : 128 + WTERMSIG(stav);
  b.out = precti(out);
  if (terminal < 0) b.err = precti(err);
  return b;
}

int pocet_radku(const std::string& s) {
  int n = 0;
  for (char c : s) n += c == '\n';
  return n;
}

// ---- Sources ------------------------------------------------------------------------------------

// Marks inside all three rectangles, clear of their edges and of each other.
struct Znacka {
  double lon, lat;
};
const std::vector<Znacka> kZnacky = {{15.700, 50.010}, {15.860, 50.012}, {15.780, 50.040},
                                     {15.705, 50.066}, {15.865, 50.064}, {15.7433, 50.0277}};

constexpr int kPozadi = 40;     // the sources' background, in the channel the marks are in
constexpr int kVyska = 200;     // a mark's peak above it
constexpr double kSigma = 1.5;  // a mark's radius, source pixels: a smooth Gaussian

enum class Druh { kBarevny, kSedy, kPaleta, kKomplexni };

struct Zdroj {
  std::string crs;  // the source's CRS, as GDAL takes it
  Druh druh = Druh::kBarevny;
  bool png_se_world_file = false;
  bool zapsat_crs = true;
  double zapad = 15.60, vychod = 15.98, jih = 49.94, sever = 50.12;  // WGS84 extent to cover
  int sirka = 600, vyska = 450;
  bool znacky = true;
  double sigma = kSigma;
  // Overviews of 2 and 4 whose green differs by one from the full picture's, to see which one a
  // map was made from.
  bool prehledy = false;
};

// The area the importer chooses its operation for, so that the marks go through the same datum
// shift there and back.
struct Transformace {
  OGRSpatialReferenceH wgs = nullptr, cil = nullptr;
  OGRCoordinateTransformationH ct = nullptr;
  explicit Transformace(const std::string& crs) {
    wgs = OSRNewSpatialReference(nullptr);
    cil = OSRNewSpatialReference(nullptr);
    OSRImportFromEPSG(wgs, 4326);
    OSRSetFromUserInput(cil, crs.c_str());
    OSRSetAxisMappingStrategy(wgs, OAMS_TRADITIONAL_GIS_ORDER);
    OSRSetAxisMappingStrategy(cil, OAMS_TRADITIONAL_GIS_ORDER);
    OGRCoordinateTransformationOptionsH o = OCTNewCoordinateTransformationOptions();
    const TObdelnik a = oblast_zajmu();
    OCTCoordinateTransformationOptionsSetAreaOfInterest(o, a.zapad, a.jih, a.vychod, a.sever);
    ct = OCTNewCoordinateTransformationEx(wgs, cil, o);
    OCTDestroyCoordinateTransformationOptions(o);
  }
  ~Transformace() {
    OCTDestroyCoordinateTransformation(ct);
    OSRRelease(wgs);
    OSRRelease(cil);
  }
  void operator()(double lon, double lat, double& x, double& y) const {
    x = lon;
    y = lat;
    ASSERT_TRUE(OCTTransform(ct, 1, &x, &y, nullptr));
  }
};

// A source covering the extent in its CRS, with a Gaussian mark at every kZnacky point.
std::string vyrob(const fs::path& slozka, const std::string& jmeno, const Zdroj& z) {
  static const bool gdal = (GDALAllRegister(), CPLSetConfigOption("GDAL_PAM_ENABLED", "NO"), true);
  (void)gdal;
  Transformace t(z.crs);
  double minx = 1e300, maxx = -1e300, miny = 1e300, maxy = -1e300;
  for (int i = 0; i <= 40; ++i) {
    const double f = i / 40.0;
    const double body[4][2] = {{z.zapad + f * (z.vychod - z.zapad), z.jih},
                               {z.zapad + f * (z.vychod - z.zapad), z.sever},
                               {z.zapad, z.jih + f * (z.sever - z.jih)},
                               {z.vychod, z.jih + f * (z.sever - z.jih)}};
    for (const auto& b : body) {
      double x, y;
      t(b[0], b[1], x, y);
      minx = std::min(minx, x), maxx = std::max(maxx, x);
      miny = std::min(miny, y), maxy = std::max(maxy, y);
    }
  }
  double gt[6] = {minx, (maxx - minx) / z.sirka, 0, maxy, 0, -(maxy - miny) / z.vyska};
  std::vector<std::pair<double, double>> stredy;  // the marks in source pixel coordinates
  if (z.znacky) {
    for (const Znacka& m : kZnacky) {
      double x, y;
      t(m.lon, m.lat, x, y);
      stredy.emplace_back((x - gt[0]) / gt[1], (y - gt[3]) / gt[5]);
    }
  }
  const size_t n = static_cast<size_t>(z.sirka) * z.vyska;
  std::vector<double> jas(n, 0.0);
  for (int r = 0; r < z.vyska; ++r) {
    for (int c = 0; c < z.sirka; ++c) {
      double g = 0;
      for (const auto& [px, py] : stredy) {
        const double dx = c + 0.5 - px, dy = r + 0.5 - py;
        g += std::exp(-(dx * dx + dy * dy) / (2 * z.sigma * z.sigma));
      }
      jas[static_cast<size_t>(r) * z.sirka + c] = kPozadi + kVyska * g;
    }
  }
  const int pasem = z.druh == Druh::kBarevny ? 3 : 1;
  const GDALDataType typ = z.druh == Druh::kKomplexni ? GDT_CInt16 : GDT_Byte;
  GDALDatasetH mem =
      GDALCreate(GDALGetDriverByName("MEM"), "", z.sirka, z.vyska, pasem, typ, nullptr);
  GDALSetGeoTransform(mem, gt);
  if (z.zapsat_crs) {
    OGRSpatialReferenceH s = OSRNewSpatialReference(nullptr);
    OSRSetFromUserInput(s, z.crs.c_str());
    GDALSetSpatialRef(mem, s);
    OSRRelease(s);
  }
  std::vector<uint8_t> kanal(n);
  for (size_t i = 0; i < n; ++i) kanal[i] = static_cast<uint8_t>(std::lround(jas[i]));
  std::vector<int16_t> cela(n);
  for (size_t i = 0; i < n; ++i) cela[i] = static_cast<int16_t>(std::lround(jas[i]) * 10);
  auto zapis = [&](int b, const void* data, GDALDataType t) {
    EXPECT_EQ(GDALRasterIO(GDALGetRasterBand(mem, b), GF_Write, 0, 0, z.sirka, z.vyska,
                           const_cast<void*>(data), z.sirka, z.vyska, t, 0, 0),
              CE_None);
  };
  if (z.druh == Druh::kKomplexni) {
    zapis(1, cela.data(), GDT_Int16);
  } else {
    zapis(1, kanal.data(), GDT_Byte);
  }
  if (z.druh == Druh::kBarevny) {
    // Other values in green and blue, to see the channels come out in their places.
    std::vector<uint8_t> g(n, 60), b(n, 180);
    zapis(2, g.data(), GDT_Byte);
    zapis(3, b.data(), GDT_Byte);
  }
  if (z.druh == Druh::kPaleta) {
    GDALColorTableH p = GDALCreateColorTable(GPI_RGB);
    for (int i = 0; i < 256; ++i) {
      const GDALColorEntry e{static_cast<short>(i), 100, static_cast<short>(255 - i), 255};
      GDALSetColorEntry(p, i, &e);
    }
    GDALSetRasterColorTable(GDALGetRasterBand(mem, 1), p);
    GDALDestroyColorTable(p);
  }
  const fs::path cesta = slozka / jmeno;
  CPLStringList volby;
  if (z.png_se_world_file) volby.SetNameValue("WORLDFILE", "YES");
  GDALDatasetH f = GDALCreateCopy(GDALGetDriverByName(z.png_se_world_file ? "PNG" : "GTiff"),
                                  cesta.c_str(), mem, FALSE, volby.List(), nullptr, nullptr);
  EXPECT_NE(f, nullptr) << CPLGetLastErrorMsg();
  if (f != nullptr && z.prehledy) {
    int urovne[] = {2, 4};
    EXPECT_EQ(GDALBuildOverviews(f, "AVERAGE", 2, urovne, 0, nullptr, nullptr, nullptr), CE_None);
    for (int i = 0; i < 2; ++i) {
      GDALRasterBandH o = GDALGetOverview(GDALGetRasterBand(f, 2), i);
      const int w = GDALGetRasterBandXSize(o), h = GDALGetRasterBandYSize(o);
      std::vector<uint8_t> g(static_cast<size_t>(w) * h, 61);
      EXPECT_EQ(GDALRasterIO(o, GF_Write, 0, 0, w, h, g.data(), w, h, GDT_Byte, 0, 0), CE_None);
    }
  }
  GDALClose(f);
  GDALClose(mem);
  return cesta.string();
}

// ---- The maps read back -------------------------------------------------------------------------

TPixmap nacti_mapu(const fs::path& p) {
  const std::string b = precti(p);
  return DecodeBmp(reinterpret_cast<const uint8_t*>(b.data()), b.size());
}

int kanal(uint32_t pixel, int k) { return static_cast<int>((pixel >> (16 - 8 * k)) & 0xFF); }

// Where the window's calibration puts a coordinate on a level's map: the column and row whose
// centres are there.
void kde(const TUroven& u, double lon, double lat, double& x, double& y) {
  const TMrizka m = mrizka_urovne(u);
  x = sloupec(m, lon);
  y = radek(m, lat);
}

// Every mark's centroid in the red channel on every level's map, against the calibration.
void over_znacky(const fs::path& slozka, bool sedy) {
  for (const TUroven& u : kUrovne) {
    SCOPED_TRACE(std::string("level ") + std::to_string(u.cislo));
    const TPixmap m = nacti_mapu(slozka / u.soubor);
    ASSERT_EQ(m.width, u.sirka);
    ASSERT_EQ(m.height, u.vyska);
    // A mark is some 70 m across; the window reaches well past its tails.
    const int okno = static_cast<int>(std::ceil(450.0 / u.metru_na_pixel));
    for (const Znacka& z : kZnacky) {
      SCOPED_TRACE("mark at " + std::to_string(z.lon) + " E " + std::to_string(z.lat) + " N");
      double sx, sy;
      kde(u, z.lon, z.lat, sx, sy);
      double w = 0, wx = 0, wy = 0;
      const int x0 = static_cast<int>(std::lround(sx)), y0 = static_cast<int>(std::lround(sy));
      ASSERT_TRUE(x0 - okno >= 0 && y0 - okno >= 0 && x0 + okno < m.width && y0 + okno < m.height);
      for (int y = y0 - okno; y <= y0 + okno; ++y) {
        for (int x = x0 - okno; x <= x0 + okno; ++x) {
          const uint32_t p = m.pixels[static_cast<size_t>(y) * m.width + x];
          const double v = kanal(p, 0) - kPozadi;
          w += v, wx += v * x, wy += v * y;
          if (sedy) {
            ASSERT_EQ(kanal(p, 0), kanal(p, 1));
            ASSERT_EQ(kanal(p, 0), kanal(p, 2));
          }
        }
      }
      ASSERT_GT(w, 0) << "no mark found";
      EXPECT_NEAR(wx / w, sx, 0.25);
      EXPECT_NEAR(wy / w, sy, 0.25);
    }
  }
}

struct PripadZnacek {
  const char* nazev;
  Zdroj zdroj;
  std::vector<std::string> volby;
  const char* operace;  // part of the operation's name the tool prints
};

TEST(Import, MarksLandWhereTheCalibrationPutsTheirCoordinates) {
  Zdroj krovak{"EPSG:5514"};
  Zdroj mercator{"EPSG:3857", Druh::kSedy};
  Zdroj utm{"EPSG:32633", Druh::kPaleta};
  Zdroj png{"EPSG:5514"};
  png.png_se_world_file = true;
  png.zapsat_crs = false;
  // Finer than level 1 by 2.4 times: level 1 is made from the overview of 2, levels 2 and 3
  // from the full picture.
  Zdroj prehledy{"EPSG:5514"};
  prehledy.sirka = 4000, prehledy.vyska = 3000;
  prehledy.sigma = 8;
  prehledy.prehledy = true;
  const std::vector<PripadZnacek> pripady = {
      {"S-JTSK GeoTIFF, colour", krovak, {}, "S-JTSK to WGS 84"},
      {"Web Mercator GeoTIFF, grey", mercator, {}, "Popular Visualisation"},
      {"UTM 33N GeoTIFF, palette", utm, {}, "UTM zone 33N"},
      {"PNG with a world file, S-JTSK named", png, {"--srs", "EPSG:5514"}, "S-JTSK to WGS 84"},
      {"S-JTSK GeoTIFF with overviews", prehledy, {}, "S-JTSK to WGS 84"},
  };
  for (const PripadZnacek& p : pripady) {
    SCOPED_TRACE(p.nazev);
    TempDir d;
    const std::string zdroj =
        vyrob(d.path(), p.zdroj.png_se_world_file ? "mapa.png" : "mapa.tif", p.zdroj);
    std::vector<std::string> a = p.volby;
    a.insert(a.end(), {"--quiet", "--out", (d.path() / "out").string(), zdroj});
    const Beh b = spust(a);
    ASSERT_EQ(b.kod, 0) << b.err;
    EXPECT_EQ(b.err, "");
    EXPECT_NE(b.out.find(std::string("Coordinate operation: ")), std::string::npos) << b.out;
    EXPECT_NE(b.out.find(p.operace), std::string::npos) << b.out;
    EXPECT_EQ(pocet_radku(b.out), 4) << b.out;
    for (const TUroven& u : kUrovne) {
      EXPECT_NE(b.out.find(std::string(u.soubor) + ": level " + std::to_string(u.cislo) + ", " +
                           std::to_string(u.sirka) + " x " + std::to_string(u.vyska) + " pixels"),
                std::string::npos)
          << b.out;
    }
    size_t celych = 0;
    for (size_t i = b.out.find("source covers 100.0 %"); i != std::string::npos;
         i = b.out.find("source covers 100.0 %", i + 1)) {
      ++celych;
    }
    EXPECT_EQ(celych, 3u) << "each level covered whole: " << b.out;
    over_znacky(d.path() / "out", p.zdroj.druh == Druh::kSedy);
    // IMPORT_KEEP=<folder> keeps the sources, to look at the maps made from them in the window.
    if (const char* k = std::getenv("IMPORT_KEEP"); k != nullptr && *k != 0) {
      fs::create_directories(k);
      fs::copy(d.path(), fs::path(k) / p.zdroj.crs.substr(5),
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
    if (p.zdroj.druh == Druh::kBarevny) {
      // The colour away from the marks: red, green, blue each in its place; the green tells
      // the overview from the full picture.
      for (const TUroven& u : kUrovne) {
        SCOPED_TRACE(u.soubor);
        const uint32_t px = nacti_mapu(d.path() / "out" / u.soubor).pixels[5];
        EXPECT_EQ(kanal(px, 0), kPozadi);
        EXPECT_EQ(kanal(px, 1), p.zdroj.prehledy && u.cislo == 1 ? 61 : 60);
        EXPECT_EQ(kanal(px, 2), 180);
      }
    }
    if (p.zdroj.druh == Druh::kPaleta) {
      const TPixmap m = nacti_mapu(d.path() / "out" / kUrovne[0].soubor);
      EXPECT_EQ(kanal(m.pixels[5], 1), 100) << "the palette's colours, not its indices";
      EXPECT_EQ(kanal(m.pixels[5], 2), 255 - kPozadi);
    }
  }
}

TEST(Import, HalfCoveredLevelIsFilledAndReported) {
  TempDir d;
  // WGS84 degrees straight: the west half of level 1's rectangle exactly.
  const TUroven& u = kUrovne[0];
  const TObdelnik r = rohy(mrizka_urovne(u));
  const double stred = (r.zapad + r.vychod) / 2.0;
  Zdroj z{"EPSG:4326"};
  z.vychod = stred;
  z.znacky = false;
  const std::string zdroj = vyrob(d.path(), "pul.tif", z);
  const Beh b = spust({"--quiet", "--levels", "1", "--out", (d.path() / "out").string(), zdroj});
  ASSERT_EQ(b.kod, 0) << b.err;
  const size_t i = b.out.find("source covers ");
  ASSERT_NE(i, std::string::npos) << b.out;
  const double procent = std::atof(b.out.c_str() + i + 14);
  EXPECT_NEAR(procent, 50.0, 0.5) << b.out;
  EXPECT_EQ(pocet_radku(b.err), 1) << b.err;
  EXPECT_NE(b.err.find("warning"), std::string::npos) << b.err;
  EXPECT_NE(b.err.find("covers only"), std::string::npos) << b.err;
  EXPECT_FALSE(fs::exists(d.path() / "out" / kUrovne[1].soubor)) << "only the level asked for";
  const TPixmap m = nacti_mapu(d.path() / "out" / u.soubor);
  for (int y : {0, m.height / 2, m.height - 1}) {
    SCOPED_TRACE("row " + std::to_string(y));
    const uint32_t zapad = m.pixels[static_cast<size_t>(y) * m.width + m.width / 4];
    const uint32_t vychod = m.pixels[static_cast<size_t>(y) * m.width + m.width * 3 / 4];
    EXPECT_EQ(kanal(zapad, 0), kPozadi);
    EXPECT_EQ(kanal(zapad, 1), 60);
    EXPECT_EQ(kanal(zapad, 2), 180);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(kanal(vychod, k), 0xC8) << "the neutral fill";
  }
}

// ---- The folder the maps go to ------------------------------------------------------------------

// What a folder holds: every name with its kind and its content or link target.
std::map<std::string, std::string> snimek(const fs::path& slozka) {
  std::map<std::string, std::string> s;
  if (!fs::exists(fs::symlink_status(slozka))) return s;
  for (const auto& e : fs::directory_iterator(slozka)) {
    const fs::path p = e.path();
    const std::string jmeno = p.filename().string();
    if (fs::is_symlink(fs::symlink_status(p))) {
      s[jmeno] = "link to " + fs::read_symlink(p).string();
    } else if (fs::is_directory(p)) {
      s[jmeno] = "folder";
    } else {
      s[jmeno] = "file " + precti(p);
    }
  }
  return s;
}

// The launcher's folder: links to the installed sample maps.
void jako_po_spoustec(const fs::path& slozka, const fs::path& vzory) {
  fs::create_directories(slozka);
  fs::create_directories(vzory);
  for (const TUroven& u : kUrovne) {
    std::ofstream(vzory / u.soubor) << "sample " << u.cislo;
    fs::create_symlink(vzory / u.soubor, slozka / u.soubor);
  }
}

TEST(Import, BadInputsEndInOneLineAndChangeNothing) {
  TempDir d;
  const fs::path out = d.path() / "out";
  jako_po_spoustec(out, d.path() / "samples");
  const std::string text = d.Write("notes.tif", "This is not a picture.\n");
  Zdroj dobry{"EPSG:5514"};
  dobry.znacky = false;
  const std::string cely = vyrob(d.path(), "whole.tif", dobry);
  const std::string bajty = precti(cely);
  const std::string useknuty = d.Write("truncated.tif", bajty.substr(0, bajty.size() / 2));
  Zdroj bez = dobry;
  bez.zapsat_crs = false;
  const std::string bez_crs = vyrob(d.path(), "nocrs.tif", bez);
  Zdroj radar = dobry;
  radar.druh = Druh::kKomplexni;
  const std::string komplexni = vyrob(d.path(), "radar.tif", radar);
  Zdroj daleko{"EPSG:4326"};  // around Prague, 100 km west
  daleko.zapad = 14.30, daleko.vychod = 14.55, daleko.jih = 49.98, daleko.sever = 50.12;
  daleko.znacky = false;
  const std::string praha = vyrob(d.path(), "praha.tif", daleko);
  const std::string chybi = (d.path() / "missing.tif").string();
  // A pipe with no writer: opening it to read would wait for ever.
  const std::string roura = (d.path() / "pipe.tif").string();
  ASSERT_EQ(::mkfifo(roura.c_str(), 0600), 0);
  const std::string odkaz = (d.path() / "link-to-pipe.tif").string();
  fs::create_symlink(roura, odkaz);
  const std::string soubor = d.Write("a file", "not a folder");

  struct Pripad {
    const char* nazev;
    std::vector<std::string> argumenty;
    std::string jmenuje;  // the line names this
    std::string rika;     // and says this
  };
  const std::vector<Pripad> pripady = {
      {"a text file", {text}, text, "not a picture"},
      {"a truncated GeoTIFF", {useknuty}, useknuty, "cannot be read"},
      {"no CRS", {bez_crs}, bez_crs, "--srs EPSG:5514"},
      {"complex values", {komplexni}, komplexni, "CInt16, complex numbers"},
      {"a raster 100 km away", {praha}, praha, "does not cover"},
      {"a missing file", {chybi}, chybi, "No such file"},
      {"a FIFO", {roura}, roura, "not a regular file"},
      {"a link to a FIFO", {odkaz}, odkaz, "not a regular file"},
      {"a device", {"/dev/zero"}, "/dev/zero", "not a regular file"},
      {"an unknown --srs", {"--srs", "EPSG:999999", cely}, "EPSG:999999", "not a coordinate"},
      {"a --srs that is no CRS",
       {"--srs", "Krovak please", cely},
       "Krovak please",
       "not a coordinate"},
      {"a path in GDAL's virtual file systems",
       {"/vsizip/" + cely + ".zip/whole.tif"},
       "/vsizip/",
       "not a file on disk"},
      {"a --srs URL",
       {"--srs", "http://example.com/5514.prj", cely},
       "http://",
       "not a coordinate"},
      {"no datum shift known",
       {"--srs", "+proj=krovak +ellps=bessel +units=m", cely},
       cely,
       "--srs EPSG:5514"},
      {"an unknown option", {"--colour", cely}, "--colour", "unknown option"},
      {"no level", {"--levels", "0", cely}, "--levels", "1, 2 and 3"},
      {"--out through a file",
       {"--out", soubor + "/maps", cely},
       soubor,
       "is a file, not a folder"},
      {"--out a folder nobody can write", {"--out", "/proc", cely}, "/proc", "cannot be written"},
  };
  const auto pred = snimek(out);
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    std::vector<std::string> a = p.argumenty;
    a.insert(a.begin(), {"--out", out.string()});
    const Beh b = spust(a);
    EXPECT_EQ(b.kod, 1) << b.err;
    EXPECT_EQ(pocet_radku(b.err), 1) << b.err;
    EXPECT_EQ(b.err.rfind("vysilmapa-import: ", 0), 0u) << b.err;
    EXPECT_NE(b.err.find(p.jmenuje), std::string::npos) << b.err;
    EXPECT_NE(b.err.find(p.rika), std::string::npos) << b.err;
    EXPECT_EQ(b.out.find("ERROR"), std::string::npos) << "GDAL's own messages on stdout: " << b.out;
    EXPECT_TRUE(snimek(out) == pred) << "the folder changed";
  }
}

TEST(Import, MapsAlreadyThere) {
  Zdroj z{"EPSG:5514"};
  z.znacky = false;
  // Covers level 1's strip south of levels 2 and 3 (in degrees, so exactly): level 1 warps,
  // level 3 does not.
  Zdroj jizni{"EPSG:4326"};
  jizni.znacky = false;
  jizni.jih = 49.96, jizni.sever = 49.995;

  struct Pripad {
    const char* nazev;
    std::vector<std::string> volby;
    bool jizni_zdroj;
    std::map<std::string, std::string> pred;  // file name -> content; "link" a sample link,
                                              // "folder" a folder in the way
    int kod;
    std::string rika;  // for a failure
  };
  const std::vector<Pripad> pripady = {
      {"links replaced",
       {},
       false,
       {{"pardubice_1.bmp", "link"}, {"pardubice_2.bmp", "link"}, {"pardubice_3.bmp", "link"}},
       0,
       ""},
      {"a regular file refused",
       {},
       false,
       {{"pardubice_1.bmp", "link"}, {"pardubice_2.bmp", "mine 2"}},
       1,
       "--force"},
      {"a regular file kept as .bak",
       {"--force"},
       false,
       {{"pardubice_1.bmp", "link"},
        {"pardubice_2.bmp", "mine 2"},
        {"pardubice_2.bmp.bak", "older"}},
       0,
       ""},
      {"level 3 in the way",
       {"--force"},
       false,
       {{"pardubice_1.bmp", "mine 1"},
        {"pardubice_2.bmp", "mine 2"},
        {"pardubice_3.bmp", "folder"}},
       1,
       "in the way"},
      {"level 3 not covered",
       {"--force", "--levels", "1,3"},
       true,
       {{"pardubice_1.bmp", "mine 1"}, {"pardubice_2.bmp", "mine 2"}, {"pardubice_3.bmp", "link"}},
       1,
       "does not cover level 3"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    TempDir d;
    const fs::path out = d.path() / "out", vzory = d.path() / "samples";
    fs::create_directories(out);
    fs::create_directories(vzory);
    for (const auto& [jmeno, obsah] : p.pred) {
      if (obsah == "link") {
        std::ofstream(vzory / jmeno) << "sample";
        fs::create_symlink(vzory / jmeno, out / jmeno);
      } else if (obsah == "folder") {
        fs::create_directory(out / jmeno);
      } else {
        std::ofstream(out / jmeno) << obsah;
      }
    }
    const std::string zdroj = vyrob(d.path(), "src.tif", p.jizni_zdroj ? jizni : z);
    const auto pred = snimek(out);
    const auto vzory_pred = snimek(vzory);
    std::vector<std::string> a = p.volby;
    a.insert(a.end(), {"--out", out.string(), zdroj});
    const Beh b = spust(a);
    ASSERT_EQ(b.kod, p.kod) << b.err;
    EXPECT_EQ(snimek(vzory), vzory_pred) << "a link's target changed";
    if (p.kod != 0) {
      EXPECT_EQ(pocet_radku(b.err), 1) << b.err;
      EXPECT_NE(b.err.find(p.rika), std::string::npos) << b.err;
      EXPECT_EQ(snimek(out), pred) << "the folder changed";
      continue;
    }
    for (const TUroven& u : kUrovne) {
      SCOPED_TRACE(u.soubor);
      EXPECT_FALSE(fs::is_symlink(fs::symlink_status(out / u.soubor)));
      EXPECT_EQ(nacti_mapu(out / u.soubor).width, u.sirka);
      const auto byl = p.pred.find(u.soubor);
      const bool vlastni = byl != p.pred.end() && byl->second != "link";
      if (vlastni) {
        EXPECT_EQ(precti(out / (std::string(u.soubor) + ".bak")), byl->second);
      } else if (!p.pred.count(std::string(u.soubor) + ".bak")) {
        EXPECT_FALSE(fs::exists(out / (std::string(u.soubor) + ".bak")));
      }
    }
    // Nothing left over: the maps, the backups, nothing hidden.
    for (const auto& e : fs::directory_iterator(out)) {
      EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
    }
  }
}

// A plain S-JTSK source over the whole area, without marks: for tests of what a run does around
// the maps.
std::string prosty_zdroj(const fs::path& slozka) {
  Zdroj z{"EPSG:5514"};
  z.znacky = false;
  return vyrob(slozka, "src.tif", z);
}

// A hidden temporary file of the importer in `slozka`, or an empty path.
fs::path docasny_v(const fs::path& slozka) {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(slozka, ec)) {
    if (e.path().filename().string().rfind(".pardubice_", 0) == 0) return e.path();
  }
  return {};
}

// A VRT with one band reading from `zdroj`, written as the SourceFilename element holds it.
std::string vrt_nad(const std::string& zdroj, bool relativni = true) {
  return std::string("<VRTDataset rasterXSize=\"600\" rasterYSize=\"450\">\n") +
         "  <VRTRasterBand dataType=\"Byte\" band=\"1\">\n    <SimpleSource>\n" +
         "      <SourceFilename relativeToVRT=\"" + (relativni ? "1" : "0") + "\">" + zdroj +
         "</SourceFilename>\n      <SourceBand>1</SourceBand>\n    </SimpleSource>\n" +
         "  </VRTRasterBand>\n</VRTDataset>\n";
}

// A VRT is read only with --allow-vrt, and even then one that would reach the network, read raw
// bytes of a file, wait on a pipe or read from itself is refused before GDAL opens it. A server
// the test listens on sees no connection from any of them.
TEST(Import, VrtsOnlyWhenAllowedAndNeverBeyondTheDisk) {
  TempDir d;
  const fs::path out = d.path() / "out";
  jako_po_spoustec(out, d.path() / "samples");
  const std::string zdroj = prosty_zdroj(d.path());
  {
    GDALDatasetH s = GDALOpen(zdroj.c_str(), GA_ReadOnly);
    ASSERT_NE(s, nullptr);
    GDALClose(GDALCreateCopy(GDALGetDriverByName("VRT"), d.File("picture.vrt").c_str(), s, FALSE,
                             nullptr, nullptr, nullptr));
    GDALClose(s);
  }
  TNaslouchac server;
  ASSERT_TRUE(server.ok());
  const std::string url = server.url() + "/x.tif";
  std::string bajty(600 * 450, '\x80');
  d.Write("pixels.raw", bajty);
  d.Write("raw.vrt", std::string("<VRTDataset rasterXSize=\"600\" rasterYSize=\"450\">\n") +
                         "  <VRTRasterBand dataType=\"Byte\" band=\"1\" " +
                         "subClass=\"VRTRawRasterBand\">\n" +
                         "    <SourceFilename relativeToVRT=\"1\">pixels.raw</SourceFilename>\n" +
                         "  </VRTRasterBand>\n</VRTDataset>\n");
  d.Write("over-raw.vrt", vrt_nad("raw.vrt"));
  d.Write("server.vrt", vrt_nad(url, false));
  d.Write("vsicurl.vrt", vrt_nad("/vsicurl/" + url, false));
  d.Write("inline.vrt", vrt_nad("&lt;VRTDataset&gt;&lt;VRTRasterBand band=\"1\"&gt;&lt;"
                                "SimpleSource&gt;&lt;SourceFilename&gt;" + url +
                                "&lt;/SourceFilename&gt;&lt;/SimpleSource&gt;&lt;/VRTRasterBand"
                                "&gt;&lt;/VRTDataset&gt;", false));
  d.Write("self.vrt", vrt_nad("self.vrt"));
  d.Write("a.vrt", vrt_nad("b.vrt"));
  d.Write("b.vrt", vrt_nad("./a.vrt"));
  ASSERT_EQ(::mkfifo(d.File("pipe.tif").c_str(), 0600), 0);
  d.Write("pipe.vrt", vrt_nad("pipe.tif"));
  // What GDAL opens beside a picture by its name alone, with any driver: overviews and a mask.
  fs::copy_file(zdroj, d.File("beside.tif"));
  fs::copy_file(d.File("raw.vrt"), d.File("beside.tif.ovr"));
  fs::copy_file(zdroj, d.File("masked.tif"));
  ASSERT_EQ(::mkfifo(d.File("masked.tif.msk").c_str(), 0600), 0);

  struct Pripad {
    const char* nazev;
    std::vector<std::string> argumenty;
    int kod;
    std::string rika;  // for a failure
  };
  const std::string v = "--allow-vrt";
  const std::vector<Pripad> pripady = {
      {"a VRT over a picture", {d.File("picture.vrt")}, 1, "a VRT (GDAL's virtual raster)"},
      {"the same, allowed", {v, d.File("picture.vrt")}, 0, ""},
      {"a source on a server", {v, d.File("server.vrt")}, 1, "reads from " + url},
      {"through /vsicurl/", {v, d.File("vsicurl.vrt")}, 1, "no file on disk"},
      {"in a VRT in a source's name", {v, d.File("inline.vrt")}, 1, "no file on disk"},
      {"the server as SOURCE", {v, url}, 1, "not a file on disk"},
      {"a raw band", {v, d.File("raw.vrt")}, 1, "raw.vrt: holds a raw band"},
      {"a raw band a VRT further", {v, d.File("over-raw.vrt")}, 1, "its source raw.vrt holds"},
      {"a VRT reading itself", {v, d.File("self.vrt")}, 1, "a loop"},
      {"two reading each other", {v, d.File("a.vrt")}, 1, "a.vrt -> b.vrt -> ./a.vrt)"},
      {"a pipe as a source", {v, d.File("pipe.vrt")}, 1, "not a regular file"},
      {"a VRT as a picture's overviews",
       {d.File("beside.tif")},
       1,
       "beside.tif.ovr beside it is a VRT"},
      {"a VRT as a picture's overviews, allowed",
       {v, d.File("beside.tif")},
       1,
       "beside.tif.ovr beside it holds a raw band"},
      {"a pipe as a picture's mask", {d.File("masked.tif")}, 1, "is not a regular file"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    const auto pred = snimek(out);
    std::vector<std::string> a = p.argumenty;
    a.insert(a.begin(), {"--quiet", "--levels", "1", "--force", "--out", out.string()});
    // Should a request get out, it fails in seconds instead of waiting for a reply.
    const Beh b = spust(a, {"GDAL_HTTP_TIMEOUT=3"});
    EXPECT_EQ(server.spojeni(), 0) << "the importer reached the network";
    ASSERT_EQ(b.kod, p.kod) << b.err;
    if (p.kod != 0) {
      EXPECT_EQ(pocet_radku(b.err), 1) << b.err;
      EXPECT_NE(b.err.find(p.rika), std::string::npos) << b.err;
      EXPECT_TRUE(snimek(out) == pred) << "the folder changed";
    } else {
      EXPECT_EQ(b.err, "");
      EXPECT_EQ(kanal(nacti_mapu(out / kUrovne[0].soubor).pixels[5], 1), 60);
    }
  }
}

// ---- Files a source names -----------------------------------------------------------------------

// The bytes of the file a hostile source hides behind its names: a value no map of the plain
// sources below can hold (their grey is 40, the maps' fill 200, and what lies between).
constexpr char kSkryty = '\x05';

// A grey picture of value 40 over level 1's rectangle, fine enough (some 6 m a pixel) that level 1
// reads an overview of 2 when there is one: so that whatever GDAL takes as its overviews is what
// level 1's map shows.
std::string jemny_zdroj(const fs::path& slozka, const std::string& jmeno) {
  Zdroj z{"EPSG:5514", Druh::kSedy};
  z.znacky = false;
  z.zapad = 15.67, z.vychod = 15.89, z.jih = 49.975, z.sever = 50.09;
  z.sirka = 2400, z.vyska = 2400;
  return vyrob(slozka, jmeno, z);
}

// A VRT of one raw band reading `soubor`'s bytes as the pixels of an overview of 2 of
// jemny_zdroj; `trida` is how it writes the band's class.
std::string surovy_vrt(const std::string& soubor, const std::string& trida = "VRTRawRasterBand") {
  return "<VRTDataset rasterXSize=\"1200\" rasterYSize=\"1200\">\n"
         "  <VRTRasterBand dataType=\"Byte\" band=\"1\" subClass=\"" + trida + "\">\n"
         "    <SourceFilename relativeToVRT=\"0\">" + soubor + "</SourceFilename>\n"
         "  </VRTRasterBand>\n</VRTDataset>\n";
}

// GDAL's metadata item `klic` of `domena` set in the picture `cesta`.
void nastav_polozku(const std::string& cesta, const char* klic, const std::string& hodnota,
                    const char* domena) {
  GDALDatasetH d = GDALOpen(cesta.c_str(), GA_Update);
  ASSERT_NE(d, nullptr) << CPLGetLastErrorMsg();
  EXPECT_EQ(GDALSetMetadataItem(d, klic, hodnota.c_str(), domena), CE_None);
  GDALClose(d);
}

// The picture `cesta` given S-JTSK's projection on a datum shifted by the grid file `mrizka` (GDAL
// keeps the name in the GeoTIFF's ESRI description of the CRS).
void nastav_krovak_s_mrizkou(const std::string& cesta, const std::string& mrizka) {
  GDALDatasetH t = GDALOpen(cesta.c_str(), GA_Update);
  ASSERT_NE(t, nullptr);
  // PROJ here says, rightly, that the file is no grid it has.
  CPLPushErrorHandler(CPLQuietErrorHandler);
  GDALSetProjection(t, ("+proj=krovak +axis=enu +ellps=bessel +nadgrids=" + mrizka +
                        " +units=m +no_defs +type=crs")
                           .c_str());
  GDALClose(t);
  CPLPopErrorHandler();
}

// A grey picture of value `sede` and `w` x `h` pixels, not georeferenced.
std::string sedy_tif(const std::string& cesta, int w, int h, int sede = 40,
                     const char* ovladac = "GTiff") {
  GDALAllRegister();
  GDALDatasetH mem = GDALCreate(GDALGetDriverByName("MEM"), "", w, h, 1, GDT_Byte, nullptr);
  EXPECT_EQ(GDALFillRaster(GDALGetRasterBand(mem, 1), sede, 0), CE_None);
  GDALClose(GDALCreateCopy(GDALGetDriverByName(ovladac), cesta.c_str(), mem, FALSE, nullptr,
                           nullptr, nullptr));
  GDALClose(mem);
  return cesta;
}

// jemny_zdroj as an Erdas Imagine picture `jmeno`.img with its pixels in a spill file beside it
// (`jmeno`.ige).
std::string erdas_se_spill(const fs::path& slozka, const std::string& jmeno) {
  const std::string tif = jemny_zdroj(slozka, jmeno + ".tif");
  const std::string img = (slozka / (jmeno + ".img")).string();
  const char* volby[] = {"USE_SPILL=YES", nullptr};
  GDALDatasetH t = GDALOpen(tif.c_str(), GA_ReadOnly);
  GDALClose(GDALCreateCopy(GDALGetDriverByName("HFA"), img.c_str(), t, FALSE,
                           const_cast<char**>(volby), nullptr, nullptr));
  GDALClose(t);
  fs::remove(tif);
  EXPECT_TRUE(fs::exists(slozka / (jmeno + ".ige")));
  return img;
}

// How many pixels of the map hold the hidden file's bytes.
size_t skrytych(const fs::path& mapa) {
  const TPixmap m = nacti_mapu(mapa);
  size_t n = 0;
  for (const uint32_t p : m.pixels) n += kanal(p, 0) < 20 || kanal(p, 1) < 20;
  return n;
}

// A source that names other files through what GDAL follows by name (an overview file in its
// metadata, in its .ovr or in a VRT, a spill file) reads none outside its folder, no VRT without
// --allow-vrt and never a raw band: each is refused before any map is made, and no map ever holds
// the hidden file's bytes. The plain source beside them shows that level 1 reads what GDAL takes
// for its overviews, and that the .ovr gdaladdo -ro makes beside a picture is welcome.
TEST(Import, SourcesReadNoFileTheUserDidNotName) {
  TempDir d;
  const fs::path out = d.path() / "out";
  fs::create_directories(d.path() / "elsewhere");
  const std::string tajne = (d.path() / "elsewhere" / "secret.bin").string();
  std::ofstream(tajne, std::ios::binary) << std::string(1200 * 1200, kSkryty);
  const std::string zlo = (d.path() / "elsewhere" / "evil.vrt").string();
  std::ofstream(zlo) << surovy_vrt(tajne);

  struct Pripad {
    const char* nazev;
    std::function<std::string(const fs::path&)> vyrob;  // the source made in its own folder
    std::vector<std::string> volby;
    int kod;
    std::string rika;  // for a refusal; for a map, the grey at its centre
  };
  const std::vector<Pripad> pripady = {
      {"the plain picture",
       [](const fs::path& s) { return jemny_zdroj(s, "src.tif"); }, {}, 0, "40"},
      {"the .ovr gdaladdo -ro makes, of another grey",
       [](const fs::path& s) {
         const std::string z = jemny_zdroj(s, "src.tif");
         sedy_tif(z + ".ovr", 1200, 1200, 41);
         return z;
       },
       {}, 0, "41"},
      {"OVERVIEW_FILE naming a raw VRT elsewhere",
       [&](const fs::path& s) {
         const std::string z = jemny_zdroj(s, "src.tif");
         nastav_polozku(z, "OVERVIEW_FILE", zlo, "OVERVIEWS");
         return z;
       },
       {}, 1, "evil.vrt, which lies outside the folder"},
      {"OVERVIEW_FILE naming a raw VRT beside it",
       [&](const fs::path& s) {
         const std::string z = jemny_zdroj(s, "src.tif");
         std::ofstream(s / "evil.vrt") << surovy_vrt(tajne);
         nastav_polozku(z, "OVERVIEW_FILE", (s / "evil.vrt").string(), "OVERVIEWS");
         return z;
       },
       {}, 1, "evil.vrt is a VRT"},
      {"the same, with --allow-vrt",
       [&](const fs::path& s) {
         const std::string z = jemny_zdroj(s, "src.tif");
         std::ofstream(s / "evil.vrt") << surovy_vrt(tajne);
         nastav_polozku(z, "OVERVIEW_FILE", (s / "evil.vrt").string(), "OVERVIEWS");
         return z;
       },
       {"--allow-vrt"}, 1, "evil.vrt holds a raw band"},
      {"OVERVIEW_FILE by a path through .. out of the folder",
       [&](const fs::path& s) {
         const std::string z = jemny_zdroj(s, "src.tif");
         nastav_polozku(z, "OVERVIEW_FILE", (s / ".." / "elsewhere" / "evil.vrt").string(),
                        "OVERVIEWS");
         return z;
       },
       {}, 1, "evil.vrt, which lies outside the folder"},
      {"a .ovr whose own metadata names the raw VRT",
       [&](const fs::path& s) {
         const std::string z = jemny_zdroj(s, "src.tif");
         // As large as the picture: its own overview of 2 is what level 1 would read.
         nastav_polozku(sedy_tif(z + ".ovr", 2400, 2400), "OVERVIEW_FILE", zlo, "OVERVIEWS");
         return z;
       },
       {}, 1, "evil.vrt, which lies outside the folder"},
      {"a chain: a GeoTIFF naming a GeoTIFF naming the raw VRT",
       [&](const fs::path& s) {
         const std::string z = jemny_zdroj(s, "src.tif");
         const std::string dalsi = sedy_tif((s / "next.tif").string(), 2400, 2400);
         nastav_polozku(dalsi, "OVERVIEW_FILE", zlo, "OVERVIEWS");
         nastav_polozku(z, "OVERVIEW_FILE", dalsi, "OVERVIEWS");
         return z;
       },
       {}, 1, "evil.vrt, which lies outside the folder"},
      {"an allowed VRT whose metadata names the raw VRT",
       [&](const fs::path& s) {
         const std::string z = jemny_zdroj(s, "src.tif");
         GDALDatasetH t = GDALOpen(z.c_str(), GA_ReadOnly);
         GDALDatasetH v = GDALCreateCopy(GDALGetDriverByName("VRT"), (s / "src.vrt").c_str(), t,
                                         FALSE, nullptr, nullptr, nullptr);
         GDALSetMetadataItem(v, "OVERVIEW_FILE", zlo.c_str(), "OVERVIEWS");
         GDALClose(v);
         GDALClose(t);
         return (s / "src.vrt").string();
       },
       {"--allow-vrt"}, 1, "evil.vrt, which lies outside the folder"},
      {"an allowed VRT with a raw VRT as its .ovr",
       [&](const fs::path& s) {
         const std::string z = jemny_zdroj(s, "src.tif");
         GDALDatasetH t = GDALOpen(z.c_str(), GA_ReadOnly);
         GDALClose(GDALCreateCopy(GDALGetDriverByName("VRT"), (s / "src.vrt").c_str(), t, FALSE,
                                  nullptr, nullptr, nullptr));
         GDALClose(t);
         std::ofstream(s / "src.vrt.ovr") << surovy_vrt(tajne);
         return (s / "src.vrt").string();
       },
       {"--allow-vrt"}, 1, "holds a raw band"},
      {"an allowed VRT naming its picture elsewhere, and that picture's .ovr beside it",
       [&](const fs::path& s) {
         fs::create_directories(s / "far");
         const std::string z = jemny_zdroj(s / "far", "src.tif");
         sedy_tif(z + ".ovr", 1200, 1200, 41);
         GDALDatasetH t = GDALOpen(z.c_str(), GA_ReadOnly);
         GDALClose(GDALCreateCopy(GDALGetDriverByName("VRT"), (s / "src.vrt").c_str(), t, FALSE,
                                  nullptr, nullptr, nullptr));
         GDALClose(t);
         return (s / "src.vrt").string();
       },
       {"--allow-vrt"}, 0, "41"},
      {"a CRS naming a grid file by a path",
       [&](const fs::path& s) {
         const std::string z = jemny_zdroj(s, "src.tif");
         nastav_krovak_s_mrizkou(z, tajne);
         return z;
       },
       {}, 1, "names the grid file " + tajne + " by a path"},
      {"an Erdas Imagine picture whose spill file is named out of its folder",
       [&](const fs::path& s) {
         // The spill file's name, as the picture holds it, made to reach the folder above.
         const std::string z = erdas_se_spill(s, "abcdef");
         std::string img = precti(z);
         const size_t i = img.find("abcdef.ige");
         EXPECT_NE(i, std::string::npos);
         if (i != std::string::npos) img.replace(i, 10, "../sec.bin");
         std::ofstream(z, std::ios::binary) << img;
         std::ofstream(s.parent_path() / "sec.bin", std::ios::binary)
             << std::string(static_cast<size_t>(fs::file_size(s / "abcdef.ige")), kSkryty);
         return z;
       },
       {}, 1, "sec.bin, which lies outside the folder"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    const fs::path slozka = d.path() / p.nazev;
    fs::create_directories(slozka);
    const std::string zdroj = p.vyrob(slozka);
    if (fs::exists(out)) fs::remove_all(out);
    std::vector<std::string> a = p.volby;
    a.insert(a.end(), {"--quiet", "--levels", "1", "--out", out.string(), zdroj});
    const Beh b = spust(a);
    // Whatever the run said, a map it made never shows the hidden file.
    if (b.kod == 0) {
      EXPECT_EQ(skrytych(out / kUrovne[0].soubor), 0u) << "a map holds the hidden file's bytes";
    }
    EXPECT_EQ(b.kod, p.kod) << b.err;
    if (b.kod != p.kod) continue;
    if (p.kod == 0) {
      const TPixmap m = nacti_mapu(out / kUrovne[0].soubor);
      EXPECT_EQ(std::to_string(kanal(m.pixels[m.pixels.size() / 2 + m.width / 2], 0)), p.rika);
    } else {
      EXPECT_EQ(pocet_radku(b.err), 1) << b.err;
      EXPECT_NE(b.err.find(p.rika), std::string::npos) << b.err;
      EXPECT_FALSE(fs::exists(out)) << "a map was written";
    }
  }
}

// A pipe where GDAL looks for a file by name (an overview file the metadata names, a world file
// beside a picture without georeferencing, a spill file) would keep a reader waiting for ever:
// GDAL is not let open one, and the run ends at once saying which.
TEST(Import, PipesWhereGdalLooksEndTheRunAtOnce) {
  TempDir d;
  const fs::path out = d.path() / "out";
  struct Pripad {
    const char* nazev;
    std::function<std::string(const fs::path&)> vyrob;
    std::vector<std::string> volby;
    std::string roura;  // the pipe's name
    std::string rika = "";  // what the run says, when not "<the pipe>, which is not a regular file"
  };
  const std::vector<Pripad> pripady = {
      {"OVERVIEW_FILE naming a pipe",
       [](const fs::path& s) {
         const std::string z = jemny_zdroj(s, "src.tif");
         EXPECT_EQ(::mkfifo((s / "pipe").c_str(), 0600), 0);
         nastav_polozku(z, "OVERVIEW_FILE", (s / "pipe").string(), "OVERVIEWS");
         return z;
       },
       {}, "pipe"},
      {"a pipe as a GeoTIFF's .tfw",
       [](const fs::path& s) {
         const std::string z = sedy_tif((s / "src.tif").string(), 600, 450);
         EXPECT_EQ(::mkfifo((s / "src.tfw").c_str(), 0600), 0);
         return z;
       },
       {"--srs", "EPSG:5514"}, "src.tfw"},
      {"a pipe as a PNG's .wld",
       [](const fs::path& s) {
         const std::string z = sedy_tif((s / "src.png").string(), 600, 450, 40, "PNG");
         EXPECT_EQ(::mkfifo((s / "src.wld").c_str(), 0600), 0);
         return z;
       },
       {"--srs", "EPSG:5514"}, "src.wld"},
      {"a pipe as a GeoTIFF's .tab",
       [](const fs::path& s) {
         const std::string z = sedy_tif((s / "src.tif").string(), 600, 450);
         EXPECT_EQ(::mkfifo((s / "src.tab").c_str(), 0600), 0);
         return z;
       },
       {"--srs", "EPSG:5514"}, "src.tab"},
      {"a pipe as an Erdas Imagine picture's spill file",
       [](const fs::path& s) {
         const std::string z = erdas_se_spill(s, "src");
         fs::remove(s / "src.ige");
         EXPECT_EQ(::mkfifo((s / "src.ige").c_str(), 0600), 0);
         return z;
       },
       {}, "src.ige"},
      {"a pipe as the grid file its CRS names",
       [](const fs::path& s) {
         const std::string z = jemny_zdroj(s, "src.tif");
         // Named while it is a file, so that nothing waits on it here; where a PROJ string can
         // name it (no spaces).
         const fs::path roura = s.parent_path() / "grid-pipe";
         std::ofstream(roura) << "no grid";
         nastav_krovak_s_mrizkou(z, roura.string());
         fs::remove(roura);
         EXPECT_EQ(::mkfifo(roura.c_str(), 0600), 0);
         return z;
       },
       {}, "grid-pipe", "names the grid file "},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    const fs::path slozka = d.path() / p.nazev;
    fs::create_directories(slozka);
    Beh b;
    {
      // The run is killed after its own limit; this one holds the whole case.
      const Watchdog hlidac(std::string("importing with ") + p.nazev);
      const std::string zdroj = p.vyrob(slozka);
      std::vector<std::string> a = p.volby;
      a.insert(a.end(), {"--quiet", "--levels", "1", "--out", out.string(), zdroj});
      b = spust(a, {}, 15);
    }
    EXPECT_EQ(b.kod, 1) << b.err;
    EXPECT_EQ(pocet_radku(b.err), 1) << b.err;
    const std::string rika = p.rika.empty() ? p.roura + ", which is not a regular file" : p.rika;
    EXPECT_NE(b.err.find(rika), std::string::npos) << b.err;
    EXPECT_NE(b.err.find(p.roura), std::string::npos) << b.err;
    EXPECT_FALSE(fs::exists(out)) << "a map was written";
  }
}

// The VRT `vrt` over the picture `zdroj` (as GDAL copies it), its CRS written as `crs`.
std::string vrt_s_crs(const std::string& zdroj, const fs::path& vrt, const std::string& crs) {
  GDALDatasetH t = GDALOpen(zdroj.c_str(), GA_ReadOnly);
  EXPECT_NE(t, nullptr);
  GDALClose(GDALCreateCopy(GDALGetDriverByName("VRT"), vrt.c_str(), t, FALSE, nullptr, nullptr,
                           nullptr));
  GDALClose(t);
  std::string xml = precti(vrt);
  const size_t od = xml.find("<SRS"), po = xml.find("</SRS>");
  EXPECT_TRUE(od != std::string::npos && po != std::string::npos) << xml;
  if (od == std::string::npos || po == std::string::npos) return vrt.string();
  CPLString text(CPLEscapeString(crs.c_str(), -1, CPLES_XML));
  xml.replace(od, po - od, "<SRS>" + text);
  std::ofstream(vrt) << xml;
  return vrt.string();
}

// A file a source's CRS names by a path (a grid, an init file, a triangulation) is one PROJ has
// not installed: the run is refused, and the file is never opened (the kernel's own record of
// opens, inotify, says so), as a pipe there would keep the reader waiting.
TEST(Import, FilesACrsNamesByAPathAreNeverOpened) {
  TempDir d;
  const fs::path out = d.path() / "out";
  struct Pripad {
    const char* nazev;
    // The source, its CRS naming the file `soubor`.
    std::function<std::string(const fs::path&, const std::string&)> vyrob;
    std::vector<std::string> volby;
  };
  auto sjtsk_bod = [](const fs::path& s) { return jemny_zdroj(s, "src.tif"); };
  const std::vector<Pripad> pripady = {
      {"a GeoTIFF's datum shifted by a grid (+nadgrids)",
       [&](const fs::path& s, const std::string& soubor) {
         const std::string z = sjtsk_bod(s);
         nastav_krovak_s_mrizkou(z, soubor);
         return z;
       },
       {}},
      {"an allowed VRT's CRS in a WKT naming an NTv2 grid",
       [&](const fs::path& s, const std::string& soubor) {
         return vrt_s_crs(
             sjtsk_bod(s), s / "src.vrt",
             "BOUNDCRS[SOURCECRS[PROJCRS[\"S-JTSK / Krovak East North\",BASEGEOGCRS[\"S-JTSK\","
             "DATUM[\"System of the Unified Trigonometrical Cadastral Network\",ELLIPSOID["
             "\"Bessel 1841\",6377397.155,299.1528128]],PRIMEM[\"Greenwich\",0],UNIT["
             "\"degree\",0.0174532925199433]],CONVERSION[\"Krovak East North\",METHOD["
             "\"Krovak (North Orientated)\",ID[\"EPSG\",1041]],PARAMETER[\"Latitude of projection "
             "centre\",49.5],PARAMETER[\"Longitude of origin\",24.8333333333333],PARAMETER["
             "\"Co-latitude of cone axis\",30.2881397527778],PARAMETER[\"Latitude of pseudo "
             "standard parallel\",78.5],PARAMETER[\"Scale factor on pseudo standard parallel\","
             "0.9999],PARAMETER[\"False easting\",0],PARAMETER[\"False northing\",0]],"
             "CS[Cartesian,2],AXIS[\"x\",east],AXIS[\"y\",north],LENGTHUNIT[\"metre\",1]]],"
             "TARGETCRS[GEOGCRS[\"WGS 84\",DATUM[\"World Geodetic System 1984\",ELLIPSOID["
             "\"WGS 84\",6378137,298.257223563]],PRIMEM[\"Greenwich\",0],CS[ellipsoidal,2],"
             "AXIS[\"latitude\",north],AXIS[\"longitude\",east],ANGLEUNIT[\"degree\","
             "0.0174532925199433]]],ABRIDGEDTRANSFORMATION[\"shift\",METHOD[\"NTv2\",ID["
             "\"EPSG\",9615]],PARAMETERFILE[\"Latitude and longitude difference file\",\"" +
                 soubor + "\"]]]");
       },
       {"--allow-vrt"}},
      {"an allowed VRT's CRS from an init file (+init=file:1)",
       [&](const fs::path& s, const std::string& soubor) {
         return vrt_s_crs(sjtsk_bod(s), s / "src.vrt", "+init=" + soubor + ":1");
       },
       {"--allow-vrt"}},
      {"an allowed VRT's CRS shifted by a triangulation (tinshift)",
       [&](const fs::path& s, const std::string& soubor) {
         return vrt_s_crs(
             sjtsk_bod(s), s / "src.vrt",
             "BOUNDCRS[SOURCECRS[GEOGCRS[\"x\",DATUM[\"d\",ELLIPSOID[\"Bessel 1841\","
             "6377397.155,299.1528128]],CS[ellipsoidal,2],AXIS[\"lat\",north,ANGLEUNIT["
             "\"degree\",0.0174532925199433]],AXIS[\"lon\",east,ANGLEUNIT[\"degree\","
             "0.0174532925199433]]]],TARGETCRS[GEOGCRS[\"WGS 84\",DATUM[\"World Geodetic System "
             "1984\",ELLIPSOID[\"WGS 84\",6378137,298.257223563]],CS[ellipsoidal,2],AXIS["
             "\"lat\",north,ANGLEUNIT[\"degree\",0.0174532925199433]],AXIS[\"lon\",east,"
             "ANGLEUNIT[\"degree\",0.0174532925199433]]]],ABRIDGEDTRANSFORMATION[\"t\",METHOD["
             "\"PROJ-based operation method: +proj=tinshift +file=" +
                 soubor + "\"]]]");
       },
       {"--allow-vrt"}},
      {"--srs with a datum shifted by a grid",
       [&](const fs::path& s, const std::string&) { return prosty_zdroj(s); },
       {"--srs", "SRS"}},
  };
  for (size_t i = 0; i < pripady.size(); ++i) {
    const Pripad& p = pripady[i];
    SCOPED_TRACE(p.nazev);
    const fs::path slozka = d.path() / ("case" + std::to_string(i));
    fs::create_directories(slozka);
    if (fs::exists(out)) fs::remove_all(out);
    // Outside the source's folder, as a user's other file would be.
    const fs::path soubor = d.path() / ("grid" + std::to_string(i));
    std::ofstream(soubor) << "<+proj=longlat +ellps=WGS84>\nno grid\n";
    const std::string zdroj = p.vyrob(slozka, soubor.string());
    std::vector<std::string> a = p.volby;
    for (std::string& v : a) {
      if (v == "SRS") v = "+proj=longlat +ellps=WGS84 +nadgrids=" + soubor.string();
    }
    a.insert(a.end(), {"--quiet", "--levels", "1", "--out", out.string(), zdroj});
    const int hlidka = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(hlidka, 0);
    ASSERT_GE(::inotify_add_watch(hlidka, soubor.c_str(), IN_OPEN | IN_ACCESS), 0);
    Beh b;
    {
      const Watchdog hlidac(std::string("importing with ") + p.nazev);
      b = spust(a, {}, 15);
    }
    char udalosti[4096];
    const ssize_t n = ::read(hlidka, udalosti, sizeof udalosti);
    ::close(hlidka);
    EXPECT_LE(n, 0) << "the importer opened " << soubor;
    EXPECT_EQ(b.kod, 1) << b.err;
    EXPECT_EQ(pocet_radku(b.err), 1) << b.err;
    EXPECT_FALSE(fs::exists(out)) << "a map was written";
  }
}

// A source of a size that would take long to read whole: 200000 x 200000 pixels declared in a
// file of some megabytes (its tiles absent), over level 1's rectangle at 8 cm a pixel.
std::string obri_zdroj(const fs::path& slozka) {
  GDALAllRegister();
  Transformace t("EPSG:5514");
  double x0, y0;
  t(15.67, 50.09, x0, y0);
  const std::string cesta = (slozka / "huge.tif").string();
  const char* volby[] = {"SPARSE_OK=YES", "TILED=YES", "COMPRESS=DEFLATE", nullptr};
  GDALDatasetH d = GDALCreate(GDALGetDriverByName("GTiff"), cesta.c_str(), 200000, 200000, 1,
                              GDT_Byte, const_cast<char**>(volby));
  EXPECT_NE(d, nullptr) << CPLGetLastErrorMsg();
  double gt[6] = {x0, 0.08, 0, y0, 0, -0.08};
  GDALSetGeoTransform(d, gt);
  OGRSpatialReferenceH s = OSRNewSpatialReference(nullptr);
  OSRSetFromUserInput(s, "EPSG:5514");
  GDALSetSpatialRef(d, s);
  OSRRelease(s);
  GDALClose(d);
  return cesta;
}

// The importer started with stderr into a pipe, which `radek` reads line by line.
struct Spusteny {
  pid_t pid = -1;
  int err = -1;
  std::string zbytek;
  Spusteny(const std::vector<std::string>& argumenty) {
    int roura[2];
    if (::pipe(roura) != 0) return;
    posix_spawn_file_actions_t akce;
    posix_spawn_file_actions_init(&akce);
    posix_spawn_file_actions_addopen(&akce, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&akce, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&akce, roura[1], 2);
    posix_spawn_file_actions_addclose(&akce, roura[0]);
    std::vector<std::string> a{VYSILMAPA_IMPORT_EXE};
    a.insert(a.end(), argumenty.begin(), argumenty.end());
    std::vector<char*> argv;
    for (std::string& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    // English messages, as spust gives them: the machine's own settings could pick a catalogue.
    std::vector<std::string> env{"LC_ALL=C"};
    for (char** e = environ; *e != nullptr; ++e) {
      const std::string_view v(*e);
      if (v.rfind("LC_ALL=", 0) != 0 && v.rfind("LC_MESSAGES=", 0) != 0 &&
          v.rfind("LANGUAGE=", 0) != 0) {
        env.emplace_back(v);
      }
    }
    std::vector<char*> envp;
    for (std::string& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    if (posix_spawn(&pid, argv[0], &akce, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&akce);
    ::close(roura[1]);
    err = roura[0];
  }
  ~Spusteny() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
    if (err >= 0) ::close(err);
  }
  // The next line of stderr; "" at its end.
  std::string radek() {
    for (;;) {
      if (const size_t i = zbytek.find('\n'); i != std::string::npos) {
        std::string r = zbytek.substr(0, i);
        zbytek.erase(0, i + 1);
        return r;
      }
      char b[512];
      const ssize_t n = ::read(err, b, sizeof b);
      if (n <= 0) return std::exchange(zbytek, "");
      zbytek.append(b, static_cast<size_t>(n));
    }
  }
};

// A source far finer than the levels need and without overviews is read on, but the user is
// told at once why it takes long and how to make it quick, before any reading; --max-pixels
// refuses a declared size beyond it, and by default lets such a size through.
TEST(Import, AHugeSourceIsReportedAtOnce) {
  TempDir d;
  const std::string zdroj = obri_zdroj(d.path());
  {
    Spusteny s({"--quiet", "--levels", "1", "--out", (d.path() / "out").string(), zdroj});
    ASSERT_GT(s.pid, 0);
    // Not a measure of speed: what comes before the warp comes within this bound, the warp
    // itself would take minutes.
    const Watchdog hlidac("the warning of a huge source", std::chrono::seconds(15));
    const std::string r = s.radek();
    EXPECT_NE(r.find("huge.tif is 200000 x 200000 pixels with no overviews"), std::string::npos)
        << r;
    EXPECT_NE(r.find("gdaladdo -ro"), std::string::npos) << r;
  }
  const fs::path out = d.path() / "refused";
  const Beh b = spust({"--max-pixels", "39999999999", "--out", out.string(), zdroj});
  EXPECT_EQ(b.kod, 1);
  EXPECT_EQ(b.err,
            "vysilmapa-import: " + zdroj +
                ": declares 200000 x 200000 pixels, more than --max-pixels allows (39999999999); "
                "raise it if the picture is real\n");
  EXPECT_FALSE(fs::exists(out));
}

// A run started with SIGINT ignored (a job put in the background by the shell) keeps it ignored:
// Ctrl-C meant for the shell's foreground does not end it; SIGTERM still does, and takes away
// what it made.
TEST(Import, AnInheritedIgnoredInterruptStaysIgnored) {
  TempDir d;
  const std::string zdroj = prosty_zdroj(d.path());
  const fs::path out = d.path() / "new";
  struct sigaction ignoruj {}, puvodni {};
  ignoruj.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGINT, &ignoruj, &puvodni), 0);
  bool preruseno = false, ukonceno = false;
  const Beh b = spust({"--out", out.string(), zdroj}, {}, 120, [&](pid_t pid) {
    // SIGINT once the run's handlers are there (it has made its folder), SIGTERM once it has
    // written a map since.
    if (!preruseno && fs::exists(out)) preruseno = ::kill(pid, SIGINT) == 0;
    if (preruseno && !ukonceno && !docasny_v(out).empty()) ukonceno = ::kill(pid, SIGTERM) == 0;
  });
  ::sigaction(SIGINT, &puvodni, nullptr);
  ASSERT_TRUE(preruseno && ukonceno) << b.err;
  EXPECT_EQ(b.kod, 128 + SIGTERM) << b.err;
  EXPECT_FALSE(fs::exists(out));
}

// What a VRT names through GDAL's other ways of naming a file is walked as a plain name is: in a
// "vrt://" connection, and as the SourceDataset of a warped VRT; and a band's class is GDAL's
// whatever its case.
TEST(Import, VrtsNamingFilesInGdalsOtherWays) {
  TempDir d;
  const fs::path out = d.path() / "out";
  fs::create_directories(d.path() / "far");
  const std::string obrazek = prosty_zdroj(d.path() / "far");
  const std::string surovy = d.Write("pixels.raw", std::string(600 * 450, kSkryty));
  d.Write("raw.vrt", "<VRTDataset rasterXSize=\"600\" rasterYSize=\"450\">\n"
                     "  <VRTRasterBand dataType=\"Byte\" band=\"1\" "
                     "subClass=\"VRTRawRasterBand\">\n"
                     "    <SourceFilename relativeToVRT=\"1\">pixels.raw</SourceFilename>\n"
                     "  </VRTRasterBand>\n</VRTDataset>\n");
  d.Write("lower.vrt", surovy_vrt(surovy, "vrtrawrasterband"));
  // The picture's own VRT, georeferenced as the picture is, with its source named otherwise.
  {
    GDALDatasetH s = GDALOpen(obrazek.c_str(), GA_ReadOnly);
    ASSERT_NE(s, nullptr);
    GDALClose(GDALCreateCopy(GDALGetDriverByName("VRT"), d.File("copy.vrt").c_str(), s, FALSE,
                             nullptr, nullptr, nullptr));
    GDALClose(s);
  }
  const std::string kopie = precti(d.File("copy.vrt"));
  const auto se_zdrojem = [&](const std::string& zdroj) {
    std::string t = kopie;
    for (size_t i = t.find("<SourceFilename"); i != std::string::npos;
         i = t.find("<SourceFilename", i + 1)) {
      t.replace(i, t.find("</SourceFilename>", i) - i,
                "<SourceFilename relativeToVRT=\"0\">" + zdroj);
    }
    return t;
  };
  d.Write("conn.vrt", se_zdrojem("vrt://" + obrazek + "?bands=1,2,3"));
  d.Write("conn-raw.vrt", se_zdrojem("vrt://" + d.File("raw.vrt")));
  // A warped VRT of the picture far away, its SourceDataset then turned to raw.vrt.
  {
    GDALDatasetH s = GDALOpen(obrazek.c_str(), GA_ReadOnly);
    ASSERT_NE(s, nullptr);
    GDALDatasetH w = GDALAutoCreateWarpedVRT(s, nullptr, nullptr, GRA_NearestNeighbour, 0, nullptr);
    ASSERT_NE(w, nullptr);
    GDALClose(GDALCreateCopy(GDALGetDriverByName("VRT"), d.File("warped.vrt").c_str(), w, FALSE,
                             nullptr, nullptr, nullptr));
    GDALClose(w);
    GDALClose(s);
  }
  std::string warped = precti(d.File("warped.vrt"));
  ASSERT_NE(warped.find("<SourceDataset"), std::string::npos) << warped;
  std::string warped_raw = warped;
  const size_t od = warped_raw.find('>', warped_raw.find("<SourceDataset")) + 1;
  warped_raw.replace(od, warped_raw.find("</SourceDataset>") - od, d.File("raw.vrt"));
  d.Write("warped-raw.vrt", warped_raw);

  struct Pripad {
    const char* nazev;
    std::string zdroj;
    int kod;
    std::string rika;
  };
  const std::vector<Pripad> pripady = {
      {"a raw band of a class in lower case", d.File("lower.vrt"), 1, "holds a raw band"},
      {"a vrt:// connection to a picture elsewhere", d.File("conn.vrt"), 0, ""},
      {"a vrt:// connection to a raw band", d.File("conn-raw.vrt"), 1,
       "its source vrt://" + d.File("raw.vrt") + " holds a raw band"},
      {"a warped VRT of a picture elsewhere", d.File("warped.vrt"), 0, ""},
      {"a warped VRT of a raw band", d.File("warped-raw.vrt"), 1,
       "its source " + d.File("raw.vrt") + " holds a raw band"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    if (fs::exists(out)) fs::remove_all(out);
    const Beh b =
        spust({"--allow-vrt", "--quiet", "--levels", "1", "--out", out.string(), p.zdroj});
    if (b.kod == 0) {
      EXPECT_EQ(skrytych(out / kUrovne[0].soubor), 0u) << "a map holds the hidden file's bytes";
    }
    EXPECT_EQ(b.kod, p.kod) << b.err;
    if (b.kod != p.kod) continue;
    if (p.kod == 0) {
      EXPECT_EQ(kanal(nacti_mapu(out / kUrovne[0].soubor).pixels[5], 0), 40);
    } else {
      EXPECT_EQ(pocet_radku(b.err), 1) << b.err;
      EXPECT_NE(b.err.find(p.rika), std::string::npos) << b.err;
      EXPECT_FALSE(fs::exists(out)) << "a map was written";
    }
  }
}

// Ctrl-C, SIGTERM and SIGHUP end a run with 128 + the signal, and take away what it made: the
// folder it created, or the maps it had written into an existing one, whose maps stay as they
// were.
TEST(Import, AnInterruptedRunLeavesNothingBehind) {
  TempDir d;
  const std::string zdroj = prosty_zdroj(d.path());
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    // Into a folder the run creates: sent as soon as the folder is there.
    const fs::path nova = d.path() / ("new " + std::to_string(signal));
    const fs::path out = nova / "maps";
    bool poslano = false;
    Beh b = spust({"--out", out.string(), zdroj}, {}, 120, [&](pid_t pid) {
      if (!poslano && fs::exists(out)) poslano = ::kill(pid, signal) == 0;
    });
    ASSERT_TRUE(poslano) << "the run ended before the folder was seen: " << b.err;
    EXPECT_EQ(b.kod, 128 + signal) << b.err;
    EXPECT_FALSE(fs::exists(nova)) << "the folders the run made are still there";

    // Into the user's folder with --force: sent once a map has been written beside the others.
    const fs::path moje = d.path() / ("mine " + std::to_string(signal));
    jako_po_spoustec(moje, d.path() / "samples");
    for (const TUroven& u : kUrovne) {
      fs::remove(moje / u.soubor);
      std::ofstream(moje / u.soubor) << "my own map " << u.cislo;
    }
    const auto pred = snimek(moje);
    poslano = false;
    b = spust({"--force", "--out", moje.string(), zdroj}, {}, 120, [&](pid_t pid) {
      if (!poslano && !docasny_v(moje).empty()) poslano = ::kill(pid, signal) == 0;
    });
    ASSERT_TRUE(poslano) << "no temporary map was seen: " << b.err;
    EXPECT_EQ(b.kod, 128 + signal) << b.err;
    EXPECT_EQ(snimek(moje), pred) << "the folder changed: " << docasny_v(moje);
  }
}

// Temporary files of runs that are no longer alive are taken away by the next run; those of a
// run still going are left to it.
TEST(Import, LitterOfDeadRunsIsRemoved) {
  TempDir d;
  const std::string zdroj = prosty_zdroj(d.path());
  const fs::path out = d.path() / "out";
  fs::create_directories(out);
  // A process number that is free now: a child that has ended and been waited for.
  const pid_t mrtvy = fork();
  if (mrtvy == 0) _exit(0);
  ASSERT_GT(mrtvy, 0);
  waitpid(mrtvy, nullptr, 0);
  const fs::path zbytek = out / (".pardubice_3.bmp." + std::to_string(mrtvy) + ".Ab12Cd");
  const fs::path zivy = out / (".pardubice_2.bmp." + std::to_string(getpid()) + ".Ef34Gh");
  const fs::path cizi = out / ".pardubice_1.bmp.notes";
  const fs::path zkouska = out / (".vysilmapa-import." + std::to_string(mrtvy) + ".probe");
  for (const fs::path& p : {zbytek, zivy, cizi, zkouska}) std::ofstream(p) << "x";
  const Beh b = spust({"--levels", "1", "--out", out.string(), zdroj});
  ASSERT_EQ(b.kod, 0) << b.err;
  EXPECT_FALSE(fs::exists(zbytek));
  EXPECT_FALSE(fs::exists(zkouska));
  EXPECT_TRUE(fs::exists(zivy));
  EXPECT_TRUE(fs::exists(cizi));
}

// Holds an advisory lock on a file, as a run holds its folder's lock file.
struct DrzenyZamek {
  int fd = -1;
  explicit DrzenyZamek(const fs::path& p) {
    fd = ::open(p.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    EXPECT_GE(fd, 0) << p;
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << p;
  }
  ~DrzenyZamek() { ::close(fd); }
};

// A second run into a folder that a run is writing into fails at once and touches nothing; the
// first one is not disturbed. The lock goes with its holder, however it ends.
TEST(Import, OneRunAtATimeInAFolder) {
  TempDir d;
  const std::string zdroj = prosty_zdroj(d.path());
  const auto jen_druhy = [](const Beh& b) {
    EXPECT_EQ(b.kod, 1) << b.err;
    EXPECT_EQ(pocet_radku(b.err), 1) << b.err;
    EXPECT_NE(b.err.find("another import is writing into this folder"), std::string::npos)
        << b.err;
    EXPECT_EQ(b.out, "");
  };
  {
    SCOPED_TRACE("the lock held by the test");
    const fs::path out = d.path() / "held";
    jako_po_spoustec(out, d.path() / "samples held");
    // Litter of a dead run, which only the holder of the lock may take away.
    std::ofstream(out / ".pardubice_1.bmp.999999999.Ab12Cd") << "x";
    const DrzenyZamek z(out / ".vysilmapa-import.lock");
    const auto pred = snimek(out);
    jen_druhy(spust({"--out", out.string(), zdroj}));
    EXPECT_TRUE(snimek(out) == pred) << "the folder changed";
  }
  {
    SCOPED_TRACE("two runs at once");
    const fs::path out = d.path() / "two";
    jako_po_spoustec(out, d.path() / "samples two");
    bool druhy = false;
    // The first one stopped while it writes, so that it surely still holds the folder.
    const Beh prvni = spust({"--out", out.string(), zdroj}, {}, 120, [&](pid_t pid) {
      if (druhy || docasny_v(out).empty()) return;
      druhy = true;
      ::kill(pid, SIGSTOP);
      jen_druhy(spust({"--levels", "1", "--out", out.string(), zdroj}));
      ::kill(pid, SIGCONT);
    });
    ASSERT_TRUE(druhy) << "no temporary map of the first run was seen: " << prvni.err;
    ASSERT_EQ(prvni.kod, 0) << prvni.err;
    for (const TUroven& u : kUrovne) EXPECT_EQ(nacti_mapu(out / u.soubor).width, u.sirka);
    for (const auto& e : fs::directory_iterator(out)) {
      EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
    }
  }
  {
    SCOPED_TRACE("after a run that was killed");
    const fs::path out = d.path() / "killed";
    fs::create_directories(out);
    bool zabit = false;
    const Beh b = spust({"--out", out.string(), zdroj}, {}, 120, [&](pid_t pid) {
      if (!zabit && !docasny_v(out).empty()) zabit = ::kill(pid, SIGKILL) == 0;
    });
    ASSERT_TRUE(zabit) << b.err;
    EXPECT_TRUE(fs::exists(out / ".vysilmapa-import.lock")) << "a killed run cannot tidy up";
    const Beh dalsi = spust({"--levels", "1", "--out", out.string(), zdroj});
    ASSERT_EQ(dalsi.kod, 0) << dalsi.err;
    EXPECT_FALSE(fs::exists(out / ".vysilmapa-import.lock"));
    EXPECT_TRUE(docasny_v(out).empty()) << "the killed run's temporary map is still there";
  }
}

// What the user puts in a map's place while a run works is judged again just before the renames,
// as it would have been before the work: their own map is neither lost nor replaced unasked.
TEST(Import, TargetsAreCheckedAgainBeforeTheRenames) {
  TempDir d;
  const std::string zdroj = prosty_zdroj(d.path());
  struct Pripad {
    const char* nazev;
    std::vector<std::string> volby;
    int kod;
  };
  for (const Pripad& p : std::vector<Pripad>{{"without --force", {}, 1},
                                             {"with --force", {"--force"}, 0}}) {
    SCOPED_TRACE(p.nazev);
    const fs::path out = d.path() / p.nazev;
    jako_po_spoustec(out, d.path() / (std::string("samples ") + p.nazev));
    const fs::path treti = out / kUrovne[2].soubor;
    bool vymeneno = false;
    std::vector<std::string> a = p.volby;
    a.insert(a.end(), {"--out", out.string(), zdroj});
    // Stopped while it warps, so that the change surely comes before its last check.
    const Beh b = spust(a, {}, 120, [&](pid_t pid) {
      if (vymeneno || docasny_v(out).empty()) return;
      ::kill(pid, SIGSTOP);
      fs::remove(treti);
      std::ofstream(treti) << "drawn meanwhile";
      vymeneno = true;
      ::kill(pid, SIGCONT);
    });
    ASSERT_TRUE(vymeneno) << b.err;
    ASSERT_EQ(b.kod, p.kod) << b.err;
    if (p.kod != 0) {
      EXPECT_NE(b.err.find("a map of your own is already there"), std::string::npos) << b.err;
      EXPECT_EQ(precti(treti), "drawn meanwhile");
      EXPECT_TRUE(fs::is_symlink(out / kUrovne[0].soubor)) << "no map was put in place";
    } else {
      EXPECT_EQ(precti(out.string() + "/" + kUrovne[2].soubor + ".bak"), "drawn meanwhile");
      EXPECT_EQ(nacti_mapu(treti).width, kUrovne[2].sirka);
    }
    for (const auto& e : fs::directory_iterator(out)) {
      EXPECT_NE(e.path().filename().string()[0], '.') << "left behind: " << e.path();
    }
  }
}

TEST(Import, DefaultFolderIsTheLaunchersAndIsMadeOnlyOnSuccess) {
  TempDir d;
  const std::string zdroj = prosty_zdroj(d.path());
  const fs::path data = d.path() / "data home";
  Beh b = spust({"--levels", "9", zdroj}, {"XDG_DATA_HOME=" + data.string()});
  EXPECT_EQ(b.kod, 1);
  b = spust({"--srs", "EPSG:999999", zdroj}, {"XDG_DATA_HOME=" + data.string()});
  EXPECT_EQ(b.kod, 1);
  EXPECT_FALSE(fs::exists(data)) << "a failed import made the folder";
  b = spust({"--levels", "2", zdroj}, {"XDG_DATA_HOME=" + data.string()});
  ASSERT_EQ(b.kod, 0) << b.err;
  EXPECT_EQ(nacti_mapu(data / "vysilmapa" / kUrovne[1].soubor).height, kUrovne[1].vyska);
  // Without XDG_DATA_HOME: under the home folder.
  const fs::path home = d.path() / "home";
  fs::create_directories(home);
  b = spust({"--levels", "1", zdroj}, {"XDG_DATA_HOME=", "HOME=" + home.string()});
  ASSERT_EQ(b.kod, 0) << b.err;
  EXPECT_TRUE(fs::exists(home / ".local/share/vysilmapa" / kUrovne[0].soubor));
}

// The options that change how the maps are made, each on level 1 only.
TEST(Import, ResamplingAndBallparkOptions) {
  TempDir d;
  const std::string zdroj = prosty_zdroj(d.path());
  struct Pripad {
    std::vector<std::string> volby;
    std::string operace;  // part of the operation line
  };
  const std::string krovak_bez_posunu = "+proj=krovak +ellps=bessel +units=m";
  const std::vector<Pripad> pripady = {
      {{"--resampling", "bilinear"}, "S-JTSK to WGS 84"},
      {{"--resampling", "lanczos"}, "S-JTSK to WGS 84"},
      {{"--resampling=near"}, "S-JTSK to WGS 84"},
      {{"--srs", krovak_bez_posunu, "--allow-ballpark"}, "Ballpark"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.volby[0] + " " + (p.volby.size() > 1 ? p.volby[1] : ""));
    std::vector<std::string> a = p.volby;
    a.insert(a.end(), {"--levels", "1", "--out", (d.path() / "out").string(), "--force", zdroj});
    const Beh b = spust(a);
    ASSERT_EQ(b.kod, 0) << b.err;
    EXPECT_NE(b.out.find(p.operace), std::string::npos) << b.out;
    const TPixmap m = nacti_mapu(d.path() / "out" / kUrovne[0].soubor);
    EXPECT_EQ(m.width, kUrovne[0].sirka);
    EXPECT_EQ(kanal(m.pixels[m.pixels.size() / 2], 1), 60);
  }
}

// ---- Messages ----------------------------------------------------------------------------------

// A picture of `typ` values in `pasem` bands over the whole area, georeferenced as prosty_zdroj's:
// 1 % of its pixels 0, 4 % 1000, 90 % rising from 1000 towards 3000, 4 % 3000 and 1 % 60000, in
// rows from the middle one down and on from the top; each band after the first 100 above the one
// before (0 staying 0), all times `nasobek`; with `nodata`, 0 is nodata. So its 2-98 % range is
// 1000 to 3000 (times nasobek) however a percentile is taken, its full range 0 to 60000, and its
// 0s lie across level 1's rectangle.
std::string hluboky_zdroj(const fs::path& slozka, const std::string& jmeno, GDALDataType typ,
                          int pasem, double nasobek, bool nodata) {
  const std::string vzor = prosty_zdroj(slozka);
  GDALDatasetH v = GDALOpen(vzor.c_str(), GA_ReadOnly);
  EXPECT_NE(v, nullptr);
  const int w = GDALGetRasterXSize(v), h = GDALGetRasterYSize(v);
  double gt[6];
  GDALGetGeoTransform(v, gt);
  const std::string cesta = (slozka / jmeno).string();
  GDALDatasetH d =
      GDALCreate(GDALGetDriverByName("GTiff"), cesta.c_str(), w, h, pasem, typ, nullptr);
  GDALSetGeoTransform(d, gt);
  GDALSetSpatialRef(d, GDALGetSpatialRef(v));
  const size_t n = static_cast<size_t>(w) * h;
  for (int b = 0; b < pasem; ++b) {
    std::vector<double> hodnoty(n);
    for (size_t i = 0; i < n; ++i) {
      const double f = static_cast<double>((i + n / 2) % n) / n;
      const double x = f < 0.01   ? 0
                       : f < 0.05 ? 1000
                       : f < 0.95 ? std::floor(1000 + 2000 * (f - 0.05) / 0.90)
                       : f < 0.99 ? 3000
                                  : 60000;
      hodnoty[i] = (x == 0 ? 0 : x + 100 * b) * nasobek;
    }
    GDALRasterBandH p = GDALGetRasterBand(d, b + 1);
    if (nodata) GDALSetRasterNoDataValue(p, 0);
    EXPECT_EQ(GDALRasterIO(p, GF_Write, 0, 0, w, h, hodnoty.data(), w, h, GDT_Float64, 0, 0),
              CE_None);
  }
  GDALClose(d);
  GDALClose(v);
  return cesta;
}

// Each failure or warning says what to do about it: where the picture lies and which levels it
// meets, how its values were made 8-bit, what PROJ calls its CRS; GDAL's own words only as a
// second line with --verbose.
TEST(Import, MessagesAPlannerCanActOn) {
  TempDir d;
  Zdroj praha{"EPSG:4326"};
  praha.zapad = 14.30, praha.vychod = 14.55, praha.jih = 49.98, praha.sever = 50.12;
  praha.znacky = false;
  // South of levels 2 and 3 (which share one rectangle), inside level 1's.
  Zdroj jizni = praha;
  jizni.zapad = 15.60, jizni.vychod = 15.98, jizni.jih = 49.96, jizni.sever = 49.995;
  // East of level 1, inside levels 2 and 3.
  Zdroj vychodni = praha;
  vychodni.zapad = 15.88, vychodni.vychod = 15.95, vychodni.jih = 50.01, vychodni.sever = 50.06;
  const std::string z_prahy = vyrob(d.path(), "praha.tif", praha);
  const std::string z_jihu = vyrob(d.path(), "south.tif", jizni);
  const std::string z_vychodu = vyrob(d.path(), "east.tif", vychodni);
  const std::string cely = prosty_zdroj(d.path());
  const std::string bajty = precti(cely);
  const std::string useknuty = d.Write("truncated.tif", bajty.substr(0, bajty.size() / 2));
  const std::string barvy16 = hluboky_zdroj(d.path(), "rgb16.tif", GDT_UInt16, 3, 1, false);

  struct Pripad {
    const char* nazev;
    std::vector<std::string> argumenty;
    int kod;
    int radku;                       // on stderr
    std::vector<std::string> rika;   // each of these, in this order
    std::vector<std::string> nerika;
  };
  const std::vector<Pripad> pripady = {
      {"a picture of Prague",
       {z_prahy},
       1,
       1,
       {"does not cover level 1's rectangle (15.6815 to 15.8766 E, 49.9834 to 50.0836 N)",
        "the picture lies at 14.3000 to 14.5500 E, 49.9800 to 50.1200 N",
        "away from all three levels", "--srs"},
       {}},
      {"levels 2 and 3 only",
       {z_vychodu},
       1,
       1,
       {"does not cover level 1's", "lies at 15.8800 to 15.9500 E, 50.0100 to 50.0600 N",
        "it meets levels 2 and 3: make those alone with --levels 2,3"},
       {}},
      {"level 1 only",
       {z_jihu},
       1,
       1,
       {"does not cover level 2's", "it meets level 1: make that alone with --levels 1"},
       {}},
      {"level 1 only, level 3 asked for",
       {"--levels", "3", z_jihu},
       1,
       1,
       {"does not cover level 3's", "with --levels 1"},
       {}},
      {"a damaged file",
       {useknuty},
       1,
       1,
       {"truncated.tif: cannot be read", "(--verbose shows why)"},
       {"TIFF", "GDAL"}},
      {"a damaged file, --verbose",
       {"--verbose", useknuty},
       1,
       2,
       {"truncated.tif: cannot be read", "\nvysilmapa-import: GDAL: "},
       {"--verbose shows why"}},
      {"a CRS from a PROJ string",
       {"--srs", "+proj=krovak +ellps=bessel +units=m", cely},
       1,
       1,
       {"no datum shift from Krovak (North Orientated) on the Bessel 1841 ellipsoid to WGS 84"},
       {"unknown"}},
      {"16-bit colours",
       {"--levels", "1", barvy16},
       0,
       1,
       {"vysilmapa-import: warning: ", "rgb16.tif holds UInt16 values, not 8-bit colours",
        "from its 2-98 % range, red 1000 to 3000, green 1100 to 3100, blue 1200 to 3200",
        "--stretch"},
       {}},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    std::vector<std::string> a = p.argumenty;
    a.insert(a.begin(), {"--out", (d.path() / "out").string()});
    const Beh b = spust(a);
    EXPECT_EQ(b.kod, p.kod) << b.err;
    EXPECT_EQ(pocet_radku(b.err), p.radku) << b.err;
    size_t od = 0;
    for (const std::string& s : p.rika) {
      const size_t i = b.err.find(s, od);
      EXPECT_NE(i, std::string::npos) << "'" << s << "' not in (what follows of) " << b.err;
      if (i != std::string::npos) od = i + s.size();
    }
    for (const std::string& s : p.nerika) EXPECT_EQ(b.err.find(s), std::string::npos) << b.err;
  }
}

// A 16-bit or floating-point picture becomes what gdal_translate makes of it with -scale (or -ot
// Byte alone for none), each band from its own range: the maps made of both are the same.
TEST(Import, DeepValuesAreStretchedAsGdalTranslateScalesThem) {
  if (std::system("gdal_translate --version >/dev/null 2>&1") != 0) {
    SKIP_UNLESS_CI("gdal_translate (gdal-bin) is not installed");
  }
  TempDir d;
  struct Pripad {
    const char* nazev;
    GDALDataType typ;
    int pasem;
    double nasobek;
    bool nodata;
    std::vector<std::string> volby;  // the importer's
    std::string scale;               // gdal_translate's
  };
  const std::vector<Pripad> pripady = {
      {"UInt16 colour, 2-98 %", GDT_UInt16, 3, 1, false, {},
       "-scale_1 1000 3000 0 255 -scale_2 1100 3100 0 255 -scale_3 1200 3200 0 255"},
      {"UInt16 colour, least to greatest", GDT_UInt16, 3, 1, false, {"--stretch", "minmax"},
       "-scale_1 0 60000 0 255 -scale_2 0 60100 0 255 -scale_3 0 60200 0 255"},
      {"Float32 grey, least to greatest", GDT_Float32, 1, 0.25, false, {"--stretch=minmax"},
       "-scale 0 15000 0 255"},
      {"Int16 grey as it is", GDT_Int16, 1, 0.1, false, {"--stretch", "none"}, ""},
      {"UInt16 grey with nodata, 2-98 %", GDT_UInt16, 1, 1, true, {},
       "-scale 1000 3000 0 255 -b 1 -b mask -co ALPHA=YES -a_nodata none"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nazev);
    const fs::path slozka = d.path() / p.nazev;
    fs::create_directories(slozka);
    const std::string zdroj =
        hluboky_zdroj(slozka, "deep.tif", p.typ, p.pasem, p.nasobek, p.nodata);
    const std::string osm = (slozka / "8bit.tif").string();
    const std::string prikaz = "gdal_translate -q -ot Byte " + p.scale + " '" + zdroj + "' '" +
                               osm + "' 2>&1";
    ASSERT_EQ(std::system(prikaz.c_str()), 0) << prikaz;
    std::vector<std::string> a = p.volby;
    a.insert(a.end(), {"--levels", "1", "--out", (slozka / "from deep").string(), zdroj});
    const Beh hluboky = spust(a);
    ASSERT_EQ(hluboky.kod, 0) << hluboky.err;
    EXPECT_NE(hluboky.err.find("values, not 8-bit colours"), std::string::npos) << hluboky.err;
    // Nodata is left out of the maps, from the one as from the other.
    EXPECT_EQ(hluboky.err.find("covers only") != std::string::npos, p.nodata) << hluboky.err;
    const Beh osmibitovy = spust({"--levels", "1", "--out", (slozka / "from 8bit").string(), osm});
    ASSERT_EQ(osmibitovy.kod, 0) << osmibitovy.err;
    EXPECT_EQ(osmibitovy.err.find("values, not 8-bit"), std::string::npos) << osmibitovy.err;
    const std::string mapa = precti(slozka / "from deep" / kUrovne[0].soubor);
    EXPECT_EQ(mapa.size(), precti(slozka / "from 8bit" / kUrovne[0].soubor).size());
    EXPECT_TRUE(mapa == precti(slozka / "from 8bit" / kUrovne[0].soubor)) << "the maps differ";
    // Not a flat picture: the stretch spread it.
    const TPixmap m = nacti_mapu(slozka / "from deep" / kUrovne[0].soubor);
    EXPECT_NE(kanal(m.pixels[m.width / 2], 0), kanal(m.pixels[m.pixels.size() - m.width / 2], 0));
  }
}

// The progress bar, drawn on a terminal, says which level it is and of how many.
TEST(Import, ProgressSaysWhichLevelOfHowMany) {
  TempDir d;
  const std::string zdroj = prosty_zdroj(d.path());
  struct Pripad {
    std::vector<std::string> volby;
    std::vector<std::string> rika;
  };
  for (const Pripad& p : std::vector<Pripad>{
           {{}, {"level 1 of 3 [", "level 2 of 3 [", "level 3 of 3 [", "] 100 %"}},
           {{"--levels", "1,3"}, {"level 1 (map 1 of 2) [", "level 3 (map 2 of 2) ["}}}) {
    SCOPED_TRACE(p.volby.empty() ? "all levels" : p.volby[1]);
    const int hlavni = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(hlavni, 0);
    ASSERT_EQ(::grantpt(hlavni), 0);
    ASSERT_EQ(::unlockpt(hlavni), 0);
    const int terminal = ::open(::ptsname(hlavni), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    ::fcntl(hlavni, F_SETFL, O_NONBLOCK);
    std::string obrazovka;
    // Read as it comes: a terminal holds only a few kilobytes.
    const auto cti = [&] {
      char buf[4096];
      for (ssize_t n; (n = ::read(hlavni, buf, sizeof buf)) > 0;) obrazovka.append(buf, n);
    };
    std::vector<std::string> a = p.volby;
    a.insert(a.end(), {"--force", "--out", (d.path() / "out").string(), zdroj});
    const Beh b = spust(a, {}, 120, [&](pid_t) { cti(); }, terminal);
    ::close(terminal);
    cti();
    ::close(hlavni);
    ASSERT_EQ(b.kod, 0) << obrazovka;
    size_t od = 0;
    for (const std::string& s : p.rika) {
      const size_t i = obrazovka.find(s, od);
      EXPECT_NE(i, std::string::npos) << "'" << s << "' not in (what follows of) " << obrazovka;
      if (i != std::string::npos) od = i;
    }
  }
}

TEST(Import, HelpAndVersion) {
  Beh b = spust({"--help"});
  EXPECT_EQ(b.kod, 0);
  EXPECT_EQ(b.out.rfind("Usage: vysilmapa-import", 0), 0u) << b.out;
  EXPECT_NE(b.out.find("--srs"), std::string::npos);
  EXPECT_NE(b.out.find("all or nothing"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("Exit status: 0"), std::string::npos) << b.out;
  EXPECT_NE(b.out.find("130 for Ctrl-C"), std::string::npos) << b.out;
  EXPECT_EQ(b.err, "");
  b = spust({"--version"});
  EXPECT_EQ(b.kod, 0);
  EXPECT_EQ(b.out.rfind("vysilmapa-import ", 0), 0u) << b.out;
  EXPECT_NE(b.out.find("GDAL"), std::string::npos) << b.out;
  b = spust({});
  EXPECT_EQ(b.kod, 1);
  EXPECT_EQ(pocet_radku(b.err), 1) << b.err;
}

// ---- GeoTIFFs from elsewhere --------------------------------------------------------------------

// Debian's R packages terra and stars ship small GeoTIFFs made by other hands and tools: fetched
// once with apt-get download (R is not installed) and kept in the build tree.
struct CiziSoubor {
  const char* balik;
  const char* cesta;  // inside the package
};
const std::vector<CiziSoubor> kCizi = {
    {"terra", "usr/lib/R/site-library/terra/ex/elev.tif"},
    {"terra", "usr/lib/R/site-library/terra/ex/logo.tif"},
    {"terra", "usr/lib/R/site-library/terra/ex/meuse.tif"},
    {"stars", "usr/lib/R/site-library/stars/tif/L7_ETMs.tif"},
    {"stars", "usr/lib/R/site-library/stars/tif/geomatrix.tif"},
    {"stars", "usr/lib/R/site-library/stars/tif/lc.tif"},
    {"stars", "usr/lib/R/site-library/stars/tif/na.tif"},
    {"stars", "usr/lib/R/site-library/stars/tif/olinda_dem_utm25s.tif"},
};

// Fills the cache when something is missing; returns why it could not, or "".
std::string stahni_cizi(const fs::path& cache) {
  bool vse = true;
  for (const CiziSoubor& c : kCizi) vse = vse && fs::exists(cache / fs::path(c.cesta).filename());
  if (vse) return "";
  TempDir d;
  // Fixed package names and a folder from mkdtemp: nothing from outside reaches the command.
  const std::string slozka = d.path().string();
  const std::string prikaz =
      "cd '" + slozka +
      "' && apt-get download r-cran-terra r-cran-stars >download.log 2>&1 && "
      "for f in *.deb; do dpkg-deb -x \"$f\" x || exit 1; done";
  if (std::system(prikaz.c_str()) != 0) {
    return "cannot fetch r-cran-terra and r-cran-stars with apt-get download: " +
           precti(d.path() / "download.log");
  }
  fs::create_directories(cache);
  for (const CiziSoubor& c : kCizi) {
    std::error_code ec;
    fs::copy_file(d.path() / "x" / c.cesta, cache / fs::path(c.cesta).filename(),
                  fs::copy_options::overwrite_existing, ec);
    if (ec) return std::string("the package has no ") + c.cesta;
  }
  return "";
}

TEST(Import, RealGeoTiffsFromElsewhereEndInOneClearLine) {
  const fs::path cache = VYSILMAPA_IMPORT_CACHE;
  const std::string proc = stahni_cizi(cache);
  if (!proc.empty()) SKIP_UNLESS_CI(proc);
  TempDir d;
  const fs::path out = d.path() / "out";
  jako_po_spoustec(out, d.path() / "samples");
  const auto pred = snimek(out);
  for (const CiziSoubor& c : kCizi) {
    const std::string soubor = (cache / fs::path(c.cesta).filename()).string();
    for (const std::vector<std::string>& volby : std::vector<std::vector<std::string>>{
             {}, {"--srs", "EPSG:5514"}, {"--resampling", "near"}}) {
      SCOPED_TRACE(soubor + (volby.empty() ? "" : " " + volby[0] + " " + volby[1]));
      std::vector<std::string> a = volby;
      a.insert(a.end(), {"--out", out.string(), soubor});
      const Beh b = spust(a);
      EXPECT_EQ(b.kod, 1) << b.err;
      EXPECT_EQ(pocet_radku(b.err), 1) << b.err;
      EXPECT_EQ(b.err.rfind("vysilmapa-import: " + soubor, 0), 0u) << b.err;
      EXPECT_EQ(b.out.find("ERROR"), std::string::npos) << b.out;
      EXPECT_EQ(snimek(out), pred);
    }
  }
}

// ---- The user's language --------------------------------------------------------------------

// Under Czech settings the messages come from the build's catalogue, which the importer finds
// beside it in the build tree as it finds the installed one; under C they are English as always.
const std::vector<std::string> kCesky = {"LC_ALL=", "LC_MESSAGES=", "LANG=cs_CZ.UTF-8"};
const std::vector<std::string> kAnglicky = {"LC_ALL=", "LC_MESSAGES=", "LANG=C"};

TEST(Import, ErrorsInTheSettingsLanguage) {
  TempDir d;
  const std::string text = d.Write("notes.tif", "This is not a picture.\n");
  const std::string slozka = d.path().string();
  struct Pripad {
    std::vector<std::string> argumenty;
    std::string anglicky, cesky;  // the whole line after "vysilmapa-import: "
  };
  const std::vector<Pripad> pripady = {
      {{}, "no SOURCE given (see --help)", "není zadán SOURCE (viz --help)"},
      {{"--levels", "0", text},
       "--levels '0': list levels from 1, 2 and 3, separated by commas",
       "--levels '0': uveďte úrovně z 1, 2 a 3 oddělené čárkami"},
      {{"--force=yes", text},
       "--force takes no value: give --force alone (see --help)",
       "--force nebere žádnou hodnotu: zadejte samotné --force (viz --help)"},
      {{slozka}, slozka + ": is a folder, not a picture", slozka + ": je složka, ne obrázek"},
      {{text},
       text + ": not a picture the importer can read (GeoTIFF, JPEG 2000, PNG, JPEG, WebP, BMP, "
              "GIF or Erdas Imagine) (--verbose shows why)",
       text + ": není obrázek, který importér umí přečíst (GeoTIFF, JPEG 2000, PNG, JPEG, WebP, "
              "BMP, GIF nebo Erdas Imagine) (důvod ukáže --verbose)"},
  };
  for (const Pripad& p : pripady) {
    for (const bool cesky : {false, true}) {
      SCOPED_TRACE((cesky ? "cs: " : "C: ") + p.anglicky);
      const Beh b = spust(p.argumenty, cesky ? kCesky : kAnglicky);
      EXPECT_EQ(b.kod, 1);
      EXPECT_EQ(b.err, "vysilmapa-import: " + (cesky ? p.cesky : p.anglicky) + "\n");
    }
  }
  // The help stays English: it is long, and so is the manual page.
  EXPECT_EQ(spust({"--help"}, kCesky).out.rfind("Usage: vysilmapa-import", 0), 0u);
}

// The system's reason within a message follows the settings as the catalogue's texts do.
TEST(Import, SystemReasonsInTheSettingsLanguage) {
  const CzechLocale czech;
  if (!czech.ok()) SKIP_UNLESS_CI("no Czech locale can be had on this machine (package locales)");
  TempDir d;
  const std::string chybi = (d.path() / "missing.tif").string();
  std::vector<std::string> prostredi = kCesky;
  if (!czech.locpath().empty()) prostredi.push_back("LOCPATH=" + czech.locpath());
  const Beh b = spust({chybi}, prostredi);
  EXPECT_EQ(b.kod, 1);
  if (b.err.find("No such file") != std::string::npos) {
    SKIP_UNLESS_CI("the C library's Czech messages are missing (package libc-l10n)");
  }
  EXPECT_EQ(b.err, "vysilmapa-import: " + chybi + ": Adresář nebo soubor neexistuje\n");
  // Under C, and where the settings' characters are not UTF-8, the reason stays English.
  for (const std::string lang : {"LANG=C", "LANG=cs_CZ.ISO-8859-2"}) {
    SCOPED_TRACE(lang);
    std::vector<std::string> jine = {"LC_ALL=", "LC_MESSAGES=", lang};
    if (!czech.locpath().empty()) jine.push_back("LOCPATH=" + czech.locpath());
    EXPECT_NE(spust({chybi}, jine).err.find(": No such file or directory\n"), std::string::npos);
  }
}

// A run's report: the operation, each map, and the warning for a level covered only halfway.
TEST(Import, ReportInTheSettingsLanguage) {
  TempDir d;
  const TObdelnik r = rohy(mrizka_urovne(kUrovne[0]));
  Zdroj z{"EPSG:4326"};
  z.vychod = (r.zapad + r.vychod) / 2.0;
  z.znacky = false;
  const std::string zdroj = vyrob(d.path(), "pul.tif", z);
  const std::string rozmer =
      std::to_string(kUrovne[0].sirka) + " x " + std::to_string(kUrovne[0].vyska);
  struct Pripad {
    const std::vector<std::string>* prostredi;
    std::vector<std::string> out, err;  // what the lines say, in this order
  };
  const std::vector<Pripad> pripady = {
      {&kAnglicky,
       {"Coordinate operation: ", ": level 1, " + rozmer + " pixels, ",
        " m per pixel, source covers "},
       {"vysilmapa-import: warning: " + zdroj + " covers only ",
        " % of level 1; the rest is grey\n"}},
      {&kCesky,
       {"Transformace souřadnic: ", ": úroveň 1, " + rozmer + " pixelů, ",
        " m na pixel, zdroj pokrývá "},
       {"vysilmapa-import: varování: " + zdroj + " pokrývá jen ",
        " % úrovně 1; zbytek je šedý\n"}},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.prostredi->back());
    const Beh b = spust({"--quiet", "--force", "--levels", "1", "--out",
                         (d.path() / "out").string(), zdroj},
                        *p.prostredi);
    ASSERT_EQ(b.kod, 0) << b.err;
    for (const auto& [text, ocekavane] : {std::pair{&b.out, &p.out}, std::pair{&b.err, &p.err}}) {
      size_t od = 0;
      for (const std::string& s : *ocekavane) {
        const size_t i = text->find(s, od);
        EXPECT_NE(i, std::string::npos) << "'" << s << "' not in (what follows of) " << *text;
        if (i != std::string::npos) od = i + s.size();
      }
    }
  }
}

}  // namespace
