// A picture of 32-bit pixels with its drawing surface.
#pragma once

#include <cassert>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"
#include "platform/graphics/pixmap.h"

class TBitmap {
 public:
  TBitmap();  // 0 x 0
  TBitmap(int32_t width, int32_t height, TColor fill = clWhite);
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  // Replaces the picture by a BMP file's (see bmp.h); a file of length 0 gives 0 x 0. Raises
  // EFOpenError, EInvalidGraphic or EReadError and then leaves the picture as it was. Only a
  // regular file of at most kMaxBmpFileSize bytes is read: anything else is refused with
  // EFOpenError before a byte of it is read ("Not a regular file", "File too large"), found
  // without waiting for a FIFO's writer.
  void LoadFromFile(const std::string& path);
  // Replaces the picture by a decoded one (see bmp.h, jpeg.h); the canvas state stays.
  void Adopt(TPixmap&& pixmap) {
    ++changes_;
    pixmap_ = std::move(pixmap);
  }
  // Exchanges the pictures of two bitmaps, without copying pixels; each canvas stays with its
  // bitmap, and both count a change.
  void Swap(TBitmap& other) {
    std::swap(pixmap_, other.pixmap_);
    ++changes_;
    ++other.changes_;
  }
  // Makes this an independent copy of the source's pixels; the canvas state stays.
  void Assign(const TBitmap& source);
  // Resizes; every pixel becomes `fill`.
  void SetSize(int32_t width, int32_t height, TColor fill = clWhite);

  int32_t Width() const { return pixmap_.width; }
  int32_t Height() const { return pixmap_.height; }
  TColor Pixel(int32_t x, int32_t y) const;  // x, y must lie inside

  // Row y of 0xFFRRGGBB words, Width() long; y must lie inside (checked in debug builds, where a
  // row outside would otherwise only show up as a stray write somewhere else). The writable
  // accessors count as a change.
  uint32_t* scanline(int32_t y) {
    assert(y >= 0 && y < pixmap_.height);
    ++changes_;
    return pixmap_.pixels.data() + static_cast<size_t>(y) * pixmap_.width;
  }
  const uint32_t* scanline(int32_t y) const {
    assert(y >= 0 && y < pixmap_.height);
    return pixmap_.pixels.data() + static_cast<size_t>(y) * pixmap_.width;
  }
  uint32_t* bits() {
    ++changes_;
    return pixmap_.pixels.data();
  }
  const uint32_t* bits() const { return pixmap_.pixels.data(); }
  // The pixels as a plain value, for the encoder (see bmp.h).
  const TPixmap& Pixmap() const { return pixmap_; }

  TCanvas& Canvas() { return *canvas_; }
  const TCanvas& Canvas() const { return *canvas_; }  // as a copy source

  // Grows with every access that may change the picture (writable pixel access, loads,
  // resizes, assignments): whoever remembers it knows whether the pixels may have changed since.
  uint64_t ChangeCount() const { return changes_; }

 private:
  TPixmap pixmap_;
  std::unique_ptr<TCanvas> canvas_;
  uint64_t changes_ = 0;
};
