// Any bytes as a transmitter file, read by the window's own reader: the load is all or nothing.
// It succeeds exactly when every one of the first 100 lines (from UTF-8 when the file is UTF-8 of
// windows-1250's characters) has a position on the level-1 calibration of the sample map, and then
// holds those lines with their list entries and positions; otherwise it raises the first bad
// line's own error, a bad text's with its file and line (or the reader's, for a line over its
// bound). Lines are checked against the text reader, the reader against a splitting of the
// bytes by the line rules made here, and the list entry against a reading of its columns. A file
// loaded is written back by obsah_souboru byte for byte.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "data/vysilace.h"
#include "fuzz/memfile.h"
#include "geo/kalibrace.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textfile.h"

namespace {

std::string ocekavana_polozka(const std::string& radek) {
  std::string p = radek.size() >= 13 ? radek.substr(12, 27) : std::string();
  if (radek.size() >= 55) p += radek.substr(54);
  return p;
}

// The lines by the file rules, found here without the reader: LF, CR LF or a lone CR ends a line;
// a Ctrl-Z at the start of a line, or as the file's last byte, ends the file. At most `nejvic`.
std::vector<std::string> radky_podle_pravidel(const uint8_t* data, size_t size, size_t nejvic) {
  std::vector<std::string> radky;
  size_t i = 0;
  while (i < size && radky.size() < nejvic && data[i] != 26) {
    std::string radek;
    while (i < size && data[i] != '\n' && data[i] != '\r') radek += static_cast<char>(data[i++]);
    if (i < size) {
      if (data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
      ++i;
    } else if (!radek.empty() && radek.back() == 26) {
      radek.pop_back();
    }
    radky.push_back(std::move(radek));
  }
  return radky;
}

const TKalibrace& kalibrace() {
  static const TKalibrace k = [] {
    TKalibrace c;
    init_jina_mapa(c, 1, 869, 693);
    return c;
  }();
  return k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemFile soubor_v_pameti;
  const std::string& cesta = soubor_v_pameti.Fill(data, size);

  // The lines as the text reader gives them, as many as the table holds, and whether more
  // follow; a line over the reader's bound ends them with the reader's error.
  const std::vector<std::string> pravidla =
      radky_podle_pravidel(data, size, static_cast<size_t>(kMaxVysilacu) + 1);
  std::vector<std::string> radky;
  bool dalsi = false;
  std::string chyba_cteni;
  try {
    TTextFile soubor(cesta);
    while (!soubor.Eof() && radky.size() < static_cast<size_t>(kMaxVysilacu)) {
      radky.push_back(soubor.ReadLine());
    }
    dalsi = !soubor.Eof();
  } catch (const EInOutError& e) {
    chyba_cteni = e.Message();
  }
  // The reader splits as the rules do, and fails exactly at the first line over its bound.
  for (size_t k = 0; k < radky.size(); ++k) {
    if (k >= pravidla.size() || radky[k] != pravidla[k]) std::abort();
  }
  if (chyba_cteni.empty()) {
    if (dalsi != (pravidla.size() > radky.size())) std::abort();
  } else if (radky.size() >= pravidla.size() || pravidla[radky.size()].size() <= kMaxLineLength) {
    std::abort();
  }
  const size_t n = radky.size();
  // A file in UTF-8 is read as its windows-1250 twin.
  Utf8LinesToCp1250(radky);

  // The first line whose position does not convert on its own, and its error.
  size_t prvni_chyba = n;
  std::string zprava;
  std::vector<TMapovyBod> polohy;
  for (size_t k = 0; k < n; ++k) {
    try {
      polohy.push_back(poloha_vysilace(radky[k], kalibrace()));
    } catch (const Exception& e) {
      if (e.Message() == "Range check error") std::abort();
      prvni_chyba = k;
      zprava = e.Message();
      // A bad text is named with its file and line.
      if (dynamic_cast<const EConvertError*>(&e) != nullptr) {
        zprava += "\n" + std::filesystem::path(cesta).filename().string() + ", \xF8\xE1" "dek " +
                  std::to_string(k + 1);
      }
      break;
    }
  }

  // A line over the bound fails only after the lines before it have converted.
  const bool selze = prvni_chyba != n || !chyba_cteni.empty();
  if (prvni_chyba == n) zprava = chyba_cteni;

  try {
    TSouborVysilacu soubor = precti_soubor_vysilacu(cesta, kalibrace());
    if (selze) std::abort();
    if (soubor.vysilace.size() != n) std::abort();
    if (soubor.prilis_mnoho != dalsi) std::abort();
    for (size_t k = 0; k < n; ++k) {
      const TVysilac& v = soubor.vysilace[k];
      if (v.radek != radky[k]) std::abort();
      if (polozka_seznamu(v.radek) != ocekavana_polozka(v.radek)) std::abort();
      if (v.poloha != polohy[k] || v.typ != typ_vysilace(v.radek)) std::abort();
    }
    // Inputs are far below the bound of the rest kept.
    if (soubor.format.zbytek_chybi) std::abort();
    if (obsah_souboru(soubor.vysilace, soubor.format) !=
        std::string_view(reinterpret_cast<const char*>(data), size)) {
      std::abort();
    }
  } catch (const Exception& e) {
    if (!selze || e.Message() != zprava) std::abort();
  }
  return 0;
}
