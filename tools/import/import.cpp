#include "tools/import/import.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <cpl_conv.h>
#include <gdal.h>

#include "geo/mrizka.h"
#include "geo/urovne.h"
#include "tools/import/chyba.h"
#include "tools/import/ochrana.h"
#include "tools/import/operace.h"
#include "tools/import/preruseni.h"
#include "tools/import/slozka.h"
#include "tools/import/uroven.h"
#include "tools/import/zapis.h"
#include "tools/import/zdroj.h"
#include "tools/import/zpravy.h"

namespace fs = std::filesystem;

namespace {

// GDAL's block cache. The warper reads each source window once, so the cache needs less than the
// warper's working memory (uroven.cpp).
constexpr int64_t kCacheBytes = 128ll << 20;

// The source is named by the user as a file: an absolute path on disk, never one of GDAL's
// virtual file systems (which could reach the network).
std::string cesta_zdroje(const std::string& jmeno) {
  over_jmeno_zdroje(jmeno);
  std::error_code ec;
  const fs::path absolutni = fs::absolute(jmeno, ec);
  struct stat st {};
  if (ec || ::stat(absolutni.c_str(), &st) != 0) {
    throw TChyba(jmeno + ": " + (ec ? ec.message() : std::string(std::strerror(errno))));
  }
  if (S_ISDIR(st.st_mode)) throw TChyba(TrFormatUtf8("%s: is a folder, not a picture", {jmeno}));
  // A pipe, a device or a socket could keep the reader waiting for ever, or never end.
  if (!S_ISREG(st.st_mode)) {
    throw TChyba(TrFormatUtf8(
        "%s: not a regular file (a pipe, a device or a socket), not a picture", {jmeno}));
  }
  const std::string cesta = absolutni.lexically_normal().string();
  if (cesta.rfind("/vsi", 0) == 0) throw TChyba(TrFormatUtf8("%s: not a file on disk", {jmeno}));
  return cesta;
}

// More source pixels a map pixel than this (4 x 4) and the warp reads far more than the map needs.
constexpr double kCteniNaPixel = 4.0;

// A size the source declares beyond --max-pixels is refused before anything is read.
void over_velikost(const TVolby& v, GDALDatasetH d) {
  const int64_t w = GDALGetRasterXSize(d), h = GDALGetRasterYSize(d);
  if (w * h > v.max_pixelu) {
    throw TChyba(TrFormatUtf8("%s: declares %s x %s pixels, more than --max-pixels allows (%s); "
                              "raise it if the picture is real",
                              {v.zdroj, std::to_string(w), std::to_string(h),
                               std::to_string(v.max_pixelu)}));
  }
}

// A source read much finer than the levels need, with no overview to read instead, makes a long
// run: the user hears why at once, and how to make it quick, and the run goes on.
void varuj_pred_ctenim(const TUloha& u, GDALDatasetH d, const std::vector<int32_t>& urovne) {
  double nejvic = 0;
  int32_t kde = 0;
  for (int32_t c : urovne) {
    const double n = cteni_na_pixel(u, d, mrizka_urovne(*najdi_uroven(c)));
    if (n > nejvic) nejvic = n, kde = c;
  }
  if (nejvic <= kCteniNaPixel) return;
  std::fprintf(stderr, "%s: %s\n", kProgram,
               TrFormatUtf8("warning: %s is %s x %s pixels with no overviews coarse enough for "
                            "level %s, which reads some %s of them for each of its pixels: this "
                            "may take long; make overviews first (gdaladdo -ro %s)",
                            {u.jmeno, std::to_string(GDALGetRasterXSize(d)),
                             std::to_string(GDALGetRasterYSize(d)), std::to_string(kde),
                             cislo("%.0f", nejvic * nejvic), u.jmeno})
                   .c_str());
  std::fflush(stderr);
}

// Everything before the first level: the source checked, opened once to learn its CRS and how its
// values become 8-bit, the two systems as WKT, the coordinate operation, and the levels it meets.
// One capture spans it, from GDAL's start.
TUloha priprav(const TVolby& v, const std::string& cesta, const fs::path& slozka) {
  TZachyceni zpravy;
  // Nothing of GDAL's beside the source: no .aux.xml written next to it.
  CPLSetConfigOption("GDAL_PAM_ENABLED", "NO");
  GDALSetCacheMax64(kCacheBytes);
  omez_gdal();

  TUloha u;
  u.cesta = cesta;
  u.jmeno = v.zdroj;
  u.prevzorkovani = v.prevzorkovani;
  u.vrt = v.allow_vrt;
  u.postup = !v.quiet && ::isatty(STDERR_FILENO);
  over_zdroj(cesta, u.jmeno, u.vrt);
  hlidej_soubory(cesta, u.jmeno, u.vrt);
  TDataset d = otevri_soubor(cesta, u.jmeno, -1, u.vrt, zpravy);
  over_velikost(v, d.get());
  const TSrs srs = crs_zdroje(v, d.get(), u.jmeno);
  u.src_wkt = wkt2(srs.get(), zpravy);
  const TSrs wgs84(OSRNewSpatialReference(nullptr));
  OSRImportFromEPSG(wgs84.get(), 4326);
  OSRSetAxisMappingStrategy(wgs84.get(), OAMS_TRADITIONAL_GIS_ORDER);
  u.dst_wkt = wkt2(wgs84.get(), zpravy);

  // A file in the folder's way or a map in a target's is reported before any work: it needs the
  // user's decision, not a wait.
  over_cestu_slozky(slozka);
  zkontroluj_cile(v.urovne, v.force, slozka);

  u.operace = vyber_operaci(srs.get(), v.allow_ballpark, u.jmeno, zpravy);
  // A level the picture does not reach is known now, not after warping the others.
  TObdelnik poloha{};
  if (poloha_zdroje(u, d.get(), poloha)) {
    u.poloha = popis_obdelniku(poloha);
    over_pokryti(u.jmeno, poloha, v.urovne);
  }
  varuj_pred_ctenim(u, d.get(), v.urovne);
  // Last, as it may read the whole picture: how its values become 8-bit, and its bands readied
  // once to see that they make a picture.
  u.prevod = zmer_prevod(d.get(), v.roztazeni, u.jmeno, zpravy);
  priprav_zdroj(std::move(d), u.jmeno, u.prevod, zpravy);
  over_odmitnuti();
  return u;
}

void ohlas_operaci(const TOperace& o) {
  if (o.presnost >= 0) {
    std::printf("%s\n", TrFormatUtf8("Coordinate operation: %s (accuracy %s m)",
                                     {o.nazev, cislo("%g", o.presnost)})
                            .c_str());
  } else {
    std::printf("%s\n",
                TrFormatUtf8("Coordinate operation: %s (accuracy unknown)", {o.nazev}).c_str());
  }
  std::fflush(stdout);
}

// Level `t`'s map, the `poradi`-th of `pocet`, written to a temporary file in `slozka`; returns
// its coverage.
double zapis_uroven(const TUloha& u, const TMrizka& m, TCil& t, const fs::path& slozka,
                    int poradi, int pocet) {
  const TVysledek r = udelej_uroven(u, m, poradi, pocet);
  std::string vzor = jmeno_docasneho(slozka, t.u->soubor, ".XXXXXX");
  int fd = -1, chyba = 0;
  {
    const TOdlozenePreruseni naraz;
    fd = ::mkstemp(vzor.data());
    chyba = errno;
    if (fd >= 0) pri_preruseni_smaz(vzor);
  }
  if (fd < 0)
    throw TChyba(TrFormatUtf8("%s: cannot write a map there (%s)",
                              {slozka.string(), std::strerror(chyba)}));
  t.docasny = vzor;
  try {
    const mode_t maska = ::umask(0);
    ::umask(maska);
    ::fchmod(fd, 0666 & ~maska);
    zapis_bmp(fd, r, t.u->sirka, t.u->vyska);
    if (::fsync(fd) != 0) throw std::system_error(errno, std::generic_category());
  } catch (const std::system_error& e) {
    ::close(fd);
    throw TChyba(
        TrFormatUtf8("%s: cannot be written (%s)", {t.cesta.string(), e.code().message()}));
  }
  if (::close(fd) != 0)
    throw TChyba(
        TrFormatUtf8("%s: cannot be written (%s)", {t.cesta.string(), std::strerror(errno)}));
  return r.pokryti;
}

// The maps made and, on stderr, a warning for each one the source does not cover whole.
void ohlas_mapy(const std::vector<TCil>& cile, const std::vector<double>& pokryti,
                const std::string& jmeno) {
  for (size_t i = 0; i < cile.size(); ++i) {
    const TUroven& u = *cile[i].u;
    // Never "100" for a map that is not whole: the figure is cut, not rounded.
    const double p = std::floor(pokryti[i] * 10.0) / 10.0;
    std::printf(
        "%s\n",
        TrFormatUtf8("%s: level %s, %s x %s pixels, %s m per pixel, source covers %s %%",
                     {cile[i].cesta.string(), std::to_string(u.cislo), std::to_string(u.sirka),
                      std::to_string(u.vyska), cislo("%.4g", u.metru_na_pixel),
                      cislo("%.1f", pokryti[i] >= 100.0 ? 100.0 : p)})
            .c_str());
  }
  std::fflush(stdout);
  for (size_t i = 0; i < cile.size(); ++i) {
    if (pokryti[i] < 100.0) {
      std::fprintf(stderr, "%s: %s\n", kProgram,
                   TrFormatUtf8("warning: %s covers only %s %% of level %s; the rest is grey",
                                {jmeno, cislo("%.1f", std::floor(pokryti[i] * 10.0) / 10.0),
                                 std::to_string(cile[i].u->cislo)})
                       .c_str());
    }
  }
}

}  // namespace

namespace {

int importuj_zdroj(const TVolby& v) {
  zachyt_preruseni();
  const std::string cesta = cesta_zdroje(v.zdroj);
  const fs::path slozka = v.out.empty() ? vychozi_slozka() : fs::absolute(v.out);
  const TUloha u = priprav(v, cesta, slozka);

  // What the run makes is entered in the tables in the same step, with a signal waiting
  // meanwhile: one that came between the two would leave a folder, lock or probe nobody removes.
  std::vector<fs::path> vytvorene;
  {
    const TOdlozenePreruseni naraz;
    vytvorene = vytvor_slozku(slozka);
    pri_preruseni_odstran(vytvorene);
  }
  std::optional<TZamekSlozky> zamek;
  std::vector<TCil> cile;
  std::vector<double> pokryti;
  try {
    {
      // Nothing in the folder is touched before the lock is held, not even the litter of dead
      // runs.
      const TOdlozenePreruseni naraz;
      zamek.emplace(slozka);
      over_zapis(slozka);
    }
    odstran_zbytky(slozka);
    ohlas_operaci(u.operace);
    if (const std::string p = popis_prevodu(u.prevod, u.jmeno); !p.empty()) {
      std::fprintf(stderr, "%s: %s\n", kProgram, TrFormatUtf8("warning: %s", {p}).c_str());
    }
    cile = zkontroluj_cile(v.urovne, v.force, slozka);
    for (size_t i = 0; i < cile.size(); ++i) {
      TCil& t = cile[i];
      pokryti.push_back(zapis_uroven(u, mrizka_urovne(*t.u), t, slozka, static_cast<int>(i) + 1,
                                     static_cast<int>(cile.size())));
    }
    const TOdlozenePreruseni naraz;
    prekontroluj_cile(cile, v.force);
    umisti(cile);
    // In place: an interruption from now on takes nothing away.
    pri_preruseni_nic();
  } catch (...) {
    const TOdlozenePreruseni pri_uklidu;
    uklid(cile);
    // The lock file goes before the folders it may sit in.
    zamek.reset();
    for (auto it = vytvorene.rbegin(); it != vytvorene.rend(); ++it) ::rmdir(it->c_str());
    pri_preruseni_nic();
    throw;
  }
  zamek.reset();
  ohlas_mapy(cile, pokryti, v.zdroj);
  return 0;
}

}  // namespace

int importuj(const TVolby& v) {
  try {
    return importuj_zdroj(v);
  } catch (const TChyba&) {
    // A file GDAL was refused is why whatever it read next failed.
    over_odmitnuti();
    throw;
  }
}
