// JPEG decoding through libjpeg-turbo, from memory.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/graphics/pixmap.h"

// Raises EInvalidGraphic for data libjpeg refuses or warns about, or a picture over
// kMaxBitmapPixels.
TPixmap DecodeJpeg(const uint8_t* data, size_t size);
