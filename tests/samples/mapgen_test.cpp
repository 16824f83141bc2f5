// The sample maps: nothing on them can be taken for a transmitter's mark, which the program
// draws as a small red dot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

TEST(Mapgen, NoPixelOfTheSampleMapsIsRed) {
  TempDir dir;
  const std::string command = std::string("QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 '") +
                              MAPGEN_EXE + "' '" + dir.path().string() + "' '" +
                              VYSILMAPA_SOURCE_DIR + "/tools/mapgen/places.csv' >/dev/null 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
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

}  // namespace
