#include "tools/import/uroven.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include <cpl_conv.h>
#include <cpl_string.h>
#include <gdal_alg.h>

#include "geo/urovne.h"
#include "tools/import/chyba.h"
#include "tools/import/ochrana.h"
#include "tools/import/zdroj.h"
#include "tools/import/zpravy.h"

namespace {

// GDAL's block cache is set for the whole run (import.cpp); this is the warper's working memory.
// Together they bound what a source of any size costs (a 30000 x 30000 picture is 2.7 GB
// decoded); with 256 MB each, the warp threads' own buffers took a big JPEG source's peak to
// 600 MB.
constexpr double kWarpMemoryBytes = 256.0 * (1 << 20);
// The warper transforms exactly only every so many pixels and interpolates between; this bounds
// the interpolation's error, in map pixels, well inside the quarter pixel the maps are held to.
constexpr double kTransformError = 0.05;

// ---- Progress -----------------------------------------------------------------------------------

struct TPostup {
  bool zobrazit;
  int32_t uroven;
  int poradi, pocet;  // the level is the poradi-th of the pocet the run makes
  int posledni = -1;
};

int CPL_STDCALL ukaz_postup(double podil, const char*, void* data) {
  auto* p = static_cast<TPostup*>(data);
  if (!p->zobrazit) return TRUE;
  const int procent = static_cast<int>(std::clamp(podil, 0.0, 1.0) * 100.0);
  if (procent == p->posledni) return TRUE;
  p->posledni = procent;
  constexpr int kSirka = 30;
  char pruh[kSirka + 1];
  const int plnych = procent * kSirka / 100;
  for (int i = 0; i < kSirka; ++i) pruh[i] = i < plnych ? '#' : '.';
  pruh[kSirka] = 0;
  char kolik[8];
  std::snprintf(kolik, sizeof kolik, "%3d", procent);
  // All three levels: "level 2 of 3"; fewer: which of them this is.
  const std::string radek =
      p->pocet == static_cast<int>(kUrovne.size())
          ? TrFormatUtf8("level %s of %s [%s] %s %%",
                         {std::to_string(p->uroven), std::to_string(p->pocet), pruh, kolik})
          : TrFormatUtf8("level %s (map %s of %s) [%s] %s %%",
                         {std::to_string(p->uroven), std::to_string(p->poradi),
                          std::to_string(p->pocet), pruh, kolik});
  std::fprintf(stderr, "\r%s", radek.c_str());
  if (procent == 100) std::fputc('\n', stderr);
  std::fflush(stderr);
  return TRUE;
}

// ---- Stage 1: the source, the map and the transformation ----------------------------------------

// What one level's warp reads and writes; the transformation made for the two goes first, the
// source last (members go in reverse).
struct TVstup {
  TZdroj zdroj;
  TDataset mapa;  // the colour bands and, last, the coverage band
  TTransformace transformace;
  double pomer = 1;  // source pixels per map pixel, in the source (or overview) read
};

// From the source's pixels to the map's, or to degrees when `dst` is null.
TTransformace vytvor_transformaci(const TUloha& u, GDALDatasetH src, GDALDatasetH dst,
                                  const TZachyceni& zpravy) {
  CPLStringList volby;
  volby.SetNameValue("SRC_SRS", u.src_wkt.c_str());
  volby.SetNameValue("DST_SRS", u.dst_wkt.c_str());
  volby.SetNameValue("COORDINATE_OPERATION", u.operace.text.c_str());
  TTransformace t(GDALCreateGenImgProjTransformer2(src, dst, volby.List()));
  if (!t) throw zpravy.chyba(TrFormatUtf8("%s: cannot be transformed to WGS 84", {u.jmeno}));
  return t;
}

// An empty map in memory on the level's grid, in WGS 84.
TDataset nova_mapa(const TUloha& u, const TMrizka& m, int pasem, const TZachyceni& zpravy) {
  GDALDriverH mem = GDALGetDriverByName("MEM");
  TDataset d(GDALCreate(mem, "", m.sirka, m.vyska, pasem, GDT_Byte, nullptr));
  if (!d) {
    throw zpravy.chyba(TrFormatUtf8("cannot make a map of %s x %s",
                                    {std::to_string(m.sirka), std::to_string(m.vyska)}));
  }
  std::array<double, 6> gt = geotransformace(m);
  GDALSetGeoTransform(d.get(), gt.data());
  GDALSetProjection(d.get(), u.dst_wkt.c_str());
  return d;
}

// The source pixels one map pixel spans near the rectangle's centre, through the same
// transformation the warp uses: what decides which overview is fine enough.
double zdrojovych_na_pixel(void* transformace, const TMrizka& m) {
  const double cx = m.sirka / 2.0, cy = m.vyska / 2.0;
  double x[3] = {cx, cx + 1, cx}, y[3] = {cy, cy, cy + 1}, zz[3] = {0, 0, 0};
  int ok[3] = {0, 0, 0};
  if (!GDALGenImgProjTransform(transformace, TRUE, 3, x, y, zz, ok) || !ok[0] || !ok[1] || !ok[2]) {
    return 1.0;
  }
  const double dx = std::hypot(x[1] - x[0], y[1] - y[0]);
  const double dy = std::hypot(x[2] - x[0], y[2] - y[0]);
  return std::min(dx, dy);
}

// The overview to read: the coarsest one still at least as fine as the map (gdalwarp's own
// choice), so a big source with overviews costs what its needed detail costs. -1 for the full
// picture; else `faktor` is how many times coarser the overview is.
int vyber_prehled(GDALDatasetH zdroj, double pomer, double& faktor) {
  GDALRasterBandH b1 = GDALGetRasterBand(zdroj, 1);
  const int prehledu = GDALGetOverviewCount(b1);
  const int sirka_zdroje = GDALGetRasterXSize(zdroj);
  int vybrany = -1;
  faktor = 1;
  for (int i = 0; i < prehledu; ++i) {
    GDALRasterBandH p = GDALGetOverview(b1, i);
    if (p == nullptr || GDALGetRasterBandXSize(p) <= 0) continue;
    const double f = static_cast<double>(sirka_zdroje) / GDALGetRasterBandXSize(p);
    if (f <= pomer * 1.001 && f > faktor) {
      vybrany = i;
      faktor = f;
    }
  }
  return vybrany;
}

TVstup priprav_vstup(const TUloha& u, const TMrizka& m) {
  const TZachyceni zpravy;
  TVstup v;
  v.zdroj = otevri_zdroj(u.cesta, u.jmeno, -1, u.vrt, u.prevod, zpravy);
  v.mapa = nova_mapa(u, m, v.zdroj.barevnych + 1, zpravy);
  v.transformace = vytvor_transformaci(u, v.zdroj.h(), v.mapa.get(), zpravy);
  v.pomer = zdrojovych_na_pixel(v.transformace.get(), m);
  double faktor = 1;
  const int prehled = vyber_prehled(v.zdroj.ds.get(), v.pomer, faktor);
  if (prehled >= 0) {
    v.transformace.reset();
    v.zdroj = otevri_zdroj(u.cesta, u.jmeno, prehled, u.vrt, u.prevod, zpravy);
    v.transformace = vytvor_transformaci(u, v.zdroj.h(), v.mapa.get(), zpravy);
    v.pomer /= faktor;
  }
  return v;
}

// ---- Stage 2: the warp --------------------------------------------------------------------------

// The warp of the source's colour bands (and its alpha or nodata) into the map's, the coverage
// into the map's last band.
TWarpVolby nastav_warp(const TUloha& u, const TVstup& v, void* priblizna, TPostup& postup) {
  const TZdroj& z = v.zdroj;
  TWarpVolby wo(GDALCreateWarpOptions());
  wo->hSrcDS = z.h();
  wo->hDstDS = v.mapa.get();
  wo->eResampleAlg = u.prevzorkovani;
  wo->dfWarpMemoryLimit = kWarpMemoryBytes;
  wo->nBandCount = z.barevnych;
  wo->panSrcBands = static_cast<int*>(CPLMalloc(sizeof(int) * z.barevnych));
  wo->panDstBands = static_cast<int*>(CPLMalloc(sizeof(int) * z.barevnych));
  for (int b = 0; b < z.barevnych; ++b) wo->panSrcBands[b] = wo->panDstBands[b] = b + 1;
  wo->nSrcAlphaBand = z.alfa;
  wo->nDstAlphaBand = z.barevnych + 1;
  bool ma_nodata = false;
  wo->padfSrcNoDataReal = static_cast<double*>(CPLMalloc(sizeof(double) * z.barevnych));
  for (int b = 0; b < z.barevnych; ++b) {
    int ma = 0;
    wo->padfSrcNoDataReal[b] = GDALGetRasterNoDataValue(GDALGetRasterBand(z.h(), b + 1), &ma);
    ma_nodata = ma_nodata || ma;
  }
  if (!ma_nodata) {
    CPLFree(wo->padfSrcNoDataReal);
    wo->padfSrcNoDataReal = nullptr;
  }
  wo->papszWarpOptions = CSLSetNameValue(wo->papszWarpOptions, "INIT_DEST", "0");
  if (ma_nodata)
    wo->papszWarpOptions = CSLSetNameValue(wo->papszWarpOptions, "UNIFIED_SRC_NODATA", "YES");
  wo->papszWarpOptions = CSLSetNameValue(wo->papszWarpOptions, "NUM_THREADS", "ALL_CPUS");
  wo->pfnTransformer = GDALApproxTransform;
  wo->pTransformerArg = priblizna;
  wo->pfnProgress = ukaz_postup;
  wo->pProgressArg = &postup;
  return wo;
}

// Runs the warp. Only what the warp itself reports decides; a failure reported by a worker thread
// fails it even when the warp returns success.
void warpuj(const TUloha& u, const TMrizka& m, const GDALWarpOptions* wo, const TPostup& postup) {
  const TZachyceni zpravy;
  TWarp op(GDALCreateWarpOperation(wo));
  const std::string uroven = std::to_string(m.uroven);
  if (!op) {
    throw zpravy.chyba(TrFormatUtf8("%s: cannot be warped onto level %s", {u.jmeno, uroven}));
  }
  const CPLErr e = GDALChunkAndWarpImage(op.get(), 0, 0, m.sirka, m.vyska);
  op.reset();  // what it says on the way out counts as the warp's
  if (e != CE_None || !zpravy.prvni().empty()) {
    if (postup.zobrazit && postup.posledni >= 0 && postup.posledni < 100) std::fputc('\n', stderr);
    throw zpravy.chyba(
        TrFormatUtf8("%s: cannot be read or transformed for level %s", {u.jmeno, uroven}));
  }
}

// ---- Stage 3: the coverage ----------------------------------------------------------------------

// Percent of the rectangle the source covers, from the coverage band; TChyba when nothing.
double zmer_pokryti(const TUloha& u, const TMrizka& m, GDALDatasetH mapa, int pasem) {
  const TZachyceni zpravy;
  const int32_t w = m.sirka, h = m.vyska;
  GDALRasterBandH alfa = GDALGetRasterBand(mapa, pasem);
  std::vector<uint8_t> pruh(static_cast<size_t>(w) * kRadkuNaPruh);
  uint64_t soucet = 0;
  for (int y0 = 0; y0 < h; y0 += kRadkuNaPruh) {
    const int radku = std::min(kRadkuNaPruh, h - y0);
    if (GDALRasterIO(alfa, GF_Read, 0, y0, w, radku, pruh.data(), w, radku, GDT_Byte, 0, 0) !=
        CE_None) {
      throw zpravy.chyba(
          TrFormatUtf8("cannot read the warped map of level %s", {std::to_string(m.uroven)}));
    }
    for (size_t i = 0; i < static_cast<size_t>(w) * radku; ++i) soucet += pruh[i];
  }
  if (soucet == 0) {
    const std::string uroven = std::to_string(m.uroven);
    throw TChyba(u.poloha.empty()
                     ? TrFormatUtf8("%s: does not cover level %s's rectangle (%s)",
                                    {u.jmeno, uroven, popis_obdelniku(m)})
                     : TrFormatUtf8("%s: does not cover level %s's rectangle (%s); the picture "
                                    "lies at %s",
                                    {u.jmeno, uroven, popis_obdelniku(m), u.poloha}));
  }
  return 100.0 * static_cast<double>(soucet) /
         (255.0 * static_cast<double>(w) * static_cast<double>(h));
}

// "15.6815 to 15.8766 E", "0.1000 W to 0.2000 E", "97.5000 to 97.2000 W".
std::string rozpeti(double od, double po, const char* kladne, const char* zaporne) {
  if (od >= 0 || po < 0) {
    return TrFormatUtf8("%s to %s %s", {cislo("%.4f", std::fabs(od)), cislo("%.4f", std::fabs(po)),
                                        od >= 0 ? kladne : zaporne});
  }
  return TrFormatUtf8("%s %s to %s %s", {cislo("%.4f", -od), zaporne, cislo("%.4f", po), kladne});
}

bool protinaji(const TObdelnik& a, const TObdelnik& b) {
  return a.zapad < b.vychod && b.zapad < a.vychod && a.jih < b.sever && b.jih < a.sever;
}

// "1,2" for --levels, or "1, 2 and 3" for a sentence.
std::string seznam_urovni(const std::vector<int32_t>& urovne, bool veta) {
  std::string s;
  for (size_t i = 0; i < urovne.size(); ++i) {
    if (i == 0) {
      s = std::to_string(urovne[i]);
    } else if (!veta) {
      s += "," + std::to_string(urovne[i]);
    } else if (i + 1 < urovne.size()) {
      s += ", " + std::to_string(urovne[i]);
    } else {
      s = TrFormatUtf8("%s and %s", {s, std::to_string(urovne[i])});
    }
  }
  return s;
}

}  // namespace

std::string popis_obdelniku(const TObdelnik& r) {
  // The compass letters stay as they are in every language, as on maps and in GPS readouts.
  return rozpeti(r.zapad, r.vychod, "E", "W") + ", " + rozpeti(r.jih, r.sever, "N", "S");
}

std::string popis_obdelniku(const TMrizka& m) { return popis_obdelniku(rohy(m)); }

double cteni_na_pixel(const TUloha& u, GDALDatasetH zdroj, const TMrizka& m) {
  const TZachyceni zpravy;
  try {
    const TDataset mapa = nova_mapa(u, m, 1, zpravy);
    const TTransformace t = vytvor_transformaci(u, zdroj, mapa.get(), zpravy);
    const double pomer = zdrojovych_na_pixel(t.get(), m);
    double faktor = 1;
    vyber_prehled(zdroj, pomer, faktor);
    return pomer / faktor;
  } catch (const TChyba&) {
    return 0;
  }
}

bool poloha_zdroje(const TUloha& u, GDALDatasetH zdroj, TObdelnik& r) {
  const TZachyceni zpravy;
  TTransformace t;
  try {
    t = vytvor_transformaci(u, zdroj, nullptr, zpravy);
  } catch (const TChyba&) {
    return false;
  }
  // Along each edge, so that a curved edge (a rotated or far-off projection) is bounded too.
  constexpr int kBodu = 32;
  const double w = GDALGetRasterXSize(zdroj), h = GDALGetRasterYSize(zdroj);
  std::vector<double> x, y, z(4 * (kBodu + 1), 0.0);
  for (int i = 0; i <= kBodu; ++i) {
    const double f = static_cast<double>(i) / kBodu;
    x.insert(x.end(), {f * w, f * w, 0.0, w});
    y.insert(y.end(), {0.0, h, f * h, f * h});
  }
  std::vector<int> ok(x.size(), 0);
  GDALGenImgProjTransform(t.get(), FALSE, static_cast<int>(x.size()), x.data(), y.data(), z.data(),
                          ok.data());
  r = TObdelnik{180, -180, -90, 90};
  bool nejaky = false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (!ok[i] || !std::isfinite(x[i]) || !std::isfinite(y[i])) continue;
    nejaky = true;
    r.zapad = std::min(r.zapad, x[i]);
    r.vychod = std::max(r.vychod, x[i]);
    r.jih = std::min(r.jih, y[i]);
    r.sever = std::max(r.sever, y[i]);
  }
  return nejaky;
}

void over_pokryti(const std::string& jmeno, const TObdelnik& poloha,
                  const std::vector<int32_t>& urovne) {
  std::vector<int32_t> potkane, pozadane;
  for (const TUroven& u : kUrovne) {
    if (!protinaji(okraje(mrizka_urovne(u)), poloha)) continue;
    potkane.push_back(u.cislo);
    if (std::find(urovne.begin(), urovne.end(), u.cislo) != urovne.end()) {
      pozadane.push_back(u.cislo);
    }
  }
  for (int32_t c : urovne) {
    if (std::find(potkane.begin(), potkane.end(), c) != potkane.end()) continue;
    const std::string uroven = std::to_string(c);
    const std::string obdelnik = popis_obdelniku(mrizka_urovne(*najdi_uroven(c)));
    const std::string lezi = popis_obdelniku(poloha);
    if (potkane.empty()) {
      throw TChyba(TrFormatUtf8("%s: does not cover level %s's rectangle (%s); the picture lies "
                                "at %s, away from all three levels: is it of Pardubice, and is "
                                "its CRS right (--srs)?",
                                {jmeno, uroven, obdelnik, lezi}));
    }
    // The levels asked for that it meets; failing those, all it meets.
    const std::vector<int32_t>& lze = pozadane.empty() ? potkane : pozadane;
    const std::string veta = seznam_urovni(lze, true), volba = seznam_urovni(lze, false);
    throw TChyba(lze.size() > 1
                     ? TrFormatUtf8("%s: does not cover level %s's rectangle (%s); the picture "
                                    "lies at %s; it meets levels %s: make those alone with "
                                    "--levels %s",
                                    {jmeno, uroven, obdelnik, lezi, veta, volba})
                     : TrFormatUtf8("%s: does not cover level %s's rectangle (%s); the picture "
                                    "lies at %s; it meets level %s: make that alone with "
                                    "--levels %s",
                                    {jmeno, uroven, obdelnik, lezi, veta, volba}));
  }
}

TVysledek udelej_uroven(const TUloha& u, const TMrizka& m, int poradi, int pocet) {
  TVstup v = priprav_vstup(u, m);
  // The approximation's error is measured in source pixels (the warp maps map pixels to source
  // pixels); where a source pixel spans several map pixels, the bound shrinks to match.
  const double chyba = kTransformError * std::min(1.0, v.pomer);
  const TPriblizna priblizna(
      GDALCreateApproxTransformer(GDALGenImgProjTransform, v.transformace.get(), chyba));
  TPostup postup{u.postup, m.uroven, poradi, pocet};
  const TWarpVolby wo = nastav_warp(u, v, priblizna.get(), postup);
  warpuj(u, m, wo.get(), postup);
  over_odmitnuti();

  TVysledek r;
  r.barevnych = v.zdroj.barevnych;
  r.pokryti = zmer_pokryti(u, m, v.mapa.get(), r.barevnych + 1);
  r.mapa = std::move(v.mapa);
  return r;
}
