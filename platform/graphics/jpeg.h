// JPEG decoding through libjpeg-turbo, from memory.
#pragma once

#include <cstddef>
#include <cstdint>

class TBitmap;

// Raises EInvalidGraphic for data libjpeg refuses or warns about, or a picture over
// kMaxBitmapPixels; `out` is unchanged then.
void DecodeJpeg(const uint8_t* data, size_t size, TBitmap& out);
