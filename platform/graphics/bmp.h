// Windows bitmap files: decoding (every header from core to V5; 1, 4, 8, 16, 24 and 32 bits;
// uncompressed, RLE4, RLE8, bit fields; bottom-up and top-down) and a 24-bit encoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class TBitmap;

// Pictures above this many pixels are refused before anything is allocated: 64 Mi pixels are
// 256 MiB of pixel memory, eight times the largest map (3845 x 2090), and far beyond any picture
// a window shows. Decoders compute sizes in 64 bits and check this before allocating.
inline constexpr int64_t kMaxBitmapPixels = 64ll * 1024 * 1024;

// Decodes a whole file's bytes into `out`. Raises EInvalidGraphic (not a bitmap, or a header no
// decoder should accept) or EReadError (the data ends too early); `out` is unchanged then. An
// empty buffer gives a 0 x 0 picture.
void DecodeBmp(const uint8_t* data, size_t size, TBitmap& out);

// A 24-bit bottom-up BMP file of the picture.
std::vector<uint8_t> EncodeBmp24(const TBitmap& bitmap);
void SaveBmp24(const TBitmap& bitmap, const std::string& path);  // raises EInOutError
