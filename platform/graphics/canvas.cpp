#include "platform/graphics/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/circle_runs.h"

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

// Pixels from..to of column x (already inside the columns), kept within the rows lo..hi-1.
inline void fill_column(uint32_t* bits, int64_t stride, int64_t x, int64_t from, int64_t to,
                        int64_t lo, int64_t hi, uint32_t pixel) {
  from = std::max<int64_t>(from, lo);
  to = std::min<int64_t>(to, hi - 1);
  for (uint32_t* p = bits + from * stride + x; from <= to; ++from, p += stride) *p = pixel;
}

void outline_circle(uint32_t* bits, int64_t stride, int64_t left, int64_t top, int64_t w,
                    int64_t bx0, int64_t bx1, int64_t by0, int64_t by1, uint32_t pen) {
  if (left >= bx0 && top >= by0 && left + w <= bx1 && top + w <= by1) {
    circle_runs::outline_circle_inside(
        left, top, w,
        [&](int64_t y, int64_t from, int64_t to) {
          uint32_t* row = bits + y * stride;
          for (int64_t x = from; x <= to; ++x) row[x] = pen;
        },
        [&](int64_t x, int64_t from, int64_t to) {
          for (uint32_t* p = bits + from * stride + x; from <= to; ++from, p += stride) *p = pen;
        });
    return;
  }
  circle_runs::outline_circle_runs(
      left, top, w, bx0, bx1, by0, by1,
      [&](int64_t y, int64_t from, int64_t to) {
        fill_span(bits + y * stride, from, to, bx0, bx1, pen);
      },
      [&](int64_t x, int64_t from, int64_t to) {
        fill_column(bits, stride, x, from, to, by0, by1, pen);
      });
}

}  // namespace

TRect TCanvas::DrawableArea() const {
  TRect a{0, 0, bitmap_.Width(), bitmap_.Height()};
  if (clipped_) {
    a.Left = std::max(a.Left, clip_.Left);
    a.Top = std::max(a.Top, clip_.Top);
    a.Right = std::min(a.Right, clip_.Right);
    a.Bottom = std::min(a.Bottom, clip_.Bottom);
  }
  return a;
}

void TCanvas::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  const int64_t w = right - left, h = bottom - top;
  const TRect area = DrawableArea();
  const int64_t bx0 = area.Left, bx1 = area.Right, by0 = area.Top, by1 = area.Bottom;
  if (w == 0 || h == 0 || bx0 >= bx1 || by0 >= by1) return;
  // Clip first: only rows and columns inside the drawable area cost anything.
  if (right <= bx0 || left >= bx1 || bottom <= by0 || top >= by1) return;
  const int64_t first = std::max<int64_t>(top, by0), last = std::min<int64_t>(bottom, by1) - 1;

  const uint32_t pen = ColorToPixel(Pen.Color());
  const bool filled = Brush.Style() != bsClear;
  if (!filled && w == h && w <= 32767) {  // the pointer-move case
    outline_circle(bitmap_.bits(), bitmap_.Width(), left, top, w, bx0, bx1, by0, by1, pen);
    return;
  }
  const TEllipseRows rows(w, h);
  const uint32_t brush = ColorToPixel(Brush.Color());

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

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
  const int64_t dw = int64_t{dest.Right} - dest.Left, dh = int64_t{dest.Bottom} - dest.Top;
  if (dw <= 0 || dh <= 0) return;
  const int64_t sw = int64_t{sourceRect.Right} - sourceRect.Left;
  const int64_t sh = int64_t{sourceRect.Bottom} - sourceRect.Top;
  const TBitmap& src = source.Bitmap();
  const TRect area = DrawableArea();
  const int64_t sbw = src.Width(), sbh = src.Height();
  const int64_t x0 = std::max<int64_t>(dest.Left, area.Left);
  const int64_t x1 = std::min<int64_t>(dest.Right, area.Right);
  const int64_t y0 = std::max<int64_t>(dest.Top, area.Top);
  const int64_t y1 = std::min<int64_t>(dest.Bottom, area.Bottom);
  if (x0 >= x1 || y0 >= y1) return;
  const uint32_t background = ColorToPixel(clBtnFace);

  // Copying within one bitmap reads from a snapshot, so overlapping rectangles copy cleanly.
  std::vector<uint32_t> snapshot;
  const uint32_t* sbits = src.bits();
  if (&src == &bitmap_) {
    snapshot.assign(src.bits(), src.bits() + sbw * sbh);
    sbits = snapshot.data();
  }

  if (sw == dw && sh == dh) {
    // The repaint's path: whole runs of each row by memcpy.
    const int64_t shift_x = sourceRect.Left - int64_t{dest.Left};
    const int64_t shift_y = sourceRect.Top - int64_t{dest.Top};
    const int64_t cx0 = std::clamp<int64_t>(-shift_x, x0, x1);  // first x with a source column
    const int64_t cx1 = std::clamp<int64_t>(sbw - shift_x, cx0, x1);
    for (int64_t y = y0; y < y1; ++y) {
      uint32_t* out = bitmap_.scanline(static_cast<int32_t>(y));
      const int64_t sy = y + shift_y;
      if (sy < 0 || sy >= sbh) {
        std::fill(out + x0, out + x1, background);
        continue;
      }
      std::fill(out + x0, out + cx0, background);
      if (cx1 > cx0) {
        std::memcpy(out + cx0, sbits + sy * sbw + cx0 + shift_x,
                    static_cast<size_t>(cx1 - cx0) * sizeof(uint32_t));
      }
      std::fill(out + cx1, out + x1, background);
    }
    return;
  }

  // Different sizes: nearest source pixel (a negative source size mirrors).
  for (int64_t y = y0; y < y1; ++y) {
    uint32_t* out = bitmap_.scanline(static_cast<int32_t>(y));
    const int64_t sy = sourceRect.Top + static_cast<int64_t>(
                                            std::floor(((y - dest.Top) + 0.5L) * sh / dh));
    for (int64_t x = x0; x < x1; ++x) {
      const int64_t sx = sourceRect.Left + static_cast<int64_t>(
                                               std::floor(((x - dest.Left) + 0.5L) * sw / dw));
      out[x] = (sx >= 0 && sx < sbw && sy >= 0 && sy < sbh) ? sbits[sy * sbw + sx] : background;
    }
  }
}

