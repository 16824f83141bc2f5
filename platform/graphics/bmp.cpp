#include "platform/graphics/bmp.h"

#include <array>
#include <bit>
#include <cstring>
#include <memory>

#include <immintrin.h>

#include "platform/rtl/exceptions.h"

namespace {

inline uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t rd32(const uint8_t* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return v;  // little-endian host (x86-64)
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

constexpr uint64_t kFileHeaderSize = 14;

// What the stages learn about a file, in the order they read it. Each stage checks what it reads
// and raises its own error: EInvalidGraphic for what no decoder should accept, EReadError where
// the data ends too early.
struct TBmpContext {
  TBmpContext(const uint8_t* bytes, size_t length) : data(bytes), size(length) {}

  const uint8_t* data;
  size_t size;

  // File header.
  uint64_t off_bits = 0;  // where the pixel data starts

  // Info header.
  uint32_t header_size = 0;
  bool core = false;  // OS/2 1.x (12 bytes): 16-bit sizes, 3-byte palette entries
  bool os2 = false;   // OS/2 2.x (16 or 64 bytes)
  int64_t width = 0, height = 0;
  bool top_down = false;
  int bpp = 0;
  uint32_t compression = kRgb;
  uint32_t colours_used = 0;

  // Masks.
  std::array<uint32_t, 3> masks{};  // red, green, blue
  uint32_t alpha_mask = 0;
  uint64_t pos = 0;  // the first byte after the headers and masks

  // Palette.
  std::array<uint32_t, 256> palette;

  bool Rle() const { return compression == kRle8 || compression == kRle4; }
};

// "BM" and the offset of the pixel data.
void read_file_header(TBmpContext& c) {
  // The signature is judged on what there is, so a short foreign file is "not valid".
  if (c.data[0] != 'B' || (c.size >= 2 && c.data[1] != 'M')) throw EInvalidGraphic();
  if (c.size < kFileHeaderSize) throw EReadError();
  c.off_bits = rd32(c.data + 10);
}

// The picture's size, depth and compression, and whether they go together.
void read_info_header(TBmpContext& c) {
  if (c.size < kFileHeaderSize + 4) throw EReadError();
  c.header_size = rd32(c.data + kFileHeaderSize);
  // Core (12), OS/2 2.x (16, 64), info (40), V2 (52), V3 (56), V4 (108), V5 (124).
  switch (c.header_size) {
    case 12: case 16: case 40: case 52: case 56: case 64: case 108: case 124: break;
    default: throw EInvalidGraphic();
  }
  if (c.size - kFileHeaderSize < c.header_size) throw EReadError();
  const uint8_t* hp = c.data + kFileHeaderSize;
  c.core = c.header_size == 12;
  c.os2 = c.header_size == 16 || c.header_size == 64;
  c.pos = kFileHeaderSize + c.header_size;

  int planes;
  if (c.core) {
    c.width = rd16(hp + 4);
    c.height = rd16(hp + 6);
    planes = rd16(hp + 8);
    c.bpp = rd16(hp + 10);
  } else {
    c.width = static_cast<int32_t>(rd32(hp + 4));
    const int32_t height = static_cast<int32_t>(rd32(hp + 8));
    if (height == INT32_MIN) throw EInvalidGraphic();
    c.top_down = height < 0;
    c.height = c.top_down ? -int64_t{height} : height;
    planes = rd16(hp + 12);
    c.bpp = rd16(hp + 14);
    if (c.header_size >= 40) {
      c.compression = rd32(hp + 16);
      c.colours_used = rd32(hp + 32);
    }
  }
  if (planes != 1 || c.width <= 0 || c.height <= 0) throw EInvalidGraphic();
  // The pixel bound is judged here, before anything else is read or allocated.
  if (!PixmapSizeAllowed(c.width, c.height)) throw EInvalidGraphic();
  switch (c.bpp) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
    default: throw EInvalidGraphic();
  }
  if (c.os2 && c.compression >= kBitFields) throw EInvalidGraphic();  // Huffman, RLE24
  switch (c.compression) {
    case kRgb: break;
    case kRle8: if (c.bpp != 8 || c.top_down) throw EInvalidGraphic(); break;
    case kRle4: if (c.bpp != 4 || c.top_down) throw EInvalidGraphic(); break;
    case kBitFields:
    case kAlphaBitFields: if (c.bpp != 16 && c.bpp != 32) throw EInvalidGraphic(); break;
    default: throw EInvalidGraphic();  // JPEG, PNG and the rest
  }
}

// The colour masks of 16- and 32-bit pixels: from the header when it holds them (52 bytes and
// up), else from the bytes after it; without bit fields, the usual 5-5-5 and 8-8-8 layouts.
void read_masks(TBmpContext& c) {
  if (c.compression != kBitFields && c.compression != kAlphaBitFields) {
    if (c.bpp == 16) {
      c.masks = {0x7C00u, 0x03E0u, 0x001Fu};
    } else if (c.bpp == 32) {
      c.masks = {0xFF0000u, 0xFF00u, 0xFFu};
    }
    return;
  }
  const uint8_t* m;
  const bool with_alpha = c.compression == kAlphaBitFields || c.header_size >= 56;
  if (c.header_size >= 52) {
    m = c.data + kFileHeaderSize + 40;
  } else {
    const uint64_t n = c.compression == kAlphaBitFields ? 16 : 12;
    if (c.size < c.pos + n) throw EReadError();
    m = c.data + c.pos;
    c.pos += n;
  }
  for (int i = 0; i < 3; ++i) c.masks[i] = rd32(m + 4 * i);
  c.alpha_mask = with_alpha ? rd32(m + 12) : 0;
  uint32_t seen = 0;
  const std::array<uint32_t, 4> all{c.masks[0], c.masks[1], c.masks[2], c.alpha_mask};
  for (size_t i = 0; i < all.size(); ++i) {
    const uint32_t mask = all[i];
    if (i == 3 && mask == 0) continue;  // no alpha
    if (!TChannel::Contiguous(mask) || (mask & seen)) throw EInvalidGraphic();
    if (c.bpp == 16 && mask > 0xFFFFu) throw EInvalidGraphic();
    seen |= mask;
  }
}

// The colours of 1- to 8-bit pixels, between the headers and the pixel data.
void read_palette(TBmpContext& c) {
  // Pixel data must start after the headers; a palette cut short by the offset keeps the
  // entries before it, the rest are black.
  if (c.off_bits < c.pos) throw EInvalidGraphic();
  c.palette.fill(kOpaque);
  if (c.bpp > 8) return;
  const uint64_t entry = c.core ? 3 : 4;
  const uint64_t count = c.colours_used == 0 ? (uint64_t{1} << c.bpp) : c.colours_used;
  if (count > 256) throw EInvalidGraphic();
  const uint64_t present = std::min(count, (c.off_bits - c.pos) / entry);
  if (c.size < c.pos + present * entry) throw EReadError();
  for (uint64_t i = 0; i < present; ++i) {
    const uint8_t* e = c.data + c.pos + i * entry;
    c.palette[i] = kOpaque | (uint32_t{e[2]} << 16) | (uint32_t{e[1]} << 8) | e[0];
  }
}

// The start of the pixel data, which must lie inside the file.
const uint8_t* pixel_data(const TBmpContext& c) {
  if (c.off_bits > c.size) throw EReadError();
  return c.data + c.off_bits;
}

// Writes decoded pixels; rows counted from the top of the picture.
struct TTarget {
  uint32_t* pixels;
  int64_t width, height;
  uint32_t* Row(int64_t file_row, bool top_down) const {
    return pixels + (top_down ? file_row : height - 1 - file_row) * width;
  }
};

void decode_indexed(const uint8_t* src, int64_t stride, const TBmpContext& c, const uint32_t* pal,
                    const TTarget& t) {
  const int bpp = c.bpp;
  const unsigned mask = (1u << bpp) - 1;
  for (int64_t y = 0; y < c.height; ++y, src += stride) {
    uint32_t* out = t.Row(y, c.top_down);
    if (bpp == 8) {
      for (int64_t x = 0; x < c.width; ++x) out[x] = pal[src[x]];
      continue;
    }
    for (int64_t x = 0; x < c.width; ++x) {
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

void decode_24(const uint8_t* src, int64_t stride, const TBmpContext& c, const TTarget& t) {
  static const int level = __builtin_cpu_supports("avx2") ? 2 : __builtin_cpu_supports("ssse3");
  for (int64_t y = 0; y < c.height; ++y, src += stride) {
    uint32_t* out = t.Row(y, c.top_down);
    int64_t x = level == 2 ? row_24_avx2(src, out, c.width)
                : level == 1 ? row_24_ssse3(src, out, c.width)
                             : 0;
    for (; x < c.width; ++x) {
      const uint8_t* p = src + 3 * x;
      out[x] = kOpaque | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    }
  }
  if (level == 2) _mm_sfence();
}

void decode_fields(const uint8_t* src, int64_t stride, const TBmpContext& c, const TTarget& t) {
  const TChannel r(c.masks[0]), g(c.masks[1]), b(c.masks[2]);
  const bool plain32 = c.bpp == 32 && c.masks[0] == 0xFF0000u && c.masks[1] == 0xFF00u &&
                       c.masks[2] == 0xFFu;
  for (int64_t y = 0; y < c.height; ++y, src += stride) {
    uint32_t* out = t.Row(y, c.top_down);
    if (plain32) {
      for (int64_t x = 0; x < c.width; ++x) out[x] = rd32(src + 4 * x) | kOpaque;
    } else if (c.bpp == 32) {
      for (int64_t x = 0; x < c.width; ++x) {
        const uint32_t v = rd32(src + 4 * x);
        out[x] = kOpaque | (r.Get(v) << 16) | (g.Get(v) << 8) | b.Get(v);
      }
    } else {
      for (int64_t x = 0; x < c.width; ++x) {
        const uint32_t v = rd16(src + 2 * x);
        out[x] = kOpaque | (r.Get(v) << 16) | (g.Get(v) << 8) | b.Get(v);
      }
    }
  }
}

// Uncompressed rows, each padded to 32 bits.
TPixmap decode_pixel_rows(const TBmpContext& c, std::vector<uint32_t>* reuse) {
  const uint8_t* bits = pixel_data(c);
  const uint64_t available = c.size - c.off_bits;
  const uint64_t stride = ((static_cast<uint64_t>(c.width) * c.bpp + 31) / 32) * 4;
  // The last row's padding may be missing.
  const uint64_t needed = stride * static_cast<uint64_t>(c.height - 1) +
                          (static_cast<uint64_t>(c.width) * c.bpp + 7) / 8;
  if (available < needed) throw EReadError();

  // Nothing fails past this point, so the pixels may go into borrowed memory.
  TPixmap picture = TPixmap::Create(c.width, c.height, reuse);
  const TTarget target{picture.pixels.data(), c.width, c.height};
  const auto step = static_cast<int64_t>(stride);
  if (c.bpp <= 8) {
    decode_indexed(bits, step, c, c.palette.data(), target);
  } else if (c.bpp == 24) {
    decode_24(bits, step, c, target);
  } else {
    decode_fields(bits, step, c, target);
  }
  return picture;
}

// RLE8 and RLE4, bottom-up only. Pixels the stream skips keep palette colour 0. A run or delta
// that leaves the row or the picture makes the file invalid; data that ends before the
// end-of-picture mark is a read error unless every row is already done.
TPixmap decode_rle(const TBmpContext& ctx) {
  const uint8_t* p = pixel_data(ctx);
  const uint8_t* const end = ctx.data + ctx.size;
  // The stream may still fail half-way, so it decodes into memory of its own and a previous
  // picture stays whole until it is done.
  TPixmap picture = TPixmap::Create(ctx.width, ctx.height);
  const uint32_t* pal = ctx.palette.data();
  std::fill(picture.pixels.begin(), picture.pixels.end(), pal[0]);
  const TTarget t{picture.pixels.data(), ctx.width, ctx.height};
  const bool four = ctx.compression == kRle4;
  int64_t x = 0, y = 0;
  auto row = [&](int64_t count) {
    if (y >= ctx.height || count > ctx.width - x) throw EInvalidGraphic();
    return t.Row(y, false) + x;
  };
  for (;;) {
    if (end - p < 2) {
      if (y >= ctx.height) return picture;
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
      return picture;
    } else if (c == 2) {  // delta
      if (end - p < 2) throw EReadError();
      x += p[0];
      y += p[1];
      p += 2;
      if (x > ctx.width || y > ctx.height || (y == ctx.height && x > 0)) throw EInvalidGraphic();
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

TPixmap DecodeBmp(const uint8_t* data, size_t size, std::vector<uint32_t>* reuse) {
  if (size == 0) return {};
  TBmpContext c(data, size);
  read_file_header(c);
  read_info_header(c);
  read_masks(c);
  read_palette(c);
  return c.Rle() ? decode_rle(c) : decode_pixel_rows(c, reuse);
}
