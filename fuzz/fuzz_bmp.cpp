// Any bytes: DecodeBmp decodes them or raises one of its two exceptions, within the pixel bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/graphics/bmp.h"
#include "platform/rtl/exceptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Memory lent for the pixels, as a reload lends the old picture's; a failure must leave it.
  std::vector<uint32_t> lent(4, 0x12345678u);
  TPixmap picture;
  try {
    picture = DecodeBmp(data, size, &lent);
  } catch (const EInvalidGraphic&) {
    if (lent != std::vector<uint32_t>(4, 0x12345678u)) std::abort();
    return 0;
  } catch (const EReadError&) {
    if (lent != std::vector<uint32_t>(4, 0x12345678u)) std::abort();
    return 0;
  }
  const int64_t pixels = int64_t{picture.width} * picture.height;
  if (pixels > kMaxBitmapPixels || (size > 0 && pixels == 0)) std::abort();
  if (picture.pixels.size() != static_cast<size_t>(pixels)) std::abort();
  // Touch every pixel so a short buffer shows up under AddressSanitizer.
  volatile uint32_t sum = 0;
  for (int64_t i = 0; i < pixels; ++i) sum = sum + picture.pixels.data()[i];
  return 0;
}
