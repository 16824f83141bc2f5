// The runs of pixels that the canvas's outline of a circle is made of, for callers that draw a
// circle's pixels by a rule of their own (what lay under them, a colour only where nothing lies
// above) and must hit exactly the pixels Ellipse draws. A template, so that a caller's per-run
// work is inlined: a circle is a few thousand short runs.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/graphics/canvas.h"

namespace circle_runs {

// Half-widths (as TEllipseRows::HalfWidth) of rows first..first+count-1 of a circle W x W, W up to
// 32767, into out. With W = H the inside test reduces to u^2 + v^2 <= W^2, u of the parity of
// W - 1. The square root of an integer below 2^30 is exact enough in a double for its floor.
// The rows are independent, and the square root is most of what a row's width costs (a strip
// of a pan takes one for each row of every circle that crosses it): two rows share one
// instruction where the processor has them, with the same rounding.
inline void circle_half_widths(int64_t w, int64_t first, int64_t count, int32_t* out) {
  const int32_t far = static_cast<int32_t>(w - 1), w2 = static_cast<int32_t>(w * w);
  auto inside = [&](int32_t k) {
    const int32_t v = far - 2 * (static_cast<int32_t>(first) + k);
    return static_cast<double>(std::max(w2 - v * v, 0));
  };
  auto half_width = [far](int32_t u) { return u - ((u ^ far) & 1); };
  int32_t k = 0;
#if defined(__SSE2__)
  for (; k + 2 <= count; k += 2) {
    const __m128i u = _mm_cvttpd_epi32(_mm_sqrt_pd(_mm_set_pd(inside(k + 1), inside(k))));
    out[k] = half_width(_mm_cvtsi128_si32(u));
    out[k + 1] = half_width(_mm_cvtsi128_si32(_mm_srli_si128(u, 4)));
  }
#endif
  for (; k < count; ++k) out[k] = half_width(static_cast<int32_t>(std::sqrt(inside(k))));
  if (first < 0) out[0] = -1;                          // the row above the box
  if (first + count - 1 > w - 1) out[count - 1] = -1;  // the row below a 1-pixel box
}

// The outline's runs of rows from..to of the box (0-based, within it), each row on its own: the
// row's span of the shape less the pixels whose four neighbours all lie inside. `out(line, a, b)`
// gets pixels a..b of the line (box-relative, before clipping), left run then right run; one run
// when they meet. By the shape's symmetry the same numbers give columns.
template <class Emit>
void outline_circle_lines(int64_t w, int64_t from, int64_t to, Emit&& out) {
  const int64_t far = w - 1;
  constexpr int64_t kBatch = 128;
  int32_t widths[kBatch + 2];  // lines j-1 .. j+kBatch
  for (int64_t j0 = from; j0 <= to; j0 += kBatch) {
    const int64_t j1 = std::min(to, j0 + kBatch - 1);
    circle_half_widths(w, j0 - 1, j1 - j0 + 3, widths);
    for (int64_t j = j0; j <= j1; ++j) {
      const int64_t above = widths[j - j0], here = widths[j - j0 + 1], below = widths[j - j0 + 2];
      if (here < 0) continue;
      const int64_t start = (far - here) / 2;
      const int64_t inner = (above < 0 || below < 0) ? -1 : std::min({here - 2, above, below});
      if (inner < 0) {
        out(j, start, far - start);
        continue;
      }
      const int64_t end = (far - inner) / 2 - 1;
      out(j, start, end);
      out(j, far - end, far - start);
    }
  }
}

// Rows from..to of the circle's top octant, down to the 45-degree point (to at most the middle
// row): `row(j, start, end)` gets the left run of row j, cut at the diagonal, where a pixel is
// outline when a 4-neighbour lies outside the shape. False once a row lies past that point: the
// rows after it are the columns' part.
template <class Row>
bool octant_rows(int64_t w, int64_t from, int64_t to, Row&& row) {
  const int64_t far = w - 1;
  // About where the 45-degree point lies, so that a batch stops near it.
  const int64_t octant = (far - static_cast<int64_t>(0.7071 * static_cast<double>(w))) / 2 + 2;
  constexpr int64_t kBatch = 128;
  int32_t widths[kBatch + 2];  // rows j-1 .. j+kBatch
  for (int64_t j0 = from; j0 <= to;) {
    const int64_t j1 = std::min({to, j0 + kBatch - 1, std::max(octant, j0 + 7)});
    circle_half_widths(w, j0 - 1, j1 - j0 + 3, widths);
    for (int64_t j = j0; j <= j1; ++j) {
      const int64_t above = widths[j - j0], here = widths[j - j0 + 1], below = widths[j - j0 + 2];
      const int64_t inner = (above < 0 || below < 0) ? -1 : std::min({here - 2, above, below});
      const int64_t end = inner >= 0 ? (far - inner) / 2 - 1 : (far + here) / 2;
      // Runs shrink and the diagonal moves right: past the 45-degree point the columns hold it.
      if (end < j) return false;
      row(j, std::max((far - here) / 2, j), end);
    }
    j0 = j1 + 1;
  }
  return true;
}

// The outline's runs of a circle whose box lies wholly inside the area, where no run needs
// cutting: the octant of outline_circle_runs below without its checks, which cost as much as
// the short runs themselves.
template <class Span, class Column>
void outline_circle_inside(int64_t left, int64_t top, int64_t w, Span&& span, Column&& column) {
  const int64_t far = w - 1;
  octant_rows(w, 0, far / 2, [&](int64_t j, int64_t start, int64_t end) {
    span(top + j, left + start, left + end);
    span(top + j, left + far - end, left + far - start);
    span(top + far - j, left + start, left + end);
    span(top + far - j, left + far - end, left + far - start);
    column(left + j, top + start, top + end);
    column(left + j, top + far - end, top + far - start);
    column(left + far - j, top + start, top + end);
    column(left + far - j, top + far - end, top + far - start);
  });
}

// The outline of a circle (box W x W) without fill. The shape, and so its outline, is the same
// after swapping x and y within the box, so only the rows from the top down to the 45-degree
// point are computed: each gives its run of the row and, transposed, the same run down a column,
// both mirrored to the four quadrants. Only rows whose row or column meets the area count.
// `span(y, from, to)` gets pixels from..to of row y, `column(x, from, to)` rows from..to of
// column x, each already within the area; runs may overlap.
// An area that holds only a band of the circle's rows (a strip of a pan) or of its columns takes
// the band line by line instead: its cost is the band's, not the circle's.
template <class Span, class Column>
void outline_circle_runs(int64_t left, int64_t top, int64_t w, int64_t bx0, int64_t bx1,
                         int64_t by0, int64_t by1, Span&& span, Column&& column) {
  const int64_t row0 = std::max(by0, top), row1 = std::min(by1, top + w);
  const int64_t col0 = std::max(bx0, left), col1 = std::min(bx1, left + w);
  if (row0 >= row1 || col0 >= col1) return;
  // Lines line0 + from..to of the band, their runs from run0 cut to lo..hi-1: rows, or by the
  // shape's symmetry columns.
  auto band = [w](int64_t line0, int64_t from, int64_t to, int64_t run0, int64_t lo, int64_t hi,
                  auto&& sink) {
    outline_circle_lines(w, from - line0, to - line0, [&](int64_t j, int64_t a, int64_t b) {
      a = std::max(run0 + a, lo);
      b = std::min(run0 + b, hi - 1);
      if (a <= b) sink(line0 + j, a, b);
    });
  };
  // A line costs about a quarter of what a step of the octant does (two runs, not eight), and
  // the octant takes a seventh of the box's lines.
  if ((row1 - row0) * 4 <= w) return band(top, row0, row1 - 1, left, bx0, bx1, span);
  if ((col1 - col0) * 4 <= w) return band(left, col0, col1 - 1, top, by0, by1, column);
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
  // Each row of the octant gives its runs of two rows and, transposed, of two columns.
  auto row = [&](int64_t j, int64_t start, int64_t end) {
    for (const int64_t y : {top + j, top + far - j}) {
      if (y < by0 || y >= by1) continue;
      for (const auto& [a0, b0] : {std::pair{left + start, left + end},
                                   std::pair{left + far - end, left + far - start}}) {
        const int64_t a = std::max(a0, bx0), b = std::min(b0, bx1 - 1);
        if (a <= b) span(y, a, b);
      }
    }
    for (const int64_t x : {left + j, left + far - j}) {
      if (x < bx0 || x >= bx1) continue;
      for (const auto& [a0, b0] : {std::pair{top + start, top + end},
                                   std::pair{top + far - end, top + far - start}}) {
        const int64_t a = std::max(a0, by0), b = std::min(b0, by1 - 1);
        if (a <= b) column(x, a, b);
      }
    }
  };
  int64_t done = -1;  // rows up to here are drawn
  for (const auto& [from, to] : ranges) {
    if (!octant_rows(w, std::max(from, done + 1), to, row)) return;
    done = std::max(done, to);
  }
}

}  // namespace circle_runs

// The pixels that Ellipse(x1, y1, x2, y2) draws with the brush clear, for the box of a circle
// (equal sides, up to 32767), within `area`: span(y, from, to) for pixels from..to of row y and
// column(x, from, to) for rows from..to of column x, runs possibly overlapping. False, with no
// call, for any other box (Ellipse then takes another way).
template <class Span, class Column>
bool CircleOutlineRuns(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TRect& area,
                       Span&& span, Column&& column) {
  const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  const int64_t w = right - left;
  if (w != bottom - top || w > 32767) return false;
  if (w == 0 || area.Left >= area.Right || area.Top >= area.Bottom) return true;
  if (right <= area.Left || left >= area.Right || bottom <= area.Top || top >= area.Bottom) {
    return true;
  }
  circle_runs::outline_circle_runs(
      left, top, w, area.Left, area.Right, area.Top, area.Bottom,
      [&](int64_t y, int64_t from, int64_t to) {
        span(static_cast<int32_t>(y), static_cast<int32_t>(from), static_cast<int32_t>(to));
      },
      [&](int64_t x, int64_t from, int64_t to) {
        column(static_cast<int32_t>(x), static_cast<int32_t>(from), static_cast<int32_t>(to));
      });
  return true;
}
