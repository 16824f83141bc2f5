// Any bytes: DecodeJpeg decodes them into opaque pixels within the pixel bound, or raises
// EInvalidGraphic. Leaks of libjpeg's memory on the error paths show up under LeakSanitizer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/jpeg.h"
#include "platform/rtl/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TPixmap picture;
  try {
    picture = DecodeJpeg(data, size);
  } catch (const EInvalidGraphic&) {
    return 0;
  }
  const int64_t pixels = int64_t{picture.width} * picture.height;
  if (picture.width <= 0 || picture.height <= 0 || pixels > kMaxBitmapPixels) std::abort();
  if (picture.pixels.size() != static_cast<size_t>(pixels)) std::abort();
  // Every pixel is written and opaque: a row libjpeg skipped would keep the vector's zeros.
  for (int64_t i = 0; i < pixels; ++i) {
    if ((picture.pixels[i] >> 24) != 0xFF) std::abort();
  }
  return 0;
}
