// The sample maps: nothing on them can be taken for a transmitter's mark, which the program
// draws as a small red dot; and every place sits where the window's readout puts its coordinates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "geo/mrizka.h"
#include "geo/urovne.h"
#include "platform/graphics/bitmap.h"
#include "tests/support/temp_dir.h"

namespace {

// Red as a mark reads: a strong red with little green and blue.
bool cervena(TColor c) {
  const int r = static_cast<int>(c & 0xFF), g = static_cast<int>((c >> 8) & 0xFF),
            b = static_cast<int>((c >> 16) & 0xFF);
  return r >= 0x90 && g * 2 < r && b * 2 < r;
}

const std::string kMista = VYSILMAPA_SOURCE_DIR "/tools/mapgen/places.csv";

// Draws the three sample maps into the folder.
void nakresli(const TempDir& dir) {
  const std::string command = std::string("QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 '") +
                              MAPGEN_EXE + "' '" + dir.path().string() + "' '" + kMista +
                              "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
}

TEST(Mapgen, NoPixelOfTheSampleMapsIsRed) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(nakresli(dir));
  for (const TUroven& u : kUrovne) {
    SCOPED_TRACE(u.soubor);
    TBitmap mapa;
    mapa.LoadFromFile(dir.File(u.soubor));
    ASSERT_GT(mapa.Width(), 0);
    int64_t cervenych = 0;
    for (int32_t y = 0; y < mapa.Height(); ++y) {
      for (int32_t x = 0; x < mapa.Width(); ++x) cervenych += cervena(mapa.Pixel(x, y)) ? 1 : 0;
    }
    EXPECT_EQ(cervenych, 0);
  }
}

struct Misto {
  std::string nazev;
  double sirka, delka;  // degrees north and east
};

std::vector<Misto> mista() {
  std::ifstream in(kMista);
  std::vector<Misto> m;
  std::string radek;
  bool hlavicka = true;
  while (std::getline(in, radek)) {
    if (radek.empty() || radek[0] == '#') continue;
    if (hlavicka) {
      hlavicka = false;
      continue;
    }
    std::istringstream r(radek);
    Misto x;
    std::string sirka, delka;
    std::getline(r, x.nazev, ',');
    std::getline(r, sirka, ',');
    std::getline(r, delka, ',');
    x.sirka = std::stod(sirka);
    x.delka = std::stod(delka);
    m.push_back(x);
  }
  return m;
}

// A place's mark is a dark slate square in a white frame. Its centre: the centroid of how much
// of each pixel the square's colour covers (a pixel is the square's colour blended with the white
// frame only), over the square's full pixels and one pixel around them.
bool stred_znacky(const TBitmap& mapa, double sx, double sy, double& x, double& y) {
  constexpr int kR = 0x2E, kG = 0x3A, kB = 0x4F;
  const int okno = 12;
  const int cx = static_cast<int>(std::lround(sx)), cy = static_cast<int>(std::lround(sy));
  int x0 = cx + okno, x1 = cx - okno, y0 = cy + okno, y1 = cy - okno;
  for (int yy = cy - okno; yy <= cy + okno; ++yy) {
    for (int xx = cx - okno; xx <= cx + okno; ++xx) {
      const TColor c = mapa.Pixel(xx, yy);
      if (static_cast<int>(c & 0xFF) == kR && static_cast<int>((c >> 8) & 0xFF) == kG &&
          static_cast<int>((c >> 16) & 0xFF) == kB) {
        x0 = std::min(x0, xx), x1 = std::max(x1, xx), y0 = std::min(y0, yy), y1 = std::max(y1, yy);
      }
    }
  }
  if (x0 > x1) return false;
  double w = 0, wx = 0, wy = 0;
  for (int yy = y0 - 1; yy <= y1 + 1; ++yy) {
    for (int xx = x0 - 1; xx <= x1 + 1; ++xx) {
      const int r = static_cast<int>(mapa.Pixel(xx, yy) & 0xFF);
      const double v = std::clamp((255.0 - r) / (255.0 - kR), 0.0, 1.0);
      w += v, wx += v * xx, wy += v * yy;
    }
  }
  x = wx / w;
  y = wy / w;
  return true;
}

// The sample maps agree with the readout, and so with imported maps, to well inside the half
// pixel: map column c is centred on the longitude the calibration reads there (geo/mrizka.h).
TEST(Mapgen, PlacesSitWhereTheReadoutPutsThem) {
  TempDir dir;
  ASSERT_NO_FATAL_FAILURE(nakresli(dir));
  const std::vector<Misto> m = mista();
  ASSERT_GE(m.size(), 10u);
  for (const TUroven& u : kUrovne) {
    SCOPED_TRACE(u.soubor);
    TBitmap mapa;
    mapa.LoadFromFile(dir.File(u.soubor));
    const TMrizka g = mrizka_urovne(u);
    int zmereno = 0;
    for (const Misto& p : m) {
      const double sx = sloupec(g, p.delka), sy = radek(g, p.sirka);
      if (sx < 20 || sx > u.sirka - 20 || sy < 20 || sy > u.vyska - 20) continue;
      SCOPED_TRACE(p.nazev);
      double x = 0, y = 0;
      ASSERT_TRUE(stred_znacky(mapa, sx, sy, x, y)) << "no mark at " << sx << ", " << sy;
      EXPECT_NEAR(x, sx, 0.2);
      EXPECT_NEAR(y, sy, 0.2);
      ++zmereno;
    }
    EXPECT_GE(zmereno, 5);
  }
}

}  // namespace
