#include "data/vysilace.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/textfile.h"
#include "tests/support/temp_dir.h"
#include "tests/support/station_files.h"

namespace {

TEST(PolozkaSeznamu, CutsColumns13To39AndFrom55) {
  const std::string line60 = "123456789012" "abcdefghijklmnopqrstuvwxyz0" "ABCDEFGHIJKLMNO" "xyzuvw";
  ASSERT_EQ(line60.size(), 60u);
  struct Case {
    std::string radek;
    std::string polozka;
  } cases[] = {
      {line60, "abcdefghijklmnopqrstuvwxyz0xyzuvw"},
      {line60.substr(0, 39), "abcdefghijklmnopqrstuvwxyz0"},
      {line60.substr(0, 54), "abcdefghijklmnopqrstuvwxyz0"},
      {line60.substr(0, 55), "abcdefghijklmnopqrstuvwxyz0x"},
      {line60.substr(0, 20), "abcdefgh"},
      {line60.substr(0, 12), ""},
      {"short", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(polozka_seznamu(c.radek), c.polozka) << c.radek;
}

class Polohy : public ::testing::Test {
 protected:
  void SetUp() override {
    SetDecimalSeparator('.');
    kal.pocatek_vychodne = {15, 40, 0.0};
    kal.pocatek_severne = {50, 5, 0.0};
    kal.krok_vychodne = 2.0;
    kal.krok_severne = 1.0;
  }
  TKalibrace kal;
  TRadky radky;
  TTabulkaBodu body;
};

TEST_F(Polohy, RoundsHalvesToEvenAndGoesNegativeOffTheEdges) {
  struct Case {
    Dms sever, vychod;
  } cases[] = {
      // 247 s east / 2 = 123.5 -> 124; 245 s / 2 = 122.5 -> 122; 10 s south / 1 = 10.
      {{"50", "04", "50.000"}, {"15", "44", "07.000"}},
      {{"50", "04", "50.000"}, {"15", "44", "05.000"}},
      // West of the west edge (-1 s / 2 = -0.5 -> 0) and north of the north edge.
      {{"50", "05", "10.000"}, {"15", "39", "59.000"}},
      {{"49", "59", "00.000"}, {"15", "52", "00.000"}},
  };
  int32_t n = 0;
  for (const auto& c : cases) {
    radky[n] = TransmitterLine(c.sever, c.vychod, "GSM" + std::to_string(n + 1));
    ++n;
  }
  vypocti_polohy(radky, n, kal, body);
  EXPECT_EQ(body[1].x, 124);
  EXPECT_EQ(body[1].y, 10);
  EXPECT_EQ(body[2].x, 122);
  EXPECT_EQ(body[3].x, 0);  // -0.5 goes to the even neighbour 0
  EXPECT_EQ(body[3].y, -10);
  EXPECT_EQ(body[4].x, 360);
  EXPECT_EQ(body[4].y, 360);
  EXPECT_EQ(body[1].typ, "GSM1");
  EXPECT_EQ(body[4].typ, "GSM4");
}

TEST_F(Polohy, StopsAtTheFirstBadLineKeepingEarlierValues) {
  body[2].x = 77;
  body[3].x = 88;
  radky[0] = TransmitterLine({"50", "04", "50.000"}, {"15", "44", "07.000"}, "GSM1");
  radky[1] = "";  // an empty line: the degrees of nothing
  radky[2] = TransmitterLine({"50", "04", "50.000"}, {"15", "44", "07.000"}, "GSM1");
  try {
    vypocti_polohy(radky, 3, kal, body);
    FAIL() << "expected a conversion error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid integer value");
  }
  EXPECT_EQ(body[1].x, 124);
  EXPECT_EQ(body[2].x, 77);
  EXPECT_EQ(body[3].x, 88);
}

TEST_F(Polohy, BadSecondsAndZeroCalibrationRaise) {
  radky[0] = TransmitterLine({"50", "04", "50;000"}, {"15", "44", "07.000"}, "GSM1");
  EXPECT_THROW(
      {
        try {
          vypocti_polohy(radky, 1, kal, body);
        } catch (const EConvertError& e) {
          EXPECT_STREQ(e.what(), "'50;000' is not a valid floating point value");
          throw;
        }
      },
      EConvertError);

  radky[0] = TransmitterLine({"50", "04", "50.000"}, {"15", "44", "07.000"}, "GSM1");
  TKalibrace nula;
  nula.pocatek_vychodne = kal.pocatek_vychodne;
  nula.pocatek_severne = kal.pocatek_severne;
  EXPECT_THROW(vypocti_polohy(radky, 1, nula, body), EZeroDivide);
}

// The whole file is read and every position converted before the caller sees anything.
TEST_F(Polohy, AFileIsReadWholeOrRefused) {
  TempDir dir;
  const std::string a = TransmitterLine({"50", "04", "50.000"}, {"15", "44", "07.000"}, "GSM1");
  const std::string spatny =
      TransmitterLine({"50", "04", "50.000"}, {"15", "44", "0x.000"}, "GSM1");
  struct Case {
    const char* co;
    std::string obsah;
    int32_t pocet;        // lines kept; -1: refused
    bool prilis_mnoho;
    std::string zprava;
  } cases[] = {
      {"empty", "", 0, false, ""},
      {"two lines, no end after the last", a + "\r\n" + a, 2, false, ""},
      {"a hundred", [&] { std::string s; for (int i = 0; i < 100; ++i) s += a + "\n"; return s; }(),
       100, false, ""},
      {"a hundred and one",
       [&] { std::string s; for (int i = 0; i < 101; ++i) s += a + "\n"; return s; }(), 100, true,
       ""},
      {"a bad line after good ones", a + "\n" + a + "\n" + spatny + "\n" + a, -1, false,
       "'0x.000' is not a valid floating point value"},
      {"a bad line past the hundredth is not read",
       [&] { std::string s; for (int i = 0; i < 100; ++i) s += a + "\n"; return s + spatny; }(),
       100, true, ""},
      {"lines ended by CR alone", a + "\r" + a + "\r", 2, false, ""},
      {"a line over the bound", a + "\r\n" + a + "\r\n" + std::string(kMaxLineLength + 1, ' '),
       -1, false,
       "Cannot read file \"" + dir.File("v.dat") + "\". Line 3 is longer than 1048576 characters"},
      {"a line over the bound past the hundredth is not read",
       [&] {
         std::string s;
         for (int i = 0; i < 100; ++i) s += a + "\n";
         return s + std::string(kMaxLineLength + 1, ' ');
       }(),
       100, true, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    const std::string cesta = dir.Write("v.dat", c.obsah);
    try {
      const TSouborVysilacu soubor = precti_soubor_vysilacu(cesta, kal);
      EXPECT_EQ(soubor.pocet, c.pocet);
      EXPECT_EQ(soubor.prilis_mnoho, c.prilis_mnoho);
      if (soubor.pocet > 0) {
        EXPECT_EQ(soubor.radky[0], a);
        EXPECT_EQ(soubor.radky[soubor.pocet - 1], a);
      }
    } catch (const Exception& e) {
      EXPECT_EQ(c.pocet, -1) << e.what();
      EXPECT_EQ(e.Message(), c.zprava);
    }
  }
}

TEST(ProfilVysilace, TheCodeAfterItsFirstThreeCharacters) {
  EXPECT_EQ(profil_vysilace("GSM7"), 7);
  EXPECT_EQ(profil_vysilace("LTE 12"), 12);
  EXPECT_THROW(profil_vysilace("GSM"), EConvertError);
  EXPECT_THROW(profil_vysilace("GSMx"), EConvertError);
}

TEST_F(Polohy, ShortLinesGiveShortTypeCodes) {
  radky[0] = TransmitterLine({"50", "04", "50.000"}, {"15", "44", "07.000"}, "GSM1").substr(0, 51);
  vypocti_polohy(radky, 1, kal, body);
  EXPECT_EQ(body[1].typ, "GS");
}

}  // namespace
