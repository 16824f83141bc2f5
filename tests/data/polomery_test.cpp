#include "data/polomery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textfile.h"
#include "tests/support/station_files.h"
#include "tests/support/temp_dir.h"

namespace {

// One record whose radius k is zaklad + k.
std::vector<std::string> zaznam(const std::string& nazev, int zaklad) {
  return RadiusRecordLines(nazev, Radii([zaklad](int k) { return zaklad + k; }));
}

std::vector<std::string> zaznamy(int pocet) {
  std::vector<std::string> all;
  for (int j = 1; j <= pocet; ++j) {
    auto r = zaznam("Profil " + std::to_string(j), 100 * j);
    all.insert(all.end(), r.begin(), r.end());
  }
  return all;
}

class NactiPolomery : public ::testing::Test {
 protected:
  // The error message of a load, or "" when it succeeded; `soubor` then holds what it read.
  std::string nacti(const std::string& obsah, bool* vice = nullptr) {
    const std::string path = dir.Write("polomery.dat", obsah);
    try {
      soubor = precti_soubor_polomeru(path);
      if (vice) *vice = soubor.prilis_mnoho;
      return "";
    } catch (const Exception& e) {
      return e.what();
    }
  }
  TempDir dir;
  TSouborPolomeru soubor;
  TTabulkaPolomeru& tab = soubor.profily;
};

TEST_F(NactiPolomery, ReadsRecordsWhateverTheLineEnds) {
  // Label lines are checked to be exactly the widths the format gives.
  ASSERT_EQ(zaznam("x", 0)[0].size(), 21u);
  ASSERT_EQ(zaznam("x", 0)[1].size(), 13u + 1u);
  ASSERT_EQ(zaznam("x", 0)[10].size(), 14u + 2u);
  const std::string variants[] = {JoinLines(zaznamy(2)), JoinLines(zaznamy(2), "\n"),
                                  JoinLines(zaznamy(2), "\r\n", false),
                                  JoinLines(zaznamy(2)) + "\x1A", JoinLines(zaznamy(2), "\r"),
                                  JoinLines(zaznamy(2), "\r") + "\x1A" + JoinLines(zaznamy(1))};
  for (const auto& obsah : variants) {
    SetUp();
    bool vice = true;
    EXPECT_EQ(nacti(obsah, &vice), "");
    EXPECT_FALSE(vice);
    EXPECT_EQ(tab[1].nazev, "Profil 1");
    EXPECT_EQ(tab[2].polomer[1], 201);
    EXPECT_EQ(tab[2].polomer[10], 210);
    EXPECT_EQ(soubor.pocet, 2);
  }
}

TEST_F(NactiPolomery, NamesKeepBlanksAndCzechLetters) {
  auto r = zaznam("  LTE 800 \x9A\xEC\xE8  ", 0);
  r[3] = "Polom\xECr 3:        42";  // spaces between label and number are accepted
  r[4] = "Polom\xECr 4:   -7";      // a negative radius is stored as it is
  EXPECT_EQ(nacti(JoinLines(r)), "");
  EXPECT_EQ(tab[1].nazev, "  LTE 800 \x9A\xEC\xE8  ");
  EXPECT_EQ(tab[1].polomer[3], 42);
  EXPECT_EQ(tab[1].polomer[4], -7);
}

// Under the message: the file without its folder and the line (windows-1250).
std::string misto(int radek) {
  return "\npolomery.dat, \xF8\xE1" "dek " + std::to_string(radek);
}

// What a failing load leaves in the window's table is checked with the window; here, the message.
TEST_F(NactiPolomery, ErrorsNameTheRadiusTextTheFileAndTheLine) {
  struct Case {
    const char* what;
    std::string obsah;
    std::string zprava;
  };
  auto mezera = zaznamy(2);
  mezera[11 + 5] += " ";  // radius 5 of record 2 has a blank after the number
  auto zkraceny = zaznamy(2);
  zkraceny.resize(11 + 4);  // record 2 ends after its radius 3
  const Case cases[] = {
      {"empty line after the last record", JoinLines(zaznamy(2)) + "\r\n",
       "'' is not a valid integer value" + misto(24)},
      // The missing lines count too.
      {"record cut short", JoinLines(zkraceny), "'' is not a valid integer value" + misto(16)},
      {"space after a number", JoinLines(mezera),
       "'205 ' is not a valid integer value" + misto(17)},
      {"a bad radius before a line over the bound",
       JoinLines(mezera) + std::string(kMaxLineLength + 1, 'x'),
       "'205 ' is not a valid integer value" + misto(17)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(nacti(c.obsah), c.zprava);
  }
}

// A file saved in UTF-8 gives the names of its windows-1250 twin; any other file is read byte
// for byte as windows-1250.
TEST_F(NactiPolomery, NamesFromAFileInUtf8) {
  const std::string bom = "\xEF\xBB\xBF";
  const std::string mesto = "M\xECsto \x96 \x9E" "elezni\xE8ka";
  const std::string cesky = JoinLines(zaznam(mesto, 0)) + JoinLines(zaznam("Dukla", 100));
  // An arrow (U+2192), in place of the @, is no character of windows-1250.
  std::string sipka =
      Cp1250ToUtf8(JoinLines(zaznam("Dukla", 0)) + JoinLines(zaznam("\xE8 @", 100)));
  sipka.replace(sipka.find('@'), 1, "\xE2\x86\x92");
  struct Case {
    const char* co;
    std::string obsah;
    std::string prvni, druhy;  // the names
  } cases[] = {
      {"windows-1250", cesky, mesto, "Dukla"},
      {"UTF-8", Cp1250ToUtf8(cesky), mesto, "Dukla"},
      {"UTF-8 with a byte order mark", bom + Cp1250ToUtf8(cesky), mesto, "Dukla"},
      // The mark stays and takes the place of three characters of the label.
      {"a byte order mark before windows-1250", bom + cesky, "   " + mesto, "Dukla"},
      // The label "Název profilu:" is one byte longer in UTF-8, so its last blank joins the name.
      {"UTF-8 with a character windows-1250 lacks", sipka, " Dukla", " \xC4\x8D \xE2\x86\x92"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    ASSERT_EQ(nacti(c.obsah), "");
    EXPECT_EQ(tab[1].nazev, c.prvni);
    EXPECT_EQ(tab[1].polomer[10], 10);
    EXPECT_EQ(tab[2].nazev, c.druhy);
  }
}

TEST_F(NactiPolomery, EmptyFileHasNoProfile) {
  EXPECT_EQ(nacti(""), "");
  EXPECT_EQ(soubor.pocet, 0);
}

TEST_F(NactiPolomery, MissingFile) {
  try {
    precti_soubor_polomeru(dir.File("neni.dat"));
    FAIL();
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, 2);
    EXPECT_STREQ(e.what(), "File not found");
  }
}

TEST_F(NactiPolomery, MoreThanTenRecordsStoresTheFirstTen) {
  bool vice = false;
  EXPECT_EQ(nacti(JoinLines(zaznamy(12)), &vice), "");
  EXPECT_TRUE(vice);
  EXPECT_EQ(tab[10].nazev, "Profil 10");
  EXPECT_EQ(tab[10].polomer[10], 1010);
  EXPECT_EQ(zprava_prilis_mnoho_profilu(),
            "Soubor obsahuje v\xED" "ce ne\x9E 10 profil\xF9; na\xE8teno prvn\xED" "ch 10");
}

TEST_F(NactiPolomery, ExactlyTenRecordsIsNotTooMany) {
  bool vice = true;
  EXPECT_EQ(nacti(JoinLines(zaznamy(10)), &vice), "");
  EXPECT_FALSE(vice);
}

}  // namespace
