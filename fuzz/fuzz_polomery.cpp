// Any bytes as a radius file: the reader returns at most ten converted records or raises the
// conversion error of a radius, with its exact message and the place under it, or the text
// reader's error for a line over its bound; nothing else escapes and no index leaves the table.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/polomery.h"
#include "fuzz/memfile.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textfile.h"

namespace {

bool konci(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TMemFile soubor_v_pameti;
  const std::string& cesta = soubor_v_pameti.Fill(data, size);

  try {
    const TSouborPolomeru soubor = precti_soubor_polomeru(cesta);
    if (soubor.pocet < 0 || soubor.pocet > kMaxProfilu) std::abort();
    if (soubor.prilis_mnoho && soubor.pocet != kMaxProfilu) std::abort();
  } catch (const EConvertError& e) {
    // The message, then the file and the line on a line of their own.
    const std::string& m = e.Message();
    if (e.PlaceStart() == std::string::npos || e.PlaceStart() > m.size()) std::abort();
    const std::string zprava = m.substr(0, e.PlaceStart() - 1);
    if (zprava.empty() || zprava[0] != '\'' || !konci(zprava, "' is not a valid integer value") ||
        m.compare(e.PlaceStart() - 1, 1, "\n") != 0 ||
        m.find(", \xF8\xE1" "dek ", e.PlaceStart()) == std::string::npos) {
      std::abort();
    }
  } catch (const EInOutError& e) {
    // A file in memory fails to read only at a line over the bound.
    const std::string bound = " is longer than " + std::to_string(kMaxLineLength) + " characters";
    if (e.ErrorCode != EFBIG || !konci(e.Message(), bound)) std::abort();
  }
  return 0;
}
