/*
 * Looks up English messages in the tables of a gettext .mo file and fills the placeholders of the
 * text found. LoadMessageCatalogue turns the environment's locale into candidate paths; FromFile
 * reads a candidate into memory and FromBytes checks its table entries before the catalogue can be
 * searched. The catalogue found replaces the one process-wide object behind Current, which the Tr
 * functions search on each call. That object starts empty, so they give English before anything is
 * loaded. Nothing here locks it, so replacing it must not overlap with lookups on other threads.
 */
#include "platform/rtl/translations.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/locale_env.h"
#include "platform/rtl/regular_file.h"

namespace {

constexpr uint32_t kMagic = 0x950412de;
// What the magic gives when a big-endian file's first four bytes are read as little-endian;
// FromBytes tells the byte order by it.
constexpr uint32_t kMagicSwapped = 0xde120495;
constexpr size_t kHeaderSize = 28;
constexpr const char* kDomain = "vysilmapa";

uint32_t LittleEndianWord(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  // Each byte is widened to uint32_t before the shift; as a promoted int, a top byte of 0x80 or
  // more would be shifted into the sign bit.
  return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

uint32_t BigEndianWord(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | uint32_t{b[3]};
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds ASCII letters only, so the result does not depend on the process's locale.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The charset the header entry names ("Content-Type: text/plain; charset=UTF-8"), "" for none.
std::string_view HeaderCharset(std::string_view header) {
  const size_t at = header.find("charset=");
  if (at == std::string_view::npos) return {};
  std::string_view rest = header.substr(at + 8);
  // With no delimiter after the name, find_first_of gives npos and substr keeps the whole rest.
  return rest.substr(0, rest.find_first_of(" ;\n"));
}

// Fills `format`. Strict, for a translation: nullopt for anything but %%, %s and %N$s that use
// every argument. Lenient, for the program's own English text: an unknown directive is copied as
// it is and a missing argument is empty, so a slip in the code still gives its message.
std::optional<std::string> Fill(std::string_view format,
                                std::initializer_list<std::string_view> args, bool strict) {
  const std::string_view* arg = args.begin();
  const size_t n = args.size();
  std::vector<bool> used(n, false);
  bool sequential = false, positional = false;
  size_t next = 0;
  std::string out;
  out.reserve(format.size() + 64);
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    size_t j = i + 1;
    if (j < format.size() && format[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    if (j < format.size() && format[j] == 's') {
      sequential = true;
      if (next < n) {
        used[next] = true;
        out += arg[next];
      } else if (strict) {
        return std::nullopt;
      }
      // Counts the directive even when no argument was left for it, so later ones in lenient mode
      // stay empty too.
      ++next;
      i = j;
      continue;
    }
    size_t number = 0;
    // Stopping once the number exceeds n keeps it from overflowing: with two arguments, "%123$s"
    // stops at 12, finds '3' where '$' must be, and is refused as unknown.
    while (j < format.size() && format[j] >= '0' && format[j] <= '9' && number <= n) {
      number = number * 10 + static_cast<size_t>(format[j] - '0');
      ++j;
    }
    if (j > i + 1 && j + 1 < format.size() && format[j] == '$' && format[j + 1] == 's' &&
        number >= 1 && number <= n) {
      positional = true;
      used[number - 1] = true;
      out += arg[number - 1];
      i = j + 1;
      continue;
    }
    if (strict) return std::nullopt;
    // Only the per cent sign is copied and i stays on it, so the loop then copies what follows as
    // plain text: "%d" comes out as "%d".
    out += '%';
  }
  if (strict) {
    if (sequential && positional) return std::nullopt;
    // A translation that drops an argument is refused: "%1$s" with two arguments leaves used[1]
    // false.
    for (const bool u : used) {
      if (!u) return std::nullopt;
    }
  }
  return out;
}

TMessageCatalogue& Current() {
  static TMessageCatalogue catalogue;
  return catalogue;
}

std::string ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace

TMessageCatalogue TMessageCatalogue::FromBytes(std::string_view bytes) {
  TMessageCatalogue c;
  if (bytes.size() < kHeaderSize) return c;
  const uint32_t magic = LittleEndianWord(bytes.data());
  if (magic != kMagic && magic != kMagicSwapped) return c;
  c.swapped_ = magic == kMagicSwapped;
  // Word reads through bytes_ and swapped_, so both must be set before the first call to it below.
  // The bytes are copied, so the caller's buffer need not outlive the catalogue.
  c.bytes_ = std::make_shared<const std::string>(bytes);
  // Revision 1 adds strings that depend on the system (<PRIu64> and the like) after the usual
  // tables; those are not read, the usual ones are the same.
  const uint32_t revision = c.Word(4);
  // The upper 16 bits are the major revision: 0x00010001 gives 1 and is accepted, 0x00020000 gives
  // 2 and is refused.
  if (revision >> 16 > 1) return {};
  // Held in 64 bits so that the sums below cannot wrap: a count of 0xFFFFFFFF times 8 would not
  // fit in 32.
  const uint64_t count = c.Word(8), originals = c.Word(12), translations = c.Word(16);
  const uint64_t size = bytes.size();
  // Must come before the loop, whose Word calls check no bounds themselves.
  if (originals + count * 8 > size || translations + count * 8 > size) return {};
  for (uint64_t i = 0; i < count; ++i) {
    for (const uint64_t table : {originals, translations}) {
      // Each text ends in a NUL, as the C library's reader demands too.
      const uint64_t length = c.Word(table + i * 8), offset = c.Word(table + i * 8 + 4);
      // The comparison is >= because the NUL stands at offset + length, which must itself be
      // inside the file.
      if (offset + length >= size || bytes[offset + length] != '\0') return {};
    }
  }
  // Set only now, as Find relies on every entry below count_ having been checked.
  c.count_ = static_cast<uint32_t>(count);
  c.originals_ = static_cast<uint32_t>(originals);
  c.translations_ = static_cast<uint32_t>(translations);
  // Translations are taken for UTF-8; a catalogue in another character set would show garbage.
  if (const auto header = c.Find("")) {
    const std::string_view charset = HeaderCharset(*header);
    if (!charset.empty() && !EqualsIgnoringCase(charset, "UTF-8")) return {};
  }
  return c;
}

TMessageCatalogue TMessageCatalogue::FromFile(const std::string& path) {
  const TRegularFile file = OpenRegularFile(path, kMaxCatalogueSize);
  if (file.refusal != TRegularFile::TRefusal::none) return {};
  // The size may change under us: read to the end, but never past the bound.
  std::string bytes(static_cast<size_t>(file.size) + 1, '\0');
  // The buffer has one byte more than the reported size, so an unchanged file ends without growing
  // it: for 100 bytes, one read fills 100 of 101 and the next returns 0.
  size_t size = 0;
  bool failed = false;
  for (;;) {
    if (size == bytes.size()) {
      // The buffer never grows past the bound plus one byte, so filling it proves the file too
      // large.
      if (size > kMaxCatalogueSize) {
        failed = true;
        break;
      }
      bytes.resize(std::min<size_t>(size * 2 + 1, kMaxCatalogueSize + 1));
    }
    const ssize_t n = ::read(file.fd, bytes.data() + size, bytes.size() - size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    size += static_cast<size_t>(n);
  }
  ::close(file.fd);
  if (failed || size > kMaxCatalogueSize) return {};
  // Cuts the unfilled tail, so that FromBytes checks offsets against the bytes really read.
  bytes.resize(size);
  return FromBytes(bytes);
}

uint32_t TMessageCatalogue::Word(uint64_t offset) const {
  const char* p = bytes_->data() + offset;
  return swapped_ ? BigEndianWord(p) : LittleEndianWord(p);
}

std::string_view TMessageCatalogue::Original(uint32_t i) const {
  const uint64_t entry = originals_ + uint64_t{i} * 8;
  // A table entry is the length followed by the offset, while substr takes the position first,
  // hence the reversed order.
  return std::string_view(*bytes_).substr(Word(entry + 4), Word(entry));
}

std::string_view TMessageCatalogue::Translation(uint32_t i) const {
  const uint64_t entry = translations_ + uint64_t{i} * 8;
  return std::string_view(*bytes_).substr(Word(entry + 4), Word(entry));
}

std::optional<std::string_view> TMessageCatalogue::Find(std::string_view original) const {
  // msgfmt sorts the originals by their bytes; a file that does not only finds less.
  uint32_t low = 0, high = count_;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    const int order = Original(middle).compare(original);
    if (order < 0) {
      low = middle + 1;
    } else if (order > 0) {
      high = middle;
    } else {
      // The view points into bytes_ and is valid only while this catalogue or a copy sharing those
      // bytes lives.
      std::string_view t = Translation(middle);
      // Plural forms follow the first one after a NUL; the program has no plural messages.
      t = t.substr(0, t.find('\0'));
      if (t.empty() || t.size() > kMaxTranslationLength || !IsUtf8OfCp1250(t)) return std::nullopt;
      return t;
    }
  }
  return std::nullopt;
}

std::string LocaleLanguageName(const char* locale) {
  if (locale == nullptr) return {};
  std::string language, territory;
  const char* p = locale;
  while (*p >= 'a' && *p <= 'z') language += *p++;
  if (*p == '_') {
    ++p;
    while (*p >= 'A' && *p <= 'Z') territory += *p++;
  }
  // The name must end here or go on with a codeset or modifier. "C" stops at its first character
  // and is refused, as is "cs_cz", whose territory is not in capitals.
  if (*p != '\0' && *p != '.' && *p != '@') return {};
  if (language.size() < 2 || language.size() > 3) return {};
  if (!territory.empty() && territory.size() != 2) return {};
  return territory.empty() ? language : language + "_" + territory;
}

std::string DefaultCatalogueFolders() {
  const std::string folder = ProgramFolder();
  if (folder.empty()) return {};
  return folder + "/../share/locale:" + folder + "/../../share/locale";
}

bool LoadMessageCatalogue(const std::string& folders) {
  // Clearing first means that every failure below leaves English rather than the previous
  // language.
  SetMessageCatalogue({});
  const std::string language = LocaleLanguageName(LocaleFromEnvironment("LC_MESSAGES"));
  if (language.empty()) return false;
  std::vector<std::string> languages{language};
  if (const size_t bar = language.find('_'); bar != std::string::npos) {
    languages.push_back(language.substr(0, bar));
  }
  const std::string list = folders.empty() ? DefaultCatalogueFolders() : folders;
  // Language is the outer loop, so "cs_CZ" in the last folder is preferred to "cs" in the first.
  for (const std::string& l : languages) {
    size_t start = 0;
    // For "a:b", start goes 0, 2, 4 and the loop ends as 4 exceeds the size 3. Empty items are
    // skipped, since they would give a path from the root folder.
    while (start <= list.size()) {
      size_t end = list.find(':', start);
      if (end == std::string::npos) end = list.size();
      const std::string folder = list.substr(start, end - start);
      start = end + 1;
      if (folder.empty()) continue;
      TMessageCatalogue c = TMessageCatalogue::FromFile(folder + "/" + l + "/LC_MESSAGES/" +
                                                        kDomain + ".mo");
      if (!c.Empty()) {
        SetMessageCatalogue(std::move(c));
        return true;
      }
    }
  }
  return false;
}

// A reference from MessageCatalogue() stays valid and shows the new catalogue, but views obtained
// earlier from Find may be left dangling.
void SetMessageCatalogue(TMessageCatalogue catalogue) { Current() = std::move(catalogue); }

const TMessageCatalogue& MessageCatalogue() { return Current(); }

std::optional<std::string> FillPlaceholders(std::string_view format,
                                            std::initializer_list<std::string_view> args) {
  return Fill(format, args, true);
}

std::string TrUtf8(const char* text) {
  const auto t = Current().Find(text);
  return t ? std::string(*t) : std::string(text);
}

std::string Tr(const char* text) {
  const auto t = Current().Find(text);
  // Only the translation is converted; the English text is returned with its bytes unchanged.
  return t ? Utf8ToCp1250(*t) : std::string(text);
}

std::string TrFormatUtf8(const char* format, std::initializer_list<std::string_view> args) {
  if (const auto t = Current().Find(format)) {
    if (auto filled = Fill(*t, args, true)) return std::move(*filled);
  }
  // Lenient Fill has no path that returns nullopt, so dereferencing its result is valid.
  return *Fill(format, args, false);
}

std::string TrFormat(const char* format, std::initializer_list<std::string_view> args) {
  if (const auto t = Current().Find(format)) {
    // The format is converted before filling because the arguments are already windows-1250;
    // converting the filled text would decode them as UTF-8.
    if (auto filled = Fill(Utf8ToCp1250(*t), args, true)) return std::move(*filled);
  }
  return *Fill(format, args, false);
}
