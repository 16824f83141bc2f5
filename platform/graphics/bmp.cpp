#include "platform/graphics/bmp.h"

#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <immintrin.h>

#include "platform/graphics/bitmap.h"
#include "platform/rtl/exceptions.h"

namespace {

inline uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t rd32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;  // little-endian host (x86-64)
}
inline void wr16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void wr32(uint8_t* p, uint32_t v) {
  wr16(p, v);
  wr16(p + 2, v >> 16);
}

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6;
constexpr uint32_t kOpaque = 0xFF000000u;

// One colour channel of a bit-field pixel, scaled to 8 bits.
class TChannel {
 public:
  TChannel() = default;
  explicit TChannel(uint32_t mask) {
    if (mask == 0) return;
    shift_ = std::countr_zero(mask);
    bits_ = std::popcount(mask);
    mask_ = mask;
    const uint64_t max = (uint64_t{1} << bits_) - 1;
    if (bits_ <= 8) {
      for (uint64_t v = 0; v <= max; ++v) table_[v] = static_cast<uint8_t>((v * 255 + max / 2) / max);
    }
  }
  // A mask of one run of ones.
  static bool Contiguous(uint32_t mask) {
    if (mask == 0) return false;
    const uint32_t run = mask >> std::countr_zero(mask);
    return (run & (run + 1)) == 0;
  }
  uint32_t Get(uint32_t pixel) const {
    if (bits_ == 0) return 0;
    const uint64_t v = (pixel & mask_) >> shift_;
    if (bits_ <= 8) return table_[v];
    const uint64_t max = (uint64_t{1} << bits_) - 1;
    return static_cast<uint32_t>((v * 255 + max / 2) / max);
  }

 private:
  uint32_t mask_ = 0;
  int shift_ = 0;
  int bits_ = 0;
  std::array<uint8_t, 256> table_{};
};

struct THeader {
  int64_t width = 0, height = 0;
  bool top_down = false;
  int bpp = 0;
  uint32_t compression = kRgb;
  std::array<uint32_t, 3> masks{};  // red, green, blue
  uint32_t alpha_mask = 0;
};

// Writes decoded pixels; rows counted from the top of the picture.
struct TTarget {
  uint32_t* pixels;
  int64_t width, height;
  uint32_t* Row(int64_t file_row, bool top_down) const {
    return pixels + (top_down ? file_row : height - 1 - file_row) * width;
  }
};

void decode_indexed(const uint8_t* src, int64_t stride, const THeader& h, const uint32_t* pal,
                    const TTarget& t) {
  const int bpp = h.bpp;
  const unsigned mask = (1u << bpp) - 1;
  for (int64_t y = 0; y < h.height; ++y, src += stride) {
    uint32_t* out = t.Row(y, h.top_down);
    if (bpp == 8) {
      for (int64_t x = 0; x < h.width; ++x) out[x] = pal[src[x]];
      continue;
    }
    for (int64_t x = 0; x < h.width; ++x) {
      const int64_t bit = x * bpp;
      const unsigned index = (src[bit >> 3] >> (8 - bpp - (bit & 7))) & mask;
      out[x] = pal[index];
    }
  }
}

// Four pixels a shuffle: a 16-byte load holds four 3-byte pixels and four bytes more, so the
// loop stops while the load still ends inside the row; the rest goes bytewise.
__attribute__((target("ssse3"))) int64_t row_24_ssse3(const uint8_t* src, uint32_t* out,
                                                      int64_t width) {
  const __m128i order = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(kOpaque));
  int64_t x = 0;
  for (; x + 6 <= width; x += 4) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * x));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x),
                     _mm_or_si128(_mm_shuffle_epi8(v, order), alpha));
  }
  return x;
}

// The same with eight pixels a step, two 16-byte loads in the two lanes. The picture is far
// bigger than the caches, so aligned stores go around them.
__attribute__((target("avx2"))) int64_t row_24_avx2(const uint8_t* src, uint32_t* out,
                                                    int64_t width) {
  const __m256i order = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1, 0,
                                         1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(kOpaque));
  int64_t x = 0;
  for (; x < width && (reinterpret_cast<uintptr_t>(out + x) & 31) != 0; ++x) {
    const uint8_t* p = src + 3 * x;
    out[x] = kOpaque | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  }
  for (; x + 10 <= width; x += 8) {
    const uint8_t* p = src + 3 * x;
    const __m256i v = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12)), 1);
    _mm256_stream_si256(reinterpret_cast<__m256i*>(out + x),
                        _mm256_or_si256(_mm256_shuffle_epi8(v, order), alpha));
  }
  return x;
}

void decode_24(const uint8_t* src, int64_t stride, const THeader& h, const TTarget& t) {
  static const int level = __builtin_cpu_supports("avx2") ? 2 : __builtin_cpu_supports("ssse3");
  for (int64_t y = 0; y < h.height; ++y, src += stride) {
    uint32_t* out = t.Row(y, h.top_down);
    int64_t x = level == 2 ? row_24_avx2(src, out, h.width)
                : level == 1 ? row_24_ssse3(src, out, h.width)
                             : 0;
    for (; x < h.width; ++x) {
      const uint8_t* p = src + 3 * x;
      out[x] = kOpaque | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
  }
  if (level == 2) _mm_sfence();
}

void decode_fields(const uint8_t* src, int64_t stride, const THeader& h, const TTarget& t) {
  const TChannel r(h.masks[0]), g(h.masks[1]), b(h.masks[2]);
  const bool plain32 = h.bpp == 32 && h.masks[0] == 0xFF0000u && h.masks[1] == 0xFF00u &&
                       h.masks[2] == 0xFFu;
  for (int64_t y = 0; y < h.height; ++y, src += stride) {
    uint32_t* out = t.Row(y, h.top_down);
    if (plain32) {
      for (int64_t x = 0; x < h.width; ++x) out[x] = rd32(src + 4 * x) | kOpaque;
    } else if (h.bpp == 32) {
      for (int64_t x = 0; x < h.width; ++x) {
        const uint32_t v = rd32(src + 4 * x);
        out[x] = kOpaque | (r.Get(v) << 16) | (g.Get(v) << 8) | b.Get(v);
      }
    } else {
      for (int64_t x = 0; x < h.width; ++x) {
        const uint32_t v = rd16(src + 2 * x);
        out[x] = kOpaque | (r.Get(v) << 16) | (g.Get(v) << 8) | b.Get(v);
      }
    }
  }
}

// RLE8 and RLE4, bottom-up only. Pixels the stream skips keep palette colour 0. A run or delta
// that leaves the row or the picture makes the file invalid; data that ends before the
// end-of-picture mark is a read error unless every row is already done.
void decode_rle(const uint8_t* p, const uint8_t* end, const THeader& h, const uint32_t* pal,
                const TTarget& t) {
  const bool four = h.compression == kRle4;
  int64_t x = 0, y = 0;
  auto row = [&](int64_t count) {
    if (y >= h.height || count > h.width - x) throw EInvalidGraphic();
    return t.Row(y, false) + x;
  };
  for (;;) {
    if (end - p < 2) {
      if (y >= h.height) return;
      throw EReadError();
    }
    const unsigned n = p[0], c = p[1];
    p += 2;
    if (n > 0) {
      uint32_t* out = row(n);
      if (four) {
        const uint32_t a = pal[c >> 4], b = pal[c & 15];
        for (unsigned i = 0; i < n; ++i) out[i] = (i & 1) ? b : a;
      } else {
        std::fill(out, out + n, pal[c]);
      }
      x += n;
      continue;
    }
    if (c == 0) {  // end of line
      x = 0;
      ++y;
    } else if (c == 1) {  // end of picture
      return;
    } else if (c == 2) {  // delta
      if (end - p < 2) throw EReadError();
      x += p[0];
      y += p[1];
      p += 2;
      if (x > h.width || y > h.height || (y == h.height && x > 0)) throw EInvalidGraphic();
    } else {  // absolute run of c pixels, padded to a 16-bit boundary
      const int64_t bytes = four ? (c + 1) / 2 : c;
      if (end - p < bytes) throw EReadError();
      uint32_t* out = row(c);
      for (unsigned i = 0; i < c; ++i) {
        out[i] = four ? pal[(i & 1) ? (p[i / 2] & 15) : (p[i / 2] >> 4)] : pal[p[i]];
      }
      x += c;
      p += bytes;
      if ((bytes & 1) && p < end) ++p;
    }
  }
}

}  // namespace

void DecodeBmp(const uint8_t* data, size_t size, TBitmap& out) {
  if (size == 0) {
    out.Adopt(0, 0, {});
    return;
  }
  // The signature is judged on what there is, so a short foreign file is "not valid".
  if (data[0] != 'B' || (size >= 2 && data[1] != 'M')) throw EInvalidGraphic();
  if (size < 18) throw EReadError();
  const uint64_t off_bits = rd32(data + 10);
  const uint32_t header_size = rd32(data + 14);
  // Core (12), OS/2 2.x (16, 64), info (40), V2 (52), V3 (56), V4 (108), V5 (124).
  switch (header_size) {
    case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124: break;
    default: throw EInvalidGraphic();
  }
  if (size - 14 < header_size) throw EReadError();
  const uint8_t* hp = data + 14;
  const bool core = header_size == 12;
  const bool os2 = header_size == 16 || header_size == 64;

  THeader h;
  int planes;
  uint32_t colours_used = 0;
  if (core) {
    h.width = rd16(hp + 4);
    h.height = rd16(hp + 6);
    planes = rd16(hp + 8);
    h.bpp = rd16(hp + 10);
  } else {
    h.width = static_cast<int32_t>(rd32(hp + 4));
    const int32_t height = static_cast<int32_t>(rd32(hp + 8));
    if (height == INT32_MIN) throw EInvalidGraphic();
    h.top_down = height < 0;
    h.height = h.top_down ? -int64_t{height} : height;
    planes = rd16(hp + 12);
    h.bpp = rd16(hp + 14);
    if (header_size >= 40) {
      h.compression = rd32(hp + 16);
      colours_used = rd32(hp + 32);
    }
  }
  if (planes != 1 || h.width <= 0 || h.height <= 0) throw EInvalidGraphic();
  if (h.width * h.height > kMaxBitmapPixels) throw EInvalidGraphic();
  switch (h.bpp) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
    default: throw EInvalidGraphic();
  }
  if (os2 && h.compression >= kBitFields) throw EInvalidGraphic();  // Huffman, RLE24
  switch (h.compression) {
    case kRgb: break;
    case kRle8: if (h.bpp != 8 || h.top_down) throw EInvalidGraphic(); break;
    case kRle4: if (h.bpp != 4 || h.top_down) throw EInvalidGraphic(); break;
    case kBitFields:
    case kAlphaBitFields: if (h.bpp != 16 && h.bpp != 32) throw EInvalidGraphic(); break;
    default: throw EInvalidGraphic();  // JPEG, PNG and the rest
  }

  uint64_t pos = 14 + uint64_t{header_size};
  if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
    const uint8_t* m;
    const bool with_alpha = h.compression == kAlphaBitFields || header_size >= 56;
    if (header_size >= 52) {
      m = hp + 40;
    } else {
      const uint64_t n = h.compression == kAlphaBitFields ? 16 : 12;
      if (size < pos + n) throw EReadError();
      m = data + pos;
      pos += n;
    }
    for (int i = 0; i < 3; ++i) h.masks[i] = rd32(m + 4 * i);
    h.alpha_mask = with_alpha ? rd32(m + 12) : 0;
    uint32_t seen = 0;
    const std::array<uint32_t, 4> all{h.masks[0], h.masks[1], h.masks[2], h.alpha_mask};
    for (size_t i = 0; i < all.size(); ++i) {
      const uint32_t mask = all[i];
      if (i == 3 && mask == 0) continue;  // no alpha
      if (!TChannel::Contiguous(mask) || (mask & seen)) throw EInvalidGraphic();
      if (h.bpp == 16 && mask > 0xFFFFu) throw EInvalidGraphic();
      seen |= mask;
    }
  } else if (h.bpp == 16) {
    h.masks = {0x7C00u, 0x03E0u, 0x001Fu};
  } else if (h.bpp == 32) {
    h.masks = {0xFF0000u, 0xFF00u, 0xFFu};
  }

  // Pixel data must start after the headers; a palette cut short by the offset keeps the
  // entries before it, the rest are black.
  if (off_bits < pos) throw EInvalidGraphic();
  std::array<uint32_t, 256> pal;
  pal.fill(kOpaque);
  if (h.bpp <= 8) {
    const uint64_t entry = core ? 3 : 4;
    const uint64_t count = colours_used == 0 ? (uint64_t{1} << h.bpp) : colours_used;
    if (count > 256) throw EInvalidGraphic();
    const uint64_t present = std::min(count, (off_bits - pos) / entry);
    if (size < pos + present * entry) throw EReadError();
    for (uint64_t i = 0; i < present; ++i) {
      const uint8_t* e = data + pos + i * entry;
      pal[i] = kOpaque | (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
    }
  }
  if (off_bits > size) throw EReadError();
  const uint8_t* bits = data + off_bits;
  const uint64_t available = size - off_bits;

  const bool rle = h.compression == kRle8 || h.compression == kRle4;
  const uint64_t stride = ((static_cast<uint64_t>(h.width) * h.bpp + 31) / 32) * 4;
  if (!rle) {
    // The last row's padding may be missing.
    const uint64_t needed =
        stride * static_cast<uint64_t>(h.height - 1) + (static_cast<uint64_t>(h.width) * h.bpp + 7) / 8;
    if (available < needed) throw EReadError();
  }

  const size_t count = static_cast<size_t>(h.width * h.height);
  // Past this point nothing fails but RLE data, so other formats may refill the bitmap's own
  // buffer when it is big enough; RLE keeps the old picture until it has decoded.
  std::vector<uint32_t> pixels;
  if (!rle && out.Width() > 0 && int64_t{out.Width()} * out.Height() >= static_cast<int64_t>(count)) {
    pixels = out.DetachPixels();
  }
  pixels.resize(count);
  const TTarget target{pixels.data(), h.width, h.height};
  const auto step = static_cast<int64_t>(stride);
  if (rle) {
    std::fill(pixels.begin(), pixels.end(), pal[0]);
    decode_rle(bits, bits + available, h, pal.data(), target);
  } else if (h.bpp <= 8) {
    decode_indexed(bits, step, h, pal.data(), target);
  } else if (h.bpp == 24) {
    decode_24(bits, step, h, target);
  } else {
    decode_fields(bits, step, h, target);
  }
  out.Adopt(static_cast<int32_t>(h.width), static_cast<int32_t>(h.height), std::move(pixels));
}

std::vector<uint8_t> EncodeBmp24(const TBitmap& bitmap) {
  const int64_t w = bitmap.Width(), h = bitmap.Height();
  if (w == 0 || h == 0) return {};
  const int64_t stride = (w * 3 + 3) & ~int64_t{3};
  const int64_t image = stride * h;
  std::vector<uint8_t> file(static_cast<size_t>(54 + image));
  uint8_t* p = file.data();
  p[0] = 'B';
  p[1] = 'M';
  wr32(p + 2, static_cast<uint32_t>(file.size()));
  wr32(p + 10, 54);
  wr32(p + 14, 40);
  wr32(p + 18, static_cast<uint32_t>(w));
  wr32(p + 22, static_cast<uint32_t>(h));
  wr16(p + 26, 1);
  wr16(p + 28, 24);
  wr32(p + 34, static_cast<uint32_t>(image));
  wr32(p + 38, 2835);  // 72 dpi
  wr32(p + 42, 2835);
  for (int64_t y = 0; y < h; ++y) {
    const uint32_t* in = bitmap.scanline(static_cast<int32_t>(h - 1 - y));
    uint8_t* row = p + 54 + y * stride;
    for (int64_t x = 0; x < w; ++x) {
      row[3 * x] = static_cast<uint8_t>(in[x]);
      row[3 * x + 1] = static_cast<uint8_t>(in[x] >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(in[x] >> 16);
    }
  }
  return file;
}

void SaveBmp24(const TBitmap& bitmap, const std::string& path) {
  const std::vector<uint8_t> file = EncodeBmp24(bitmap);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) throw EInOutError(InOutErrorCodeFromErrno(errno));
  const bool written = file.empty() || std::fwrite(file.data(), 1, file.size(), f) == file.size();
  const int write_errno = errno;
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    const int err = !written ? write_errno : errno;
    throw EInOutError(err != 0 ? InOutErrorCodeFromErrno(err) : 101);
  }
}
