// A picture as a plain value: what the decoders produce and a TBitmap adopts. It knows nothing of
// drawing or files, so the decoders need nothing from the bitmap.
#pragma once

#include <cstdint>
#include <vector>

// Pictures above this many pixels are refused before anything is allocated: 64 Mi pixels are
// 256 MiB of pixel memory, eight times the largest map (3845 x 2090), and far beyond any picture
// a window shows. Decoders compute sizes in 64 bits and check this before allocating.
inline constexpr int64_t kMaxBitmapPixels = 64ll * 1024 * 1024;

// Whether a picture of this size may be made: both sides positive, within the pixel bound.
inline constexpr bool PixmapSizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= INT32_MAX && height <= INT32_MAX &&
         width * height <= kMaxBitmapPixels;
}

struct TPixmap {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint32_t> pixels;  // width * height 0xFFRRGGBB words, the top row first

  // A width x height pixmap whose pixels the caller writes. Its memory comes from `reuse` when
  // that already holds enough (a picture reloaded at the same size then costs no fresh memory,
  // whose page faults cost more than decoding a map), and `reuse` is left empty. Raises
  // EInvalidGraphic when PixmapSizeAllowed says no.
  static TPixmap Create(int64_t width, int64_t height, std::vector<uint32_t>* reuse = nullptr);
};
