// A 24-bit bottom-up Windows bitmap file of a picture, for the tools that make map pictures and
// for test fixtures.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/pixmap.h"

// The bytes of one row of a picture `width` pixels wide, padded to a multiple of four.
int64_t Bmp24Stride(int64_t width);
// What stands before the rows (file header and BITMAPINFOHEADER), for writers that stream them.
inline constexpr size_t kBmp24HeaderSize = 54;
std::array<uint8_t, kBmp24HeaderSize> Bmp24Header(int64_t width, int64_t height);

// The file's bytes; nothing for a picture of no pixels.
std::vector<uint8_t> EncodeBmp24(const TPixmap& picture);
void SaveBmp24(const TPixmap& picture, const std::string& path);  // raises EInOutError
