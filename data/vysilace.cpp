#include "data/vysilace.h"

#include <exception>
#include <optional>
#include <vector>

#include "data/misto_v_souboru.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_writer.h"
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
                                      const TKalibrace& kalibrace,
                                      const std::function<bool(const TVysilac&)>& smi_chybet) {
  for (TVysilac& v : vysilace) {
    try {
      v.poloha = poloha_vysilace(v.radek, kalibrace);
      v.umisten = true;
    } catch (const Exception&) {
      if (!smi_chybet || !smi_chybet(v)) throw;
      v.poloha = kNeumisten;
      v.umisten = false;
    }
  }
  return vysilace;
}

namespace {

constexpr std::string_view kZnackaUtf8 = "\xEF\xBB\xBF";

// The line end at the end of a line's bytes: CR LF, LF, CR, or none.
std::string_view konec_radku(std::string_view surovy) {
  if (surovy.ends_with("\r\n")) return surovy.substr(surovy.size() - 2);
  if (surovy.ends_with('\n') || surovy.ends_with('\r')) return surovy.substr(surovy.size() - 1);
  return {};
}

}  // namespace

TSouborVysilacu precti_soubor_vysilacu(const std::string& path, const TKalibrace& kalibrace) {
  TSouborVysilacu soubor;
  std::vector<std::string> radky, surove;
  std::exception_ptr chyba_cteni;
  {
    TTextFile text(path, /*keep_bytes=*/true);
    try {
      for (;;) {
        const bool konec = text.Eof();
        // Eof goes past the LF of a CR LF, which belongs to the line before.
        if (!surove.empty()) surove.back() += text.TakeBytesRead();
        if (konec) break;
        if (radky.size() == kMaxVysilacu) {
          soubor.prilis_mnoho = true;
          break;
        }
        radky.push_back(text.ReadLine());
        surove.push_back(text.TakeBytesRead());
      }
    } catch (const EInOutError&) {
      // A bad line before the one that could not be read is reported first, as it comes first.
      chyba_cteni = std::current_exception();
    }
    if (!chyba_cteni) {
      try {
        std::optional<std::string> zbytek = text.ReadRest(kMaxZbytek);
        if (zbytek) {
          soubor.format.zbytek = std::move(*zbytek);
        } else {
          soubor.format.zbytek_chybi = true;
        }
      } catch (const EInOutError&) {
        // Only saving needs the rest; the lines loaded stand, and saving refuses.
        soubor.format.zbytek_chybi = true;
      }
    }
  }
  // Whether the file is UTF-8 shows only in all its lines together.
  soubor.format.utf8 = Utf8LinesToCp1250(radky);
  if (soubor.format.utf8 && !surove.empty() && surove.front().starts_with(kZnackaUtf8)) {
    soubor.format.zacatek = kZnackaUtf8;
    surove.front().erase(0, kZnackaUtf8.size());
  }
  if (!surove.empty() && !konec_radku(surove.front()).empty()) {
    soubor.format.konec_radku = konec_radku(surove.front());
  }
  soubor.vysilace.reserve(radky.size());
  for (size_t k = 0; k < radky.size(); ++k) {
    try {
      soubor.vysilace.push_back(vysilac_z_radku(std::move(radky[k]), kalibrace));
    } catch (EConvertError& e) {
      pridej_misto(e, path, static_cast<int64_t>(k) + 1);
      throw;
    }
    // After a read error the lines before it are checked, and the error raised after them.
    if (k < surove.size()) soubor.vysilace.back().surovy = std::move(surove[k]);
  }
  if (chyba_cteni) std::rethrow_exception(chyba_cteni);
  return soubor;
}

namespace {

// Whether a transmitter's bytes still read as its line: the line is untouched.
bool plati_surovy(const TVysilac& v, const TFormatSouboru& f) {
  if (v.surovy.empty()) return false;
  std::string_view obsah = v.surovy;
  obsah.remove_suffix(konec_radku(obsah).size());
  return f.utf8 ? Utf8ToCp1250(obsah) == v.radek : obsah == v.radek;
}

[[noreturn]] void nelze_zapsat_radek(size_t k) {
  throw Exception(Utf8ToCp1250("Řádek " + std::to_string(k + 1) +
                               " nelze uložit tak, aby se četl zpět jako jeden řádek."));
}

}  // namespace

std::string obsah_souboru(const std::vector<TVysilac>& v, const TFormatSouboru& f) {
  if (f.zbytek_chybi) {
    throw Exception(Utf8ToCp1250(
        "Soubor nelze uložit: část souboru za načtenými řádky se nepodařilo přečíst celou "
        "(je delší než 64 MiB nebo nečitelná) a uložením by se ztratila."));
  }
  std::string obsah = f.zacatek;
  for (size_t k = 0; k < v.size(); ++k) {
    if (plati_surovy(v[k], f)) {
      obsah += v[k].surovy;
      if (konec_radku(v[k].surovy).empty() && k + 1 < v.size()) obsah += f.konec_radku;
      continue;
    }
    const std::string radek = f.utf8 ? Cp1250ToUtf8(v[k].radek) : v[k].radek;
    // A line end or a leading Ctrl-Z would change the lines the file reads as; a character that
    // is no windows-1250 one would make a UTF-8 file read as windows-1250.
    if (radek.find_first_of("\r\n") != std::string::npos || radek.starts_with('\x1A') ||
        radek.size() > kMaxLineLength || (f.utf8 && !IsUtf8OfCp1250(radek))) {
      nelze_zapsat_radek(k);
    }
    obsah += radek;
    obsah += f.konec_radku;
  }
  obsah += f.zbytek;
  return obsah;
}

void uloz_soubor_vysilacu(const std::string& path, const std::vector<TVysilac>& v,
                          const TFormatSouboru& f, bool zaloha) {
  WriteFileAtomically(path, obsah_souboru(v, f), zaloha);
}

std::string zprava_prilis_mnoho_vysilacu() {
  return Utf8ToCp1250("Soubor obsahuje více než 100 vysílačů; načteno prvních 100");
}
