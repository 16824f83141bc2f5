#include "data/vysilace.h"

#include "platform/rtl/cp1250.h"
#include "platform/rtl/numbers.h"

namespace {

// Characters `from` to `to` (1-based, inclusive) of the text; shorter or empty near its end.
std::string_view znaky(std::string_view text, size_t from, size_t to) {
  if (text.size() < from) return {};
  return text.substr(from - 1, to - from + 1);
}

}  // namespace

std::string polozka_seznamu(std::string_view radek) {
  std::string polozka(znaky(radek, 13, 39));
  if (radek.size() >= 55) polozka += radek.substr(54);
  return polozka;
}

void vypocti_polohy(const TRadky& radky, int32_t n, const TKalibrace& kalibrace,
                    TTabulkaBodu& body) {
  for (int32_t k = 1; k <= n; ++k) {
    const std::string& radek = radky[k - 1];
    const TSouradnice sever = predelej_na_souradnice(znaky(radek, 13, 24));
    const TSouradnice vychod = predelej_na_souradnice(znaky(radek, 28, 39));
    const TSouradnice d_vychod = vrat_rozdil(kalibrace.pocatek_vychodne, vychod);
    const TSouradnice d_sever = vrat_rozdil(sever, kalibrace.pocatek_severne);
    const double s_vychod = StoreDouble(celkove_vteriny(d_vychod));
    const double s_sever = StoreDouble(celkove_vteriny(d_sever));
    body[k].x = Round(Divide(s_vychod, kalibrace.krok_vychodne));
    body[k].y = Round(Divide(s_sever, kalibrace.krok_severne));
    body[k].typ = std::string(znaky(radek, 50, 53));
  }
}

std::string zprava_prilis_mnoho_vysilacu() {
  return Utf8ToCp1250("Soubor obsahuje více než 100 vysílačů; načteno prvních 100");
}
