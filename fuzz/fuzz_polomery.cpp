// Any bytes as a radius file: the reader returns at most ten converted records or raises the
// conversion error of a radius, with its exact message; nothing else escapes and no index leaves
// the table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/polomery.h"
#include "fuzz/memfile.h"
#include "platform/rtl/exceptions.h"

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
    const std::string& m = e.Message();
    if (m.empty() || m[0] != '\'' || !konci(m, "' is not a valid integer value")) std::abort();
  }
  return 0;
}
