#include "geo/souradnice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"
#include "tests/support/separator_guard.h"

namespace {


std::string IntegerError(const std::string& piece) {
  return "'" + piece + "' is not a valid integer value";
}
std::string FloatError(const std::string& piece) {
  return "'" + piece + "' is not a valid floating point value";
}

struct ReadCase {
  char separator;
  std::string text;  // windows-1250 bytes: \xB0 is the degree sign
  int32_t stupne, minuty;
  double vteriny;
  std::string error;  // empty when the text reads
};

TEST(PredelejNaSouradnice, Reading) {
  const std::vector<ReadCase> cases = {
      {'.', "50\xB0" "05'01.005", 50, 5, 1.005, ""},
      {'.', "15 52 35.753", 15, 52, 35.753, ""},
      {'.', " 9:07: 1.500", 9, 7, 1.5, ""},
      {'.', "9 :07:01.500", 0, 0, 0, IntegerError("9 ")},
      {'.', "-5\xB0" "05'01.005", -5, 5, 1.005, ""},
      {'.', "50\xB0" "05'01", 50, 5, 1, ""},
      {'.', "50\xB0" "05", 0, 0, 0, FloatError("")},
      {'.', "", 0, 0, 0, IntegerError("")},
      {'.', "5", 0, 0, 0, IntegerError("")},  // the minutes piece is empty
      // Either separator before the decimals, whatever the settings; one of them at most.
      {'.', "50\xB0" "05'01,005", 50, 5, 1.005, ""},
      {'.', "50\xB0" "05'1,0.05", 0, 0, 0, FloatError("1,0.05")},
      {'.', "50\xB0" "05'01;005", 0, 0, 0, FloatError("01;005")},
      {'.', "50\xB0" "05'01.005xyz", 50, 5, 1.005, ""},
      {'.', "xx\xB0yy'01.005", 0, 0, 0, IntegerError("xx")},
      {'.', "50\xB0yy'zz", 0, 0, 0, IntegerError("yy")},
      {',', "50\xB0" "05'01,005", 50, 5, 1.005, ""},
      {',', "50\xB0" "05'01.005", 50, 5, 1.005, ""},
      {',', "50\xB0" "05'1.0,05", 0, 0, 0, FloatError("1.0,05")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.separator) + " '" + c.text + "'");
    SeparatorGuard guard(c.separator);
    if (c.error.empty()) {
      const TSouradnice s = predelej_na_souradnice(c.text);
      EXPECT_EQ(s.stupne, c.stupne);
      EXPECT_EQ(s.minuty, c.minuty);
      EXPECT_EQ(s.vteriny, c.vteriny);
    } else {
      try {
        predelej_na_souradnice(c.text);
        ADD_FAILURE() << "read";
      } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), c.error);
      }
    }
  }
}

struct DifferenceCase {
  TSouradnice a, b;
  int32_t stupne, minuty;
  std::string vteriny;  // as the readout writes it
  std::string total;
};

TEST(VratRozdil, BorrowsAndTotals) {
  SeparatorGuard guard('.');
  const std::vector<DifferenceCase> cases = {
      {{15, 40, 53.276}, {15, 52, 35.753}, 0, 11, "42.477", "702.477"},
      {{49, 59, 0.067}, {50, 5, 1.005}, 0, 6, "0.938", "360.938"},
      {{49, 59, 30.0}, {50, 5, 1.005}, 0, 5, "31.005", "331.005"},
      {{15, 40, 53.276}, {15, 45, 53.276}, 0, 5, "0", "300"},
      {{50, 2, 10.5}, {50, 2, 5.0}, 0, -1, "54.5", "-5.5"},
      {{15, 52, 35.753}, {15, 40, 53.276}, -1, 48, "17.523", "-702.477"},
      // The spans of levels 2 and 3.
      {{15, 41, 18.661}, {15, 54, 9.337}, 0, 12, "50.676", "770.676"},
      {{50, 0, 0.002}, {50, 4, 29.797}, 0, 4, "29.795", "269.795"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    const TSouradnice d = vrat_rozdil(c.a, c.b);
    EXPECT_EQ(d.stupne, c.stupne);
    EXPECT_EQ(d.minuty, c.minuty);
    EXPECT_EQ(FloatToStr(d.vteriny), c.vteriny);
    const long double total = celkove_vteriny(d);
    EXPECT_EQ(FloatToStr(static_cast<double>(total)), c.total);
    // The span is b less a, each in seconds counted here.
    const auto vteriny = [](const TSouradnice& s) {
      return s.stupne * 3600.0 + s.minuty * 60.0 + s.vteriny;
    };
    EXPECT_NEAR(static_cast<double>(total), vteriny(c.b) - vteriny(c.a), 1e-9);
  }
}

TEST(CelkoveVteriny, WholePartIn32BitArithmetic) {
  EXPECT_EQ(celkove_vteriny({0, 11, 42.5}), 702.5L);
  EXPECT_EQ(celkove_vteriny({-1, 48, 17.5}), -702.5L);
  // 3600 * 1000000 does not fit 32 bits and wraps as the old arithmetic did.
  EXPECT_EQ(celkove_vteriny({1000000, 0, 0.0}), -694967296.0L);
  // The seconds join in extended precision: the sum keeps bits a double would lose.
  const TSouradnice t{15, 40, 53.276};
  EXPECT_EQ(celkove_vteriny(t), 56400.0L + static_cast<long double>(53.276));
}

struct WriteCase {
  TSouradnice s;
  char desetinny;
  std::string text;  // empty: refused
};

// Written with the separators given, read back by the reader as the same coordinate; anything
// that would not fit the columns is refused.
TEST(TextSouradnice, WritesWhatTheReaderReadsBack) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<WriteCase> cases = {
      {{50, 5, 1.005}, '.', "50\xB0" "05'01.005"},
      {{15, 52, 35.753}, ',', "15\xB0" "52'35,753"},
      {{0, 0, 0.0}, '.', "00\xB0" "00'00.000"},
      {{99, 59, 59.999}, '.', "99\xB0" "59'59.999"},
      {{7, 3, 5.5}, '.', "07\xB0" "03'05.500"},
      // Rounded to thousandths, the last one down to stay below a minute.
      {{50, 5, 1.0004}, '.', "50\xB0" "05'01.000"},
      {{50, 5, 59.9994}, '.', "50\xB0" "05'59.999"},
      // A separator the reader does not take becomes the full stop.
      {{50, 5, 1.005}, ';', "50\xB0" "05'01.005"},
      {{-1, 5, 1.0}, '.', ""},
      {{100, 5, 1.0}, '.', ""},
      {{50, 60, 1.0}, '.', ""},
      {{50, -1, 1.0}, '.', ""},
      {{50, 5, 60.0}, '.', ""},
      {{50, 5, 59.9996}, '.', ""},
      {{50, 5, -0.001}, '.', ""},
      {{50, 5, nan}, '.', ""},
      {{50, 5, std::numeric_limits<double>::infinity()}, '.', ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.s.stupne) + " " + std::to_string(c.s.minuty) + " " +
                 std::to_string(c.s.vteriny));
    if (c.text.empty()) {
      EXPECT_THROW(text_souradnice(c.s, '\xB0', '\'', c.desetinny), Exception);
      continue;
    }
    const std::string text = text_souradnice(c.s, '\xB0', '\'', c.desetinny);
    EXPECT_EQ(text, c.text);
    const TSouradnice zpet = predelej_na_souradnice(text);
    EXPECT_EQ(zpet.stupne, c.s.stupne);
    EXPECT_EQ(zpet.minuty, c.s.minuty);
    EXPECT_NEAR(zpet.vteriny, c.s.vteriny, 0.0005);
  }
  // Seconds of three decimals come back exactly.
  for (int32_t tisiciny = 0; tisiciny < 60000; tisiciny += 7) {
    const TSouradnice s{49, 59, predelej_na_souradnice("00 00 " + std::to_string(tisiciny / 1000) +
                                                       "." + std::to_string(1000 + tisiciny % 1000)
                                                                 .substr(1))
                                    .vteriny};
    ASSERT_EQ(predelej_na_souradnice(text_souradnice(s, ' ', ' ', '.')), s) << tisiciny;
  }
}

}  // namespace
