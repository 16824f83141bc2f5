// A picture of 32-bit pixels with its drawing surface.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/canvas.h"
#include "platform/graphics/color.h"

class TBitmap {
 public:
  TBitmap();  // 0 x 0
  TBitmap(int32_t width, int32_t height, TColor fill = clWhite);
  TBitmap(const TBitmap&) = delete;
  TBitmap& operator=(const TBitmap&) = delete;

  // Replaces the picture by a BMP file's (see bmp.h); a file of length 0 gives 0 x 0. Raises
  // EFOpenError, EInvalidGraphic or EReadError and then leaves the picture as it was.
  void LoadFromFile(const std::string& path);
  // Makes this an independent copy of the source's pixels; the canvas state stays.
  void Assign(const TBitmap& source);
  // Resizes; every pixel becomes `fill`.
  void SetSize(int32_t width, int32_t height, TColor fill = clWhite);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  TColor Pixel(int32_t x, int32_t y) const;  // x, y must lie inside
  void SetPixel(int32_t x, int32_t y, TColor color);

  // Row y of 0xFFRRGGBB words, Width() long. The writable accessors count as a change.
  uint32_t* scanline(int32_t y) {
    ++changes_;
    return pixels_.data() + static_cast<size_t>(y) * width_;
  }
  const uint32_t* scanline(int32_t y) const {
    return pixels_.data() + static_cast<size_t>(y) * width_;
  }
  uint32_t* bits() {
    ++changes_;
    return pixels_.data();
  }
  const uint32_t* bits() const { return pixels_.data(); }

  TCanvas& Canvas() { return *canvas_; }

  // Grows with every access that may change the picture (writable pixel access, loads,
  // resizes, assignments): whoever remembers it knows whether the pixels may have changed since.
  uint64_t ChangeCount() const { return changes_; }

  // Takes over decoded pixels (used by the decoders).
  void Adopt(int32_t width, int32_t height, std::vector<uint32_t>&& pixels);
  // Hands the pixel buffer to a decoder that will refill it (saves a fresh allocation when
  // reloading pictures of the same size); the bitmap is 0 x 0 until the next Adopt.
  std::vector<uint32_t> DetachPixels();

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  std::vector<uint32_t> pixels_;
  std::unique_ptr<TCanvas> canvas_;
  uint64_t changes_ = 0;
};
