/*
 * Checks that system text is converted to windows-1250 and that error numbers give messages in the
 * language of the process locale. The conversion is tested alone with named character sets, then
 * SysErrorMessage under Czech and under C settings.
 */
#include "platform/rtl/sys_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "tests/support/ci.h"
#include "tests/support/czech_locale.h"

namespace {

// "Adresář nebo soubor neexistuje" in windows-1250.
const std::string kNoSuchFileCs = "Adres\xE1\xF8 nebo soubor neexistuje";

TEST(SystemTextToCp1250, FromTheSettingsCharacterSet) {
  struct Case {
    const char* name;
    std::string text;
    const char* codeset;
    std::string expected;
  };
  // Whatever cannot be converted becomes a question mark: one for the whole three-byte arrow, one
  // for each invalid byte. With an unknown or empty set name, ASCII passes and the byte E1 is
  // replaced.
  const std::vector<Case> cases = {
      {"UTF-8", "Adres\xC3\xA1\xC5\x99 nebo soubor neexistuje", "UTF-8", kNoSuchFileCs},
      {"ISO-8859-2", "Adres\xE1\xF8 nebo soubor neexistuje", "ISO-8859-2", kNoSuchFileCs},
      {"ASCII", "No such file or directory", "ANSI_X3.4-1968", "No such file or directory"},
      {"not in windows-1250", "a \xE2\x86\x92 b", "UTF-8", "a ? b"},
      {"invalid UTF-8", "a\xFF" "b\xC3", "UTF-8", "a?b?"},
      {"unknown set", "x\xE1y", "NO-SUCH-CHARSET", "x?y"},
      {"no set", "x\xE1y", "", "x?y"},
      {"empty", "", "UTF-8", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SystemTextToCp1250(c.text, c.codeset), c.expected);
  }
}

TEST(SysErrorMessage, CzechSettingsGiveCzechText) {
  const CzechProcessLocale czech;
  if (!czech.ok()) SKIP_UNLESS_CI("no Czech locale can be had on this machine (package locales)");
  const std::string text = SysErrorMessage(ENOENT);
  // The locale can load while its message catalogue is absent; English text then says nothing
  // about the conversion.
  if (text == "No such file or directory") {
    SKIP_UNLESS_CI("the C library's Czech messages are missing (package libc-l10n)");
  }
  EXPECT_EQ(text, kNoSuchFileCs);
}

TEST(SysErrorMessage, CSettingsGiveTheEnglishText) {
  // Nothing here sets a locale, so the process must still be in the C locale.
  EXPECT_EQ(SysErrorMessage(ENOENT), "No such file or directory");
  EXPECT_EQ(SysErrorMessage(EISDIR), "Is a directory");
}

}  // namespace
