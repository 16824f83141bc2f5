#include "data/polomery.h"

#include "platform/rtl/cp1250.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/textfile.h"

namespace {

std::string bez_prvnich(const std::string& text, size_t count) {
  return text.size() > count ? text.substr(count) : std::string();
}

}  // namespace

bool nacti_polomery(const std::string& path, TTabulkaPolomeru& polomery) {
  TTextFile soubor(path);
  int32_t j = 1;
  // The end is tested before each record only; lines past the end read as empty.
  while (!soubor.Eof()) {
    if (j > kMaxProfilu) return true;
    std::string radky[11];
    for (auto& radek : radky) radek = soubor.ReadLine();
    TPolomer& profil = polomery[j];
    profil.nazev = bez_prvnich(radky[0], 20);
    for (int32_t k = 1; k <= 10; ++k) {
      profil.polomer[k] = StrToInt(bez_prvnich(radky[k], k < 10 ? 13 : 14));
    }
    ++j;
  }
  return false;
}

std::string zprava_prilis_mnoho_profilu() {
  return Utf8ToCp1250("Soubor obsahuje více než 10 profilů; načteno prvních 10");
}
