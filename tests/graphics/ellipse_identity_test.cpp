// Ellipse against the drawing it made before the faster outline path: the same pixels for
// every box, filled or clear, any clip. The old code is kept here, unchanged, as the reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"

namespace {

// The rows of an ellipse in a box W x H pixels (each up to 2^32 - 1). In half-pixel units from
// the box centre, pixel i of a row sits at u = 2i + 1 - W and row j at v = 2j + 1 - H; a pixel is
// inside when u^2 H^2 + v^2 W^2 <= W^2 H^2, the ellipse through the box's outer edges tested at
// pixel centres. Every row keeps at least its centre pixel(s) and the middle row(s) reach both
// sides, so the shape touches all four edges even when it is very flat or thin. Only u^2 and v^2
// enter, so the shape is exactly symmetric. Sizes up to 32767 use 64-bit integers; larger ones
// 128-bit integers with a long double first guess.
class TEllipseRows {
 public:
  TEllipseRows(int64_t w, int64_t h)
      : w_(w), h_(h), small_(w <= 32767 && h <= 32767), min_u_((w - 1) & 1),
        inv_h_(1.0 / static_cast<double>(h)) {}

  // The half-width in half pixels of row j (pixels from (W-1-U)/2 to (W-1+U)/2), or -1 for a
  // row outside the box.
  int64_t HalfWidth(int64_t j) const {
    if (j < 0 || j >= h_) return -1;
    const int64_t v = 2 * j + 1 - h_;
    const int64_t av = v < 0 ? -v : v;
    if (av <= 1) return w_ - 1;
    int64_t u = small_ ? SmallHalfWidth(av) : BigHalfWidth(av);
    if ((u ^ (w_ - 1)) & 1) --u;
    return std::max(u, min_u_);
  }

  int64_t Width() const { return w_; }

 private:
  // Consecutive rows differ little, so the previous row's answer is walked with additions only
  // (f tracks u^2 H^2 - K); a far jump (near the top of a big ellipse) takes the square root.
  int64_t SmallHalfWidth(int64_t av) const {
    const int64_t h2 = h_ * h_;
    const int64_t k = w_ * w_ * ((h_ - av) * (h_ + av));
    if (hint_ >= 0) {
      int64_t u = hint_;
      int64_t f = u * u * h2 - k;
      if (f <= 0) {
        for (int steps = 0; steps < 64; ++steps, ++u) {
          const int64_t next = f + (2 * u + 1) * h2;
          if (next > 0) return hint_ = u;
          f = next;
        }
      } else {
        for (int steps = 0; steps < 64 && u > 0; ++steps) {
          f -= (2 * u - 1) * h2;
          --u;
          if (f <= 0) return hint_ = u;
        }
      }
    }
    auto over = [&](int64_t u) { return u * u * h2 > k; };
    int64_t u = static_cast<int64_t>(std::sqrt(static_cast<double>(k)) * inv_h_);
    while (u > 0 && over(u)) --u;
    while (!over(u + 1)) ++u;
    return hint_ = u;
  }

  int64_t BigHalfWidth(int64_t av) const {
    using u128 = unsigned __int128;
    const uint64_t w = static_cast<uint64_t>(w_), h = static_cast<uint64_t>(h_);
    const uint64_t a = static_cast<uint64_t>(av);
    const u128 k = static_cast<u128>(w * w) * ((h - a) * (h + a));
    const uint64_t h2 = h * h;
    auto fits = [&](uint64_t u) { return static_cast<u128>(u * u) * h2 <= k; };
    const long double guess =
        static_cast<long double>(w) * std::sqrt(static_cast<long double>((h - a) * (h + a))) /
        static_cast<long double>(h);
    uint64_t u = guess <= 0 ? 0 : std::min(static_cast<uint64_t>(guess), w - 1);
    while (u > 0 && !fits(u)) --u;
    while (u + 1 < w && fits(u + 1)) ++u;
    return static_cast<int64_t>(u);
  }

  int64_t w_, h_;
  bool small_;
  int64_t min_u_;
  double inv_h_;
  mutable int64_t hint_ = -1;
};

// Pixels from..to of a row, kept within the columns lo..hi-1.
inline void fill_span(uint32_t* row, int64_t from, int64_t to, int64_t lo, int64_t hi,
                      uint32_t pixel) {
  from = std::max<int64_t>(from, lo);
  to = std::min<int64_t>(to, hi - 1);
  if (from > to) return;
  if (to - from < 4) {  // outline runs are short: skip the vector loop's set-up
    for (int64_t x = from; x <= to; ++x) row[x] = pixel;
    return;
  }
  std::fill(row + from, row + to + 1, pixel);
}


void reference_ellipse(TBitmap& bitmap_, const TRect& clip, TColor pen_color, TColor brush_color,
                       bool clear, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  const int64_t w = right - left, h = bottom - top;
  const TRect area = clip;
  const int64_t bx0 = area.Left, bx1 = area.Right, by0 = area.Top, by1 = area.Bottom;
  if (w == 0 || h == 0 || bx0 >= bx1 || by0 >= by1) return;
  // Clip first: only rows and columns inside the drawable area cost anything.
  if (right <= bx0 || left >= bx1 || bottom <= by0 || top >= by1) return;
  const int64_t first = std::max<int64_t>(top, by0), last = std::min<int64_t>(bottom, by1) - 1;

  const TEllipseRows rows(w, h);
  const uint32_t pen = ColorToPixel(pen_color);
  const uint32_t brush = ColorToPixel(brush_color);
  const bool filled = !clear;

  // Rows d and h-1-d of the box are mirror images with the same spans and neighbours, so each
  // span is computed once for the visible rows of both halves.
  const int64_t middle = (h - 1) / 2;
  std::array<std::pair<int64_t, int64_t>, 2> ranges{{
      {std::max<int64_t>(first - top, 0), std::min(last - top, middle)},
      {std::max<int64_t>(top + h - 1 - last, 0), std::min(top + h - 1 - first, middle)},
  }};
  if (ranges[1].first < ranges[0].first) std::swap(ranges[0], ranges[1]);
  if (ranges[1].first <= ranges[0].second + 1) {
    ranges[0].second = std::max(ranges[0].second, ranges[1].second);
    ranges[1] = {1, 0};
  }
  auto draw_row = [&](int64_t y, int64_t l, int64_t r, int64_t il, int64_t ir, bool inner) {
    if (y < first || y > last) return;
    uint32_t* row = bitmap_.scanline(static_cast<int32_t>(y));
    if (!inner) {
      fill_span(row, l, r, bx0, bx1, pen);
      return;
    }
    fill_span(row, l, il - 1, bx0, bx1, pen);
    fill_span(row, ir + 1, r, bx0, bx1, pen);
    if (filled) fill_span(row, il, ir, bx0, bx1, brush);
  };
  for (const auto& [from, to] : ranges) {
    if (from > to) continue;
    int64_t above = rows.HalfWidth(from - 1);
    int64_t here = rows.HalfWidth(from);
    for (int64_t d = from; d <= to; ++d) {
      const int64_t below = rows.HalfWidth(d + 1);
      const int64_t l = left + (w - 1 - here) / 2, r = left + (w - 1 + here) / 2;
      // A pixel is outline when a 4-neighbour lies outside the shape; the rest is fill.
      const int64_t inner = (above < 0 || below < 0) ? -1 : std::min({here - 2, above, below});
      const int64_t il = left + (w - 1 - inner) / 2, ir = left + (w - 1 + inner) / 2;
      draw_row(top + d, l, r, il, ir, inner >= 0);
      if (top + h - 1 - d != top + d) draw_row(top + h - 1 - d, l, r, il, ir, inner >= 0);
      // The fill widens towards the middle: once it spans the area, the rest is fill only.
      if (inner >= 0 && il <= bx0 && ir >= bx1 - 1) {
        for (int64_t e = d + 1; filled && e <= to; ++e) {
          draw_row(top + e, bx0, bx1 - 1, bx0, bx1 - 1, true);
          if (top + h - 1 - e != top + e) {
            draw_row(top + h - 1 - e, bx0, bx1 - 1, bx0, bx1 - 1, true);
          }
        }
        break;
      }
      above = here;
      here = below;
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
        const TCase edge{30, 25, false, {}, clear != 0, -7, -5, -7 + w, -5 + h};
        ASSERT_TRUE(same_pixels(edge)) << describe(edge);
        const TCase clip{50, 50, true, {6, 9, 27, 20}, clear != 0, 4, 3, 4 + w, 3 + h};
        ASSERT_TRUE(same_pixels(clip)) << describe(clip);
      }
}

TEST(EllipseIdentity, RandomBoxesAndClips) {
  std::mt19937 rng(20261215);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  for (int i = 0; i < 20000; ++i) {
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
  for (int i = 0; i < 80; ++i) {
    const int32_t r = pick(1, 1000), cx = pick(-200, 1073), cy = pick(-200, 913);
    const bool odd = pick(0, 1) != 0;
    TCase c{873, 713, pick(0, 1) != 0, {pick(-5, 300), pick(-5, 300), pick(500, 880),
                                         pick(400, 720)},
            pick(0, 3) != 0, cx - r, cy - r, cx + r + (odd ? 1 : 0), cy + r + (odd ? 1 : 0)};
    ASSERT_TRUE(same_pixels(c)) << describe(c);
  }
}

}  // namespace
