/*
 * Builds the complete file in memory, then writes it in one go. SaveBmp24 calls EncodeBmp24, which
 * places the Bmp24Header bytes first and the rows after them, with Bmp24Stride setting both the
 * row spacing and the sizes in the header.
 */
#include "tools/bmpwriter/bmp_writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/rtl/exceptions.h"

namespace {

// Stores the low 16 bits, low byte first whatever the host's byte order; wr32 relies on the higher
// bits being dropped.
void wr16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void wr32(uint8_t* p, uint32_t v) {
  wr16(p, v);
  wr16(p + 2, v >> 16);
}

}  // namespace

// Width 5 needs 15 bytes: (15 + 3) & ~3 = 16. Width 4 stays at 12.
int64_t Bmp24Stride(int64_t width) { return (width * 3 + 3) & ~int64_t{3}; }

std::array<uint8_t, kBmp24HeaderSize> Bmp24Header(int64_t width, int64_t height) {
  const int64_t image = Bmp24Stride(width) * height;
  // Zeroed, so the fields not set below, such as compression, read as 0.
  std::array<uint8_t, kBmp24HeaderSize> header{};
  uint8_t* p = header.data();
  p[0] = 'B';
  p[1] = 'M';
  wr32(p + 2, static_cast<uint32_t>(kBmp24HeaderSize + image));
  wr32(p + 10, kBmp24HeaderSize);
  wr32(p + 14, 40);
  wr32(p + 18, static_cast<uint32_t>(width));
  wr32(p + 22, static_cast<uint32_t>(height));
  wr16(p + 26, 1);
  wr16(p + 28, 24);
  wr32(p + 34, static_cast<uint32_t>(image));
  wr32(p + 38, 2835);  // 72 dpi
  wr32(p + 42, 2835);
  return header;
}

std::vector<uint8_t> EncodeBmp24(const TPixmap& picture) {
  const int64_t w = picture.width, h = picture.height;
  if (w == 0 || h == 0) return {};
  const int64_t stride = Bmp24Stride(w);
  // Zero-filled, which leaves each row's padding bytes 0.
  std::vector<uint8_t> file(static_cast<size_t>(kBmp24HeaderSize + stride * h));
  uint8_t* p = file.data();
  const auto header = Bmp24Header(w, h);
  std::copy(header.begin(), header.end(), p);
  for (int64_t y = 0; y < h; ++y) {
    // With h = 3, file row 0 takes picture row 2.
    const uint32_t* in = picture.pixels.data() + (h - 1 - y) * w;
    uint8_t* row = p + 54 + y * stride;
    for (int64_t x = 0; x < w; ++x) {
      row[3 * x] = static_cast<uint8_t>(in[x]);
      row[3 * x + 1] = static_cast<uint8_t>(in[x] >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(in[x] >> 16);
    }
  }
  return file;
}

void SaveBmp24(const TPixmap& picture, const std::string& path) {
  const std::vector<uint8_t> file = EncodeBmp24(picture);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw InOutErrorFromErrno(errno);
  const bool written = file.empty() || std::fwrite(file.data(), 1, file.size(), f) == file.size();
  // Kept now, as fclose may change errno.
  const int write_errno = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    const int err = !written ? write_errno : errno;
    if (err != 0) throw InOutErrorFromErrno(err);
    throw EInOutError(101);
  }
}
