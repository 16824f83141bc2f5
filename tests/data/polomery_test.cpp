#include "data/polomery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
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

// What a failing load leaves in the window's table is checked with the window; here, the message.
TEST_F(NactiPolomery, ErrorsNameTheRadiusText) {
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
       "'' is not a valid integer value"},
      {"record cut short", JoinLines(zkraceny), "'' is not a valid integer value"},
      {"space after a number", JoinLines(mezera), "'205 ' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(nacti(c.obsah), c.zprava);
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
