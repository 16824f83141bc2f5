#include "geo/souradnice.h"

#include <string>

#include "platform/rtl/numbers.h"
#include "platform/rtl/strings.h"

namespace {

// 32-bit integer arithmetic wraps, as the old program's did with overflow checks off.
int32_t na_32_bitu(int64_t hodnota) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(hodnota)));
}

}  // namespace

TSouradnice predelej_na_souradnice(std::string_view text) {
  TSouradnice vysledek{};
  vysledek.stupne = StrToInt(Copy(text, 1, 2));
  vysledek.minuty = StrToInt(Copy(text, 4, 2));
  vysledek.vteriny = StrToFloat(Copy(text, 7, 6));
  return vysledek;
}

TSouradnice vrat_rozdil(const TSouradnice& a, const TSouradnice& b) {
  TSouradnice vysledek{};
  int64_t pujcena_minuta = 0;
  if (b.vteriny >= a.vteriny) {
    vysledek.vteriny = StoreDouble(static_cast<long double>(b.vteriny) - a.vteriny);
  } else {
    vysledek.vteriny = StoreDouble((60.0L + b.vteriny) - a.vteriny);
    pujcena_minuta = 1;
  }
  int64_t pujceny_stupen = 0;
  if (a.minuty > b.minuty) {
    vysledek.minuty = na_32_bitu(int64_t{b.minuty} + 60 - a.minuty - pujcena_minuta);
    pujceny_stupen = 1;
  } else {
    vysledek.minuty = na_32_bitu(int64_t{b.minuty} - a.minuty - pujcena_minuta);
  }
  vysledek.stupne = na_32_bitu(int64_t{b.stupne} - a.stupne - pujceny_stupen);
  return vysledek;
}

long double celkove_vteriny(const TSouradnice& t) {
  const int32_t cele = na_32_bitu(int64_t{3600} * t.stupne + int64_t{60} * t.minuty);
  return static_cast<long double>(cele) + t.vteriny;
}
