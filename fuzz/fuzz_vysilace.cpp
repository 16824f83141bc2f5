// Any bytes as a transmitter file, read by the window's own reader: the load is all or nothing.
// It succeeds exactly when every one of the first 100 lines has a position on the level-1
// calibration of the sample map, and then holds those lines with their list entries and
// positions; otherwise it raises the first bad line's own error. Lines are checked against the
// text reader and the list entry against a reading of its columns made here.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/vysilace.h"
#include "fuzz/memfile.h"
#include "geo/kalibrace.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textfile.h"

namespace {

std::string ocekavana_polozka(const std::string& radek) {
  std::string p = radek.size() >= 13 ? radek.substr(12, 27) : std::string();
  if (radek.size() >= 55) p += radek.substr(54);
  return p;
}

const TKalibrace& kalibrace() {
  static const TKalibrace k = [] {
    TKalibrace c;
    init_jina_mapa(c, 1, 869, 693);
    return c;
  }();
  return k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemFile soubor_v_pameti;
  const std::string& cesta = soubor_v_pameti.Fill(data, size);

  // The lines as the text reader gives them, one more than the table holds.
  std::vector<std::string> radky;
  {
    TTextFile soubor(cesta);
    while (!soubor.Eof() && radky.size() <= static_cast<size_t>(kMaxVysilacu)) {
      radky.push_back(soubor.ReadLine());
      if (radky.back().find('\n') != std::string::npos) std::abort();
    }
  }
  const size_t n = std::min(radky.size(), static_cast<size_t>(kMaxVysilacu));

  // The first line whose position does not convert on its own, and its error.
  size_t prvni_chyba = n;
  std::string zprava;
  std::vector<TPoloha> polohy;
  for (size_t k = 0; k < n; ++k) {
    try {
      polohy.push_back(poloha_vysilace(radky[k], kalibrace()));
    } catch (const Exception& e) {
      if (e.Message() == "Range check error") std::abort();
      prvni_chyba = k;
      zprava = e.Message();
      break;
    }
  }

  try {
    TSouborVysilacu soubor = precti_soubor_vysilacu(cesta, kalibrace());
    if (prvni_chyba != n) std::abort();
    if (soubor.pocet != static_cast<int32_t>(n)) std::abort();
    if (soubor.prilis_mnoho != (radky.size() > n)) std::abort();
    TTabulkaBodu body;
    vypocti_polohy(soubor.radky, soubor.pocet, kalibrace(), body);
    for (size_t k = 0; k < n; ++k) {
      const std::string& radek = soubor.radky[static_cast<int32_t>(k)];
      if (radek != radky[k]) std::abort();
      if (polozka_seznamu(radek) != ocekavana_polozka(radek)) std::abort();
      const TBody& b = body[static_cast<int32_t>(k) + 1];
      if (b.x != polohy[k].x || b.y != polohy[k].y || b.typ != typ_vysilace(radek)) std::abort();
    }
  } catch (const Exception& e) {
    if (prvni_chyba == n || e.Message() != zprava) std::abort();
  }
  return 0;
}
