// A pixel set by hand, which the program itself never does: it draws through the canvas.
#pragma once

#include <cstdint>

#include "platform/graphics/bitmap.h"

inline void SetPixel(TBitmap& b, int32_t x, int32_t y, TColor color) {
  b.scanline(y)[x] = ColorToPixel(color);
}
