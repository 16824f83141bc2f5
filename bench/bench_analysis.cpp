// The coverage analysis of a level's whole map against GDAL's proximity raster of the same size.
// 100 transmitters spread over the map (seeded), ring 10 of the sample radius file's profiles in
// turn, at the level's scale.
//
//   BM_AnalysisWholeMap/L   servers per pixel and the nearest transmitter of level L's map,
//                           into an analysis's planes already made (analyzuj)
//   BM_AnalysisNewMap/L     the same, the planes made anew (their first touch included)
//   BM_GdalProximity/L      GDALComputeProximity of the same 100 pixels on a MEM raster of that
//                           size, distances in pixels up to the nearest limit (2000); the goal
//                           is BM_AnalysisWholeMap at most half of this at every level
//   BM_DragStepAnalysis/L   one transmitter moved by (4, 3) pixels, counts and figures updated
//
//   build/bench/bench_analysis --benchmark_repetitions=5 --benchmark_report_aggregates_only
#include <benchmark/benchmark.h>
#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal.h>
#include <gdal_alg.h>

#include <random>
#include <vector>

#include "data/analyza.h"
#include "data/polomery.h"
#include "geo/kalibrace.h"
#include "geo/urovne.h"

namespace {

constexpr int32_t kVysilacu = 100;

// The transmitters of a level's map: seeded places on it, ring 10 of each profile in turn.
std::vector<TVysilacAnalyzy> vysilace(const TUroven& u) {
  const TSouborPolomeru p = precti_soubor_polomeru(VYSILMAPA_SOURCE_DIR "/samples/polomery.dat");
  const TKalibrace k = kalibrace_urovne(u.cislo, u.sirka, u.vyska);
  std::mt19937 g(20261218);
  std::uniform_int_distribution<int32_t> x(0, u.sirka - 1), y(0, u.vyska - 1);
  std::vector<TVysilacAnalyzy> vs;
  for (int32_t i = 0; i < kVysilacu; ++i) {
    const int32_t profil = p.pocet > 0 ? i % p.pocet + 1 : 1;
    vs.push_back({x(g), y(g),
                  polomer_v_pixelech(p.profily[profil].polomer[kPolomeruProfilu], u.cislo, k),
                  true});
  }
  return vs;
}

// Into the planes of an analysis already made, as GDAL's into a band already made below.
void BM_AnalysisWholeMap(benchmark::State& state) {
  const TUroven& u = kUrovne[static_cast<size_t>(state.range(0) - 1)];
  const auto vs = vysilace(u);
  TAnalyzaPokryti a(u.sirka, u.vyska, u.metru_na_pixel, {});
  int64_t pokryto = 0;
  for (auto _ : state) {
    a.analyzuj(vs);
    benchmark::DoNotOptimize(a.nejblizsi().data());
    pokryto = a.souhrn().pokryto.pixelu;
  }
  state.counters["pixels"] = static_cast<double>(int64_t{u.sirka} * u.vyska);
  state.counters["covered"] = static_cast<double>(pokryto);
}
BENCHMARK(BM_AnalysisWholeMap)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

// The same with the planes made anew: their memory's first touch included.
void BM_AnalysisNewMap(benchmark::State& state) {
  const TUroven& u = kUrovne[static_cast<size_t>(state.range(0) - 1)];
  const auto vs = vysilace(u);
  for (auto _ : state) {
    const TAnalyzaPokryti a(u.sirka, u.vyska, u.metru_na_pixel, vs);
    benchmark::DoNotOptimize(a.nejblizsi().data());
  }
}
BENCHMARK(BM_AnalysisNewMap)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_GdalProximity(benchmark::State& state) {
  const TUroven& u = kUrovne[static_cast<size_t>(state.range(0) - 1)];
  const auto vs = vysilace(u);
  GDALAllRegister();
  GDALDriverH mem = GDALGetDriverByName("MEM");
  GDALDatasetH zdroj = GDALCreate(mem, "", u.sirka, u.vyska, 1, GDT_Byte, nullptr);
  GDALDatasetH cil = GDALCreate(mem, "", u.sirka, u.vyska, 1, GDT_Float32, nullptr);
  GDALRasterBandH pasmo = GDALGetRasterBand(zdroj, 1);
  GDALFillRaster(pasmo, 0, 0);
  for (const TVysilacAnalyzy& v : vs) {
    GByte jedna = 1;
    if (GDALRasterIO(pasmo, GF_Write, v.x, v.y, 1, 1, &jedna, 1, 1, GDT_Byte, 0, 0) != CE_None) {
      state.SkipWithError("GDALRasterIO failed");
      return;
    }
  }
  char** volby = nullptr;
  volby = CSLSetNameValue(volby, "VALUES", "1");
  volby = CSLSetNameValue(volby, "DISTUNITS", "PIXEL");
  volby = CSLSetNameValue(volby, "MAXDIST", "2000");
  for (auto _ : state) {
    if (GDALComputeProximity(pasmo, GDALGetRasterBand(cil, 1), volby, nullptr, nullptr) !=
        CE_None) {
      state.SkipWithError("GDALComputeProximity failed");
      break;
    }
  }
  CSLDestroy(volby);
  GDALClose(cil);
  GDALClose(zdroj);
  state.counters["pixels"] = static_cast<double>(int64_t{u.sirka} * u.vyska);
}
BENCHMARK(BM_GdalProximity)->DenseRange(1, 3)->Unit(benchmark::kMillisecond);

void BM_DragStepAnalysis(benchmark::State& state) {
  const TUroven& u = kUrovne[static_cast<size_t>(state.range(0) - 1)];
  const auto vs = vysilace(u);
  TAnalyzaPokryti a(u.sirka, u.vyska, u.metru_na_pixel, vs);
  // Back and forth, so that every step is a move of (4, 3) from where the last one left it.
  int32_t smer = 1;
  for (auto _ : state) {
    const TVysilacAnalyzy& v = a.vysilace()[0];
    a.presun(1, v.x + 4 * smer, v.y + 3 * smer);
    smer = -smer;
    benchmark::DoNotOptimize(a.souhrn().pokryto.pixelu);
  }
  state.counters["radius"] = static_cast<double>(*vs[0].polomer);
}
BENCHMARK(BM_DragStepAnalysis)->DenseRange(1, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
