// Ellipse against a brute-force reference that knows nothing of rows, spans or octants: the
// same pixels for every box, filled or clear, square or not, any clip.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "tests/support/sanitized.h"

namespace {

// Under the sanitizers the sweeps below look for memory and undefined-behaviour faults, which a
// share of the cases finds as well as all of them: there every kShare-th case of a sweep runs
// (sizes and places still spread over the whole range), and a random run takes a kShare-th of its
// draws. The normal build checks every case.
constexpr int kShare = kSanitizedBuild ? 16 : 1;
bool in_share(int64_t n) { return n % kShare == 0; }

// The inside rule of an ellipse in a box W x H pixels (each up to 2^32 - 1), pixel by pixel. In
// half-pixel units from the box centre, pixel i of a row sits at u = 2i + 1 - W and row j at
// v = 2j + 1 - H; the pixel is inside when u^2 H^2 + v^2 W^2 <= W^2 H^2, when it is a centre
// pixel of its row (|u| <= 1) or when its row is a middle row (|v| <= 1). The sum is compared as
// u^2 H^2 <= W^2 (H^2 - v^2), each side below 2^128: for a pixel of the box |v| < H.
bool inside(int64_t w, int64_t h, int64_t i, int64_t j) {
  using u128 = unsigned __int128;
  if (i < 0 || i >= w || j < 0 || j >= h) return false;
  const int64_t u = 2 * i + 1 - w, v = 2 * j + 1 - h;
  const uint64_t au = static_cast<uint64_t>(u < 0 ? -u : u);
  const uint64_t av = static_cast<uint64_t>(v < 0 ? -v : v);
  if (au <= 1 || av <= 1) return true;
  const uint64_t uw = static_cast<uint64_t>(w), uh = static_cast<uint64_t>(h);
  return static_cast<u128>(au * au) * (uh * uh) <=
         static_cast<u128>(uw * uw) * (uh * uh - av * av);
}

// The reference drawing: every pixel of the drawable area on its own. An inside pixel with a
// 4-neighbour outside the shape (or outside the box) is outline and takes the pen; any other
// inside pixel is fill and takes the brush unless the brush is clear.
void reference_ellipse(TBitmap& bitmap, const TRect& area, TColor pen_color, TColor brush_color,
                       bool clear, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  const int64_t w = right - left, h = bottom - top;
  const uint32_t pen = ColorToPixel(pen_color), brush = ColorToPixel(brush_color);
  // Only the pixels of both the area and the box can be drawn.
  const int64_t from_x = std::max<int64_t>(area.Left, left);
  const int64_t to_x = std::min<int64_t>(area.Right, right);
  const int64_t from_y = std::max<int64_t>(area.Top, top);
  const int64_t to_y = std::min<int64_t>(area.Bottom, bottom);
  for (int64_t y = from_y; y < to_y; ++y) {
    for (int64_t x = from_x; x < to_x; ++x) {
      const int64_t i = x - left, j = y - top;
      if (!inside(w, h, i, j)) continue;
      const bool outline = !inside(w, h, i - 1, j) || !inside(w, h, i + 1, j) ||
                           !inside(w, h, i, j - 1) || !inside(w, h, i, j + 1);
      if (outline) {
        bitmap.scanline(static_cast<int32_t>(y))[x] = pen;
      } else if (!clear) {
        bitmap.scanline(static_cast<int32_t>(y))[x] = brush;
      }
    }
  }
}

constexpr TColor kPen = 0x000000FF, kBrush = 0x00FF0000, kPaper = 0x00FFFFFF;

struct TCase {
  int32_t bw, bh;                     // bitmap
  bool has_clip;
  TRect clip;
  bool clear;
  int32_t x1, y1, x2, y2;
};

std::string describe(const TCase& c) {
  return "bitmap " + std::to_string(c.bw) + "x" + std::to_string(c.bh) + " clip " +
         (c.has_clip ? std::to_string(c.clip.Left) + "," + std::to_string(c.clip.Top) + "," +
                           std::to_string(c.clip.Right) + "," + std::to_string(c.clip.Bottom)
                     : std::string("none")) +
         (c.clear ? " clear" : " filled") + " box " + std::to_string(c.x1) + "," +
         std::to_string(c.y1) + "," + std::to_string(c.x2) + "," + std::to_string(c.y2);
}

// Draws the case both ways; true when every pixel agrees.
bool same_pixels(const TCase& c) {
  TBitmap now(c.bw, c.bh, kPaper), old(c.bw, c.bh, kPaper);
  TCanvas& canvas = now.Canvas();
  canvas.Pen.SetColor(kPen);
  canvas.Brush.SetColor(kBrush);
  if (c.clear) canvas.Brush.SetStyle(bsClear);
  if (c.has_clip) canvas.SetClipRect(c.clip);
  canvas.Ellipse(c.x1, c.y1, c.x2, c.y2);

  // The drawable area: the bitmap, cut by the clip when there is one.
  TRect area{0, 0, c.bw, c.bh};
  if (c.has_clip) {
    area.Left = std::max(area.Left, c.clip.Left);
    area.Top = std::max(area.Top, c.clip.Top);
    area.Right = std::min(area.Right, c.clip.Right);
    area.Bottom = std::min(area.Bottom, c.clip.Bottom);
  }
  reference_ellipse(old, area, kPen, c.clear ? clWhite : kBrush, c.clear, c.x1, c.y1, c.x2,
                    c.y2);
  return std::equal(now.bits(), now.bits() + size_t(c.bw) * size_t(c.bh), old.bits());
}

TEST(EllipseIdentity, AllSmallBoxesAtOnePlace) {
  for (int clear = 0; clear < 2; ++clear)
    for (int32_t w = 0; w <= 64; ++w)
      for (int32_t h = 0; h <= 64; ++h) {
        if (!in_share(w * 65 + h + clear)) continue;
        const TCase c{70, 70, false, {}, clear != 0, 3, 2, 3 + w, 2 + h};
        ASSERT_TRUE(same_pixels(c)) << describe(c);
        const TCase flipped{70, 70, false, {}, clear != 0, 3 + w, 2 + h, 3, 2};
        ASSERT_TRUE(same_pixels(flipped)) << describe(flipped);
      }
}

// Small boxes cut by the bitmap edge and by a clip on each side.
TEST(EllipseIdentity, AllSmallBoxesClipped) {
  for (int clear = 0; clear < 2; ++clear)
    for (int32_t w = 0; w <= 40; ++w)
      for (int32_t h = 0; h <= 40; ++h) {
        if (!in_share(w * 41 + h + clear)) continue;
        const TCase edge{30, 25, false, {}, clear != 0, -7, -5, -7 + w, -5 + h};
        ASSERT_TRUE(same_pixels(edge)) << describe(edge);
        const TCase clip{50, 50, true, {6, 9, 27, 20}, clear != 0, 4, 3, 4 + w, 3 + h};
        ASSERT_TRUE(same_pixels(clip)) << describe(clip);
      }
}

TEST(EllipseIdentity, RandomBoxesAndClips) {
  std::mt19937 rng(20261215);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int i = 0; i < 20000 / kShare; ++i) {
    TCase c{};
    c.bw = pick(1, 220);
    c.bh = pick(1, 180);
    c.clear = pick(0, 1) != 0;
    const int32_t w = pick(0, 300), h = pick(0, 300);
    // Mostly squares: the outline circle is the case worth a fast path.
    const int32_t hh = pick(0, 2) == 0 ? h : w;
    c.x1 = pick(-w - 20, c.bw + 20);
    c.y1 = pick(-hh - 20, c.bh + 20);
    c.x2 = c.x1 + w;
    c.y2 = c.y1 + hh;
    if (pick(0, 3) == 0) std::swap(c.x1, c.x2);
    if (pick(0, 3) == 0) std::swap(c.y1, c.y2);
    c.has_clip = pick(0, 2) != 0;
    if (c.has_clip) {
      c.clip = {pick(-30, c.bw + 10), pick(-30, c.bh + 10), pick(-10, c.bw + 30),
                pick(-10, c.bh + 30)};
    }
    ASSERT_TRUE(same_pixels(c)) << describe(c);
  }
}

TEST(EllipseIdentity, HugeBoxes) {
  constexpr int32_t kMin = INT32_MIN, kMax = INT32_MAX;
  std::mt19937 rng(7);
  auto pick = [&](int64_t lo, int64_t hi) {
    return static_cast<int32_t>(std::uniform_int_distribution<int64_t>(lo, hi)(rng));
  };
  std::vector<std::array<int32_t, 4>> boxes{
      {kMin, kMin, kMax, kMax}, {kMin, 0, kMax, 60},        {0, kMin, 80, kMax},
      {-100, -100, 200, kMax},  {kMin, -5, 100, 105},       {-40000, -40000, 40080, 40060},
      {-32767, -10, 32767, 70}, {-1000000, 30, 1000080, 31}, {40, kMin, 41, kMax},
  };
  for (int i = 0; i < 200; ++i) {
    const int64_t r = std::uniform_int_distribution<int64_t>(1, int64_t{1} << 31)(rng);
    const int32_t cx = pick(-50, 130), cy = pick(-50, 110);
    boxes.push_back({static_cast<int32_t>(std::max<int64_t>(cx - r, kMin)),
                     static_cast<int32_t>(std::max<int64_t>(cy - r, kMin)),
                     static_cast<int32_t>(std::min<int64_t>(cx + r, kMax)),
                     static_cast<int32_t>(std::min<int64_t>(cy + r, kMax))});
  }
  for (const auto& b : boxes)
    for (int clear = 0; clear < 2; ++clear)
      for (int clipped = 0; clipped < 2; ++clipped) {
        const TCase c{80, 60, clipped != 0, {10, 5, 70, 50}, clear != 0, b[0], b[1], b[2], b[3]};
        ASSERT_TRUE(same_pixels(c)) << describe(c);
      }
}

// Every circle up to 1200 px across, centred and cut by a clip.
TEST(EllipseIdentity, AllCircles) {
  for (int clear = 0; clear < 2; ++clear)
    for (int32_t w = 0; w <= 1200; ++w) {
      if (!in_share(w + clear)) continue;
      const TCase whole{128, 128, false, {}, clear != 0, 64 - w / 2, 64 - w / 2, 64 + (w + 1) / 2,
                        64 + (w + 1) / 2};
      ASSERT_TRUE(same_pixels(whole)) << describe(whole);
      const TCase cut{128, 128, true, {20, 30, 100, 90}, clear != 0, 90 - w, 20 - w / 3, 90,
                      20 - w / 3 + w};
      ASSERT_TRUE(same_pixels(cut)) << describe(cut);
    }
}

// Larger circles up to either side of the largest size with 64-bit rows, crossing the bitmap.
TEST(EllipseIdentity, BigCircles) {
  std::mt19937 rng(32767);
  std::vector<int32_t> sizes{32765, 32766, 32767, 32768, 32769, 65535, 65536};
  for (int32_t w = 1201; w < 32767; w += 173) sizes.push_back(w);
  for (const int32_t w : sizes)
    for (int i = 0; i < 6; ++i) {
      // A left or top edge, or the middle, near the bitmap.
      auto place = [&] {
        const int32_t at = std::uniform_int_distribution<int32_t>(-60, 60)(rng);
        switch (std::uniform_int_distribution<int>(0, 2)(rng)) {
          case 0: return at;
          case 1: return at - w / 2;
          default: return at - w;
        }
      };
      const int32_t x = place(), y = place();
      const TCase c{64, 48, i % 2 == 0, {5, 3, 60, 40}, i < 4, x, y, x + w, y + w};
      ASSERT_TRUE(same_pixels(c)) << describe(c);
    }
}

// The pointer-move case at full size: outline circles over the viewport, clipped to part of it.
TEST(EllipseIdentity, ViewportCircles) {
  std::mt19937 rng(873713);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int i = 0; i < 80 / (kShare > 1 ? 4 : 1); ++i) {
    const int32_t r = pick(1, 1000), cx = pick(-200, 1073), cy = pick(-200, 913);
    const bool odd = pick(0, 1) != 0;
    TCase c{873, 713, pick(0, 1) != 0, {pick(-5, 300), pick(-5, 300), pick(500, 880),
                                         pick(400, 720)},
            pick(0, 3) != 0, cx - r, cy - r, cx + r + (odd ? 1 : 0), cy + r + (odd ? 1 : 0)};
    ASSERT_TRUE(same_pixels(c)) << describe(c);
  }
}

// The strips a pan composes: a band of rows or columns across the viewport, from one line to a
// quarter of the circle and past it, where the outline is drawn line by line.
TEST(EllipseIdentity, CirclesInStrips) {
  std::mt19937 rng(4096);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int i = 0; i < 600 / kShare; ++i) {
    const int32_t r = pick(1, 600), cx = pick(-300, 1173), cy = pick(-300, 1013);
    const bool odd = pick(0, 1) != 0;
    const int32_t band = pick(0, 3) == 0 ? pick(1, 4) : pick(1, 400);
    const bool rows = pick(0, 1) != 0;
    const int32_t at = pick(-band, rows ? 713 : 873);
    const TRect clip = rows ? TRect{0, at, 873, at + band} : TRect{at, 0, at + band, 713};
    const TCase c{873, 713, true, clip, true, cx - r, cy - r, cx + r + (odd ? 1 : 0),
                  cy + r + (odd ? 1 : 0)};
    ASSERT_TRUE(same_pixels(c)) << describe(c);
  }
}

}  // namespace
