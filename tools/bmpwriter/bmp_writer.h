// A 24-bit bottom-up Windows bitmap file of a picture, for the tools that make map pictures and
// for test fixtures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/pixmap.h"

// The file's bytes; nothing for a picture of no pixels.
std::vector<uint8_t> EncodeBmp24(const TPixmap& picture);
void SaveBmp24(const TPixmap& picture, const std::string& path);  // raises EInOutError
