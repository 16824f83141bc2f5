/*
 * Builds the whole CSV text in one string and formats the decimal figures inside it. tabulka_csv
 * lets radek append each filled line, and radek only joins fields, so free text has to pass
 * through pole_csv first, while numbers and fixed words go in bare. The map totals go through
 * plocha, and the places part is added only when places are given. Nothing is kept between calls.
 */
#include "data/tabulka_analyzy.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace {

constexpr std::string_view kKonec = "\r\n";

// The state as the table writes it: ASCII words, as its header.
const char* stav_text(TStavVysilace s) {
  // A value outside the four cases leaves the state field empty.
  switch (s) {
    case TStavVysilace::pokryva:
      return "pokryva";
    case TStavVysilace::nulovy_polomer:
      return "polomer_0";
    case TStavVysilace::bez_polomeru:
      return "bez_kruhu";
    case TStavVysilace::neumisten:
      return "neumisten";
  }
  return "";
}

// One line of fields, already quoted where needed.
void radek(std::string& t, std::initializer_list<std::string> pole) {
  bool prvni = true;
  for (const std::string& p : pole) {
    // The separator goes before each field except the first, so empty fields keep their columns:
    // "a", "", "" becomes a;; and the line end.
    if (!prvni) t += ';';
    t += p;
    prvni = false;
  }
  t += kKonec;
}

void plocha(std::string& t, const char* nazev, const TPlocha& p) {
  radek(t, {nazev, std::to_string(p.pixelu), procenta_text(p.procent), km2_text(p.km2)});
}

}  // namespace

std::string desetinne_carkou(double hodnota, int mist) {
  mist = std::clamp(mist, 0, 9);
  // A share or an area is never negative; a rounding of -0 must not print a sign.
  if (hodnota == 0 || std::isnan(hodnota)) hodnota = 0;
  // Fixed notation of a huge double can need over 300 digits. One that does not fit these 64
  // characters makes to_chars report an error, and the result is an empty text.
  char buf[64];
  // std::to_chars takes no notice of the locale.
  const auto [konec, chyba] =
      std::to_chars(buf, buf + sizeof buf, hodnota, std::chars_format::fixed, mist);
  if (chyba != std::errc()) return "";
  std::string s(buf, konec);
  std::replace(s.begin(), s.end(), '.', ',');
  return s;
}

std::string procenta_text(double procent) { return desetinne_carkou(procent, 2); }

std::string km2_text(double km2) { return desetinne_carkou(km2, 3); }

std::string pole_csv(const std::string& text) {
  // A comma alone needs no quotes, because ';' separates the fields. The name a"b becomes "a""b".
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  std::string s = "\"";
  for (const char c : text) {
    if (c == '"') s += '"';
    s += c;
  }
  s += '"';
  return s;
}

std::string tabulka_csv(const TAnalyzaPokryti& a, std::span<const TPopisVysilace> popisy,
                        int32_t uroven, int32_t kruh, const TMistaVAnalyze* mista) {
  const std::vector<TVysilacAnalyzy>& vs = a.vysilace();
  // The loop below indexes popisy with the analysis's own index, so a shorter list would be read
  // past its end.
  if (popisy.size() != vs.size()) {
    throw std::invalid_argument("tabulka_csv: one description for each transmitter");
  }
  const TSouhrnAnalyzy s = a.souhrn();
  const std::string u = std::to_string(uroven), k = std::to_string(kruh);
  std::string t = "\xEF\xBB\xBF";
  radek(t, {"cislo", "nazev", "typ", "x", "y", "r", "pokryti", "jen_on", "obsluha", "stav",
            "uroven", "kruh"});
  for (size_t i = 0; i < vs.size(); ++i) {
    const TVysilacAnalyzy& v = vs[i];
    const TSouhrnVysilace& f = s.vysilace[i];
    // The fields follow the header's order. The radius is dereferenced only after the test that it
    // is there.
    radek(t, {std::to_string(i + 1), pole_csv(popisy[i].nazev), pole_csv(popisy[i].typ),
              v.umisten ? std::to_string(v.x) : "", v.umisten ? std::to_string(v.y) : "",
              v.umisten && v.polomer ? std::to_string(*v.polomer) : "", std::to_string(f.pokryto),
              std::to_string(f.jen_on), std::to_string(f.nejblizsi), stav_text(f.stav), u, k});
  }
  // The previous row has already ended its line, so one more line end makes the empty line between
  // the parts.
  t += kKonec;
  plocha(t, "pixelu", s.mapa);
  plocha(t, "pokryto", s.pokryto);
  plocha(t, "2_a_vice", s.dva_a_vice);
  plocha(t, "4_a_vice", s.ctyri_a_vice);
  if (mista == nullptr) return t;
  t += kKonec;
  radek(t, {"misto", "x", "y", "na_mape", "servery", "pokryvajici", "nejblizsi", "obyvatel"});
  for (const TMistoVAnalyze& m : mista->mista) {
    std::string pokryvajici;
    // Transmitters 2 and 5 give "2 + 5"; with no ';' in it the list needs no quoting.
    for (const int32_t c : m.pokryvajici) {
      if (!pokryvajici.empty()) pokryvajici += " + ";
      pokryvajici += std::to_string(c);
    }
    // An unknown population stays empty, which keeps it apart from a known 0.
    const std::string obyvatel = m.misto.obyvatel ? std::to_string(*m.misto.obyvatel) : "";
    if (m.na_mape) {
      radek(t, {pole_csv(m.misto.jmeno), std::to_string(m.x), std::to_string(m.y), "1",
                std::to_string(m.servery), pokryvajici, std::to_string(m.nejblizsi), obyvatel});
    } else {
      radek(t, {pole_csv(m.misto.jmeno), std::to_string(m.x), std::to_string(m.y), "0", "", "",
                "", obyvatel});
    }
  }
  // Six empty fields put the sum in the eighth column, under obyvatel.
  radek(t, {"obyvatel_pokryto", "", "", "", "", "", "", std::to_string(mista->obyvatel_pokryto)});
  radek(t, {"obyvatel_celkem", "", "", "", "", "", "", std::to_string(mista->obyvatel_celkem)});
  return t;
}
