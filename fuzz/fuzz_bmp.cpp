// Any bytes: DecodeBmp decodes them or raises one of its two exceptions, within the pixel bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/bmp.h"
#include "platform/rtl/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TBitmap bmp(2, 2);
  try {
    DecodeBmp(data, size, bmp);
  } catch (const EInvalidGraphic&) {
    if (bmp.Width() != 2) std::abort();  // the old picture must stay
    return 0;
  } catch (const EReadError&) {
    if (bmp.Width() != 2) std::abort();
    return 0;
  }
  const int64_t pixels = int64_t{bmp.Width()} * bmp.Height();
  if (pixels > kMaxBitmapPixels || (size > 0 && pixels == 0)) std::abort();
  // Touch every pixel so a short buffer shows up under AddressSanitizer.
  volatile uint32_t sum = 0;
  for (int64_t i = 0; i < pixels; ++i) sum = sum + bmp.bits()[i];
  return 0;
}
