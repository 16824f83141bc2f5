#include "platform/graphics/canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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

// Pixels from..to of column x (already inside the columns), kept within the rows lo..hi-1.
inline void fill_column(uint32_t* bits, int64_t stride, int64_t x, int64_t from, int64_t to,
                        int64_t lo, int64_t hi, uint32_t pixel) {
  from = std::max<int64_t>(from, lo);
  to = std::min<int64_t>(to, hi - 1);
  for (uint32_t* p = bits + from * stride + x; from <= to; ++from, p += stride) *p = pixel;
}

// Half-widths (as TEllipseRows::HalfWidth) of rows first..first+count-1 of a circle W x W, W up to
// 32767, into out. With W = H the inside test reduces to u^2 + v^2 <= W^2, u of the parity of
// W - 1. The square root of an integer below 2^30 is exact enough in a double for its floor;
// the rows are independent, so a batch of them overlaps its square roots.
void circle_half_widths(int64_t w, int64_t first, int64_t count, int32_t* out) {
  const int32_t far = static_cast<int32_t>(w - 1), w2 = static_cast<int32_t>(w * w);
  for (int32_t k = 0; k < count; ++k) {
    const int32_t v = far - 2 * (static_cast<int32_t>(first) + k);
    const int32_t u = static_cast<int32_t>(std::sqrt(static_cast<double>(std::max(w2 - v * v, 0))));
    out[k] = u - ((u ^ far) & 1);
  }
  if (first < 0) out[0] = -1;                          // the row above the box
  if (first + count - 1 > w - 1) out[count - 1] = -1;  // the row below a 1-pixel box
}

// The outline of a circle (box W x W) without fill. The shape, and so its outline, is the same
// after swapping x and y within the box, so only the rows from the top down to the 45-degree
// point are computed: each gives its run of the row and, transposed, the same run down a column,
// both mirrored to the four quadrants. Only rows whose row or column meets the area count.
// `span(y, from, to)` gets pixels from..to of row y, `column(x, from, to)` rows from..to of
// column x, each already within the area; runs may overlap.
template <class Span, class Column>
void outline_circle_runs(int64_t left, int64_t top, int64_t w, int64_t bx0, int64_t bx1,
                         int64_t by0, int64_t by1, Span&& span, Column&& column) {
  const int64_t middle = (w - 1) / 2, far = w - 1;
  std::array<std::pair<int64_t, int64_t>, 4> ranges{{
      {by0 - top, by1 - 1 - top},
      {top + far - (by1 - 1), top + far - by0},
      {bx0 - left, bx1 - 1 - left},
      {left + far - (bx1 - 1), left + far - bx0},
  }};
  for (auto& [from, to] : ranges) {
    from = std::max<int64_t>(from, 0);
    to = std::min(to, middle);
  }
  std::sort(ranges.begin(), ranges.end());
  // About where the 45-degree point lies, so that a batch stops near it.
  const int64_t octant = (far - static_cast<int64_t>(0.7071 * static_cast<double>(w))) / 2 + 2;
  constexpr int64_t kBatch = 128;
  int32_t widths[kBatch + 2];  // rows j-1 .. j+kBatch
  int64_t done = -1;           // rows up to here are drawn
  for (auto [from, to] : ranges) {
    from = std::max(from, done + 1);
    for (int64_t j0 = from; j0 <= to;) {
      const int64_t j1 = std::min({to, j0 + kBatch - 1, std::max(octant, j0 + 7)});
      circle_half_widths(w, j0 - 1, j1 - j0 + 3, widths);
      for (int64_t j = j0; j <= j1; ++j) {
        const int64_t above = widths[j - j0], here = widths[j - j0 + 1],
                      below = widths[j - j0 + 2];
        // The left run of the row: a pixel is outline when a 4-neighbour lies outside the shape.
        const int64_t inner = (above < 0 || below < 0) ? -1 : std::min({here - 2, above, below});
        const int64_t end = inner >= 0 ? (far - inner) / 2 - 1 : (far + here) / 2;
        // Runs shrink and the diagonal moves right: past the 45-degree point the columns hold it.
        if (end < j) return;
        const int64_t start = std::max((far - here) / 2, j);
        for (const int64_t y : {top + j, top + far - j}) {
          if (y < by0 || y >= by1) continue;
          for (const auto& [from, to] : {std::pair{left + start, left + end},
                                        std::pair{left + far - end, left + far - start}}) {
            const int64_t a = std::max(from, bx0), b = std::min(to, bx1 - 1);
            if (a <= b) span(y, a, b);
          }
        }
        for (const int64_t x : {left + j, left + far - j}) {
          if (x < bx0 || x >= bx1) continue;
          for (const auto& [from, to] : {std::pair{top + start, top + end},
                                        std::pair{top + far - end, top + far - start}}) {
            const int64_t a = std::max(from, by0), b = std::min(to, by1 - 1);
            if (a <= b) column(x, a, b);
          }
        }
      }
      j0 = j1 + 1;
    }
    done = std::max(done, to);
  }
}

void outline_circle(uint32_t* bits, int64_t stride, int64_t left, int64_t top, int64_t w,
                    int64_t bx0, int64_t bx1, int64_t by0, int64_t by1, uint32_t pen) {
  outline_circle_runs(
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

bool CircleOutlineRuns(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TRect& area,
                       const std::function<void(int32_t y, int32_t from, int32_t to)>& run) {
  const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  const int64_t w = right - left;
  if (w != bottom - top || w > 32767) return false;
  if (w == 0 || area.Left >= area.Right || area.Top >= area.Bottom) return true;
  if (right <= area.Left || left >= area.Right || bottom <= area.Top || top >= area.Bottom) {
    return true;
  }
  outline_circle_runs(
      left, top, w, area.Left, area.Right, area.Top, area.Bottom,
      [&](int64_t y, int64_t from, int64_t to) {
        run(static_cast<int32_t>(y), static_cast<int32_t>(from), static_cast<int32_t>(to));
      },
      [&](int64_t x, int64_t from, int64_t to) {
        for (int64_t y = from; y <= to; ++y) {
          run(static_cast<int32_t>(y), static_cast<int32_t>(x), static_cast<int32_t>(x));
        }
      });
  return true;
}
