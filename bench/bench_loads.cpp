// A wrong file picked by mistake, chosen as the transmitter file and as the radius file through
// the window's commands, each refused with one box: the generated level-3 map (some 22 MB of
// pixels), and a sparse file of 4 GiB without a line end (a disk image, say), whose refusal must
// cost what the line bound lets it, not what the file holds. Reports the peak resident memory the
// first refusal added; run each in its own process:
//   build/bench/bench_loads --benchmark_filter='Vysilace$' --benchmark_repetitions=5
//   build/bench/bench_loads --benchmark_filter=Vysilace4GiB
#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <string>

#include "tests/support/stav_okna.h"
#include "platform/rtl/numbers.h"
#include "platform/widgets/application.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/temp_dir.h"
#include "ui/Unit1.h"

namespace {

std::filesystem::path slozka() {
  return std::filesystem::temp_directory_path() / "vysilmapa-bench";
}

void priprav_mapy() {
  const auto dir = slozka();
  std::filesystem::create_directories(dir);
  if (!std::filesystem::exists(dir / kMapaUrovne3)) {
    const std::string cmd = std::string(VYSILMAPA_MAPGEN) + " " + dir.string() + " >/dev/null";
    if (std::system(cmd.c_str()) != 0) std::abort();
  }
  std::filesystem::current_path(dir);
}

// The process's resident memory (VmRSS) or its peak since the last reset (VmHWM), in KiB.
long pamet_kib(const char* pole) {
  std::ifstream status("/proc/self/status");
  std::string radek;
  while (std::getline(status, radek)) {
    if (radek.rfind(pole, 0) == 0) return std::stol(radek.substr(std::strlen(pole) + 1));
  }
  return -1;
}

// Sets the peak back to what is resident now.
void vynuluj_spicku() { std::ofstream("/proc/self/clear_refs") << "5"; }

// 4 GiB of zeros that take no disk: the file is only truncated to its size.
std::string ridky_soubor() {
  const std::string cesta = (slozka() / "ridky-4GiB.img").string();
  { std::ofstream(cesta, std::ios::binary | std::ios::trunc); }
  std::filesystem::resize_file(cesta, uint64_t{4} << 30);
  return cesta;
}

// The window with a good transmitter list loaded, so that the refusal has something to keep.
void BM_LoadWrongFile(benchmark::State& state, bool vysilace, bool ridky) {
  priprav_mapy();
  ScriptedDialogs dialogs;
  Application().SetDialogs(&dialogs);
  TForm1 form;
  const std::string soubor = ridky ? ridky_soubor() : (slozka() / kMapaUrovne3).string();
  const auto velikost = static_cast<double>(std::filesystem::file_size(soubor));
  // The first refusal in the process: later ones reuse memory the allocator kept resident.
  static long spicka = -1;
  if (spicka < 0) {
    vynuluj_spicku();
    const long pred = pamet_kib("VmRSS:");
    dialogs.QueueOpen(soubor);
    vysilace ? form.Button1.Click() : form.Button3.Click();
    spicka = pamet_kib("VmHWM:") - pred;
    dialogs.TakeErrors();
  }
  for (auto _ : state) {
    dialogs.QueueOpen(soubor);
    if (vysilace) {
      form.Button1.Click();
    } else {
      form.Button3.Click();
    }
    if (dialogs.TakeErrors().size() != 1) state.SkipWithError("not one box");
  }
  state.counters["file_MB"] = velikost / 1e6;
  state.counters["peak_added_MB"] = static_cast<double>(spicka) * 1024 / 1e6;
  Application().SetDialogs(nullptr);
}

BENCHMARK_CAPTURE(BM_LoadWrongFile, Vysilace, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadWrongFile, Polomery, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadWrongFile, Vysilace4GiB, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadWrongFile, Polomery4GiB, false, true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The windows' recovery journals and locks in the run's own folder, never the user's.
  const TempDir stav;
  setenv("XDG_STATE_HOME", stav.path().c_str(), 1);
  QApplication app(argc, argv);
  ApplyDefaultFont(app);
  SetDecimalSeparator('.');
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
