// The program's messages in the user's language. The code writes every message in English; under
// settings whose language has a catalogue (po/<language>.po, compiled into vysilmapa.mo), the
// catalogue's text is shown instead, and under any other settings the English text, byte for byte.
//
// The catalogue is a GNU gettext .mo file, read here rather than through the C library's
// gettext(): that one translates only while the user's locale is generated on the machine (it
// gives English otherwise), whereas the language is chosen from the settings' names alone, as
// Qt's own translations are, so the boxes never mix languages.
//
// Marking: Tr("...") and TrFormat("... %s ...", {...}) give program text (windows-1250, as every
// message of the program is); TrUtf8 and TrFormatUtf8 give UTF-8, for the command-line tools.
// po/CMakeLists.txt extracts the texts by these four names, so the English text must be a string
// literal at the call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Larger than any catalogue of this program by far; a larger file is not read at all.
inline constexpr uint64_t kMaxCatalogueSize = uint64_t{16} << 20;
// A translation longer than this is taken for damage and not used.
inline constexpr size_t kMaxTranslationLength = 64 * 1024;

// The translations of one .mo file. Any damage (a short or foreign file, a table or text past its
// end) gives the empty catalogue, in which every text stays English; a single translation that
// does not fit (see Find) leaves that one English.
class TMessageCatalogue {
 public:
  TMessageCatalogue() = default;
  // The catalogue in the bytes of a .mo file (either byte order).
  static TMessageCatalogue FromBytes(std::string_view bytes);
  // The catalogue in a .mo file; empty for a missing, unreadable or damaged file and for anything
  // not a regular file of at most kMaxCatalogueSize bytes (nothing waits on a FIFO or a device).
  static TMessageCatalogue FromFile(const std::string& path);

  // The translation of `original`, in UTF-8, or nullopt when there is none: no entry, an empty
  // one, or one that is not UTF-8 of characters windows-1250 holds (program text is windows-1250),
  // or longer than kMaxTranslationLength.
  std::optional<std::string_view> Find(std::string_view original) const;
  bool Empty() const { return count_ == 0; }

 private:
  std::string_view Original(uint32_t i) const;
  std::string_view Translation(uint32_t i) const;
  uint32_t Word(uint64_t offset) const;

  // The file's bytes; every table entry has been checked to lie within them.
  std::shared_ptr<const std::string> bytes_;
  bool swapped_ = false;
  uint32_t count_ = 0;
  uint32_t originals_ = 0;
  uint32_t translations_ = 0;
};

// The language and territory of a locale name (language[_TERRITORY][.codeset][@modifier]),
// "cs_CZ" for "cs_CZ.UTF-8"; empty for nullptr, "C", "POSIX" or anything that is not such a name.
// Only letters are taken, so the result can never make a path of a catalogue's name.
std::string LocaleLanguageName(const char* locale);

// Where the catalogues are looked for when no folder is named: share/locale beside the program's
// installation (<prefix>/bin/../share/locale), then the same one level up, which is where the
// build puts them for the programs and tests in the build tree's subfolders.
std::string DefaultCatalogueFolders();

// Loads the process's catalogue for the user's messages language (LocaleFromEnvironment
// ("LC_MESSAGES")): <folder>/<language>/LC_MESSAGES/vysilmapa.mo, for "cs_CZ" trying "cs_CZ"
// and then "cs"; `folders` is a list separated by ':' (the default ones when empty). Replaces the
// catalogue loaded before; true when one was found. Call at start, before any message is made.
bool LoadMessageCatalogue(const std::string& folders = {});
// Replaces the process's catalogue (the empty one for English).
void SetMessageCatalogue(TMessageCatalogue catalogue);
const TMessageCatalogue& MessageCatalogue();

// `format` with its placeholders filled: %s takes the next argument, %N$s the N-th, %% is a
// per cent sign. The arguments are copied as they are, never read as formats. Nullopt when the
// placeholders do not use every argument, name one that is not there, mix the two kinds or are
// anything else, so a damaged translation never reads past the arguments.
std::optional<std::string> FillPlaceholders(std::string_view format,
                                            std::initializer_list<std::string_view> args);

// The translation of `text` as program text (windows-1250), or `text` itself.
std::string Tr(const char* text);
// The translation of `format`, filled with `args` (program text, used as they are); the English
// format when the translation's placeholders do not fit the arguments.
std::string TrFormat(const char* format, std::initializer_list<std::string_view> args);
// Marks a text for the catalogue where it is written, for Tr to translate where it is used.
constexpr const char* TrNoop(const char* text) { return text; }
// The same in UTF-8, for the tools' output.
std::string TrUtf8(const char* text);
std::string TrFormatUtf8(const char* format, std::initializer_list<std::string_view> args);
