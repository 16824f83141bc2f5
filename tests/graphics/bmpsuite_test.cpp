// The BMP suite: good files match their reference pictures (read by Qt, an independent
// decoder); questionable and bad ones decode or are refused with one of the three messages.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <map>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/bmp.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/ci.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSuite = fs::path(VYSILMAPA_SHARED_DIR) / "bmpsuite";

// gtest calls this while it builds the parameter lists, before any test body runs, so a missing
// folder must not throw. With the error_code overload a failed open gives an end iterator and the
// loop is skipped. Directory order is unspecified, and the sort keeps the test order stable.
std::vector<std::string> files_in(const char* folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(kSuite / folder, ec))
    if (e.path().extension() == ".bmp") names.push_back(e.path().stem().string());
  std::sort(names.begin(), names.end());
  if (names.empty()) names.push_back("absent");  // reported as skipped
  return names;
}

// Files whose picture is another file's reference.
std::string reference_of(const std::string& name) {
  // Keys and values are names without extension: pal8rle.bmp is compared with reference/pal8.png.
  // A name not listed here is its own reference.
  static const std::map<std::string, std::string> shared = {
      {"pal1wb", "pal1"},          {"pal4rle", "pal4"},         {"pal8-0", "pal8"},
      {"pal8nonsquare", "pal8nonsquare-e"}, {"pal8os2", "pal8"},  {"pal8rle", "pal8"},
      {"pal8topdown", "pal8"},     {"pal8v4", "pal8"},          {"pal8v5", "pal8"},
      {"rgb16-565pal", "rgb16-565"}, {"rgb16bfdef", "rgb16"},   {"rgb24pal", "rgb24"},
      {"rgb32", "rgb24"},          {"rgb32bf", "rgb24"},        {"rgb32bfdef", "rgb24"},
  };
  const auto it = shared.find(name);
  return it == shared.end() ? name : it->second;
}

class GoodFiles : public testing::TestWithParam<std::string> {};

TEST_P(GoodFiles, MatchTheirReference) {
  if (!fs::exists(kSuite / "g")) SKIP_UNLESS_CI("no BMP suite at " + kSuite.string());
  const std::string name = GetParam();
  TBitmap bmp;
  ASSERT_NO_THROW(bmp.LoadFromFile((kSuite / "g" / (name + ".bmp")).string()));
  const fs::path ref_path = kSuite / "reference" / (reference_of(name) + ".png");
  QImage ref(QString::fromStdString(ref_path.string()));
  ASSERT_FALSE(ref.isNull()) << ref_path;
  // Format_RGB32 holds 0xFFRRGGBB words, the layout of TBitmap's scanlines, so whole words can be
  // compared below.
  ref = ref.convertToFormat(QImage::Format_RGB32);
  // The loops index the bitmap by the reference's size, so a mismatch has to end the test here.
  ASSERT_EQ(bmp.Width(), ref.width());
  ASSERT_EQ(bmp.Height(), ref.height());
  // Counts each differing pixel but prints only the first three: 500 wrong pixels give three
  // positions and the total.
  int wrong = 0;
  for (int y = 0; y < ref.height(); ++y) {
    const auto* line = reinterpret_cast<const uint32_t*>(ref.constScanLine(y));
    for (int x = 0; x < ref.width(); ++x)
      if (bmp.scanline(y)[x] != line[x] && ++wrong <= 3)
        ADD_FAILURE() << name << " at " << x << "," << y << std::hex << ": " << bmp.scanline(y)[x]
                      << " instead of " << line[x];
  }
  EXPECT_EQ(wrong, 0) << name;
}

INSTANTIATE_TEST_SUITE_P(Suite, GoodFiles, testing::ValuesIn(files_in("g")),
                         [](const auto& info) {
                           // gtest allows only letters, digits and underscores in test names, so
                           // rgb16-565 runs as rgb16_565.
                           std::string n = info.param;
                           std::replace(n.begin(), n.end(), '-', '_');
                           return n;
                         });

// The folder pointer is not owned. It stays valid because others() fills it from string literals.
struct TOther {
  const char* folder;
  std::string name;
};

std::vector<TOther> others() {
  std::vector<TOther> all;
  for (const char* folder : {"q", "b"})
    for (const auto& n : files_in(folder)) all.push_back({folder, n});
  return all;
}

class OtherFiles : public testing::TestWithParam<TOther> {};

TEST_P(OtherFiles, DecodeOrAreRefusedCleanly) {
  const TOther f = GetParam();
  const fs::path path = kSuite / f.folder / (f.name + ".bmp");
  if (!fs::exists(path)) SKIP_UNLESS_CI("no BMP suite at " + kSuite.string());
  // The 2 x 2 size is a marker: after a refused load the width must still be 2.
  TBitmap bmp(2, 2, clRed);
  try {
    bmp.LoadFromFile(path.string());
    EXPECT_GT(bmp.Width(), 0);
    // Widened before multiplying, since a product such as 70000 x 70000 overflows 32 bits.
    EXPECT_LE(int64_t{bmp.Width()} * bmp.Height(), kMaxBitmapPixels);
  } catch (const EInvalidGraphic&) {
    // Only these two exception types count as a refusal. Any other leaves the body and gtest
    // reports a failure.
    EXPECT_EQ(bmp.Width(), 2);
  } catch (const EReadError&) {
    EXPECT_EQ(bmp.Width(), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Suite, OtherFiles, testing::ValuesIn(others()), [](const auto& info) {
  // The folder prefix keeps names unique when both folders hold the same stem, as with the
  // "absent" placeholder.
  std::string n = std::string(info.param.folder) + "_" + info.param.name;
  std::replace(n.begin(), n.end(), '-', '_');
  return n;
});

}  // namespace
