#pragma once

#include <cstdint>

// A colour laid out 0x00BBGGRR: red in the lowest byte.
using TColor = uint32_t;

inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clWhite = 0x00FFFFFF;
inline constexpr TColor clRed = 0x000000FF;
inline constexpr TColor clBtnFace = 0x00F0F0F0;  // the window background

// Pixels are stored as 0xFFRRGGBB words (what a QImage of format RGB32 reads), converted once
// where a colour is stored or read back.
inline constexpr uint32_t ColorToPixel(TColor c) {
  return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
inline constexpr TColor PixelToColor(uint32_t p) {
  return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}
