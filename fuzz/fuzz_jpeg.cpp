// Any bytes: DecodeJpeg decodes them into opaque pixels within the pixel bound, or raises
// EInvalidGraphic and keeps the old picture. Leaks of libjpeg's memory on the error paths show up
// under LeakSanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/bmp.h"
#include "platform/graphics/jpeg.h"
#include "platform/rtl/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBitmap bmp(2, 2);
  try {
    DecodeJpeg(data, size, bmp);
  } catch (const EInvalidGraphic&) {
    if (bmp.Width() != 2 || bmp.Height() != 2 || bmp.Pixel(1, 1) != clWhite) std::abort();
    return 0;
  }
  const int64_t pixels = int64_t{bmp.Width()} * bmp.Height();
  if (bmp.Width() <= 0 || bmp.Height() <= 0 || pixels > kMaxBitmapPixels) std::abort();
  // Every pixel is written and opaque: a row libjpeg skipped would keep the vector's zeros.
  for (int64_t i = 0; i < pixels; ++i) {
    if ((bmp.bits()[i] >> 24) != 0xFF) std::abort();
  }
  return 0;
}
