/*
 * Writes the finished maps and puts them in place as one step. The targets are judged first by
 * zkontroluj_cile, the pixels go to hidden temporary files in the same folder, prekontroluj_cile
 * judges the targets again, and umisti renames. The TCil list carries the state between these
 * steps: a non-empty docasny or stary names a file that still has to be dealt with, which is what
 * uklid goes by after a failure.
 */
#include "tools/import/zapis.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <gdal.h>

#include "tools/bmpwriter/bmp_writer.h"
#include "tools/import/chyba.h"

namespace fs = std::filesystem;

namespace {

// What a map shows where the source has nothing: a neutral light grey, neither paper nor water.
constexpr uint8_t kFill = 0xC8;

// write may take only part of the data or be interrupted by a signal before taking any, so it is
// repeated from where it stopped. A return of 0 is reported as EIO, since going on could loop for
// ever.
void pis_vse(int fd, const uint8_t* data, size_t velikost) {
  while (velikost > 0) {
    const ssize_t n = ::write(fd, data, velikost);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::system_error(n < 0 ? errno : EIO, std::generic_category());
    data += n;
    velikost -= static_cast<size_t>(n);
  }
}

}  // namespace

// Reads the picture in strips, so memory depends on the width and kRadkuNaPruh, not on the height.
// Writing starts at the descriptor's current position and only goes forward, without seeking.
void zapis_bmp(int fd, const TVysledek& v, int32_t w, int32_t h) {
  const size_t radek = static_cast<size_t>(Bmp24Stride(w));
  const auto hlavicka = Bmp24Header(w, h);
  pis_vse(fd, hlavicka.data(), hlavicka.size());

  // The coverage is the band right after the colour bands, so a grey picture is read as 2 bands
  // and a colour one as 4.
  const int pasem = v.barevnych + 1;
  std::vector<int> cisla(static_cast<size_t>(pasem));
  for (int b = 0; b < pasem; ++b) cisla[static_cast<size_t>(b)] = b + 1;
  std::vector<uint8_t> pruh(static_cast<size_t>(w) * kRadkuNaPruh * static_cast<size_t>(pasem));
  // Zeroed once for the padding at the row's end: the loop writes only the first 3 * w bytes, so
  // the rest stays 0 in each row.
  std::vector<uint8_t> r(radek, 0);
  // Bottom-up, as the file stores its rows.
  for (int32_t konec = h; konec > 0; konec -= kRadkuNaPruh) {
    // The last strip, at the picture's top, may be shorter. Were a strip 64 rows, a height of 100
    // would give rows 36 to 99 and then 0 to 35.
    const int y0 = std::max(0, konec - kRadkuNaPruh);
    const int radku = konec - y0;
    // The spacings ask for interleaved pixels: pasem bytes from pixel to pixel, pasem * w from row
    // to row and 1 from band to band. The mixing loop below steps by the same layout.
    if (GDALDatasetRasterIO(v.mapa.get(), GF_Read, 0, y0, w, radku, pruh.data(), w, radku, GDT_Byte,
                            pasem, cisla.data(), pasem, static_cast<GSpacing>(pasem) * w,
                            1) != CE_None) {
      throw std::system_error(EIO, std::generic_category());
    }
    for (int y = radku - 1; y >= 0; --y) {
      const uint8_t* p = &pruh[static_cast<size_t>(y) * w * static_cast<size_t>(pasem)];
      for (int32_t x = 0; x < w; ++x, p += pasem) {
        // Coverage 255 keeps the value and 0 gives the fill; the 127 rounds to the nearest. A
        // value of 100 at coverage 128 gives (12800 + 25400 + 127) / 255 = 150.
        const unsigned a = p[pasem - 1];
        for (int c = 0; c < 3; ++c) {
          const unsigned hodnota = p[v.barevnych == 1 ? 0 : c];
          // BMP keeps blue, green, red.
          r[static_cast<size_t>(x) * 3 + static_cast<size_t>(2 - c)] =
              static_cast<uint8_t>((hodnota * a + kFill * (255u - a) + 127u) / 255u);
        }
      }
      pis_vse(fd, r.data(), r.size());
    }
  }
}

// The file lies in the target's own folder because rename and link work only within one file
// system.
std::string jmeno_docasneho(const fs::path& slozka, const std::string& soubor,
                            const char* pripona) {
  return (slozka / ("." + soubor + "." + std::to_string(::getpid()) + pripona)).string();
}

// The result keeps the order of `urovne`, which prekontroluj_cile relies on. The numbers must be
// known levels, as najdi_uroven's result is used unchecked.
std::vector<TCil> zkontroluj_cile(const std::vector<int32_t>& urovne, bool force,
                                  const fs::path& slozka) {
  std::vector<TCil> cile;
  for (int32_t c : urovne) {
    TCil t;
    t.u = najdi_uroven(c);
    t.cesta = slozka / t.u->soubor;
    struct stat st {};
    // lstat judges the link itself; stat would follow it and take a link to a sample map for the
    // user's own regular file.
    if (::lstat(t.cesta.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        throw TChyba(
            TrFormatUtf8("%s: cannot be checked (%s)", {t.cesta.string(), std::strerror(errno)}));
      }
    } else if (S_ISLNK(st.st_mode)) {
      t.byl = TCil::kOdkaz;
      std::error_code ec;
      t.odkaz = fs::read_symlink(t.cesta, ec).string();
      if (ec) {
        throw TChyba(
            TrFormatUtf8("%s: cannot read the link (%s)", {t.cesta.string(), ec.message()}));
      }
    } else if (S_ISREG(st.st_mode)) {
      if (!force) {
        throw TChyba(TrFormatUtf8("%s: a map of your own is already there; add --force to "
                                  "replace it (it is then kept as %s.bak)",
                                  {t.cesta.string(), t.u->soubor}));
      }
      t.byl = TCil::kSoubor;
    } else {
      throw TChyba(TrFormatUtf8("%s: is in the way and is not a map file; move it away",
                                {t.cesta.string()}));
    }
    cile.push_back(std::move(t));
  }
  return cile;
}

// Refreshes only byl and odkaz, matched by position, so the temporary files already named in
// `cile` are kept. The folder is taken from the first target, so all of them must share it.
void prekontroluj_cile(std::vector<TCil>& cile, bool force) {
  if (cile.empty()) return;
  std::vector<int32_t> urovne;
  for (const TCil& t : cile) urovne.push_back(t.u->cislo);
  const std::vector<TCil> ted = zkontroluj_cile(urovne, force, cile[0].cesta.parent_path());
  for (size_t i = 0; i < cile.size(); ++i) {
    cile[i].byl = ted[i].byl;
    cile[i].odkaz = ted[i].odkaz;
  }
}

void uklid(std::vector<TCil>& cile) {
  for (TCil& t : cile) {
    if (!t.docasny.empty()) ::unlink(t.docasny.c_str());
    if (!t.stary.empty()) ::unlink(t.stary.c_str());
  }
}

void umisti(std::vector<TCil>& cile) {
  for (TCil& t : cile) {
    if (t.byl != TCil::kSoubor) continue;
    const std::string s = jmeno_docasneho(t.cesta.parent_path(), t.u->soubor, ".old");
    ::unlink(s.c_str());
    if (::link(t.cesta.c_str(), s.c_str()) != 0) {
      throw TChyba(TrFormatUtf8("%s: cannot keep the old map (%s)",
                                {t.cesta.string(), std::strerror(errno)}));
    }
    t.stary = s;
  }
  for (size_t i = 0; i < cile.size(); ++i) {
    TCil& t = cile[i];
    if (::rename(t.docasny.c_str(), t.cesta.c_str()) != 0) {
      // Saved now, since the calls that put things back change errno.
      const std::string duvod = std::strerror(errno);
      // Counts down from i - 1 to 0, over the targets already replaced: a failure at i = 2 undoes
      // 1 and then 0, and one at i = 0 undoes nothing.
      for (size_t k = i; k-- > 0;) {
        TCil& zpet = cile[k];
        if (zpet.byl == TCil::kZadny) {
          ::unlink(zpet.cesta.c_str());
        } else if (zpet.byl == TCil::kSoubor) {
          if (::rename(zpet.stary.c_str(), zpet.cesta.c_str()) == 0) zpet.stary.clear();
        } else {
          // symlink cannot replace an existing name, so the link is made under a hidden name and
          // renamed over the new map.
          const std::string s = jmeno_docasneho(zpet.cesta.parent_path(), zpet.u->soubor, ".link");
          ::unlink(s.c_str());
          if (::symlink(zpet.odkaz.c_str(), s.c_str()) == 0)
            ::rename(s.c_str(), zpet.cesta.c_str());
        }
      }
      throw TChyba(TrFormatUtf8("%s: cannot be written (%s)", {t.cesta.string(), duvod}));
    }
    t.docasny.clear();
    t.na_miste = true;
  }
  // Reached only when the new maps are all in place, so trouble here is a warning and no longer
  // undoes anything. An older .bak is replaced.
  for (TCil& t : cile) {
    if (t.stary.empty()) continue;
    const fs::path bak = t.cesta.string() + ".bak";
    if (::rename(t.stary.c_str(), bak.c_str()) != 0) {
      std::fprintf(stderr, "%s: %s\n", kProgram,
                   TrFormatUtf8("warning: the old %s could not be kept as %s (%s)",
                                {t.u->soubor, bak.string(), std::strerror(errno)})
                       .c_str());
      ::unlink(t.stary.c_str());
    }
    t.stary.clear();
  }
}

// Climbs from the folder to its nearest existing ancestor and collects what is missing, then
// creates it from the top down: for /a/b/c with only /a there, it makes /a/b and then /a/b/c.
std::vector<fs::path> vytvor_slozku(const fs::path& slozka) {
  std::vector<fs::path> chybi;
  for (fs::path p = slozka; !p.empty(); p = p.parent_path()) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
      if (!S_ISDIR(st.st_mode)) throw TChyba(TrFormatUtf8("%s: is not a folder", {p.string()}));
      break;
    }
    chybi.push_back(p);
    if (p == p.parent_path()) break;
  }
  std::reverse(chybi.begin(), chybi.end());
  std::vector<fs::path> vytvorene;
  for (const fs::path& p : chybi) {
    if (::mkdir(p.c_str(), 0755) == 0) {
      vytvorene.push_back(p);
      continue;
    }
    // Made meanwhile by someone else (another run into the same folder): theirs, not to be taken
    // away with ours.
    struct stat st {};
    if (errno == EEXIST && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    const std::string duvod = std::strerror(errno);
    // Deepest first, as rmdir removes only empty folders.
    for (auto it = vytvorene.rbegin(); it != vytvorene.rend(); ++it) ::rmdir(it->c_str());
    throw TChyba(TrFormatUtf8("%s: cannot be created (%s)", {p.string(), duvod}));
  }
  return vytvorene;
}
