/*
 * Checks how a line of a fixed-column transmitter file becomes a list entry, a type code with its
 * profile number and a pixel position, and when a whole file is refused. The fixture holds a
 * calibration in round numbers, so a position can be worked by hand: the offset in seconds from
 * the north or west edge, divided by the seconds per pixel. Lines go either straight to the line
 * conversion or through a temporary file to the file reader, which adds the limits on lines, the
 * encoding and the line number in errors. The decimal separator is state outside the fixture, so
 * it is set before anything is converted.
 */
#include "data/vysilace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/textfile.h"
#include "tests/support/ci.h"
#include "tests/support/czech_locale.h"
#include "tests/support/saved_environment.h"
#include "tests/support/separator_guard.h"
#include "tests/support/temp_dir.h"
#include "tests/support/station_files.h"

namespace {

// The 60 characters are 12 skipped, 27 kept, 15 skipped and 6 kept, so the entry is the two kept
// runs joined with nothing between. The cuts fall at the borders: 54 characters end just before
// the second run, 55 add its first letter, and 12 or fewer leave nothing, without an error.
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
  // Two seconds a column and one second a row, counted from 15 degrees 40 minutes east and 50
  // degrees 5 minutes north. The unequal steps make a mix-up of the axes show in the results.
  void SetUp() override {
    SetDecimalSeparator('.');
    kal.pocatek_vychodne = {15, 40, 0.0};
    kal.pocatek_severne = {50, 5, 0.0};
    kal.krok_vychodne = 2.0;
    kal.krok_severne = 1.0;
  }
  // Transmitters 1..n of the lines, placed at the calibration.
  std::vector<TVysilac> umisti(int32_t n, const TKalibrace& k) const {
    // Reads radky from index 0, so the test must fill the first n lines beforehand, and n may not
    // exceed the four the array holds. An exception from any line leaves the call with no partial
    // result.
    std::vector<TVysilac> v;
    for (int32_t i = 0; i < n; ++i) v.push_back(vysilac_z_radku(radky[i], k));
    return v;
  }
  TKalibrace kal;
  std::array<std::string, 4> radky;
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
    // The number in the type code follows the index, so a type or profile taken from another line
    // would be noticed.
    radky[n] = TransmitterLine(c.sever, c.vychod, "GSM" + std::to_string(n + 1));
    ++n;
  }
  const std::vector<TVysilac> v = umisti(n, kal);
  EXPECT_EQ(v[0].poloha.x, 124);
  EXPECT_EQ(v[0].poloha.y, 10);
  // This half tells the rounding rule apart: 122.5 would give 123 if halves went up, while 123.5
  // gives 124 either way.
  EXPECT_EQ(v[1].poloha.x, 122);
  EXPECT_EQ(v[2].poloha.x, 0);  // -0.5 goes to the even neighbour 0
  EXPECT_EQ(v[2].poloha.y, -10);
  // 15°52' is 720 s east of the edge, 720 / 2 = 360; 49°59' is 360 s south of it, 360 / 1 = 360.
  EXPECT_EQ(v[3].poloha.x, 360);
  EXPECT_EQ(v[3].poloha.y, 360);
  EXPECT_EQ(v[0].typ, "GSM1");
  EXPECT_EQ(v[3].typ, "GSM4");
  EXPECT_EQ(v[3].profil, 4);
  EXPECT_EQ(v[3].radek, radky[3]);

  // Placed again at another calibration: the same lines, each position anew.
  TKalibrace dvakrat = kal;
  // Only the east step doubles, so x becomes 720 / 4 = 180 and y must stay at 360.
  dvakrat.krok_vychodne = 4.0;
  const std::vector<TVysilac> w = umisti_vysilace(v, dvakrat);
  EXPECT_EQ(w[3].poloha.x, 180);
  EXPECT_EQ(w[3].poloha.y, 360);
  EXPECT_EQ(w[3].radek, v[3].radek);
}

TEST_F(Polohy, ABadLineRaisesAndABadTypeCodeWaitsForTheCircles) {
  // An empty line: the degrees of nothing.
  try {
    vysilac_z_radku("", kal);
    FAIL() << "expected a conversion error";
  } catch (const EConvertError& e) {
    EXPECT_STREQ(e.what(), "'' is not a valid integer value");
  }
  // A type code whose profile is no number places the transmitter and keeps the error.
  const TVysilac v =
      vysilac_z_radku(TransmitterLine({"50", "04", "50.000"}, {"15", "44", "07.000"}, "GSMx"), kal);
  EXPECT_EQ(v.poloha.x, 124);
  // Must stop the test when no error was kept, since rethrowing a null exception pointer is
  // undefined.
  ASSERT_TRUE(v.chyba_profilu);
  EXPECT_THROW(std::rethrow_exception(v.chyba_profilu), EConvertError);
}

TEST_F(Polohy, BadSecondsAndZeroCalibrationRaise) {
  radky[0] = TransmitterLine({"50", "04", "50;000"}, {"15", "44", "07.000"}, "GSM1");
  EXPECT_THROW(
      {
        try {
          umisti(1, kal);
        } catch (const EConvertError& e) {
          EXPECT_STREQ(e.what(), "'50;000' is not a valid floating point value");
          // The inner handler checks the text and passes the exception on; without the rethrow
          // EXPECT_THROW would see nothing. EXPECT_THROW in turn catches the case where nothing is
          // raised at all, which the handler alone would miss.
          throw;
        }
      },
      EConvertError);

  // The line is made good again, so that the calibration is the only cause left for an error.
  radky[0] = TransmitterLine({"50", "04", "50.000"}, {"15", "44", "07.000"}, "GSM1");
  // Only the corners are copied; the steps keep their default values, and placing a line with them
  // has to raise EZeroDivide.
  TKalibrace nula;
  nula.pocatek_vychodne = kal.pocatek_vychodne;
  nula.pocatek_severne = kal.pocatek_severne;
  EXPECT_THROW(umisti(1, nula), EZeroDivide);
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
    // The whole message expected on refusal. A failed conversion is followed by a new line with
    // the file name and the line's number counted from 1. The literals are split after \xE1
    // because the d and e that follow are hex digits and would be taken into the escape.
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
       "'0x.000' is not a valid floating point value\nv.dat, \xF8\xE1" "dek 3"},
      {"a bad line before a line over the bound",
       a + "\n" + spatny + "\n" + std::string(kMaxLineLength + 1, ' '), -1, false,
       "'0x.000' is not a valid floating point value\nv.dat, \xF8\xE1" "dek 2"},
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
    // Each case overwrites the same name, which the expected messages contain.
    const std::string cesta = dir.Write("v.dat", c.obsah);
    try {
      const TSouborVysilacu soubor = precti_soubor_vysilacu(cesta, kal);
      // A case marked -1 that reads without an exception fails here, as no size equals -1.
      EXPECT_EQ(static_cast<int32_t>(soubor.vysilace.size()), c.pocet);
      EXPECT_EQ(soubor.prilis_mnoho, c.prilis_mnoho);
      // front() and back() are undefined on an empty vector. Where there are lines, comparing with
      // the bare text also shows that no CR or LF stays in radek.
      if (!soubor.vysilace.empty()) {
        EXPECT_EQ(soubor.vysilace.front().radek, a);
        EXPECT_EQ(soubor.vysilace.back().radek, a);
      }
    } catch (const Exception& e) {
      EXPECT_EQ(c.pocet, -1) << e.what();
      EXPECT_EQ(e.Message(), c.zprava);
    }
  }
}

// A file saved in UTF-8 reads as its windows-1250 twin, converted before the columns are cut;
// any other file reads byte for byte as windows-1250.
TEST_F(Polohy, AFileInUtf8IsReadAsWindows1250) {
  TempDir dir;
  const std::string bom = "\xEF\xBB\xBF";
  // Czech letters before the coordinates and in the name the list shows.
  const std::vector<std::string> cesky = {
      TransmitterLine({"50", "04", "50.000"}, {"15", "44", "07.000"}, "GSM1",
                      "Zelen\xE9 P\xF8" "edm\xECst\xED", {"Vys\xEDla\xE8 1", ""}),
      TransmitterLine({"50", "03", "10.000"}, {"15", "45", "00.000"}, "LTE2",
                      "Polabiny \x96 sever")};
  // Blanks for the degree signs: plain ASCII.
  std::vector<std::string> ascii = {
      TransmitterLine({"50", "04", "50.000"}, {"15", "44", "07.000"}, "GSM1", "Dukla")};
  // One blank replaces one byte, so the columns stay where they were.
  std::replace(ascii[0].begin(), ascii[0].end(), '\xB0', ' ');
  // An arrow (U+2192) is no character of windows-1250.
  std::vector<std::string> sipka = ascii;
  // The additions stand at the end, clear of the columns that are converted. The second character,
  // U+010D, does exist in windows-1250, yet its two bytes must stay too: one character that cannot
  // be converted leaves the whole text as it was.
  sipka[0] += " \xE2\x86\x92 \xC4\x8D";
  struct Case {
    const char* co;
    std::string obsah;
    std::vector<std::string> radky;  // empty: refused with `zprava`
    std::string zprava;
  } cases[] = {
      {"windows-1250", JoinLines(cesky), cesky, ""},
      {"UTF-8", Cp1250ToUtf8(JoinLines(cesky)), cesky, ""},
      {"UTF-8 with a byte order mark", bom + Cp1250ToUtf8(JoinLines(cesky, "\n")), cesky, ""},
      {"ASCII with a byte order mark", bom + JoinLines(ascii), ascii, ""},
      {"UTF-8 with a character windows-1250 lacks", JoinLines(sipka), sipka, ""},
      {"the same after a byte order mark: the mark stays and moves the columns",
       bom + JoinLines(sipka), {},
       "'  ' is not a valid integer value\nv.dat, \xF8\xE1" "dek 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    const std::string cesta = dir.Write("v.dat", c.obsah);
    try {
      const TSouborVysilacu soubor = precti_soubor_vysilacu(cesta, kal);
      // Stops before the loop could index past the end. It also fails a case that should be
      // refused but is read, since its expected list is empty.
      ASSERT_EQ(soubor.vysilace.size(), c.radky.size());
      for (size_t k = 0; k < c.radky.size(); ++k) {
        EXPECT_EQ(soubor.vysilace[k].radek, c.radky[k]);
      }
    } catch (const Exception& e) {
      EXPECT_TRUE(c.radky.empty()) << e.what();
      EXPECT_EQ(e.Message(), c.zprava);
    }
  }
}

// The seconds are read with a full stop or a comma under any settings: files written on any
// machine place their transmitters alike.
TEST_F(Polohy, SecondsWithAFullStopOrACommaUnderAnySettings) {
  TempDir dir;
  SavedEnvironment env({"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"});
  SeparatorGuard guard(DecimalSeparator());
  const CzechLocale czech;
  if (!czech.ok()) SKIP_UNLESS_CI("no Czech locale can be had on this machine (package locales)");
  // Has to precede the reading of the locale below, because the C library looks in LOCPATH when it
  // loads one.
  if (!czech.locpath().empty()) env.Set("LOCPATH", czech.locpath().c_str());
  const std::string tecka =
      TransmitterLine({"50", "04", "50.500"}, {"15", "44", "07.000"}, "GSM1") + "\r\n" +
      TransmitterLine({"50", "03", "10.250"}, {"15", "45", "00.750"}, "LTE2");
  std::string carka = tecka;
  std::replace(carka.begin(), carka.end(), '.', ',');
  // Without a changed separator the second text would only repeat the first.
  ASSERT_NE(carka, tecka);
  for (const auto& [nastaveni, oddelovac] :
       {std::pair<std::string, char>{"C", '.'}, {CzechLocale::kName, ','}}) {
    // LC_ALL takes precedence over LC_NUMERIC and LANG, so setting it alone decides the locale.
    env.Set("LC_ALL", nastaveni.c_str());
    ReadDecimalSeparatorFromLocale();
    // Proves that the setting took effect; otherwise both rounds could run under the same
    // separator and still pass.
    ASSERT_EQ(DecimalSeparator(), oddelovac) << nastaveni;
    // The cast gives both pointers one type, which the braced list needs: tecka is const and carka
    // is not.
    for (const std::string* obsah : {&tecka, static_cast<const std::string*>(&carka)}) {
      SCOPED_TRACE(nastaveni + ", " + obsah->substr(18, 6));
      const TSouborVysilacu soubor = precti_soubor_vysilacu(dir.Write("v.dat", *obsah), kal);
      ASSERT_EQ(soubor.vysilace.size(), 2u);
      const std::vector<TVysilac>& body = soubor.vysilace;
      // 9.5 s and 109.75 s south of the north edge at 1 s a row; 247 s and 300.75 s east of the
      // west edge at 2 s a column.
      EXPECT_EQ(body[0].poloha.y, 10);
      EXPECT_EQ(body[0].poloha.x, 124);
      EXPECT_EQ(body[1].poloha.y, 110);
      EXPECT_EQ(body[1].poloha.x, 150);
    }
  }
}

TEST(ProfilVysilace, TheCodeAfterItsFirstThreeCharacters) {
  EXPECT_EQ(profil_vysilace("GSM7"), 7);
  // The rest after three characters is " 12", so a leading blank is accepted in the number.
  EXPECT_EQ(profil_vysilace("LTE 12"), 12);
  // Nothing is left after the third character, and an empty text is no number.
  EXPECT_THROW(profil_vysilace("GSM"), EConvertError);
  EXPECT_THROW(profil_vysilace("GSMx"), EConvertError);
}

// Cut to 51 characters, the line ends after the second letter of its type code. It must still be
// placed without raising, although "GS" has no profile number.
TEST_F(Polohy, ShortLinesGiveShortTypeCodes) {
  radky[0] = TransmitterLine({"50", "04", "50.000"}, {"15", "44", "07.000"}, "GSM1").substr(0, 51);
  EXPECT_EQ(umisti(1, kal)[0].typ, "GS");
}

}  // namespace
