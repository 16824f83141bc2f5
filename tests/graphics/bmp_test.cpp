// BMP decoding of hand-built files: good ones pixel by pixel, malformed ones refused with the
// right exception, truncation at every byte, the writer, and LoadFromFile's file errors.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <optional>

#include "tests/support/pixel.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/bmp.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/c_messages.h"
#include "tests/support/trap_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/watchdog.h"
#include "tools/bmpwriter/bmp_writer.h"

namespace {

namespace fs = std::filesystem;

// A BMP file described field by field, which build() turns into bytes. The values are written as
// they stand, with no check that they agree, so a test can take a good description and spoil one
// field. The defaults give an uncompressed 24-bit picture of 4 x 2 with a 40-byte header.
struct TBmpSpec {
  uint32_t header_size = 40;
  int32_t width = 4, height = 2;
  uint32_t planes = 1, bpp = 24, compression = 0, colours_used = 0;
  std::vector<uint32_t> palette;  // 0x00RRGGBB
  std::vector<uint32_t> masks;    // after a 40-byte header, inside a larger one
  // Left empty, build() points it at the first byte after header, masks and palette. A value set
  // here changes only the number in the file; the pixel bytes stay where they were.
  std::optional<uint32_t> off_bits;
  // Pixel data in file order, copied verbatim. Row padding has to be included here, because
  // build() adds none.
  std::vector<uint8_t> bits;
};

// Appends the low `bytes` bytes of v, lowest first, as BMP stores its numbers: 2835 (0x0B13) in
// four bytes becomes 13 0B 00 00. Higher bits are dropped, so a negative height keeps its two's
// complement pattern.
void put(std::vector<uint8_t>& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Collects info header, masks and palette in h first, because the 14-byte file header in front of
// them holds the total size and the pixel offset, and both depend on the length of h.
std::vector<uint8_t> build(const TBmpSpec& s) {
  std::vector<uint8_t> h;
  put(h, s.header_size, 4);
  // The 12-byte core header has 16-bit dimensions and ends after the bit count, so compression,
  // colours_used and masks are not written for it.
  if (s.header_size == 12) {
    put(h, s.width, 2), put(h, s.height, 2), put(h, s.planes, 2), put(h, s.bpp, 2);
  } else {
    put(h, static_cast<uint32_t>(s.width), 4), put(h, static_cast<uint32_t>(s.height), 4);
    // The last zero is the image size field. It stays 0 for the RLE pictures too, so the decoder
    // has to find their end from the data.
    put(h, s.planes, 2), put(h, s.bpp, 2), put(h, s.compression, 4), put(h, 0, 4);
    put(h, 2835, 4), put(h, 2835, 4), put(h, s.colours_used, 4), put(h, 0, 4);
    // In headers above 40 bytes the masks are header fields starting at offset 40; four of them
    // reach exactly 56 bytes.
    for (size_t i = 0; s.header_size > 40 && i < s.masks.size(); ++i) put(h, s.masks[i], 4);
    h.resize(std::max<size_t>(h.size(), s.header_size));
    // The header ends up exactly header_size long, zero-filled or cut: with four masks a 124-byte
    // header gets 68 zero bytes, and a size of 41 gets one.
    h.resize(s.header_size);
  }
  // With a 40-byte header the masks are a separate block between header and palette, and so push
  // the pixel offset back by 4 bytes each.
  if (s.header_size == 40)
    for (uint32_t m : s.masks) put(h, m, 4);
  // 0x00RRGGBB written lowest byte first gives blue, green, red and a zero; the core header's
  // entries lack that fourth byte.
  for (uint32_t c : s.palette) put(h, c, s.header_size == 12 ? 3 : 4);
  std::vector<uint8_t> f = {'B', 'M'};
  put(f, 14 + h.size() + s.bits.size(), 4);
  put(f, 0, 4);
  put(f, s.off_bits.value_or(static_cast<uint32_t>(14 + h.size())), 4);
  f.insert(f.end(), h.begin(), h.end());
  f.insert(f.end(), s.bits.begin(), s.bits.end());
  return f;
}

// 4 x 2, 24 bits, rows without padding.
TBmpSpec rgb24() {
  TBmpSpec s;
  // The bytes run 0, 10, ... 230, all different, so a swapped channel, pixel or row shows. The
  // first pixel in the file is 0, 10, 20 for blue, green, red, which reads as 0x140A00.
  for (int i = 0; i < 24; ++i) s.bits.push_back(static_cast<uint8_t>(i * 10));
  return s;
}
// One byte per pixel indexes the four palette colours. The two rows of four need no padding, and
// the second row mirrors the first, so a wrong row order shows.
TBmpSpec pal8() {
  TBmpSpec s;
  s.bpp = 8, s.colours_used = 4;
  s.palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
  s.bits = {0, 1, 2, 3, 3, 2, 1, 0};
  return s;
}
// OS/2 core header, 32 x 2 at 1 bit.
TBmpSpec core1() {
  TBmpSpec s;
  s.header_size = 12, s.width = 32, s.bpp = 1;
  s.palette = {0x102030, 0xA0B0C0};
  // The leftmost pixel is the highest bit. The first file row sets only pixels 0 and 31, the
  // second sets all but pixel 31.
  s.bits = {0x80, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFE};
  return s;
}
TBmpSpec bf16() {
  TBmpSpec s;
  s.width = 2, s.bpp = 16, s.compression = 3;
  s.masks = {0xF800, 0x07E0, 0x001F};
  // Low byte first, so 00 F8 is 0xF800, pure red. The pixels in file order are red, green, blue
  // and white, two to a row.
  s.bits = {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF};
  return s;
}
TBmpSpec rle8() {
  TBmpSpec s = pal8();
  s.compression = 1;
  // 4,1 is a run of four 1s and 0,0 ends the row. 0,3 announces three literal indices, 3 1 2,
  // followed by a zero that pads them to an even length. 1,1 adds the fourth pixel and 0,1 ends
  // the picture.
  s.bits = {4, 1, 0, 0, 0, 3, 3, 1, 2, 0, 1, 1, 0, 1};  // the last row ends without a line end
  return s;
}
TBmpSpec rle4() {
  TBmpSpec s = pal8();
  s.bpp = 4, s.compression = 2;
  // A run alternates the two halves of its byte, so 4,0x12 gives 1 2 1 2. The three literals 3 2 1
  // take two bytes, already an even number, so no pad byte follows.
  s.bits = {4, 0x12, 0, 0, 0, 3, 0x32, 0x10, 1, 0x00, 0, 1};
  return s;
}

// Returns the pixels row by row from the top, with the highest byte cleared so that they compare
// with plain 0xRRGGBB values whatever the decoder leaves there.
std::vector<uint32_t> decode(const std::vector<uint8_t>& file) {
  TBitmap bmp;
  bmp.Adopt(DecodeBmp(file.data(), file.size()));
  std::vector<uint32_t> px;
  for (int y = 0; y < bmp.Height(); ++y)
    for (int x = 0; x < bmp.Width(); ++x) px.push_back(bmp.scanline(y)[x] & 0xFFFFFF);
  return px;
}

using V = std::vector<uint32_t>;

TEST(DecodeBmp, GoodFilesPixelByPixel) {
  // Bottom-up: the first file row is the picture's last.
  EXPECT_EQ(decode(build(rgb24())), (V{0x8C8278, 0xAAA096, 0xC8BEB4, 0xE6DCD2, 0x140A00, 0x32281E,
                                       0x50463C, 0x6E645A}));
  // A negative height marks a top-down file: the same bytes now give the two rows in the opposite
  // order.
  TBmpSpec top = rgb24();
  top.height = -2;
  EXPECT_EQ(decode(build(top)), (V{0x140A00, 0x32281E, 0x50463C, 0x6E645A, 0x8C8278, 0xAAA096,
                                   0xC8BEB4, 0xE6DCD2}));
  EXPECT_EQ(decode(build(pal8())),
            (V{0x0000FF, 0x00FF00, 0xFF0000, 0, 0, 0xFF0000, 0x00FF00, 0x0000FF}));
  // The file's second row is the picture's top one, so the 31 set pixels come first, and the row
  // with only its two ends set starts at index 32.
  V core(64, 0x102030);
  for (int x = 0; x < 31; ++x) core[x] = 0xA0B0C0;
  core[32 + 0] = 0xA0B0C0, core[32 + 31] = 0xA0B0C0;
  EXPECT_EQ(decode(build(core1())), core);
  EXPECT_EQ(decode(build(bf16())), (V{0x0000FF, 0xFFFFFF, 0xFF0000, 0x00FF00}));
  EXPECT_EQ(decode(build(rle8())),
            (V{0x0000FF, 0xFF0000, 0x00FF00, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000}));
  EXPECT_EQ(decode(build(rle4())),
            (V{0x0000FF, 0x00FF00, 0xFF0000, 0, 0xFF0000, 0x00FF00, 0xFF0000, 0x00FF00}));
  // V5 header with bit fields inside it, 32 bits in an unusual order.
  TBmpSpec v5;
  v5.header_size = 124, v5.width = 1, v5.height = 1, v5.bpp = 32, v5.compression = 3;
  // Red is taken from the lowest byte here, so the bytes 11 22 33 44 give red 0x11, green 0x22 and
  // blue 0x33. The fourth mask is alpha, which decode() clears.
  v5.masks = {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000};
  v5.bits = {0x11, 0x22, 0x33, 0x44};
  EXPECT_EQ(decode(build(v5)), (V{0x112233}));
  // No bytes at all is not an error but an empty picture, which is why the truncation test starts
  // at length 1.
  EXPECT_EQ(decode({}), V{});
}

// kInvalid stands for EInvalidGraphic, contents that cannot be a supported picture; kReadError for
// EReadError, data that ends too early.
enum TOutcome { kDecodes, kInvalid, kReadError };

// The name also becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores. The file is a function, so its bytes are built only when its test runs.
struct TMalformed {
  const char* name;
  std::function<std::vector<uint8_t>()> file;
  TOutcome outcome;
};

// Makes a builder that applies one change to a fresh copy of a good description. It captures by
// value because the returned function outlives this call.
template <typename F>
std::function<std::vector<uint8_t>()> with(TBmpSpec (*base)(), F change) {
  return [=] {
    TBmpSpec s = base();
    change(s);
    return build(s);
  };
}

// Overwrites four bytes of a finished file, lowest first; at + 4 must not exceed the size. It
// suits values that build() cannot produce, such as a header size near 4 GiB, which it would try
// to allocate.
std::vector<uint8_t> patched(std::vector<uint8_t> f, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (8 * i));
  return f;
}

// Most rows break one thing in a good file; the kDecodes rows mark where tolerance ends. Some sit
// right at a limit: 8192 x 8192 is 67108864 pixels, which passes the size check and fails only for
// want of data, while 65536 x 1025 is 67174400 and is refused outright. The plain 24-bit file has
// 78 bytes, so a pixel offset of 79 lies past its end.
const TMalformed kMalformed[] = {
    {"no_signature", [] { return patched(build(rgb24()), 0, 0x00004D42 + 1); }, kInvalid},
    {"short_foreign_file", [] { return std::vector<uint8_t>{'G', 'I', 'F'}; }, kInvalid},
    {"signature_only", [] { return std::vector<uint8_t>{'B', 'M'}; }, kReadError},
    {"header_size_41", with(rgb24, [](TBmpSpec& s) { s.header_size = 41; }), kInvalid},
    {"header_size_huge", [] { return patched(build(rgb24()), 14, 0xFFFFFFF0u); }, kInvalid},
    {"width_zero", with(rgb24, [](TBmpSpec& s) { s.width = 0; }), kInvalid},
    {"width_negative", with(rgb24, [](TBmpSpec& s) { s.width = -4; }), kInvalid},
    {"height_zero", with(rgb24, [](TBmpSpec& s) { s.height = 0; }), kInvalid},
    {"height_int_min", with(rgb24, [](TBmpSpec& s) { s.height = INT_MIN; }), kInvalid},
    {"size_overflows_32_bits", with(rgb24, [](TBmpSpec& s) { s.width = s.height = INT_MAX; }),
     kInvalid},
    {"over_pixel_bound", with(rgb24, [](TBmpSpec& s) { s.width = 65536, s.height = -1025; }),
     kInvalid},
    {"at_pixel_bound_without_data", with(rgb24, [](TBmpSpec& s) { s.width = s.height = 8192; }),
     kReadError},
    {"planes_2", with(rgb24, [](TBmpSpec& s) { s.planes = 2; }), kInvalid},
    {"bits_0", with(rgb24, [](TBmpSpec& s) { s.bpp = 0; }), kInvalid},
    {"bits_3", with(rgb24, [](TBmpSpec& s) { s.bpp = 3; }), kInvalid},
    {"bits_64", with(rgb24, [](TBmpSpec& s) { s.bpp = 64; }), kInvalid},
    {"compression_jpeg", with(rgb24, [](TBmpSpec& s) { s.compression = 4; }), kInvalid},
    {"compression_png", with(rgb24, [](TBmpSpec& s) { s.compression = 5; }), kInvalid},
    {"compression_unknown", with(rgb24, [](TBmpSpec& s) { s.compression = 99; }), kInvalid},
    {"rle8_at_24_bits", with(rle8, [](TBmpSpec& s) { s.bpp = 24; }), kInvalid},
    {"rle4_at_8_bits", with(rle4, [](TBmpSpec& s) { s.bpp = 8; }), kInvalid},
    {"rle_top_down", with(rle8, [](TBmpSpec& s) { s.height = -2; }), kInvalid},
    {"palette_257", with(pal8, [](TBmpSpec& s) { s.colours_used = 257; }), kInvalid},
    {"palette_count_huge", with(pal8, [](TBmpSpec& s) { s.colours_used = 0xFFFFFFFF; }),
     kInvalid},
    {"palette_count_ignored_at_24_bits", with(rgb24, [](TBmpSpec& s) { s.colours_used = 300; }),
     kDecodes},
    {"offset_past_end", with(rgb24, [](TBmpSpec& s) { s.off_bits = 14 + 40 + 25; }), kReadError},
    {"offset_max", with(rgb24, [](TBmpSpec& s) { s.off_bits = 0xFFFFFFFF; }), kReadError},
    {"offset_zero", with(rgb24, [](TBmpSpec& s) { s.off_bits = 0; }), kInvalid},
    {"offset_into_header", with(rgb24, [](TBmpSpec& s) { s.off_bits = 30; }), kInvalid},
    {"offset_into_masks", with(bf16, [](TBmpSpec& s) { s.off_bits = 14 + 40 + 4; }), kInvalid},
    {"offset_into_palette_cuts_it", with(pal8, [](TBmpSpec& s) { s.off_bits = 14 + 40 + 8; }),
     kDecodes},
    {"rle_run_past_row", with(rle8, [](TBmpSpec& s) { s.bits = {5, 1, 0, 1}; }), kInvalid},
    {"rle_second_run_past_row", with(rle8, [](TBmpSpec& s) { s.bits = {3, 1, 2, 1, 0, 1}; }),
     kInvalid},
    {"rle_absolute_past_row",
     with(rle8, [](TBmpSpec& s) { s.bits = {0, 5, 1, 1, 1, 1, 1, 0, 0, 1}; }), kInvalid},
    {"rle4_absolute_past_row",
     with(rle4, [](TBmpSpec& s) { s.bits = {0, 5, 0x11, 0x11, 0x10, 0, 0, 1}; }), kInvalid},
    {"rle_delta_past_row", with(rle8, [](TBmpSpec& s) { s.bits = {0, 2, 5, 0, 0, 1}; }),
     kInvalid},
    {"rle_delta_past_picture", with(rle8, [](TBmpSpec& s) { s.bits = {0, 2, 0, 3, 0, 1}; }),
     kInvalid},
    {"rle_run_after_last_row",
     with(rle8, [](TBmpSpec& s) { s.bits = {0, 0, 0, 0, 1, 1, 0, 1}; }), kInvalid},
    {"rle_without_end_mark_after_last_row",
     with(rle8, [](TBmpSpec& s) { s.bits = {4, 1, 0, 0, 4, 2, 0, 0}; }), kDecodes},
    {"rle_delta_then_end", with(rle8, [](TBmpSpec& s) { s.bits = {0, 2, 4, 1, 0, 1}; }),
     kDecodes},
    {"rle_absolute_cut", with(rle8, [](TBmpSpec& s) { s.bits = {0, 4, 1, 1}; }), kReadError},
    {"rle_delta_cut", with(rle8, [](TBmpSpec& s) { s.bits = {0, 2, 1}; }), kReadError},
    {"mask_zero", with(bf16, [](TBmpSpec& s) { s.masks[0] = 0; }), kInvalid},
    {"masks_overlap", with(bf16, [](TBmpSpec& s) { s.masks[1] = 0x0FE0; }), kInvalid},
    {"mask_not_contiguous", with(bf16, [](TBmpSpec& s) { s.masks[2] = 0x0011; }), kInvalid},
    {"mask_wider_than_pixel", with(bf16, [](TBmpSpec& s) { s.masks[0] = 0x1F0000; }), kInvalid},
    {"alpha_overlaps_colour",
     with(bf16,
          [](TBmpSpec& s) {
            s.header_size = 56;
            // Alpha 0x8001 shares bit 0 with the blue mask 0x001F. The alpha_bitfields_v3 row has
            // the same colour masks with alpha 0x8000, and decodes.
            s.masks = {0x7C00, 0x03E0, 0x001F, 0x8001};
          }),
     kInvalid},
    {"bitfields_at_24_bits", with(bf16, [](TBmpSpec& s) { s.bpp = 24; }), kInvalid},
    {"alpha_bitfields_v3",
     with(bf16,
          [](TBmpSpec& s) {
            s.header_size = 56, s.compression = 6;
            s.masks = {0x7C00, 0x03E0, 0x001F, 0x8000};
          }),
     kDecodes},
    {"last_row_padding_missing",
     [] {
       TBmpSpec s;
       // A row of one 24-bit pixel is 3 bytes padded to 4, so two full rows would take 8. Only the
       // pad byte of the last row is left out.
       s.width = 1, s.height = 2, s.bits = {1, 2, 3, 0, 4, 5, 6};
       return build(s);
     },
     kDecodes},
    {"os2_huffman", with(rgb24, [](TBmpSpec& s) { s.header_size = 64, s.bpp = 1, s.compression = 3; }),
     kInvalid},
};

class MalformedBmp : public testing::TestWithParam<TMalformed> {};

TEST_P(MalformedBmp, RefusedWithTheRightError) {
  const TMalformed& c = GetParam();
  const std::vector<uint8_t> file = c.file();
  TBitmap bmp(3, 3, clRed);
  // Memory lent for the pixels is taken only by a file that decodes.
  std::vector<uint32_t> lent(64, 7);
  // Stays kDecodes unless one of the two expected exceptions arrives; any other exception escapes
  // and fails the test.
  TOutcome got = kDecodes;
  try {
    // DecodeBmp finishes before Adopt is entered, so a throw leaves the red 3 x 3 picture in
    // place.
    bmp.Adopt(DecodeBmp(file.data(), file.size(), &lent));
  } catch (const EInvalidGraphic& e) {
    EXPECT_STREQ(e.what(), "Bitmap image is not valid");
    got = kInvalid;
  } catch (const EReadError& e) {
    EXPECT_STREQ(e.what(), "Stream read error");
    got = kReadError;
  }
  EXPECT_EQ(got, c.outcome);
  if (got != kDecodes) {  // the previous picture stays
    EXPECT_EQ(bmp.Width(), 3);
    EXPECT_EQ(bmp.Pixel(2, 2), clRed);
    EXPECT_EQ(lent, std::vector<uint32_t>(64, 7));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MalformedBmp, testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

// Every proper prefix of a file ends too early (signature, header, masks, palette, pixels).
TEST(DecodeBmp, TruncationAtEveryByte) {
  for (auto base : {rgb24, pal8, core1, bf16, rle8, rle4}) {
    const std::vector<uint8_t> file = build(base());
    // None of these files ends in row padding, which may be missing, and the RLE ones need their
    // end mark because their last row has no line end. So even the last byte counts.
    for (size_t n = 1; n < file.size(); ++n) {
      EXPECT_THROW(DecodeBmp(file.data(), n), EReadError) << "length " << n;
    }
  }
}

// A reload refills the previous picture's memory when it is big enough; RLE, which can still
// fail half-way, never takes it.
TEST(DecodeBmp, RefillsLentMemoryOnlyWhenItCannotFail) {
  const std::vector<uint8_t> file = build(rgb24());  // 4 x 2
  // Exactly the 4 x 2 pixels needed.
  std::vector<uint32_t> lent(8);
  // Kept from before the call, since the vector is emptied when its memory is taken; the equal
  // address proves that no new block was allocated.
  const uint32_t* memory = lent.data();
  const TPixmap picture = DecodeBmp(file.data(), file.size(), &lent);
  EXPECT_EQ(picture.pixels.data(), memory);
  EXPECT_TRUE(lent.empty());
  EXPECT_EQ(picture.pixels, DecodeBmp(file.data(), file.size()).pixels);

  // One pixel short: the decoder must use memory of its own and leave this block as it was.
  std::vector<uint32_t> small(7, 7);
  EXPECT_EQ(DecodeBmp(file.data(), file.size(), &small).pixels, picture.pixels);
  EXPECT_EQ(small, std::vector<uint32_t>(7, 7));

  const std::vector<uint8_t> rle = build(rle8());
  // Large enough, so only the compression can be the reason it is not taken.
  std::vector<uint32_t> for_rle(8, 7);
  EXPECT_EQ(DecodeBmp(rle.data(), rle.size(), &for_rle).pixels.size(), 8u);
  EXPECT_EQ(for_rle, std::vector<uint32_t>(8, 7));
}

TEST(EncodeBmp24, RoundTripsEveryPaddingAndRefusesNothing) {
  // Widths 1 to 5 need 1, 2, 3, 0 and 1 bytes of padding, which covers every case.
  for (int w = 1; w <= 5; ++w)
    for (int h = 1; h <= 3; ++h) {
      TBitmap a(w, h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) SetPixel(a, x, y, static_cast<TColor>(x * 40 + y * 0x5000 + 0x10000));
      const std::vector<uint8_t> file = EncodeBmp24(a.Pixmap());
      // 54 is the 14-byte file header plus the 40-byte info header; each row is rounded up to a
      // multiple of 4, so width 5 takes 16 bytes instead of 15.
      EXPECT_EQ(file.size(), 54u + ((w * 3 + 3) & ~3) * h);
      TBitmap b;
      b.Adopt(DecodeBmp(file.data(), file.size()));
      ASSERT_EQ(b.Width(), w);
      ASSERT_EQ(b.Height(), h);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) EXPECT_EQ(b.Pixel(x, y), a.Pixel(x, y));
    }
  EXPECT_TRUE(EncodeBmp24(TBitmap().Pixmap()).empty());
}

class LoadFromFile : public testing::Test {
 protected:
  std::string Path(const char* name) const { return dir.File(name); }
  void Write(const char* name, const std::vector<uint8_t>& bytes) const { dir.Write(name, bytes); }
  // Catches only EFOpenError, so an error of another kind fails the test instead of passing for a
  // message.
  static std::string Message(const std::string& path) {
    TBitmap bmp;
    try {
      bmp.LoadFromFile(path);
    } catch (const EFOpenError& e) {
      return e.what();
    }
    return "no error";
  }
  TempDir dir;
  // Must stay below dir: members are initialised in the order they are declared.
  const fs::path& dir_ = dir.path();
};

TEST_F(LoadFromFile, OpenErrorsNameTheFullPathAndTheReason) {
  // The system's part of the message compared in English: LC_MESSAGES=C for this test.
  const CMessages c_messages;
  EXPECT_EQ(Message(Path("missing.bmp")),
            "Cannot open file \"" + Path("missing.bmp") + "\". No such file or directory");
  EXPECT_EQ(Message(dir_.string()), "Cannot open file \"" + dir_.string() + "\". Is a directory");
  const fs::path before = fs::current_path();
  // A bare file name is looked up in the current folder, yet the message must give the full path.
  // The folder belongs to the whole process, so it is put back before the comparison.
  fs::current_path(dir_);
  const std::string relative = Message("mapa1.bmp");
  fs::current_path(before);
  EXPECT_EQ(relative, "Cannot open file \"" + Path("mapa1.bmp") + "\". No such file or directory");
}

TEST_F(LoadFromFile, FailureKeepsThePictureAndAnEmptyFileEmptiesIt) {
  TBitmap good(3, 2, clRed);
  SaveBmp24(good.Pixmap(), Path("good.bmp"));
  // The signature is right but the file stops inside its 14-byte header, so this is a read error,
  // not an invalid picture.
  Write("bad.bmp", {'B', 'M', 1, 2});
  Write("empty.bmp", {});
  TBitmap bmp;
  bmp.LoadFromFile(Path("good.bmp"));
  ASSERT_EQ(bmp.Width(), 3);
  EXPECT_THROW(bmp.LoadFromFile(Path("bad.bmp")), EReadError);
  EXPECT_THROW(bmp.LoadFromFile(Path("missing.bmp")), EFOpenError);
  EXPECT_EQ(bmp.Width(), 3);
  EXPECT_EQ(bmp.Pixel(2, 1), clRed);
  // Unlike the two failures above, an empty file loads and replaces the picture with one of size 0
  // x 0.
  bmp.LoadFromFile(Path("empty.bmp"));
  EXPECT_EQ(bmp.Width(), 0);
  EXPECT_EQ(bmp.Height(), 0);
}

// What can never be a picture is refused by what the system says of it, before a byte is read
// and without waiting for a FIFO's writer; the picture stays as it was.
TEST_F(LoadFromFile, OnlyRegularFilesOfAPicturesSizeAreRead) {
  // The system's part of the message compared in English: LC_MESSAGES=C for this test.
  const CMessages c_messages;
  const std::string link = Path("zero.bmp");
  fs::create_symlink("/dev/zero", link);
  FifoWithWriter writer(Path("fifo_with_writer.bmp"), "1\n2\n3\n4\n5\n");
  BoundSocket socket(Path("socket.bmp"));
  // Gives the oversized files a valid signature, so that only their size can get them refused.
  const std::string header = "BM";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/dev/zero", "/dev/zero"},
      {"a link to /dev/zero", link},
      {"a FIFO without a writer", MakeFifo(Path("fifo.bmp"))},
      {"a FIFO whose writer stays", Path("fifo_with_writer.bmp")},
      {"a socket", Path("socket.bmp")},
      {"one byte over the bound",
       MakeSparseFile(Path("over.bmp"), kMaxBmpFileSize + 1, header)},
      {"4 GiB", MakeSparseFile(Path("huge.bmp"), uint64_t{4} << 30, header)},
  };
  TBitmap good(3, 2, clRed);
  SaveBmp24(good.Pixmap(), Path("good.bmp"));
  TBitmap bmp;
  bmp.LoadFromFile(Path("good.bmp"));
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    const bool oversized = path.ends_with("over.bmp") || path.ends_with("huge.bmp");
    const uint64_t read_before = BytesReadSoFar();
    {
      // An open or read that blocks on a FIFO would never return to the checks below; the inner
      // braces limit the watch to the load itself.
      Watchdog watchdog("loading " + name);
      try {
        bmp.LoadFromFile(path);
        ADD_FAILURE() << "loaded";
      } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file \"" + path + "\". " +
                                   (oversized ? "File too large" : "Not a regular file"));
      }
    }
    // A margin of 1 MiB lets small unrelated reads pass, but not a read through the 4 GiB file or
    // an endless device.
    EXPECT_LT(BytesReadSoFar() - read_before, uint64_t{1} << 20);
    EXPECT_EQ(bmp.Width(), 3);
    EXPECT_EQ(bmp.Pixel(2, 1), clRed);
  }
}

TEST_F(LoadFromFile, SaveIntoAMissingFolderIsAnIoError) {
  try {
    SaveBmp24(TBitmap(1, 1).Pixmap(), Path("no/such/folder.bmp"));
    FAIL() << "saved";
  } catch (const EInOutError& e) {
    // 2 is the system's number for a missing file or folder (ENOENT).
    EXPECT_EQ(e.ErrorCode, 2);
  }
}

}  // namespace
