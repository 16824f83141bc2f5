// JPEG decoding against Qt's encoder and decoder; broken data is refused.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <cstdlib>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/jpeg.h"
#include "platform/rtl/exceptions.h"

namespace {

std::vector<uint8_t> jpeg_of(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  EXPECT_TRUE(image.save(&buffer, "JPG", 95));
  return {bytes.begin(), bytes.end()};
}

QImage test_picture(QImage::Format format) {
  QImage image(37, 23, QImage::Format_RGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 7, y * 11, 200 - x * 3));
  return image.convertToFormat(format);
}

class JpegFormats : public testing::TestWithParam<QImage::Format> {};

TEST_P(JpegFormats, DecodesLikeQt) {
  const std::vector<uint8_t> file = jpeg_of(test_picture(GetParam()));
  TBitmap bmp;
  bmp.Adopt(DecodeJpeg(file.data(), file.size()));
  QImage ref;
  ASSERT_TRUE(ref.loadFromData(file.data(), static_cast<int>(file.size()), "JPG"));
  ref = ref.convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(bmp.Width(), 37);
  ASSERT_EQ(bmp.Height(), 23);
  for (int y = 0; y < 23; ++y)
    for (int x = 0; x < 37; ++x) {
      const uint32_t ours = bmp.scanline(y)[x], theirs = ref.pixel(x, y);
      EXPECT_EQ(ours >> 24, 0xFFu);
      for (int shift : {0, 8, 16})
        EXPECT_LE(std::abs(int((ours >> shift) & 255) - int((theirs >> shift) & 255)), 2)
            << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, JpegFormats,
                         testing::Values(QImage::Format_RGB32, QImage::Format_Grayscale8));

TEST(DecodeJpeg, BrokenDataIsRefusedAndKeepsThePicture) {
  const std::vector<uint8_t> good = jpeg_of(test_picture(QImage::Format_RGB32));
  std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() / 2);
  std::vector<uint8_t> garbage(500);
  for (size_t i = 0; i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37 + 11);
  std::vector<uint8_t> corrupt = good;
  for (size_t i = corrupt.size() / 2; i < corrupt.size() / 2 + 40; ++i) corrupt[i] = 0xFF;
  // Frame header patched to 65535 x 65535: over the pixel bound, refused before allocating.
  std::vector<uint8_t> huge = good;
  for (size_t i = 0; i + 8 < huge.size(); ++i)
    if (huge[i] == 0xFF && (huge[i + 1] == 0xC0 || huge[i + 1] == 0xC2)) {
      huge[i + 5] = huge[i + 6] = huge[i + 7] = huge[i + 8] = 0xFF;
      break;
    }
  for (const auto* data : {&truncated, &garbage, &corrupt, &huge}) {
    TBitmap bmp(2, 2, clRed);
    EXPECT_THROW(bmp.Adopt(DecodeJpeg(data->data(), data->size())), EInvalidGraphic);
    EXPECT_EQ(bmp.Width(), 2);
    EXPECT_EQ(bmp.Pixel(1, 1), clRed);
  }
  EXPECT_THROW(DecodeJpeg(good.data(), 0), EInvalidGraphic);
}

}  // namespace
