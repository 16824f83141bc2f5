// The map importer on big sources, against gdalwarp doing the same job. Each benchmark makes its
// source once (kept in the temporary folder between runs) and runs the programs as processes,
// timing their wall clock and sampling their peak resident memory (VmHWM) while they run.
//
//   BM_ImportLevels      the three levels from a 10000 x 10000 S-JTSK GeoTIFF, then gdalwarp
//                        making the same three maps (same rectangles, sizes, cubic), in one run:
//                        import_s, gdalwarp_s and their ratio (the goal: at most 1.0)
//   BM_ImportHuge/0, /1  a 30000 x 30000 tiled, JPEG-compressed S-JTSK GeoTIFF without and with
//                        overviews: time and peak resident memory (the goal: below 600 MB)
//
//   build/bench/bench_import --benchmark_filter=ImportLevels
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal.h>
#include <ogr_srs_api.h>

#include "geo/mrizka.h"
#include "geo/urovne.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path slozka() { return fs::temp_directory_path() / "vysilmapa-bench-import"; }

struct Proces {
  double sekund = 0;
  long spicka_kib = 0;
  int kod = -1;
};

// Runs a program with its output thrown away; its wall time and peak resident memory.
Proces spust(std::vector<std::string> a) {
  posix_spawn_file_actions_t akce;
  posix_spawn_file_actions_init(&akce);
  posix_spawn_file_actions_addopen(&akce, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&akce, 2, (slozka() / "last.err").c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char*> argv;
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  Proces p;
  const auto zacatek = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &akce, nullptr, argv.data(), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&akce);
  // The peak is read from the running process's own high-water mark: the kernel's ru_maxrss of
  // a spawned child also counts the parent's memory it was cloned from, which here is the big
  // source just written.
  const std::string status = "/proc/" + std::to_string(pid) + "/status";
  int stav = 0;
  while (waitpid(pid, &stav, WNOHANG) == 0) {
    std::ifstream in(status);
    std::string radek;
    while (std::getline(in, radek)) {
      if (radek.rfind("VmHWM:", 0) == 0)
        p.spicka_kib = std::max(p.spicka_kib, std::stol(radek.substr(6)));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  p.sekund = std::chrono::duration<double>(std::chrono::steady_clock::now() - zacatek).count();
  p.kod = WIFEXITED(stav) ? WEXITSTATUS(stav) : 128 + WTERMSIG(stav);
  return p;
}

// A big S-JTSK source over the maps' area, written in bands of rows so that making it needs
// little memory: a fine pattern, so that resampling and compression have work to do.
std::string vyrob_zdroj(const std::string& jmeno, int n, bool jpeg, bool prehledy) {
  const fs::path cesta = slozka() / jmeno;
  if (fs::exists(cesta)) return cesta.string();
  fs::create_directories(slozka());
  GDALAllRegister();
  CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
  GDALSetCacheMax64(int64_t{256} << 20);
  // S-JTSK corners of 15.60 to 15.98 E, 49.94 to 50.12 N, with room.
  const double gt[6] = {-662000.0, 31000.0 / n, 0, -1049500.0, 0, -24500.0 / n};
  CPLStringList volby;
  volby.SetNameValue("TILED", "YES");
  volby.SetNameValue("BIGTIFF", "IF_SAFER");
  if (jpeg) {
    volby.SetNameValue("COMPRESS", "JPEG");
    volby.SetNameValue("PHOTOMETRIC", "YCBCR");
    volby.SetNameValue("JPEG_QUALITY", "80");
  }
  const std::string docasna = cesta.string() + ".part";
  GDALDatasetH d =
      GDALCreate(GDALGetDriverByName("GTiff"), docasna.c_str(), n, n, 3, GDT_Byte, volby.List());
  if (d == nullptr) std::abort();
  GDALSetGeoTransform(d, const_cast<double*>(gt));
  OGRSpatialReferenceH s = OSRNewSpatialReference(nullptr);
  OSRImportFromEPSG(s, 5514);
  GDALSetSpatialRef(d, s);
  OSRRelease(s);
  constexpr int kPas = 256;
  std::vector<uint8_t> buf(static_cast<size_t>(n) * kPas * 3);
  for (int y0 = 0; y0 < n; y0 += kPas) {
    const int rad = std::min(kPas, n - y0);
    for (int y = 0; y < rad; ++y) {
      for (int x = 0; x < n; ++x) {
        const int yy = y0 + y;
        const size_t i = (static_cast<size_t>(y) * n + x) * 3;
        buf[i] = static_cast<uint8_t>((x / 7) ^ (yy / 5));
        buf[i + 1] = static_cast<uint8_t>(x * 3 + yy);
        buf[i + 2] = static_cast<uint8_t>(((x / 64 + yy / 64) & 1) ? 220 : 30);
      }
    }
    int pasma[3] = {1, 2, 3};
    if (GDALDatasetRasterIO(d, GF_Write, 0, y0, n, rad, buf.data(), n, rad, GDT_Byte, 3, pasma, 3,
                            static_cast<GSpacing>(n) * 3, 1) != CE_None) {
      std::abort();
    }
  }
  if (prehledy) {
    int urovne[] = {2, 4, 8, 16, 32};
    CPLSetConfigOption("COMPRESS_OVERVIEW", "JPEG");
    CPLSetConfigOption("PHOTOMETRIC_OVERVIEW", "YCBCR");
    if (GDALBuildOverviews(d, "AVERAGE", 5, urovne, 0, nullptr, nullptr, nullptr) != CE_None) {
      std::abort();
    }
  }
  GDALClose(d);
  fs::rename(docasna, cesta);
  return cesta.string();
}

std::string cislo(double x) {
  char t[64];
  std::snprintf(t, sizeof t, "%.17g", x);
  return t;
}

// gdalwarp making one level's map: the importer's grid (geo/mrizka.h), whose pixel centres are
// the calibration's coordinates, as its outer edges and size; cubic; into a BMP.
Proces gdalwarp(const std::string& zdroj, const TUroven& u, const fs::path& cil) {
  const TObdelnik o = okraje(mrizka_urovne(u));
  fs::remove(cil);
  std::vector<std::string> a = {"gdalwarp", "-q", "-overwrite", "-t_srs", "EPSG:4326"};
  a.insert(a.end(), {"-te", cislo(o.zapad), cislo(o.jih), cislo(o.vychod), cislo(o.sever)});
  a.insert(a.end(), {"-ts", std::to_string(u.sirka), std::to_string(u.vyska), "-r", "cubic"});
  a.insert(a.end(), {"-wm", "256", "--config", "GDAL_CACHEMAX", "256", "-of", "BMP"});
  a.insert(a.end(), {zdroj, cil.string()});
  return spust(a);
}

Proces importuj(const std::string& zdroj) {
  return spust(
      {VYSILMAPA_IMPORT_EXE, "--quiet", "--force", "--out", (slozka() / "maps").string(), zdroj});
}

void BM_ImportLevels(benchmark::State& state) {
  const std::string zdroj = vyrob_zdroj("sjtsk-10000.tif", 10000, false, false);
  double import_s = 0, gdalwarp_s = 0;
  long spicka = 0;
  for (auto _ : state) {
    const Proces i = importuj(zdroj);
    if (i.kod != 0) state.SkipWithError("vysilmapa-import failed (see last.err)");
    Proces g{};
    for (const TUroven& u : kUrovne) {
      const Proces p =
          gdalwarp(zdroj, u, slozka() / ("gdalwarp_" + std::to_string(u.cislo) + ".bmp"));
      if (p.kod != 0) state.SkipWithError("gdalwarp failed (see last.err)");
      g.sekund += p.sekund;
    }
    state.SetIterationTime(i.sekund);
    import_s += i.sekund;
    gdalwarp_s += g.sekund;
    spicka = std::max(spicka, i.spicka_kib);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["import_s"] = import_s / n;
  state.counters["gdalwarp_s"] = gdalwarp_s / n;
  state.counters["ratio"] = import_s / gdalwarp_s;
  state.counters["peak_MB"] = spicka / 1024.0;
}
BENCHMARK(BM_ImportLevels)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(2);

void BM_ImportHuge(benchmark::State& state) {
  const bool prehledy = state.range(0) != 0;
  const std::string zdroj = vyrob_zdroj(
      prehledy ? "sjtsk-30000-jpeg-ovr.tif" : "sjtsk-30000-jpeg.tif", 30000, true, prehledy);
  long spicka = 0;
  for (auto _ : state) {
    const Proces i = importuj(zdroj);
    if (i.kod != 0) state.SkipWithError("vysilmapa-import failed (see last.err)");
    state.SetIterationTime(i.sekund);
    spicka = std::max(spicka, i.spicka_kib);
  }
  state.counters["peak_MB"] = spicka / 1024.0;
}
BENCHMARK(BM_ImportHuge)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
