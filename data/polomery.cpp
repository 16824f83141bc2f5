#include "data/polomery.h"

#include <cmath>

#include "geo/urovne.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/textfile.h"

TSouborPolomeru precti_soubor_polomeru(const std::string& path) {
  TSouborPolomeru soubor;
  TTextFile text(path);
  // The end is tested before each record only; lines past the end read as empty.
  while (!text.Eof()) {
    if (soubor.pocet == kMaxProfilu) {
      soubor.prilis_mnoho = true;
      break;
    }
    std::string radky[11];
    for (auto& radek : radky) radek = text.ReadLine();
    TPolomer& profil = soubor.profily[soubor.pocet + 1];
    for (int32_t k = 1; k <= kPolomeruProfilu; ++k) {
      // Line 11's label is one character longer than those of lines 2 to 10.
      profil.polomer[k] = StrToInt(Copy(radky[k], k < 10 ? 14 : 15));
    }
    // The name is cut from its line in place: a damaged file's first line may be megabytes long.
    radky[0].erase(0, 20);
    profil.nazev = std::move(radky[0]);
    ++soubor.pocet;
  }
  return soubor;
}

int32_t polomer_v_pixelech(int32_t polomer, int32_t uroven, const TKalibrace& kalibrace) {
  const long double kv = kalibrace.krok_vychodne;
  const long double ks = kalibrace.krok_severne;
  const double s = StoreDouble(std::sqrt(kv * kv + ks * ks));
  const TUroven* u = najdi_uroven(uroven);
  if (u == nullptr) return 0;
  return u->polomer_v_pixelech ? polomer : Round(Divide(polomer, s));
}

std::string zprava_prilis_mnoho_profilu() {
  return Utf8ToCp1250("Soubor obsahuje více než 10 profilů; načteno prvních 10");
}
