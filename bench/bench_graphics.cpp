// The repaint's costs: coverage circles, map loading and the viewport copy, each beside the
// Qt or plain-read figure it is judged against.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <QImage>
#include <QPainter>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/bmp.h"
#include "platform/graphics/circle_runs.h"
#include "tests/support/temp_dir.h"
#include "tools/bmpwriter/bmp_writer.h"

namespace {

// The canvas, QPainter and viewport-copy runs share this size, so their figures stay comparable;
// the circle centres and the pixel count depend on it too.
constexpr int kViewW = 873, kViewH = 713;
constexpr int kMapW = 3845, kMapH = 2090;

// Centre and radius in viewport pixels. A circle is drawn in the box from x - r to x + r, which
// may reach outside the viewport.
struct TCircle {
  int x, y, r;
};

// 100 centres spread over the viewport, ten radii each from 20 to 800.
const std::vector<TCircle>& circles() {
  static const std::vector<TCircle> all = [] {
    std::vector<TCircle> v;
    uint32_t seed = 12345;
    // A linear congruential generator that wraps modulo 2^32. The result is taken from bits 8 to
    // 23 because the lowest bits of such a generator repeat with short periods. The fixed seed
    // gives the same circles on each run.
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (int c = 0; c < 100; ++c) {
      const int x = static_cast<int>(next() % kViewW), y = static_cast<int>(next() % kViewH);
      // Multiplying before dividing spreads the rounding over the steps: k = 0, 1 and 9 give 20,
      // 106 and 800.
      for (int k = 0; k < 10; ++k) v.push_back({x, y, 20 + k * 780 / 9});
    }
    return v;
  }();
  return all;
}

void BM_Circles_Canvas(benchmark::State& state) {
  TBitmap bmp(kViewW, kViewH);
  TCanvas& c = bmp.Canvas();
  // A clear brush leaves the inside unfilled, so the outline alone is timed, as with Qt::NoBrush
  // in the QPainter run.
  c.Brush.SetStyle(bsClear);
  for (auto _ : state) {
    for (const TCircle& k : circles()) {
      // Up to 255 the radius is repeated in three bytes, so 20 gives 0x141414; larger radii carry
      // into the neighbouring bytes.
      c.Pen.SetColor(static_cast<TColor>(k.r * 0x10101));
      c.Ellipse(k.x - k.r, k.y - k.r, k.x + k.r, k.y + k.r);
    }
    benchmark::DoNotOptimize(bmp.bits());
  }
}
BENCHMARK(BM_Circles_Canvas)->Unit(benchmark::kMillisecond);

// The pixels the circles' outlines hold within the viewport, each circle's counted once.
int64_t outline_pixels(const std::vector<TCircle>& all) {
  int64_t n = 0;
  std::vector<uint8_t> drawn(size_t(kViewW) * kViewH);
  for (const TCircle& k : all) {
    // Remembers which pixels this circle marked, so that clearing them costs the outline's length
    // and not a pass over all 873 x 713 bytes.
    std::vector<size_t> mine;
    auto mark = [&](int32_t x, int32_t y) {
      uint8_t& d = drawn[size_t(y) * kViewW + size_t(x)];
      // A pixel reported by more than one run is counted at its first visit only.
      if (d == 0) d = 1, mine.push_back(size_t(y) * kViewW + size_t(x)), ++n;
    };
    // The runs come as rows (y, a..b) and columns (x, a..b), both ends included. mark() has no
    // bounds check, so it relies on the clipping rectangle passed here.
    CircleOutlineRuns(
        k.x - k.r, k.y - k.r, k.x + k.r, k.y + k.r, TRect{0, 0, kViewW, kViewH},
        [&](int32_t y, int32_t a, int32_t b) {
          for (int32_t x = a; x <= b; ++x) mark(x, y);
        },
        [&](int32_t x, int32_t a, int32_t b) {
          for (int32_t y = a; y <= b; ++y) mark(x, y);
        });
    // Without this reset, a pixel shared with a later circle would be missing from that circle's
    // count.
    for (const size_t i : mine) drawn[i] = 0;
  }
  // This is the count for one pass over the list; the caller multiplies it by the iterations.
  return n;
}

// The pointer-move case: outline circles of 10..200 px, 100 centres over the viewport. The
// counter is the time per outline pixel drawn.
void BM_Circles_Canvas_Small(benchmark::State& state) {
  static const std::vector<TCircle> small = [] {
    std::vector<TCircle> v;
    uint32_t seed = 54321;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8) & 0xFFFF; };
    for (int c = 0; c < 100; ++c) {
      const int x = static_cast<int>(next() % kViewW), y = static_cast<int>(next() % kViewH);
      // k = 0, 1 and 9 give radii 10, 31 and 200.
      for (int k = 0; k < 10; ++k) v.push_back({x, y, 10 + k * 190 / 9});
    }
    return v;
  }();
  TBitmap bmp(kViewW, kViewH);
  TCanvas& c = bmp.Canvas();
  c.Brush.SetStyle(bsClear);
  for (auto _ : state) {
    for (const TCircle& k : small) {
      c.Pen.SetColor(static_cast<TColor>(k.r * 0x10101));
      c.Ellipse(k.x - k.r, k.y - k.r, k.x + k.r, k.y + k.r);
    }
    benchmark::DoNotOptimize(bmp.bits());
  }
  // Seconds per pixel, shown with its prefix ("3.2n" is 3.2 ns).
  state.counters["per_outline_px"] = benchmark::Counter(
      static_cast<double>(outline_pixels(small)) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Circles_Canvas_Small)->Unit(benchmark::kMicrosecond);

void BM_Circles_QPainter(benchmark::State& state) {
  QImage image(kViewW, kViewH, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (auto _ : state) {
    // The painter is opened and ended in each iteration, so its setup is part of the measured
    // time.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    for (const TCircle& k : circles()) {
      p.setPen(QColor::fromRgb(static_cast<QRgb>(k.r * 0x10101)));
      // QRect takes a width and height, not a second corner: r = 20 gives a 40 x 40 box.
      p.drawEllipse(QRect(k.x - k.r, k.y - k.r, 2 * k.r, 2 * k.r));
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_Circles_QPainter)->Unit(benchmark::kMillisecond);

// A map picture in a folder of its own, removed at exit.
const std::string& map_file() {
  // Declared before path, whose initialiser writes into this folder.
  static const TempDir dir;
  static const std::string path = [] {
    const std::string p = dir.File("map.bmp");
    TBitmap map(kMapW, kMapH);
    // The product wraps at 32 bits and the shift leaves 24 bits of colour under an opaque alpha: x
    // = 1 gives 0xFF9E3779. The colour depends on x alone, so the rows are identical.
    for (int y = 0; y < kMapH; ++y)
      for (int x = 0; x < kMapW; ++x) map.scanline(y)[x] = 0xFF000000u | (x * 2654435761u >> 8);
    SaveBmp24(map.Pixmap(), p);
    return p;
  }();
  return path;
}

void BM_LoadBmp_Ours(benchmark::State& state) {
  TBitmap bmp;
  for (auto _ : state) {
    bmp.LoadFromFile(map_file());
    benchmark::DoNotOptimize(bmp.bits());
  }
}
BENCHMARK(BM_LoadBmp_Ours)->Unit(benchmark::kMillisecond);

// Decoding alone, from bytes already in memory.
void BM_DecodeBmp_Memory(benchmark::State& state) {
  std::FILE* f = std::fopen(map_file().c_str(), "rb");
  // A 54-byte header, then rows padded to a multiple of four: 3845 * 3 = 11535 bytes become 11536.
  std::vector<uint8_t> bytes(54 + size_t{(kMapW * 3 + 3) & ~3} * kMapH);
  benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
  std::fclose(f);
  // Each decode refills the previous picture's memory, as a reload into a bitmap does.
  TPixmap picture;
  for (auto _ : state) {
    picture = DecodeBmp(bytes.data(), bytes.size(), &picture.pixels);
    benchmark::DoNotOptimize(picture.pixels.data());
  }
}
BENCHMARK(BM_DecodeBmp_Memory)->Unit(benchmark::kMillisecond);

void BM_LoadBmp_QImage(benchmark::State& state) {
  const QString path = QString::fromStdString(map_file());
  for (auto _ : state) {
    QImage image(path, "BMP");
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_LoadBmp_QImage)->Unit(benchmark::kMillisecond);

void BM_ReadFileOnly(benchmark::State& state) {
  // The + 1 is the row's padding byte. The 16 spare bytes keep room after the last row, so the
  // final read meets the end of the file and not a zero-length request.
  std::vector<uint8_t> buffer(54 + size_t{kMapW * 3 + 1} * kMapH + 16);
  for (auto _ : state) {
    const int fd = ::open(map_file().c_str(), O_RDONLY);
    size_t got = 0;
    // Signed, because read() returns -1 on an error, which ends the loop just as 0 does at the end
    // of the file.
    ssize_t n;
    while ((n = ::read(fd, buffer.data() + got, buffer.size() - got)) > 0) got += n;
    ::close(fd);
    benchmark::DoNotOptimize(got);
  }
}
BENCHMARK(BM_ReadFileOnly)->Unit(benchmark::kMillisecond);

void BM_ViewportCopy(benchmark::State& state) {
  TBitmap map(kMapW, kMapH), view(kViewW, kViewH);
  for (auto _ : state) {
    // Both rectangles have the same size, so nothing is scaled, and the source ends at (2373,
    // 1413), well inside the map.
    view.Canvas().CopyRect({0, 0, kViewW, kViewH}, map.Canvas(), {1500, 700, 1500 + kViewW, 700 + kViewH});
    benchmark::DoNotOptimize(view.bits());
  }
}
BENCHMARK(BM_ViewportCopy)->Unit(benchmark::kMicrosecond);

}  // namespace


BENCHMARK_MAIN();
