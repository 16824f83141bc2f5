/*
 * Checks how message catalogues in the MO format are parsed, looked up and applied, and how the
 * language settings pick one. Catalogues are built in memory with MakeMo and either parsed
 * directly, written to a temporary folder first, or installed for the Tr functions; whatever
 * cannot be used must give the English original back. The installed catalogue is shared by the
 * whole process, so a test that installs translations also holds an EnglishAfter, and the tests
 * that change the language settings hold a SavedEnvironment as well.
 */
#include "platform/rtl/translations.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"
#include "tests/support/mo_file.h"
#include "tests/support/saved_environment.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trap_files.h"
#include "tests/support/watchdog.h"

namespace {

namespace fs = std::filesystem;

// The entry with the empty original is the catalogue's header, which names the character set. The
// damage test computes word offsets from there being four entries here, so adding or removing one
// moves those offsets.
const std::vector<MoEntry> kGood = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Disk full", "Disk je plný"},
    {"Cannot open file \"%s\". %s", "Soubor „%s“ nelze otevřít. %s"},
    {"'%s' is not a valid integer value", "'%s' není platné celé číslo"},
};

// The process's catalogue back to none (English) after a test that set one.
struct EnglishAfter {
  // Runs on an early return from a failed ASSERT too, so no Czech text leaks into the next test.
  ~EnglishAfter() { SetMessageCatalogue({}); }
};

// Copies the translation into a string of its own, so a result can be compared directly with a
// literal or with nullopt, which stands for "not in the catalogue".
std::optional<std::string> Found(const TMessageCatalogue& c, std::string_view original) {
  const auto t = c.Find(original);
  return t ? std::optional<std::string>(*t) : std::nullopt;
}

TEST(MessageCatalogue, ReadsEitherByteOrder) {
  for (const bool big_endian : {false, true}) {
    SCOPED_TRACE(big_endian ? "big-endian" : "little-endian");
    const TMessageCatalogue c = TMessageCatalogue::FromBytes(MakeMo(kGood, big_endian));
    EXPECT_FALSE(c.Empty());
    EXPECT_EQ(Found(c, "Disk full"), "Disk je plný");
    EXPECT_EQ(Found(c, "'%s' is not a valid integer value"), "'%s' není platné celé číslo");
    // Near misses: a prefix of an entry, an entry with one character more, and a text that sorts
    // after all the entries. Only an exact match may count.
    EXPECT_EQ(Found(c, "Disk ful"), std::nullopt);
    EXPECT_EQ(Found(c, "Disk full."), std::nullopt);
    EXPECT_EQ(Found(c, "Zzz"), std::nullopt);
  }
}

// Damage anywhere in the file: the whole catalogue is dropped, every text stays English.
TEST(MessageCatalogue, DamagedFileGivesEnglish) {
  const std::string good = MakeMo(kGood);
  // The first offset outside the file. Used as an offset it points just past the last byte; used
  // as a length it is too long from any start but 0.
  const uint32_t past = static_cast<uint32_t>(good.size());
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The header is seven 32-bit words, 28 bytes, so 27 bytes cut it one short. The originals' table
  // follows at 28 with a length and an offset for each text; four entries take 32 bytes, so the
  // translations' table starts at 60, and 28 + 8 * 4 + 8 = 68 is its second length. Two cases aim
  // at 32-bit overflow: table offset 0xFFFFFFF0 plus 32 bytes wraps to 16, and text offset
  // 0xFFFFFFFF plus length 2 wraps to 1, both of which would look inside the file.
  std::vector<Case> cases = {
      {"empty", ""},
      {"a header cut short", good.substr(0, 27)},
      {"the tables cut off", good.substr(0, 40)},
      {"the last text cut off", good.substr(0, good.size() - 3)},
      {"the last text not ended by a NUL", good.substr(0, good.size() - 1) + "x"},
      {"a wrong magic number", WithWord(good, 0, 0x950412df)},
      {"a text file", std::string("msgid \"Disk full\"\nmsgstr \"Disk je plný\"\n") +
                          std::string(64, ' ')},
      {"an unknown major revision", WithWord(good, 4, 2u << 16)},
      {"a count past the end", WithWord(good, 8, 0xFFFFFFFF)},
      {"the originals' table past the end", WithWord(good, 12, past - 8)},
      {"the translations' table past the end", WithWord(good, 16, 0xFFFFFFF0)},
      {"a text's offset past the end", WithWord(good, 28 + 4, past)},
      {"a text's length past the end", WithWord(good, 28 + 8 * 4 + 8, past)},
      {"a text's offset and length wrapping round", WithWord(WithWord(good, 28 + 4, 0xFFFFFFFF),
                                                             28, 2)},
      {"a catalogue in another character set",
       MakeMo({{"", "Content-Type: text/plain; charset=ISO-8859-2\n"}, {"Disk full", "Disk"}})},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case goes through both entrances, since reading from a file must refuse the same bytes
    // as parsing them from memory.
    const TMessageCatalogue from_bytes = TMessageCatalogue::FromBytes(c.bytes);
    EXPECT_TRUE(from_bytes.Empty());
    EXPECT_EQ(Found(from_bytes, "Disk full"), std::nullopt);
    EXPECT_TRUE(TMessageCatalogue::FromFile(dir.Write("damaged.mo", c.bytes)).Empty());
  }
}

// What stands where the file should be: nothing waits, nothing is read, English.
TEST(MessageCatalogue, NotAFileGivesEnglish) {
  TempDir dir;
  const std::string good = dir.Write("good.mo", MakeMo(kGood));
  // The control: a proper file in this folder does load, so the empty results below come from what
  // stands at each path.
  ASSERT_FALSE(TMessageCatalogue::FromFile(good).Empty());
  // Opening a FIFO for reading normally blocks until a writer comes, and none ever does here. The
  // watchdog in the loop is for such a wait, and for /dev/zero, which never reaches an end.
  const std::string fifo = MakeFifo(dir.File("fifo.mo"));
  fs::create_directory(dir.File("folder.mo"));
  const std::string huge = dir.File("huge.mo");
  {
    // Sparse: the size is past the bound, the disk holds nothing.
    std::string bytes = MakeMo(kGood);
    dir.Write("huge.mo", bytes);
    // The file still begins with a valid catalogue and grows to one byte over the bound, so the
    // size is tested at its exact limit.
    fs::resize_file(huge, kMaxCatalogueSize + 1);
  }
  for (const std::string& path :
       {fifo, dir.File("folder.mo"), huge, dir.File("missing.mo"), good + "/below.mo",
        std::string("/dev/zero"), std::string("/dev/full")}) {
    SCOPED_TRACE(path);
    const Watchdog watchdog("reading " + path);
    EXPECT_TRUE(TMessageCatalogue::FromFile(path).Empty());
  }
}

// One translation that cannot be used leaves that text English and the others translated.
TEST(MessageCatalogue, UnusableTranslationStaysEnglish) {
  struct Case {
    const char* what;
    std::string translation;
  };
  // The byte FD never occurs in UTF-8, and C3 opens a two-byte sequence that has no second byte.
  // E6 BB A1 is valid UTF-8, but its character has no place in windows-1250, the program's own
  // character set. The last case is one byte over the length bound.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"not UTF-8", "Disk je pln\xFD"},
      {"a UTF-8 sequence cut off", "Disk je pln\xC3"},
      {"a character windows-1250 lacks", "Disk \xE6\xBB\xA1"},
      {"longer than the bound", std::string(kMaxTranslationLength + 1, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TMessageCatalogue catalogue = TMessageCatalogue::FromBytes(
        MakeMo({{"Disk full", c.translation}, {"File not found", "Soubor nenalezen"}}));
    EXPECT_EQ(Found(catalogue, "Disk full"), std::nullopt);
    EXPECT_EQ(Found(catalogue, "File not found"), "Soubor nenalezen");
  }
  // Plural forms, which the program does not use: the first one.
  const TMessageCatalogue plural =
      TMessageCatalogue::FromBytes(MakeMo({{"Disk full", std::string("jeden\0dva", 9)}}));
  // The explicit length 9 (5 + 1 + 3) keeps the NUL between the forms in the entry; the lookup
  // must stop there and return the first five characters.
  EXPECT_EQ(Found(plural, "Disk full"), "jeden");
}

TEST(FillPlaceholders, FillsAndRefuses) {
  struct Case {
    const char* format;
    std::vector<std::string> args;
    std::optional<std::string> filled;
  };
  // A format is either filled completely or refused with nullopt, never filled in part. Too few
  // values, unused values, numbers out of range, other conversions and a mix of numbered and plain
  // placeholders are all refused; using one numbered value twice is fine.
  const std::vector<Case> cases = {
      {"no values", {}, "no values"},
      {"'%s' is bad", {"abc"}, "'abc' is bad"},
      {"%s and %s", {"a", "b"}, "a and b"},
      {"%2$s before %1$s", {"a", "b"}, "b before a"},
      {"%1$s and %1$s again, %2$s", {"a", "b"}, "a and a again, b"},
      {"100 %% of %s", {"x"}, "100 % of x"},
      // Values are copied, never read as formats.
      {"[%s]", {"%s %d %n %%"}, "[%s %d %n %%]"},
      {"[%s]", {std::string("a\0b", 3)}, std::string("[a\0b]", 5)},
      {"[%s]", {"\x9A\xE8"}, "[\x9A\xE8]"},
      // Anything else does not fit the values.
      {"%d", {"1"}, std::nullopt},
      {"%s %s", {"a"}, std::nullopt},
      {"%s", {"a", "b"}, std::nullopt},
      {"%2$s", {"a"}, std::nullopt},
      {"%0$s", {"a"}, std::nullopt},
      {"%1$s %s", {"a", "b"}, std::nullopt},
      {"%99999999999999999999$s", {"a"}, std::nullopt},
      {"%", {}, std::nullopt},
      {"ends in %", {"a"}, std::nullopt},
      {"%1$", {"a"}, std::nullopt},
      {"%-5s", {"a"}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    std::vector<std::string_view> views(c.args.begin(), c.args.end());
    std::optional<std::string> filled;
    // The length of a braced list is fixed in the source, so the run-time count has to pick the
    // call. The default branch passes exactly two values; a case with three would need a branch of
    // its own.
    switch (views.size()) {
      case 0: filled = FillPlaceholders(c.format, {}); break;
      case 1: filled = FillPlaceholders(c.format, {views[0]}); break;
      default: filled = FillPlaceholders(c.format, {views[0], views[1]}); break;
    }
    EXPECT_EQ(filled, c.filled);
  }
}

TEST(Translate, EnglishWithoutCatalogue) {
  SetMessageCatalogue({});
  EXPECT_EQ(Tr("Disk full"), "Disk full");
  EXPECT_EQ(TrUtf8("Disk full"), "Disk full");
  // The byte 9A alone is not valid UTF-8, so this also shows that program text passes through
  // unconverted when there is no catalogue.
  EXPECT_EQ(TrFormat("Cannot open file \"%s\". %s", {"C:\\a\x9A.bmp", "File not found"}),
            "Cannot open file \"C:\\a\x9A.bmp\". File not found");
  // The value is itself "%s" and must come out as it is, not be taken for a placeholder again.
  EXPECT_EQ(TrFormatUtf8("'%s' is not a valid integer value", {"%s"}),
            "'%s' is not a valid integer value");
}

TEST(Translate, ProgramTextAndUtf8) {
  const EnglishAfter english;
  // The third translation swaps its values by number, and the fourth asks for %d, which does not
  // fit a text value; the checks below rely on both.
  SetMessageCatalogue(TMessageCatalogue::FromBytes(MakeMo(
      {{"Disk full", "Disk je plný"},
       {"Cannot open file \"%s\". %s", "Soubor „%s“ nelze otevřít. %s"},
       {"%s and %s", "%2$s a %1$s"},
       {"'%s' is not a valid integer value", "'%s' není %d"}})));
  EXPECT_EQ(Tr("Disk full"), Utf8ToCp1250("Disk je plný"));
  EXPECT_EQ(TrUtf8("Disk full"), "Disk je plný");
  // The arguments are program text already and are not converted again.
  EXPECT_EQ(TrFormat("Cannot open file \"%s\". %s", {"\x9A.bmp", "x"}),
            Utf8ToCp1250("Soubor „") + "\x9A.bmp" + Utf8ToCp1250("“ nelze otevřít. x"));
  EXPECT_EQ(TrFormatUtf8("Cannot open file \"%s\". %s", {"š.bmp", "x"}),
            "Soubor „š.bmp“ nelze otevřít. x");
  // "%2$s a %1$s" takes the second value first, so A and B come out as "B a A".
  EXPECT_EQ(TrFormatUtf8("%s and %s", {"A", "B"}), "B a A");
  // A translation whose placeholders do not fit gives the English text, filled.
  EXPECT_EQ(TrFormat("'%s' is not a valid integer value", {"abc"}),
            "'abc' is not a valid integer value");
  EXPECT_EQ(Tr("Not in the catalogue"), "Not in the catalogue");
}

// Which catalogue the settings choose: LC_ALL, then LC_MESSAGES, then LANG, the first set and not
// empty; "cs_CZ" tries cs_CZ, then cs.
TEST(LoadMessageCatalogue, LanguageFromSettings) {
  const EnglishAfter english;
  TempDir dir;
  // Writes a catalogue with one entry for the language, in the folder layout that gettext uses.
  const auto put = [&](const std::string& language, const char* text) {
    fs::create_directories(dir.path() / language / "LC_MESSAGES");
    dir.Write(language + "/LC_MESSAGES/vysilmapa.mo", MakeMo({{"Disk full", text}}));
  };
  // Each language gets a different text, so the text shown tells which file was loaded.
  put("cs_CZ", "z cs_CZ");
  put("cs", "z cs");
  put("de", "aus de");
  struct Case {
    const char* lc_all;
    const char* lc_messages;
    const char* lang;
    const char* shown;
  };
  // An empty variable is passed over, but C or POSIX is a choice: LC_ALL=C gives English even with
  // a Czech LANG. The encoding and anything after it are ignored, cs_SK falls back to cs because
  // it has no folder, and a value with a path in it, such as "../cs", gives English.
  const std::vector<Case> cases = {
      {nullptr, nullptr, "cs_CZ.UTF-8", "z cs_CZ"},
      {nullptr, nullptr, "cs_SK.UTF-8", "z cs"},
      {nullptr, nullptr, "cs", "z cs"},
      {nullptr, nullptr, "cs_CZ.UTF-8@euro", "z cs_CZ"},
      {"", "", "cs_CZ.UTF-8", "z cs_CZ"},
      {nullptr, "cs_CZ.UTF-8", "C", "z cs_CZ"},
      {"C", nullptr, "cs_CZ.UTF-8", "Disk full"},
      {"de_DE.UTF-8", "cs_CZ.UTF-8", nullptr, "aus de"},
      {nullptr, "POSIX", "cs_CZ.UTF-8", "Disk full"},
      {nullptr, nullptr, "C.UTF-8", "Disk full"},
      {nullptr, nullptr, "fr_FR.UTF-8", "Disk full"},
      {nullptr, nullptr, nullptr, "Disk full"},
      {nullptr, nullptr, "../cs", "Disk full"},
  };
  // The catalogue is not reset between cases, so an English case after a translated one also shows
  // that an unsuccessful load drops the previous catalogue.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.lc_all ? c.lc_all : "-") + " / " +
                 (c.lc_messages ? c.lc_messages : "-") + " / " + (c.lang ? c.lang : "-"));
    SavedEnvironment env({"LC_ALL", "LC_MESSAGES", "LANG"});
    // A null means the variable is not set here at all, while "" sets it to an empty value; the
    // two are separate cases.
    if (c.lc_all) env.Set("LC_ALL", c.lc_all);
    if (c.lc_messages) env.Set("LC_MESSAGES", c.lc_messages);
    if (c.lang) env.Set("LANG", c.lang);
    // The first folder of the list has none; the second has them.
    const bool loaded = LoadMessageCatalogue(dir.File("none") + ":" + dir.path().string());
    EXPECT_EQ(TrUtf8("Disk full"), c.shown);
    EXPECT_EQ(loaded, std::string(c.shown) != "Disk full");
  }
}

// A damaged catalogue of the user's language: English, as if there were none.
TEST(LoadMessageCatalogue, DamagedCatalogueGivesEnglish) {
  const EnglishAfter english;
  TempDir dir;
  fs::create_directories(dir.path() / "cs" / "LC_MESSAGES");
  // Fifty bytes hold the 28-byte header but only 22 of the 32 bytes of the originals' table.
  dir.Write("cs/LC_MESSAGES/vysilmapa.mo", MakeMo(kGood).substr(0, 50));
  // A good catalogue is installed first, so the English text at the end proves that the failed
  // load removed it instead of leaving it in use.
  SetMessageCatalogue(TMessageCatalogue::FromBytes(MakeMo(kGood)));
  SavedEnvironment env({"LC_ALL", "LC_MESSAGES", "LANG"});
  env.Set("LANG", "cs_CZ.UTF-8");
  EXPECT_FALSE(LoadMessageCatalogue(dir.path().string()));
  EXPECT_EQ(TrUtf8("Disk full"), "Disk full");
}

// The build's own catalogue, found from this test program in the build tree as the program finds
// the installed one: the run-time library's messages in Czech, and English again under C.
TEST(LoadMessageCatalogue, BuildCatalogueFromProgramFolder) {
  const EnglishAfter english;
  SavedEnvironment env({"LC_ALL", "LC_MESSAGES", "LANG"});
  // Provokes a run-time library error and returns its text as UTF-8, so it can be compared with
  // the literals here. The exception carries the text in windows-1250.
  const auto message = [] {
    try {
      StrToInt("abc");
    } catch (const EConvertError& e) {
      return Cp1250ToUtf8(e.Message());
    }
    return std::string("no error");
  };
  env.Set("LANG", "cs_CZ.UTF-8");
  ASSERT_TRUE(LoadMessageCatalogue()) << DefaultCatalogueFolders();
  EXPECT_EQ(message(), "'abc' není platné celé číslo");
  // Code 2 has a message of its own; 77 gets the general one with the number filled in.
  EXPECT_EQ(Cp1250ToUtf8(InOutErrorMessage(2)), "Soubor nenalezen");
  EXPECT_EQ(Cp1250ToUtf8(InOutErrorMessage(77)), "Chyba vstupu/výstupu 77");
  env.Set("LANG", "C");
  // Loading under C returns false and must also remove the Czech catalogue loaded above.
  EXPECT_FALSE(LoadMessageCatalogue());
  EXPECT_EQ(message(), "'abc' is not a valid integer value");
  EXPECT_EQ(InOutErrorMessage(77), "I/O error 77");
}

}  // namespace
