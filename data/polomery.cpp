#include "data/polomery.h"

#include <cmath>
#include <exception>
#include <vector>

#include "data/misto_v_souboru.h"
#include "geo/urovne.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/textfile.h"

TSouborPolomeru precti_soubor_polomeru(const std::string& path) {
  constexpr size_t kRadkuZaznamu = 11;
  TSouborPolomeru soubor;
  std::vector<std::string> radky;  // record j in lines 11 (j - 1) + 1 to 11 j
  int32_t zaznamu = 0;
  std::exception_ptr chyba_cteni;
  {
    TTextFile text(path);
    try {
      // The end is tested before each record only; lines past the end read as empty.
      while (!text.Eof()) {
        if (zaznamu == kMaxProfilu) {
          soubor.prilis_mnoho = true;
          break;
        }
        for (size_t i = 0; i < kRadkuZaznamu; ++i) radky.push_back(text.ReadLine());
        ++zaznamu;
      }
    } catch (const EInOutError&) {
      // A bad radius before the line that could not be read is reported first, as it comes first.
      chyba_cteni = std::current_exception();
    }
  }
  // Whether the file is UTF-8 shows only in all its lines together.
  Utf8LinesToCp1250(radky);
  for (int32_t j = 1; j <= zaznamu; ++j) {
    const size_t prvni = static_cast<size_t>(j - 1) * kRadkuZaznamu;
    TPolomer& profil = soubor.profily[j];
    for (int32_t k = 1; k <= kPolomeruProfilu; ++k) {
      const size_t radek = prvni + static_cast<size_t>(k);
      try {
        // Line 11's label is one character longer than those of lines 2 to 10.
        profil.polomer[k] = StrToInt(Copy(radky[radek], k < 10 ? 14 : 15));
      } catch (EConvertError& e) {
        pridej_misto(e, path, static_cast<int64_t>(radek) + 1);
        throw;
      }
    }
    // The name is cut from its line in place: a damaged file's first line may be megabytes long.
    radky[prvni].erase(0, 20);
    profil.nazev = std::move(radky[prvni]);
    soubor.pocet = j;
  }
  if (chyba_cteni) std::rethrow_exception(chyba_cteni);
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
