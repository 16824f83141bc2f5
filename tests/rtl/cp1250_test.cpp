/*
 * Checks the recognition of UTF-8 text that windows-1250 can hold, and the conversion of a file's
 * lines to that code page. The first test judges single strings; the second passes whole vectors
 * of lines, which are rewritten in place, and checks both the returned flag and the bytes left
 * behind.
 */
#include "platform/rtl/cp1250.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kBom = "\xEF\xBB\xBF";

// Overlong forms must fail although they decode to a held character: C1 81 gives 1 * 64 + 1 = 65,
// the letter A, which has a one-byte form.
TEST(IsUtf8OfCp1250, WellFormedShortestAndHeldByWindows1250) {
  struct Case {
    const char* what;
    std::string text;
    bool ok;
  } cases[] = {
      {"empty", "", true},
      {"ASCII, controls included", "abc\t\x1A", true},
      {"Czech letters", "M\xC4\x9Bsto \xC5\xBE", true},
      {"the euro sign, three bytes", "\xE2\x82\xAC", true},
      {"an arrow windows-1250 lacks", "\xE2\x86\x92", false},
      {"four bytes", "\xF0\x9F\x98\x80", false},
      {"U+0080, a control of no code page", "\xC2\x80", false},
      {"the byte order mark inside text", "a" + kBom, false},
      {"overlong A", "\xC1\x81", false},
      {"overlong A in three bytes", "\xE0\x81\x81", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"cut short", "M\xC4", false},
      {"a lead byte without its continuation", "\xC4 x", false},
      {"a lone continuation", "\x9B", false},
      {"windows-1250 text", "M\xECsto \xE8", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(IsUtf8OfCp1250(c.text), c.ok);
  }
}

// A file's lines are converted together or not at all.
TEST(Utf8LinesToCp1250, ConvertsOnlyAFileThatIsUtf8) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    // The lines expected after the call; on a refusal they equal the input, a leading mark
    // included.
    std::vector<std::string> read;
    // True also for plain ASCII after a mark, since dropping the mark changes the lines.
    bool converted;
  } cases[] = {
      {"no lines", {}, {}, false},
      {"ASCII", {"abc", "def"}, {"abc", "def"}, false},
      {"UTF-8", {"abc", "M\xC4\x9Bsto \xE2\x80\x93 x"}, {"abc", "M\xECsto \x96 x"}, true},
      {"UTF-8 after a mark", {kBom + "M\xC4\x9Bsto", ""}, {"M\xECsto", ""}, true},
      {"ASCII after a mark", {kBom + "abc", "d"}, {"abc", "d"}, true},
      {"a mark alone", {kBom}, {""}, true},
      {"a character windows-1250 lacks in a later line",
       {kBom + "M\xC4\x9Bsto", "\xE2\x86\x92"},
       {kBom + "M\xC4\x9Bsto", "\xE2\x86\x92"},
       false},
      {"windows-1250 after a mark", {kBom + "abc", "M\xECsto"}, {kBom + "abc", "M\xECsto"}, false},
      {"a mark not at the start", {"abc", kBom + "d"}, {"abc", kBom + "d"}, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Must run before the comparison below, as it changes c.lines itself.
    EXPECT_EQ(Utf8LinesToCp1250(c.lines), c.converted);
    EXPECT_EQ(c.lines, c.read);
  }
}

}  // namespace
