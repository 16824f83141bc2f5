// Any bytes as a message catalogue (.mo). Reading never fails and never reads outside the bytes
// (AddressSanitizer watches); a translation it gives is UTF-8 of windows-1250's characters within
// the length bound; texts filled from the catalogue keep every value whole, whatever the
// translation's placeholders say.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/translations.h"

namespace {

// Texts the program asks for, with and without values.
constexpr const char* kTexts[] = {"", "Disk full", "Confirm", "&Yes", "I/O error %s"};

bool Contains(const std::string& text, std::string_view piece) {
  return text.find(piece) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TMessageCatalogue catalogue = TMessageCatalogue::FromBytes(bytes);
  for (const char* text : kTexts) {
    if (const auto t = catalogue.Find(text)) {
      if (t->empty() || t->size() > kMaxTranslationLength || !IsUtf8OfCp1250(*t)) std::abort();
    }
  }
  // The bytes also as an original text: a lookup of anything finds or does not, nothing else.
  (void)catalogue.Find(bytes);
  SetMessageCatalogue(std::move(catalogue));
  const std::string one = TrFormatUtf8("'%s' is not a valid integer value", {"<value>"});
  const std::string two = TrFormat("Cannot open file \"%s\". %s", {"<file>", "<reason>"});
  const std::string positional = TrFormatUtf8("%1$s takes no value: give %1$s alone (see --help)",
                                              {"<option>"});
  if (!Contains(one, "<value>") || !Contains(two, "<file>") || !Contains(two, "<reason>") ||
      !Contains(positional, "<option>")) {
    std::abort();
  }
  (void)Tr("Disk full");
  SetMessageCatalogue({});
  // The bytes as a format: filled or refused, a value never read as a format.
  if (const auto filled = FillPlaceholders(bytes, {"%s%n", "b"})) {
    if (!Contains(*filled, "%s%n") || !Contains(*filled, "b")) std::abort();
  }
  return 0;
}
