// The main window's hot paths on the sample maps: a zoom change and a pointer move with 100
// transmitters and ten circles each, measured against one copy of the viewport. Run by hand:
//   build/bench/bench_window --benchmark_repetitions=5 --benchmark_report_aggregates_only
// The whole frame (BM_PointerMoveFrame) goes through the platform Qt runs on: offscreen by
// default; under Xvfb with QT_QPA_PLATFORM=xcb it also reports the X server's CPU per move.
#include <QApplication>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "platform/rtl/numbers.h"
#include "platform/widgets/application.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/stav_okna.h"
#include "tests/support/station_files.h"
#include "tests/support/temp_dir.h"
#include "ui/Unit1.h"
#include "ui/vystup.h"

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

// The floor: the visible part of the map copied once into the viewport picture.
void BM_ViewportCopy(benchmark::State& state) {
  TForm1& f = *okno().form;
  const int32_t x = f.ScrollBar2.Position(), y = f.ScrollBar3.Position();
  const int32_t w = f.Image1.Width(), h = f.Image1.Height();
  TCanvas& canvas = f.Image1.Canvas();
  for (auto _ : state) {
    canvas.CopyRect(TRect{0, 0, w, h}, f.mapa().Canvas(), TRect{x, y, x + w, y + h});
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ViewportCopy)->Unit(benchmark::kMillisecond);

// Moves over the map with nothing but the readout, the signal labels and the marker changing.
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

// The first move after a one-pixel pan (the pan itself not timed): the move finds the picture the
// pan left. The level-1 sample map fits the viewport and cannot be panned; there the count text
// changes between "10" and "11" instead, which draws the same circles from new inputs.
void BM_PointerMoveAfterPan(benchmark::State& state) {
  TForm1& f = *okno().form;
  f.ScrollBar1.SetPosition(static_cast<int32_t>(state.range(0)));
  const int32_t x = f.ScrollBar2.Position();
  const bool posun = f.ScrollBar2.Max() > 0;
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (posun) {
      f.ScrollBar2.SetPosition(x + (i & 1));
    } else {
      f.Edit1.SetText((i & 1) ? "11" : "10");
      f.prekresli();
    }
    state.ResumeTiming();
    f.Image1MouseMove(400 + (i & 7), 350 + (i & 3));
    ++i;
  }
  f.ScrollBar2.SetPosition(x);
  f.Edit1.SetText("10");
  if (!okno().dialogs.TakeErrors().empty()) state.SkipWithError("an error box appeared");
}
BENCHMARK(BM_PointerMoveAfterPan)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// CPU time used so far by another process (user and system), in seconds; -1 when unknown.
double cpu_procesu(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t konec_jmena = stat.rfind(')');
  if (konec_jmena == std::string::npos) return -1;
  std::istringstream pole(stat.substr(konec_jmena + 2));
  std::string p;
  unsigned long long utime = 0, stime = 0;
  // Fields 3 to 13, then utime (14) and stime (15).
  for (int i = 3; i <= 13; ++i) pole >> p;
  pole >> utime >> stime;
  if (!pole) return -1;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// The X server of our display: VYSILMAPA_XSERVER_PID, or the Xvfb whose command line names
// $DISPLAY (as xvfb-run starts it). 0 when not on X or not found.
pid_t x_server() {
  if (QGuiApplication::platformName() != QLatin1String("xcb")) return 0;
  if (const char* v = std::getenv("VYSILMAPA_XSERVER_PID")) return static_cast<pid_t>(std::atoi(v));
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr) return 0;
  std::string d = display;
  if (const size_t tecka = d.find('.', d.find(':')); tecka != std::string::npos) d.resize(tecka);
  for (const auto& e : std::filesystem::directory_iterator("/proc")) {
    const std::string jmeno = e.path().filename().string();
    if (jmeno.empty() || jmeno.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(e.path() / "cmdline");
    std::string cmd((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> args;
    for (size_t od = 0; od < cmd.size();) {
      const size_t k = cmd.find('\0', od);
      args.push_back(cmd.substr(od, k == std::string::npos ? std::string::npos : k - od));
      od = k == std::string::npos ? cmd.size() : k + 1;
    }
    if (args.empty() || std::filesystem::path(args[0]).filename() != "Xvfb") continue;
    if (std::find(args.begin(), args.end(), d) != args.end()) return std::stoi(jmeno);
  }
  return 0;
}

// The whole frame: the move sent to the shown widget, the handler, Qt's paint and the flush
// to the platform. CPU time of the whole process, all threads.
void BM_PointerMoveFrame(benchmark::State& state) {
  TForm1& f = *okno().form;
  f.ScrollBar1.SetPosition(static_cast<int32_t>(state.range(0)));
  QWidget* w = f.Image1.Widget();
  f.Show();
  for (int k = 0; k < 500 && !(w->windowHandle() && w->windowHandle()->isExposed()); ++k) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  class Malby : public QObject {
   public:
    int64_t pocet = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++pocet;
      return false;
    }
  } malby;
  QApplication::processEvents();
  w->installEventFilter(&malby);
  const pid_t server = x_server();
  const double server_pred = server > 0 ? cpu_procesu(server) : -1;
  int i = 0;
  for (auto _ : state) {
    const QPointF p(400 + (i & 7), 350 + (i & 3));
    QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QApplication::processEvents();
    ++i;
  }
  w->removeEventFilter(&malby);
  f.Widget()->hide();
  state.counters["paints_per_move"] = static_cast<double>(malby.pocet) / std::max(i, 1);
  if (server > 0 && server_pred >= 0) {
    state.counters["xserver_ms_per_move"] =
        (cpu_procesu(server) - server_pred) * 1000.0 / std::max(i, 1);
  }
  if (!okno().dialogs.TakeErrors().empty()) state.SkipWithError("an error box appeared");
}
BENCHMARK(BM_PointerMoveFrame)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->MeasureProcessCPUTime()
    ->Unit(benchmark::kMillisecond);

// The same frame with the circles drawn by QPainter (no antialiasing) instead of our canvas.
void BM_PointerMove_QPainterCircles(benchmark::State& state) {
  TForm1& f = *okno().form;
  f.ScrollBar1.SetPosition(static_cast<int32_t>(state.range(0)));
  // No circles of our own: the count is 0 while this runs.
  f.Edit1.SetText("0");
  int i = 0;
  for (auto _ : state) {
    f.Image1MouseMove(400 + (i & 7), 350 + (i & 3));
    TBitmap& b = f.Image1.Bitmap();
    // The same visible area our canvas draws into: the viewport over the picture's rows.
    QImage img(reinterpret_cast<uchar*>(b.bits()), std::min(b.Width(), f.Image1.Width()),
               std::min(b.Height(), f.Image1.Height()), b.Width() * 4, QImage::Format_RGB32);
    QPainter p(&img);
    p.setBrush(Qt::NoBrush);
    const long double kv = f.stav().kalibrace.krok_vychodne,
                      ks = f.stav().kalibrace.krok_severne;
    const double s = static_cast<double>(std::sqrt(kv * kv + ks * ks));
    for (int j = 1; j <= f.ListBox1.Count(); ++j) {
      const int vx = bod(f, j).x - f.ScrollBar2.Position();
      const int vy = bod(f, j).y - f.ScrollBar3.Position();
      if (vx <= 0 || vy <= 0) continue;
      for (int k = 1; k <= 10; ++k) {
        const int value = f.stav().polomery[1].polomer[k];
        const int r = f.ScrollBar1.Position() == 1 ? value : Round(value / s);
        const TColor c = f.stav().barvy[k];
        p.setPen(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
        p.drawEllipse(QRect(vx - r, vy - r, 2 * r, 2 * r));
      }
    }
    ++i;
  }
  f.Edit1.SetText("10");
}
BENCHMARK(BM_PointerMove_QPainterCircles)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// A one-pixel pan: the picture moved and the column or row that comes into view composed, with
// every circle that reaches into it.
void BM_Pan(benchmark::State& state) {
  TForm1& f = *okno().form;
  f.ScrollBar1.SetPosition(static_cast<int32_t>(state.range(0)));
  TScrollBar& bar = f.ScrollBar2.Max() > 0 ? f.ScrollBar2 : f.ScrollBar3;
  const int32_t x = bar.Position();
  int i = 0;
  for (auto _ : state) {
    bar.SetPosition(x + (++i & 1));
  }
  bar.SetPosition(x);
  if (bar.Max() == 0) state.SkipWithError("no pan range at this level");
  if (!okno().dialogs.TakeErrors().empty()) state.SkipWithError("an error box appeared");
}
BENCHMARK(BM_Pan)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// One notch of the wheel over the map: a pan of a tenth of the view with its repaint and the
// readout at the pointer. Ten notches down, then ten up, and so on. A notch that meets the end of
// the bar moves less or not at all (the level-2 sample map leaves room for about five): `moved`
// is the share of notches that moved the view, so that the time of a whole notch can be told.
void BM_WheelPan(benchmark::State& state) {
  TForm1& f = *okno().form;
  f.ScrollBar1.SetPosition(static_cast<int32_t>(state.range(0)));
  int i = 0, moved = 0;
  for (auto _ : state) {
    const int32_t before = f.ScrollBar3.Position();
    f.Image1.MouseWheel(0, (i / 10) % 2 == 0 ? -120 : 120, false, 400, 300);
    if (f.ScrollBar3.Position() != before) ++moved;
    ++i;
  }
  state.counters["moved"] = i > 0 ? static_cast<double>(moved) / i : 0.0;
  if (!okno().dialogs.TakeErrors().empty()) state.SkipWithError("an error box appeared");
}
BENCHMARK(BM_WheelPan)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// One step of a drag of the map: fifty steps of (4, 3) pixels away from where the button went
// down, then fifty back; with the nearest-transmitter marker on (second argument 1) or off.
void BM_Drag(benchmark::State& state) {
  TForm1& f = *okno().form;
  f.ScrollBar1.SetPosition(static_cast<int32_t>(state.range(0)));
  f.CheckBox1.SetChecked(state.range(1) != 0);
  // From the middle of the map, so that no step meets an end of the bars.
  f.ScrollBar2.SetPosition(f.ScrollBar2.Max() / 2);
  f.ScrollBar3.SetPosition(f.ScrollBar3.Max() / 2);
  f.Image1.DragStart(400, 300);
  int i = 0;
  for (auto _ : state) {
    const int k = i % 100 < 50 ? i % 50 + 1 : 50 - i % 50 - 1;
    f.Image1.DragTo(400 - 4 * k, 300 - 3 * k);
    f.Image1.MouseMove(400 - 4 * k, 300 - 3 * k);
    ++i;
  }
  f.CheckBox1.SetChecked(true);
  if (!okno().dialogs.TakeErrors().empty()) state.SkipWithError("an error box appeared");
}
BENCHMARK(BM_Drag)
    ->Args({2, 1})
    ->Args({3, 1})
    ->Args({2, 0})
    ->Args({3, 0})
    ->Unit(benchmark::kMillisecond);

// One step of a transmitter's mark dragged over the map, with every transmitter's ten circles
// drawn: fifty steps of (3, 2) pixels away from where the mark was taken, then fifty back. The
// transmitter taken is the one nearest the middle of the view; its readout follows the pointer.
void tah_vysilace(benchmark::State& state, bool pokryti) {
  TForm1& f = *okno().form;
  f.ScrollBar1.SetPosition(static_cast<int32_t>(state.range(0)));
  f.ScrollBar2.SetPosition(f.ScrollBar2.Max() / 2);
  f.ScrollBar3.SetPosition(f.ScrollBar3.Max() / 2);
  int32_t x0 = 0, y0 = 0;
  int64_t nej = INT64_MAX;
  for (const TVysilac& v : f.stav().vysilace) {
    const int64_t vx = int64_t{v.poloha.x} - f.stav().x, vy = int64_t{v.poloha.y} - f.stav().y;
    const int64_t d = (vx - 300) * (vx - 300) + (vy - 300) * (vy - 300);
    if (vx > 0 && vy > 0 && d < nej) {
      nej = d;
      x0 = static_cast<int32_t>(vx);
      y0 = static_cast<int32_t>(vy);
    }
  }
  // The coverage window open with the servers-per-pixel overlay (the analysis made here, not
  // timed): each step then keeps the counts, the overlay and the figures exact.
  if (pokryti) {
    f.Button18.Click();
    f.Form3->nastav_zobrazeni(TZobrazeniPokryti::servery);
    f.Form3->ListBox1.OnSelect();
  }
  f.Image1.MouseDown(x0, y0);
  int i = 0;
  for (auto _ : state) {
    const int k = i % 100 < 50 ? i % 50 + 1 : 50 - i % 50 - 1;
    f.Image1.MouseDrag(x0 + 3 * k, y0 + 2 * k);
    ++i;
  }
  f.Image1.MouseUp(x0, y0);
  if (pokryti) f.Form3->Button2.Click();
  // Back to the file as loaded, for the benchmarks after this one.
  while (f.Button10.Enabled()) f.Button10.Click();
  if (!okno().dialogs.TakeErrors().empty()) state.SkipWithError("an error box appeared");
}

void BM_DragTransmitter(benchmark::State& state) { tah_vysilace(state, false); }
BENCHMARK(BM_DragTransmitter)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The same with the coverage analysis on, its servers overlay under the marks and its window's
// figures following every step.
void BM_DragTransmitterAnalysis(benchmark::State& state) { tah_vysilace(state, true); }
BENCHMARK(BM_DragTransmitterAnalysis)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The coverage window opened with 100 transmitters loaded and ten circles drawn: the first whole
// analysis of the level (servers per pixel and the best server), the overlay laid over the whole
// map, the window's figures and the repaint. Closed again between runs, not timed.
void BM_FirstAnalysis(benchmark::State& state) {
  TForm1& f = *okno().form;
  f.ScrollBar1.SetPosition(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    f.Button18.Click();
    state.PauseTiming();
    f.Form3->Button2.Click();
    state.ResumeTiming();
  }
  if (!okno().dialogs.TakeErrors().empty()) state.SkipWithError("an error box appeared");
}
BENCHMARK(BM_FirstAnalysis)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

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

// The whole map of a level exported, with 100 transmitters of ten circles: 0 = the floor, one
// PNG encode by Qt of the composed picture alone; 1 = the export to PNG (composition, encoding,
// the file written whole); 2 = the export to a PDF page. peak_MB is the process's peak resident
// memory so far: run one benchmark a process (--benchmark_filter) to read it for that one.
void BM_ExportWholeMap(benchmark::State& state) {
  TForm1& f = *okno().form;
  f.ScrollBar1.SetPosition(static_cast<int32_t>(state.range(0)));
  const int64_t druh = state.range(1);
  const std::string cesta = slozka().File(druh == 2 ? "export.pdf" : "export.png");
  TBitmap obraz;
  sloz_vystup(f.pohled(), f.mapa(), true, 0, obraz);
  size_t bajtu = 0;
  for (auto _ : state) {
    if (druh == 0) {
      QByteArray png;
      QBuffer buffer(&png);
      buffer.open(QIODevice::WriteOnly);
      jako_qimage(obraz).save(&buffer, "png");
      bajtu = static_cast<size_t>(png.size());
      continue;
    }
    TBitmap nova;
    sloz_vystup(f.pohled(), f.mapa(), true, 0, nova);
    uloz_vystup(cesta, jako_qimage(nova),
                obsah_strany(rozsah_vystupu(f.pohled(), f.mapa(), true), f.stav(), "Bench",
                             "1. 1. 2027"),
                {rozvrzeni_papiru(false, true), false});
    bajtu = static_cast<size_t>(std::filesystem::file_size(cesta));
  }
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  state.counters["peak_MB"] = static_cast<double>(r.ru_maxrss) / 1024.0;
  state.counters["file_MB"] = static_cast<double>(bajtu) / 1e6;
  if (!okno().dialogs.TakeErrors().empty()) state.SkipWithError("an error box appeared");
}
BENCHMARK(BM_ExportWholeMap)
    ->ArgsProduct({{1, 2, 3}, {0, 1, 2}})
    ->ArgNames({"level", "png0_png1_pdf2"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // The windows' recovery journals and locks in the run's own folder, never the user's.
  setenv("XDG_STATE_HOME", (slozka().path() / "stav").c_str(), 1);
  QApplication app(argc, argv);
  SetDecimalSeparator('.');
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
