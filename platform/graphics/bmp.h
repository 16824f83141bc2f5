// Windows bitmap files: decoding (every header from core to V5; 1, 4, 8, 16, 24 and 32 bits;
// uncompressed, RLE4, RLE8, bit fields; bottom-up and top-down). The program only reads them; the
// writer for tools and tests is tools/bmpwriter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/pixmap.h"

// The largest file worth reading as a picture: pixel data of at most 4 bytes a pixel (32 bits, or
// a narrower row padded to 4 bytes) for kMaxBitmapPixels, and a mebibyte for the headers, masks,
// palette and an embedded colour profile. Any larger file holds a picture the decoder refuses, or
// is stuffed with bytes it never looks at.
inline constexpr uint64_t kMaxBmpFileSize = 4 * uint64_t{kMaxBitmapPixels} + (uint64_t{1} << 20);

// Decodes a whole file's bytes. Raises EInvalidGraphic (not a bitmap, a header no decoder should
// accept, or a picture over kMaxBitmapPixels) or EReadError (the data ends too early). An empty
// buffer gives a 0 x 0 picture. `reuse` may lend the memory of a previous picture (see
// TPixmap::Create); it is taken only once nothing can fail any more, so after a failure it is
// untouched.
TPixmap DecodeBmp(const uint8_t* data, size_t size, std::vector<uint32_t>* reuse = nullptr);
