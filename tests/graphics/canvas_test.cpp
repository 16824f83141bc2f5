// Bitmap storage, copies and CopyRect.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/pixel.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/circle_runs.h"
#include "tools/bmpwriter/bmp_writer.h"

namespace {

// Pixel (x, y) of the source gets a colour of its own.
TColor source_colour(int x, int y) { return static_cast<TColor>((x + 1) | ((y + 1) << 8) | 0x440000); }

void paint_source(TBitmap& src) {
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) SetPixel(src, x, y, source_colour(x, y));
}

TEST(Bitmap, StoresColoursAsRgb32Words) {
  TBitmap bmp(3, 2, 0x00112233);
  EXPECT_EQ(bmp.Width(), 3);
  EXPECT_EQ(bmp.Height(), 2);
  EXPECT_EQ(bmp.scanline(1)[2], 0xFF332211u);
  SetPixel(bmp, 0, 0, clRed);
  EXPECT_EQ(bmp.scanline(0)[0], 0xFFFF0000u);
  EXPECT_EQ(bmp.Pixel(0, 0), clRed);
  TBitmap empty;
  EXPECT_EQ(empty.Width(), 0);
  EXPECT_EQ(empty.Height(), 0);
}

TEST(Bitmap, AssignCopiesPixelsAndKeepsCanvasState) {
  TBitmap a(4, 4, clWhite), b(2, 2, clBlack);
  TCanvas* canvas = &a.Canvas();
  a.Canvas().Pen.SetColor(clRed);
  a.Canvas().Brush.SetStyle(bsClear);
  a.Assign(b);
  EXPECT_EQ(a.Width(), 2);
  EXPECT_EQ(&a.Canvas(), canvas);
  EXPECT_EQ(a.Canvas().Pen.Color(), clRed);
  EXPECT_EQ(a.Canvas().Brush.Style(), bsClear);
  SetPixel(b, 0, 0, clRed);
  EXPECT_EQ(a.Pixel(0, 0), clBlack);  // independent copy
}

// The change count: every writable access and every replacement of the pixels raises it, reading
// never does, so a reader can tell whether the picture may have changed since it looked.
TEST(Bitmap, ChangeCountGrowsWithWritesOnlyAndNotWithReads) {
  const std::string soubor = testing::TempDir() + "change_count.bmp";
  {
    TBitmap ulozit(3, 3, clRed);
    SaveBmp24(ulozit.Pixmap(), soubor);
  }
  TBitmap other(8, 8, clBlack);
  struct Krok {
    const char* co;
    bool zmena;
    std::function<void(TBitmap&)> udelej;
  };
  const Krok kroky[] = {
      {"Pixel", false, [](TBitmap& b) { (void)b.Pixel(1, 1); }},
      {"const scanline and bits", false,
       [](TBitmap& b) {
         const TBitmap& c = b;
         (void)c.scanline(2);
         (void)c.bits();
       }},
      {"source of CopyRect", false,
       [&other](TBitmap& b) { other.Canvas().CopyRect({0, 0, 4, 4}, b.Canvas(), {0, 0, 4, 4}); }},
      {"pen and brush", false,
       [](TBitmap& b) {
         b.Canvas().Pen.SetColor(clRed);
         b.Canvas().Brush.SetStyle(bsClear);
       }},
            {"scanline", true, [](TBitmap& b) { (void)b.scanline(0); }},
      {"bits", true, [](TBitmap& b) { (void)b.bits(); }},
      {"Ellipse", true, [](TBitmap& b) { b.Canvas().Ellipse(0, 0, 5, 5); }},
      {"destination of CopyRect", true,
       [&other](TBitmap& b) { b.Canvas().CopyRect({0, 0, 4, 4}, other.Canvas(), {0, 0, 4, 4}); }},
      {"Assign", true, [&other](TBitmap& b) { b.Assign(other); }},
      {"SetSize", true, [](TBitmap& b) { b.SetSize(6, 6); }},
      {"LoadFromFile", true, [&soubor](TBitmap& b) { b.LoadFromFile(soubor); }},
  };
  TBitmap b(6, 6, clWhite);
  for (const auto& k : kroky) {
    SCOPED_TRACE(k.co);
    const uint64_t pred = b.ChangeCount();
    k.udelej(b);
    if (k.zmena) {
      EXPECT_GT(b.ChangeCount(), pred);
    } else {
      EXPECT_EQ(b.ChangeCount(), pred);
    }
  }
  std::filesystem::remove(soubor);
}

struct TCopyCase {
  const char* name;
  TRect dest, source;
};

// Source 10 x 8, destination 6 x 5.
const TCopyCase kCopies[] = {
    {"inside", {0, 0, 6, 5}, {2, 1, 8, 6}},
    {"source_left_top_outside", {0, 0, 6, 5}, {-3, -2, 3, 3}},
    {"source_right_bottom_outside", {0, 0, 6, 5}, {7, 6, 13, 11}},
    {"source_all_outside", {0, 0, 6, 5}, {100, 100, 106, 105}},
    {"dest_clipped", {-2, -1, 4, 4}, {0, 0, 6, 5}},
    {"dest_beyond", {3, 2, 13, 12}, {0, 0, 10, 10}},
    {"huge_coordinates", {0, 0, 6, 5}, {INT32_MAX - 6, INT32_MIN, INT32_MAX, INT32_MIN + 5}},
    {"empty_dest", {4, 4, 4, 9}, {0, 0, 0, 5}},
};

class CopyRects : public testing::TestWithParam<TCopyCase> {};

TEST_P(CopyRects, PlainCopyWithBackgroundOutsideTheSource) {
  const TCopyCase c = GetParam();
  TBitmap src(10, 8);
  paint_source(src);
  TBitmap dst(6, 5, 0x00123456);
  dst.Canvas().CopyRect(c.dest, src.Canvas(), c.source);
  for (int y = 0; y < dst.Height(); ++y)
    for (int x = 0; x < dst.Width(); ++x) {
      TColor want = 0x00123456;
      if (x >= c.dest.Left && x < c.dest.Right && y >= c.dest.Top && y < c.dest.Bottom) {
        const int64_t sx = int64_t{x} - c.dest.Left + c.source.Left;
        const int64_t sy = int64_t{y} - c.dest.Top + c.source.Top;
        want = (sx >= 0 && sx < 10 && sy >= 0 && sy < 8) ? source_colour(sx, sy) : clBtnFace;
      }
      EXPECT_EQ(dst.Pixel(x, y), want) << c.name << " at " << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyRects, testing::ValuesIn(kCopies),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CopyRect, OverlappingCopyWithinOneBitmap) {
  TBitmap bmp(10, 8);
  paint_source(bmp);
  bmp.Canvas().CopyRect({2, 1, 10, 8}, bmp.Canvas(), {0, 0, 8, 7});
  for (int y = 1; y < 8; ++y)
    for (int x = 2; x < 10; ++x) EXPECT_EQ(bmp.Pixel(x, y), source_colour(x - 2, y - 1));
}

}  // namespace

TEST(Canvas, ClipRectBoundsEveryDrawing) {
  // A canvas clipped to the top-left 10 x 8 of a 20 x 16 bitmap: nothing changes outside it.
  TBitmap b(20, 16, clWhite);
  TBitmap source(20, 16, clRed);
  TCanvas& c = b.Canvas();
  c.SetClipRect(TRect{0, 0, 10, 8});
  c.Brush.SetColor(clBlack);
  c.Ellipse(-5, -5, 30, 30);
  c.CopyRect(TRect{5, 0, 20, 16}, source.Canvas(), TRect{0, 0, 15, 16});
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 20; ++x) {
      if (x >= 10 || y >= 8) {
        EXPECT_EQ(b.Pixel(x, y), clWhite) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(b.Pixel(4, 4), clBlack);  // the fill, inside the clip
  EXPECT_EQ(b.Pixel(6, 4), clRed);    // the copy, inside the clip
}

// The runs a caller redraws a circle with are the pixels Ellipse draws for it, no more and no
// fewer, wherever the circle lies against the area: inside, across an edge or a corner, around
// the area, off it.
TEST(CircleOutlineRuns, CoverExactlyThePixelsTheOutlineDraws) {
  struct Pripad {
    int32_t x1, y1, x2, y2;
    TRect area;
  };
  const Pripad pripady[] = {
      {10, 10, 30, 30, {0, 0, 64, 48}},      // inside
      {11, 9, 14, 12, {0, 0, 64, 48}},       // tiny, odd size
      {-20, -15, 40, 45, {0, 0, 64, 48}},    // across the top-left corner
      {40, 5, 100, 65, {3, 2, 60, 40}},      // across the right edge of a smaller area
      {-200, -200, 264, 264, {0, 0, 64, 48}},  // around the whole area: only its arcs inside count
      {30, 30, 10, 10, {0, 0, 64, 48}},      // an inverted box
      {70, 70, 90, 90, {0, 0, 64, 48}},      // off the area
      {20, 20, 20, 20, {0, 0, 64, 48}},      // empty
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(std::to_string(p.x1) + "," + std::to_string(p.y1) + " " + std::to_string(p.x2) +
                 "," + std::to_string(p.y2));
    TBitmap nakreslene(64, 48, clWhite);
    nakreslene.Canvas().SetClipRect(p.area);
    nakreslene.Canvas().Pen.SetColor(clBlack);
    nakreslene.Canvas().Brush.SetStyle(bsClear);
    nakreslene.Canvas().Ellipse(p.x1, p.y1, p.x2, p.y2);
    TBitmap z_behu(64, 48, clWhite);
    bool mimo = false;
    auto beh = [&](int32_t y, int32_t from, int32_t to, bool sloupec) {
      for (int32_t k = from; k <= to; ++k) {
        const int32_t x = sloupec ? y : k, yy = sloupec ? k : y;
        if (yy < p.area.Top || yy >= p.area.Bottom || x < p.area.Left || x >= p.area.Right) {
          mimo = true;
          return;
        }
        SetPixel(z_behu, x, yy, clBlack);
      }
      if (from > to) mimo = true;
    };
    ASSERT_TRUE(CircleOutlineRuns(
        p.x1, p.y1, p.x2, p.y2, p.area,
        [&](int32_t y, int32_t from, int32_t to) { beh(y, from, to, false); },
        [&](int32_t x, int32_t from, int32_t to) { beh(x, from, to, true); }));
    EXPECT_FALSE(mimo);
    for (int32_t y = 0; y < 48; ++y) {
      for (int32_t x = 0; x < 64; ++x) {
        ASSERT_EQ(z_behu.Pixel(x, y), nakreslene.Pixel(x, y)) << "at " << x << ", " << y;
      }
    }
  }
  // Not a circle's box: the caller must draw it the ordinary way.
  auto nic = [](int32_t, int32_t, int32_t) {};
  EXPECT_FALSE(CircleOutlineRuns(0, 0, 10, 12, {0, 0, 64, 48}, nic, nic));
  EXPECT_FALSE(CircleOutlineRuns(0, 0, 40000, 40000, {0, 0, 64, 48}, nic, nic));
}

// The half-widths are taken two rows at a time where the processor can: every row of a batch,
// whatever its length and wherever it starts (the row above the box included), must be the
// integer rule itself, u the largest of W - 1's parity with u^2 + v^2 <= W^2, and a row above
// or below the box reads as outside.
TEST(CircleOutlineRuns, HalfWidthsFollowTheIntegerRuleInEveryBatch) {
  auto rule = [](int64_t w, int64_t row) -> int32_t {
    if (row < 0 || row > w - 1) return -1;
    const int64_t v = w - 1 - 2 * row;
    int64_t u = static_cast<int64_t>(std::sqrt(static_cast<double>(w * w - v * v)));
    while (u * u + v * v > w * w) --u;
    while ((u + 1) * (u + 1) + v * v <= w * w) ++u;
    return static_cast<int32_t>(((u ^ (w - 1)) & 1) != 0 ? u - 1 : u);
  };
  std::vector<int64_t> sizes;
  for (int64_t w = 1; w <= 1100; ++w) sizes.push_back(w);
  for (const int64_t w : {4095, 4096, 16383, 16384, 23170, 23171, 32766, 32767}) sizes.push_back(w);
  int32_t out[131];
  for (const int64_t w : sizes) {
    // Batches of odd and even lengths from the row above the box down past its last row.
    for (int64_t first = -1, count = 1; first <= w - 1; first += count, count = count % 131 + 1) {
      const int64_t n = std::min(count, w + 1 - first);
      circle_runs::circle_half_widths(w, first, n, out);
      for (int64_t k = 0; k < n; ++k) {
        ASSERT_EQ(out[k], rule(w, first + k)) << "w " << w << " row " << first + k;
      }
    }
  }
}
