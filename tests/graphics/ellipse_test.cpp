// Ellipse: box bounds, symmetry, unbroken outline and the fill rule, for boxes from one pixel to
// the whole int32 range, with clipping checked against translated and mirrored drawings.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"

namespace {

// Several boxes below are placed for exactly this size, such as touch_right ending at column 40,
// so changing it changes what they test.
constexpr int kW = 40, kH = 30;
constexpr TColor kPen = 0x000000FF, kBrush = 0x00FF0000, kPaper = 0x00FFFFFF;

// '.' paper, 'o' pen, '#' brush.
std::vector<std::string> draw(int64_t x1, int64_t y1, int64_t x2, int64_t y2, bool clear,
                              int w = kW, int h = kH) {
  // Coordinates come in as 64-bit values and are narrowed for Ellipse, so callers must pass values
  // that fit int32.
  TBitmap bmp(w, h, kPaper);
  bmp.Canvas().Pen.SetColor(kPen);
  bmp.Canvas().Brush.SetColor(kBrush);
  if (clear) bmp.Canvas().Brush.SetStyle(bsClear);
  bmp.Canvas().Ellipse(static_cast<int32_t>(x1), static_cast<int32_t>(y1),
                       static_cast<int32_t>(x2), static_cast<int32_t>(y2));
  // '?' also stands for a colour that is none of the three, and the box test rejects it.
  std::vector<std::string> rows(h, std::string(w, '?'));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const TColor c = bmp.Pixel(x, y);
      rows[y][x] = c == kPaper ? '.' : c == kPen ? 'o' : c == kBrush ? '#' : '?';
    }
  return rows;
}

// Mirrored and shifted boxes are computed in 64 bits and can leave the int32 range: far_corner
// moved left by 7 would start below INT32_MIN. Narrowing it would draw a different box, so such
// comparisons are skipped.
bool fits32(int64_t v) { return v >= INT32_MIN && v <= INT32_MAX; }

struct TBox {
  const char* name;
  int64_t x1, y1, x2, y2;
};

// Right and bottom edges are exclusive. In huge_diagonal_arc the centre lies 707106781 pixels left
// of and above (20, 15), a distance of 707106781 x sqrt(2), about 1000000000. That equals the
// radius, so the arc crosses the middle of the bitmap at 45 degrees.
const TBox kBoxes[] = {
    {"one_pixel", 5, 5, 6, 6},
    {"two", 5, 5, 7, 7},
    {"three", 5, 5, 8, 8},
    {"mark_4x4", 10, 10, 14, 14},
    {"blob_5x5", 10, 10, 15, 15},
    {"marker_10", 10, 10, 20, 20},
    {"odd_11x9", 3, 4, 14, 13},
    {"even_12x8", 3, 4, 15, 12},
    {"thin_1x12", 7, 2, 8, 14},
    {"thin_2x20", 7, 2, 9, 22},
    {"flat_36x2", 2, 7, 38, 9},
    {"flat_37x3", 1, 7, 38, 10},
    {"full_bitmap", 0, 0, kW, kH},
    {"touch_left", 0, 5, 10, 15},
    {"touch_right", 30, 5, 40, 15},
    {"touch_top", 5, 0, 15, 10},
    {"touch_bottom", 5, 20, 15, 30},
    {"over_top_left", -6, -7, 9, 8},
    {"over_bottom_right", 33, 24, 52, 41},
    {"larger_than_bitmap", -20, -25, 60, 55},
    {"radius_800", 20 - 800, 15 - 800, 20 + 800, 15 + 800},
    {"far_right", 100, 5, 140, 25},
    {"far_above", 5, -900, 25, -100},
    {"far_corner", INT32_MIN, INT32_MIN, INT32_MIN + 50, INT32_MIN + 50},
    {"whole_int_range", INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX},
    {"huge_left_tangent", 5, 15 - 1000000000, 5 + 2000000000, 15 + 1000000000},
    {"huge_top_tangent", 20 - 1000000000, 3, 20 + 1000000000, 3 + 2000000000},
    {"huge_diagonal_arc", 20 - 707106781 - 1000000000, 15 - 707106781 - 1000000000,
     20 - 707106781 + 1000000000, 15 - 707106781 + 1000000000},
    {"huge_flat", INT32_MIN, 10, INT32_MAX, 20},
    {"inverted", 14, 13, 3, 4},
    {"empty_width", 5, 5, 5, 20},
    {"empty_height", 5, 5, 20, 5},
};

class EllipseBoxes : public testing::TestWithParam<TBox> {};

TEST_P(EllipseBoxes, BoundsFillRuleAndOutline) {
  const TBox b = GetParam();
  // Corners may come in either order: the inverted box 14, 13, 3, 4 becomes columns 3 to 13 and
  // rows 4 to 12.
  const int64_t l = std::min(b.x1, b.x2), r = std::max(b.x1, b.x2);
  const int64_t t = std::min(b.y1, b.y2), bo = std::max(b.y1, b.y2);
  const auto solid = draw(b.x1, b.y1, b.x2, b.y2, false);
  const auto clear = draw(b.x1, b.y1, b.x2, b.y2, true);
  auto at = [&](int x, int y) { return solid[y][x]; };
  auto inside = [](int x, int y) { return x >= 0 && x < kW && y >= 0 && y < kH; };

  // These start values survive if nothing is drawn, which the check for invisible boxes relies on.
  int min_x = INT_MAX, max_x = INT_MIN, min_y = INT_MAX, max_y = INT_MIN;
  for (int y = 0; y < kH; ++y) {
    // Each row is one run: outline, fill, outline.
    const auto first = solid[y].find_first_not_of('.'), last = solid[y].find_last_not_of('.');
    if (first != std::string::npos) {
      EXPECT_EQ(solid[y].substr(first, last - first + 1).find('.'), std::string::npos)
          << b.name << " row " << y << ": " << solid[y];
    }
    for (int x = 0; x < kW; ++x) {
      const char c = at(x, y);
      EXPECT_NE(c, '?');
      // Clear brush: the same outline, the inside untouched.
      EXPECT_EQ(clear[y][x], c == '#' ? '.' : c) << b.name << " at " << x << "," << y;
      if (c == '.') continue;
      EXPECT_TRUE(x >= l && x < r && y >= t && y < bo) << b.name << " outside its box";
      min_x = std::min(min_x, x), max_x = std::max(max_x, x);
      min_y = std::min(min_y, y), max_y = std::max(max_y, y);
      const int dx[] = {1, -1, 0, 0}, dy[] = {0, 0, 1, -1};
      // A neighbour beyond the bitmap can't be read. An outline pixel at the border may have its
      // paper neighbour out there, so the outline check needs all four known, while the fill check
      // uses whichever are visible.
      bool paper_next = false, all_known = true;
      for (int k = 0; k < 4; ++k) {
        if (!inside(x + dx[k], y + dy[k])) {
          all_known = false;
          continue;
        }
        paper_next |= at(x + dx[k], y + dy[k]) == '.';
      }
      // Fill never touches the outside; outline inside the bitmap always does.
      if (c == '#') {
        EXPECT_FALSE(paper_next) << b.name << " fill at " << x << "," << y;
      }
      if (c == 'o' && all_known) {
        EXPECT_TRUE(paper_next) << b.name << " outline at " << x << "," << y;
      }
      // Unbroken: an outline pixel away from the bitmap border has an outline 8-neighbour,
      // unless it is the only one in a one-pixel box.
      if (c == 'o' && x > 0 && y > 0 && x < kW - 1 && y < kH - 1 && (r - l > 1 || bo - t > 1)) {
        int neighbours = 0;
        for (int ny = -1; ny <= 1; ++ny)
          for (int nx = -1; nx <= 1; ++nx) neighbours += (nx || ny) && at(x + nx, y + ny) == 'o';
        EXPECT_GT(neighbours, 0) << b.name << " isolated outline pixel " << x << "," << y;
      }
    }
  }

  const bool empty = l == r || t == bo;
  // Both ranges are half-open, so they overlap only if each starts before the other ends.
  // far_right starts at column 100 of 40 and must leave the bitmap untouched.
  const bool visible = !empty && r > 0 && l < kW && bo > 0 && t < kH;
  if (!visible) {
    EXPECT_EQ(min_x, INT_MAX) << b.name << " draws outside its box";
    return;
  }
  // A box fully inside the bitmap is touched on all four edges.
  if (l >= 0 && r <= kW && t >= 0 && bo <= kH) {
    EXPECT_EQ(min_x, l) << b.name;
    EXPECT_EQ(max_x, r - 1) << b.name;
    EXPECT_EQ(min_y, t) << b.name;
    EXPECT_EQ(max_y, bo - 1) << b.name;
    // One connected outline.
    std::vector<std::string> seen = solid;
    // Flood fill over 8-neighbours from the first outline pixel found. Pixels are marked when
    // pushed, so none is stacked twice, and an 'o' left at the end belongs to a second, separate
    // piece.
    std::vector<std::pair<int, int>> stack;
    for (int y = 0; y < kH && stack.empty(); ++y)
      for (int x = 0; x < kW && stack.empty(); ++x)
        if (seen[y][x] == 'o') stack.push_back({x, y}), seen[y][x] = 'x';
    while (!stack.empty()) {
      auto [x, y] = stack.back();
      stack.pop_back();
      for (int ny = -1; ny <= 1; ++ny)
        for (int nx = -1; nx <= 1; ++nx)
          if (inside(x + nx, y + ny) && seen[y + ny][x + nx] == 'o')
            seen[y + ny][x + nx] = 'x', stack.push_back({x + nx, y + ny});
    }
    for (const auto& row : seen) EXPECT_EQ(row.find('o'), std::string::npos) << b.name;
  }

  // Symmetry: the mirrored box on the same bitmap draws the mirrored picture.
  if (fits32(kW - r) && fits32(kW - l)) {
    // Column x maps to kW - 1 - x, so the exclusive right edge becomes the new left one: columns 0
    // to 10 turn into 30 to 40.
    const auto m = draw(kW - r, t, kW - l, bo, false);
    for (int y = 0; y < kH; ++y)
      EXPECT_EQ(m[y], std::string(solid[y].rbegin(), solid[y].rend())) << b.name << " row " << y;
  }
  if (fits32(kH - bo) && fits32(kH - t)) {
    const auto m = draw(l, kH - bo, r, kH - t, false);
    for (int y = 0; y < kH; ++y) EXPECT_EQ(m[kH - 1 - y], solid[y]) << b.name << " row " << y;
  }
  // Clipping does not change pixels: a shifted box on the shifted bitmap agrees.
  constexpr int sx = 7, sy = 5;
  if (fits32(l - sx) && fits32(r - sx) && fits32(t - sy) && fits32(bo - sy)) {
    // Pixel (x, y) reappears at (x - 7, y - 5). Columns below 7 and rows below 5 fall off the
    // shifted bitmap, hence the loop starts. The touch_left box now begins at -7, so a clipped
    // drawing is compared with an unclipped one.
    const auto s = draw(l - sx, t - sy, r - sx, bo - sy, false);
    for (int y = sy; y < kH; ++y)
      for (int x = sx; x < kW; ++x)
        EXPECT_EQ(s[y - sy][x - sx], solid[y][x]) << b.name << " shifted at " << x << "," << y;
  }
  // Circles stay near their radius.
  if (r - l == bo - t) {
    // Distances run from pixel centres, hence the added 0.5. For marker_10, R is 5 and the centre
    // is (15, 15). Outline pixel (10, 14) lies hypot(4.5, 0.5), about 4.53, away, which is within
    // one pixel of R.
    const long double R = (r - l) / 2.0L, cx = l + R, cy = t + R;
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) {
        const long double d = std::hypot(x + 0.5L - cx, y + 0.5L - cy);
        const char c = at(x, y);
        if (c == 'o') {
          EXPECT_NEAR(static_cast<double>(d - R), 0.0, 1.0) << b.name;
        }
        if (c == '#') {
          EXPECT_LT(d, R) << b.name;
        }
        if (c == '.') {
          // Between R - 1 and R paper, outline and fill all pass, so these limits bound the shape
          // without fixing single pixels.
          EXPECT_GT(d, R - 1.0L) << b.name;
        }
      }
  }
}

INSTANTIATE_TEST_SUITE_P(Boxes, EllipseBoxes, testing::ValuesIn(kBoxes),
                         [](const auto& info) { return std::string(info.param.name); });

// The caller must keep y + h within the rows, because they are indexed without a check.
std::vector<std::string> crop(const std::vector<std::string>& rows, int x, int y, int w, int h) {
  std::vector<std::string> out;
  for (int i = 0; i < h; ++i) out.push_back(rows[y + i].substr(x, w));
  return out;
}

// Small boxes look like the old library's: marks are round blobs.
TEST(Ellipse, SmallBoxesLookRound) {
  using V = std::vector<std::string>;
  // The crop keeps a margin of paper, so a stray pixel beside the box fails too. In half-pixel
  // units a corner of the 4 x 4 box gives 9 + 9 = 18, more than 16, and stays paper, while its
  // neighbour gives 1 + 9 = 10 and is drawn.
  EXPECT_EQ(crop(draw(1, 1, 5, 5, false), 0, 0, 6, 6),
            (V{"......", "..oo..", ".o##o.", ".o##o.", "..oo..", "......"}));
  EXPECT_EQ(crop(draw(1, 1, 6, 6, true), 0, 0, 7, 7),
            (V{".......", "..ooo..", ".o...o.", ".o...o.", ".o...o.", "..ooo..", "......."}));
  // At 2 x 2 every pixel touches the outside, so there is no fill.
  EXPECT_EQ(crop(draw(1, 1, 3, 3, false), 0, 0, 4, 4), (V{"....", ".oo.", ".oo.", "...."}));
  EXPECT_EQ(crop(draw(1, 1, 2, 2, false), 0, 0, 3, 3), (V{"...", ".o.", "..."}));
}

// The whole-int-range box covers the bitmap with fill; a radius of a billion shows a straight
// edge where it touches the bitmap.
TEST(Ellipse, HugeBoxesDrawTheirVisiblePart) {
  for (const auto& row : draw(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, false))
    EXPECT_EQ(row, std::string(kW, '#'));
  const auto tangent = draw(5, 15 - 1000000000, 5 + 2000000000, 15 + 1000000000, false);
  // Over these 30 rows a circle of radius 1000000000 bends away from its tangent by about 14.5^2 /
  // 2000000000, roughly a ten-millionth of a pixel, so the outline stays in column 5 on every row.
  for (const auto& row : tangent) EXPECT_EQ(row, std::string(5, '.') + "o" + std::string(34, '#'));
}

TEST(Canvas, PenAndBrushStateCarriesOver) {
  TBitmap bmp(20, 20, kPaper);
  TCanvas& c = bmp.Canvas();
  EXPECT_EQ(c.Pen.Color(), clBlack);
  EXPECT_EQ(c.Brush.Color(), clWhite);
  EXPECT_EQ(c.Brush.Style(), bsSolid);
  c.Pen.SetColor(kPen);
  c.Brush.SetColor(kBrush);
  c.Ellipse(0, 0, 10, 10);
  c.Ellipse(10, 10, 20, 20);  // same pen and brush again
  // Both samples lie outside the first circle's box, so only the second Ellipse call can have
  // coloured them.
  EXPECT_EQ(bmp.Pixel(15, 10), kPen);
  EXPECT_EQ(bmp.Pixel(15, 15), kBrush);
  c.Brush.SetStyle(bsClear);
  // Switching to bsClear resets the brush colour to white, and going back to bsSolid does not
  // restore kBrush. Code that needs its colour again must set it after the style. The pen is
  // unaffected.
  EXPECT_EQ(c.Brush.Color(), clWhite);
  c.Brush.SetStyle(bsSolid);  // the colour stays the white that bsClear left
  bmp.Canvas().Ellipse(0, 10, 10, 20);
  EXPECT_EQ(bmp.Pixel(5, 15), clWhite);
  EXPECT_EQ(bmp.Pixel(5, 10), kPen);
}

}  // namespace
