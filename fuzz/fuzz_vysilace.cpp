// Any bytes as a transmitter file: read as the window reads it (at most 100 lines), every list
// entry built, the positions computed on the level-1 calibration of the sample map. Positions are
// checked against each line computed alone: a failure must be the first bad line's, with every
// earlier transmitter placed and every later one untouched.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "data/vysilace.h"
#include "fuzz/memfile.h"
#include "geo/kalibrace.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textfile.h"

namespace {

constexpr int32_t kNedotceno = -2147483000;

struct TOcekavani {
  bool ok = false;
  TBody bod;
  std::string zprava;
};

bool stejne(const TBody& a, const TBody& b) {
  return a.x == b.x && a.y == b.y && a.typ == b.typ;
}

bool nedotceny(const TBody& b) { return b.x == kNedotceno && b.y == kNedotceno && b.typ == "?"; }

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

  TRadky radky;
  int32_t n = 0;
  {
    TTextFile soubor(cesta);
    while (!soubor.Eof()) {
      std::string radek = soubor.ReadLine();
      if (radek.find('\n') != std::string::npos) std::abort();
      if (n == kMaxVysilacu) break;
      if (polozka_seznamu(radek) != ocekavana_polozka(radek)) std::abort();
      radky[n++] = std::move(radek);
    }
  }

  static TOcekavani ocekavani[kMaxVysilacu + 1];
  int32_t prvni_chyba = 0;
  for (int32_t k = 1; k <= n; ++k) {
    TRadky jedna;
    jedna[0] = radky[k - 1];
    TTabulkaBodu b;
    TOcekavani& o = ocekavani[k];
    o = TOcekavani{};
    try {
      vypocti_polohy(jedna, 1, kalibrace(), b);
      o.ok = true;
      o.bod = b[1];
    } catch (const Exception& e) {
      o.zprava = e.Message();
      if (o.zprava == "Range check error") std::abort();
      if (prvni_chyba == 0) prvni_chyba = k;
    }
  }

  TTabulkaBodu body;
  for (int32_t k = 1; k <= kMaxVysilacu; ++k) body[k] = TBody{kNedotceno, kNedotceno, "?", 0};
  int32_t konec = n;  // the last index that must hold a computed value
  try {
    vypocti_polohy(radky, n, kalibrace(), body);
    if (prvni_chyba != 0) std::abort();
  } catch (const Exception& e) {
    if (prvni_chyba == 0 || e.Message() != ocekavani[prvni_chyba].zprava) std::abort();
    konec = prvni_chyba - 1;
    // The failing line's own entry may be half written; the ones after it are untouched.
    for (int32_t k = prvni_chyba + 1; k <= kMaxVysilacu; ++k) {
      if (!nedotceny(body[k])) std::abort();
    }
  }
  for (int32_t k = 1; k <= konec; ++k) {
    if (!stejne(body[k], ocekavani[k].bod)) std::abort();
  }
  if (prvni_chyba == 0) {
    for (int32_t k = n + 1; k <= kMaxVysilacu; ++k) {
      if (!nedotceny(body[k])) std::abort();
    }
  }
  return 0;
}
