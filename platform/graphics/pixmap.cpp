/*
 * Checks a picture's size, then sets up its pixel buffer in handed-over or fresh memory.
 */
#include "platform/graphics/pixmap.h"

#include <utility>

#include "platform/rtl/exceptions.h"

TPixmap TPixmap::Create(int64_t width, int64_t height, std::vector<uint32_t>* reuse) {
  if (!PixmapSizeAllowed(width, height)) throw EInvalidGraphic();
  const auto count = static_cast<size_t>(width * height);
  TPixmap pixmap;
  pixmap.width = static_cast<int32_t>(width);
  pixmap.height = static_cast<int32_t>(height);
  if (reuse != nullptr && reuse->size() >= count) {
    pixmap.pixels = std::move(*reuse);
    reuse->clear();
  }
  // A reused buffer can only shrink here and keeps its old pixels; a fresh one is zero-filled.
  pixmap.pixels.resize(count);
  return pixmap;
}
