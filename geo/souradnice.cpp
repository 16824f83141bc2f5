/*
 * Reads an angle from fixed text columns, writes it back to the same columns, and computes
 * differences and totals. The reader makes no range check of its own, while the writer refuses
 * values its columns cannot hold. The arithmetic takes the fields as they are, without normalising
 * them.
 */
#include "geo/souradnice.h"

#include <cstdio>
#include <string>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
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
    // From 15 40 53.276 to 15 52 35.753 the seconds borrow a minute: 95.753 - 53.276 = 42.477, and
    // the minutes become 52 - 40 - 1 = 11.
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

std::string text_souradnice(const TSouradnice& s, char za_stupni, char za_minutami,
                            char desetinny) {
  // NaN fails every comparison, and so every check here.
  const bool vteriny_v_rozsahu = s.vteriny >= 0 && s.vteriny < 60;
  // Rounded before the range check, so 59.9996 becomes 60000 and is refused instead of being
  // printed as 60.000. Seconds out of range, NaN included, never reach Round.
  const int64_t tisiciny =
      vteriny_v_rozsahu ? Round(static_cast<long double>(s.vteriny) * 1000) : 0;
  if (s.stupne < 0 || s.stupne > 99 || s.minuty < 0 || s.minuty > 59 || !vteriny_v_rozsahu ||
      tisiciny >= 60000) {
    throw Exception(Utf8ToCp1250(
        "Souřadnici nelze zapsat do souboru vysílačů: stupně musí mít dvě číslice, minuty být "
        "od 0 do 59 a vteřiny od 0 do 59,999."));
  }
  char text[32];  // 12 characters; room for what the compiler cannot rule out
  // Integer fields keep the decimal character independent of the locale: 5250 thousandths print as
  // 05 and 250.
  std::snprintf(text, sizeof text, "%02d%c%02d%c%02d%c%03d", static_cast<int>(s.stupne),
                za_stupni, static_cast<int>(s.minuty), za_minutami,
                static_cast<int>(tisiciny / 1000), desetinny == ',' ? ',' : '.',
                static_cast<int>(tisiciny % 1000));
  return text;
}
