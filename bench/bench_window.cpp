// The main window's hot paths on the sample maps: a zoom change and a pointer move with 100
// transmitters and ten circles each. Run by hand:
//   build/bench/bench_window --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "platform/rtl/numbers.h"
#include "platform/widgets/application.h"
#include "platform/widgets/dialogs.h"
#include "tests/support/station_files.h"
#include "tests/support/temp_dir.h"
#include "ui/Unit1.h"

namespace {

// A folder of its own for each run, so runs from several work trees never share maps.
const TempDir& slozka() {
  static const TempDir dir;
  return dir;
}

Dms souradnice(int stupne, double vteriny_celkem) {
  const int minuty = static_cast<int>(vteriny_celkem / 60);
  char s[8], m[8], v[16];
  std::snprintf(s, sizeof s, "%02d", stupne);
  std::snprintf(m, sizeof m, "%02d", minuty);
  std::snprintf(v, sizeof v, "%06.3f", vteriny_celkem - 60 * minuty);
  return {s, m, v};
}

// 100 transmitters spread over the area every level shows, and one profile of radii 10 to 200.
void priprav_soubory() {
  const TempDir& dir = slozka();
  const std::string cmd = std::string(VYSILMAPA_MAPGEN) + " " + dir.path().string() + " >/dev/null";
  if (std::system(cmd.c_str()) != 0) std::abort();
  std::mt19937 rng(42);
  std::uniform_real_distribution<double> sever(5.0, 265.0);    // seconds after 50°00'
  std::uniform_real_distribution<double> vychod(85.0, 760.0);  // seconds after 15°40'
  std::vector<std::string> radky;
  for (int i = 0; i < 100; ++i) {
    const double n = sever(rng);
    const double e = vychod(rng);
    radky.push_back(TransmitterLine(souradnice(50, n), souradnice(15, 40 * 60 + e), "GSM1",
                                    "Vysilac", {.id = "BTS-" + std::to_string(1000 + i), .gap = ""}));
  }
  dir.Write("souradnice.dat", JoinLines(radky));
  dir.Write("polomery.dat",
            RadiusFile({{"Bench", Radii([](int k) { return 10 + (k - 1) * 190 / 9; })}}));
}

struct Okno {
  ScriptedDialogs dialogs;
  std::unique_ptr<TForm1> form;

  Okno() {
    priprav_soubory();
    std::filesystem::current_path(slozka().path());
    Application().SetDialogs(&dialogs);
    form = std::make_unique<TForm1>();
    dialogs.QueueOpen(slozka().File("souradnice.dat"));
    form->Button1.Click();
    dialogs.QueueOpen(slozka().File("polomery.dat"));
    form->Button3.Click();
    form->Edit1.SetText("10");
    form->CheckBox1.SetChecked(true);
    form->Button4.Click();
  }
};

Okno& okno() {
  static Okno o;
  return o;
}

void BM_PointerMove(benchmark::State& state) {
  TForm1& f = *okno().form;
  f.ScrollBar1.SetPosition(static_cast<int32_t>(state.range(0)));
  int i = 0;
  for (auto _ : state) {
    f.Image1MouseMove(400 + (i & 7), 350 + (i & 3));
    ++i;
  }
  if (!okno().dialogs.TakeErrors().empty()) state.SkipWithError("an error box appeared");
}
BENCHMARK(BM_PointerMove)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The same frame with the circles drawn by QPainter (no antialiasing) instead of our canvas.
void BM_PointerMove_QPainterCircles(benchmark::State& state) {
  TForm1& f = *okno().form;
  f.ScrollBar1.SetPosition(static_cast<int32_t>(state.range(0)));
  f.polomery_vykresleny = false;
  int i = 0;
  for (auto _ : state) {
    f.Image1MouseMove(400 + (i & 7), 350 + (i & 3));
    TBitmap& b = f.Image1.Bitmap();
    // The same visible area our canvas draws into: the viewport over the picture's rows.
    QImage img(reinterpret_cast<uchar*>(b.bits()), std::min(b.Width(), f.Image1.Width()),
               std::min(b.Height(), f.Image1.Height()), b.Width() * 4, QImage::Format_RGB32);
    QPainter p(&img);
    p.setBrush(Qt::NoBrush);
    const long double kv = f.kalibrace.krok_vychodne, ks = f.kalibrace.krok_severne;
    const double s = static_cast<double>(std::sqrt(kv * kv + ks * ks));
    for (int j = 1; j <= f.ListBox1.Count(); ++j) {
      const int vx = f.body[j].x - f.ScrollBar2.Position();
      const int vy = f.body[j].y - f.ScrollBar3.Position();
      if (vx <= 0 || vy <= 0) continue;
      for (int k = 1; k <= 10; ++k) {
        const int value = f.polomery[1].polomer[k];
        const int r = f.ScrollBar1.Position() == 1 ? value : Round(value / s);
        const TColor c = f.barvy[k];
        p.setPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        p.drawEllipse(QRect(vx - r, vy - r, 2 * r, 2 * r));
      }
    }
    ++i;
  }
  f.polomery_vykresleny = true;
}
BENCHMARK(BM_PointerMove_QPainterCircles)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// Zoom changes 1 -> 2, 2 -> 3 and 3 -> 1: load, ranges, calibration, repaint with the overlays.
void BM_ZoomChange(benchmark::State& state) {
  TForm1& f = *okno().form;
  const int32_t from = static_cast<int32_t>(state.range(0));
  const int32_t to = static_cast<int32_t>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    f.ScrollBar1.SetPosition(from);
    state.ResumeTiming();
    f.ScrollBar1.SetPosition(to);
  }
  if (!okno().dialogs.TakeErrors().empty()) state.SkipWithError("an error box appeared");
}
BENCHMARK(BM_ZoomChange)->Args({1, 2})->Args({2, 3})->Args({3, 1})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  SetDecimalSeparator('.');
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
