#include "geo/souradnice.h"

#include <string>

#include "platform/rtl/numbers.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/wrap_int32.h"

TSouradnice predelej_na_souradnice(std::string_view text) {
  TSouradnice vysledek{};
  vysledek.stupne = StrToInt(Copy(text, 1, 2));
  vysledek.minuty = StrToInt(Copy(text, 4, 2));
  // The transmitter file is read as written on any machine: the seconds take either separator.
  vysledek.vteriny = StrToFloatPointOrComma(Copy(text, 7, 6));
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
    vysledek.minuty = WrapInt32(int64_t{b.minuty} + 60 - a.minuty - pujcena_minuta);
    pujceny_stupen = 1;
  } else {
    vysledek.minuty = WrapInt32(int64_t{b.minuty} - a.minuty - pujcena_minuta);
  }
  vysledek.stupne = WrapInt32(int64_t{b.stupne} - a.stupne - pujceny_stupen);
  return vysledek;
}

long double celkove_vteriny(const TSouradnice& t) {
  const int32_t cele = WrapInt32(int64_t{3600} * t.stupne + int64_t{60} * t.minuty);
  return static_cast<long double>(cele) + t.vteriny;
}
