#include "data/vysilace.h"

#include <exception>
#include <vector>

#include "data/misto_v_souboru.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/strings.h"
#include "platform/rtl/textfile.h"

std::string polozka_seznamu(std::string_view radek) {
  std::string polozka(Copy(radek, 13, 27));
  polozka += Copy(radek, 55);
  return polozka;
}

TMapovyBod poloha_vysilace(std::string_view radek, const TKalibrace& kalibrace) {
  const TSouradnice sever = predelej_na_souradnice(Copy(radek, 13, 12));
  const TSouradnice vychod = predelej_na_souradnice(Copy(radek, 28, 12));
  return mapovy_bod(kalibrace, sever, vychod);
}

std::string typ_vysilace(std::string_view radek) { return std::string(Copy(radek, 50, 4)); }

int32_t profil_vysilace(std::string_view typ) { return StrToInt(Copy(typ, 4)); }

TVysilac vysilac_z_radku(std::string radek, const TKalibrace& kalibrace) {
  TVysilac v;
  v.poloha = poloha_vysilace(radek, kalibrace);
  v.typ = typ_vysilace(radek);
  try {
    v.profil = profil_vysilace(v.typ);
  } catch (...) {
    v.chyba_profilu = std::current_exception();
  }
  v.radek = std::move(radek);
  return v;
}

std::vector<TVysilac> umisti_vysilace(std::vector<TVysilac> vysilace,
                                      const TKalibrace& kalibrace) {
  for (TVysilac& v : vysilace) v.poloha = poloha_vysilace(v.radek, kalibrace);
  return vysilace;
}

TSouborVysilacu precti_soubor_vysilacu(const std::string& path, const TKalibrace& kalibrace) {
  TSouborVysilacu soubor;
  std::vector<std::string> radky;
  std::exception_ptr chyba_cteni;
  {
    TTextFile text(path);
    try {
      while (!text.Eof()) {
        if (radky.size() == kMaxVysilacu) {
          soubor.prilis_mnoho = true;
          break;
        }
        radky.push_back(text.ReadLine());
      }
    } catch (const EInOutError&) {
      // A bad line before the one that could not be read is reported first, as it comes first.
      chyba_cteni = std::current_exception();
    }
  }
  // Whether the file is UTF-8 shows only in all its lines together.
  Utf8LinesToCp1250(radky);
  soubor.vysilace.reserve(radky.size());
  for (size_t k = 0; k < radky.size(); ++k) {
    try {
      soubor.vysilace.push_back(vysilac_z_radku(std::move(radky[k]), kalibrace));
    } catch (EConvertError& e) {
      pridej_misto(e, path, static_cast<int64_t>(k) + 1);
      throw;
    }
  }
  if (chyba_cteni) std::rethrow_exception(chyba_cteni);
  return soubor;
}

std::string zprava_prilis_mnoho_vysilacu() {
  return Utf8ToCp1250("Soubor obsahuje více než 100 vysílačů; načteno prvních 100");
}
