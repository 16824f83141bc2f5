// A main window started in a folder of test maps, with scripted dialogs.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/graphics/bitmap.h"
#include "tools/bmpwriter/bmp_writer.h"
#include "platform/rtl/numbers.h"
#include "platform/widgets/application.h"
#include "tests/support/stav_okna.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/station_files.h"
#include "tests/support/temp_dir.h"
#include "ui/Unit1.h"

// Transmitters inside every level's rectangle, one of them with a Czech name.
inline const std::string kA =
    TransmitterLine({"50", "02", "00.000"}, {"15", "46", "00.000"}, "GSM1",
                    "Pardubice \x96 Zelen\xE9 P\xF8" "edm\xECst\xED");
inline const std::string kB =
    TransmitterLine({"50", "03", "00.000"}, {"15", "47", "00.000"}, "LTE2", "Polabiny");
inline const std::string kC =
    TransmitterLine({"50", "01", "30.000"}, {"15", "45", "00.000"}, "UMT3", "Dukla");

// The pattern pixel of the test maps at (x, y), as stored (0xFFRRGGBB). Its blue is never
// below 0x80, so it never reads as a mark's red or a default circle colour.
inline uint32_t MapPixelAt(int32_t x, int32_t y) {
  return 0xFF000000u | ((static_cast<uint32_t>(x) * 7u & 0xFFu) << 16) |
         ((static_cast<uint32_t>(y) * 5u & 0xFFu) << 8) | (static_cast<uint32_t>(x + y) & 0x7Fu) |
         0x80u;
}

// Writes a map picture of the given size: a light background with a pattern that differs from
// pixel to pixel, so copies can be checked.
inline void napis_mapu(const std::string& path, int32_t w, int32_t h) {
  TBitmap b(w, h, clWhite);
  for (int32_t y = 0; y < h; ++y) {
    uint32_t* row = b.scanline(y);
    for (int32_t x = 0; x < w; ++x) row[x] = MapPixelAt(x, y);
  }
  SaveBmp24(b.Pixmap(), path);
}

// The part of the window's picture its viewport shows, copied into `obraz`.
inline void ukazany_obraz(const TForm1& f, TBitmap& obraz) {
  const TBitmap& b = f.Image1.Bitmap();
  const int32_t w = std::min(kSirkaPohledu, b.Width());
  const int32_t h = std::min(kVyskaPohledu, b.Height());
  obraz.SetSize(w, h);
  for (int32_t y = 0; y < h; ++y) std::copy_n(b.scanline(y), w, obraz.scanline(y));
}

class OknoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    Application().SetDialogs(&dialogs);
    puvodni_ = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // The window's journals and locks: the test's own, looked at where a test needs them.
    setenv("XDG_STATE_HOME", dir.File("stav").c_str(), 1);
  }
  void TearDown() override {
    form.reset();
    std::filesystem::current_path(puvodni_);
    Application().SetDialogs(nullptr);
    EXPECT_TRUE(dialogs.unexpected.empty()) << "a box appeared that the test did not expect";
    EXPECT_EQ(dialogs.UnusedAnswers(), "") << "queued answers no box took: a box never came";
  }
  void mapy(int32_t w1, int32_t h1, int32_t w2 = 2000, int32_t h2 = 1500, int32_t w3 = 3126,
            int32_t h3 = 2286) {
    napis_mapu(dir.File(kMapaUrovne1), w1, h1);
    napis_mapu(dir.File(kMapaUrovne2), w2, h2);
    napis_mapu(dir.File(kMapaUrovne3), w3, h3);
  }
  TForm1& start() {
    form = std::make_unique<TForm1>();
    return *form;
  }
  std::vector<std::string> chyby() { return dialogs.TakeErrors(); }

  TempDir dir;
  ScriptedDialogs dialogs;
  std::unique_ptr<TForm1> form;

 private:
  std::filesystem::path puvodni_;
};

