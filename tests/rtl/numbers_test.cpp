/*
 * Checks the conversions between text and numbers, the rounding functions, checked division and
 * storing, and the choice of the decimal separator. Most tests walk a table and open a
 * SCOPED_TRACE for each row, so that a failure names its case. The separator is shared state that
 * StrToFloat and FloatToStr depend on, so their tests set it through a SeparatorGuard before
 * converting. The locale tests set environment variables first, then call
 * ReadDecimalSeparatorFromLocale, and only then look at DecimalSeparator. Bad input is expected to
 * raise a particular exception type, in many cases with an exact message.
 */
#include "platform/rtl/numbers.h"
#include "tests/support/separator_guard.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "tests/support/ci.h"
#include "tests/support/czech_locale.h"
#include "tests/support/saved_environment.h"

namespace {

// Restores the separator a test changed.

struct IntCase {
  std::string text;
  std::optional<int32_t> value;  // nullopt: the text is refused
};

TEST(StrToInt, Grammar) {
  // Leading spaces are skipped, but trailing spaces and tabs are refused. Hexadecimal digits fill
  // the 32 bits as they stand, so $FFFFFFFF is -1, while decimal text must fit the signed range:
  // 2147483648 is refused. Length alone is no reason to refuse, as the zero-padded maximum shows.
  const std::vector<IntCase> cases = {
      {"0", 0},
      {"123", 123},
      {"007", 7},
      {"  42", 42},
      {"+7", 7},
      {"-7", -7},
      {" -7", -7},
      {"$1F", 31},
      {"$1f", 31},
      {"x1f", 31},
      {"X10", 16},
      {"0x10", 16},
      {"0X10", 16},
      {"-$10", -16},
      {"$7FFFFFFF", 2147483647},
      {"$FFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
      {"00000000002147483647", 2147483647},
      {"2147483648", std::nullopt},
      {"-2147483649", std::nullopt},
      {"99999999999999999999", std::nullopt},
      {"$100000000", std::nullopt},
      {"12 ", std::nullopt},
      {"9 ", std::nullopt},
      {"", std::nullopt},
      {" ", std::nullopt},
      {"-", std::nullopt},
      {"+", std::nullopt},
      {"$", std::nullopt},
      {"0x", std::nullopt},
      {"- 5", std::nullopt},
      {"+-5", std::nullopt},
      {"1a", std::nullopt},
      {"$G", std::nullopt},
      {"\t5", std::nullopt},
      {"1.0", std::nullopt},
      {std::string("1\0", 2), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text '" + c.text + "'");
    // This asks whether a value is present, not whether it is nonzero, so the row "0" still takes
    // the accepting branch.
    if (c.value) {
      EXPECT_EQ(StrToInt(c.text), *c.value);
    } else {
      try {
        StrToInt(c.text);
        ADD_FAILURE() << "accepted";
      } catch (const EConvertError& e) {
        // The message quotes the text unchanged, with its spaces and even the embedded NUL of the
        // last row, which std::string concatenation and comparison keep.
        EXPECT_EQ(e.Message(), "'" + c.text + "' is not a valid integer value");
      }
    }
  }
}

struct FloatCase {
  char separator;
  std::string text;
  // With nullopt the text must raise EConvertError. That includes 1e5000, which is too large even
  // for the extended range.
  std::optional<double> value;
};

TEST(StrToFloat, Grammar) {
  // Unlike StrToInt, trailing spaces are accepted. Digits may be missing on either side of the
  // separator or on both, so "." and ".e5" are zero, but "e5" has neither digit nor separator and
  // is refused. An exponent mark needs at least one digit after it. A value too small for a
  // double, such as 1e-400, becomes zero without an error.
  const std::vector<FloatCase> cases = {
      {'.', "1.005", 1.005},
      {'.', "01.005", 1.005},
      {'.', "53.276", 53.276},
      {'.', " 1.5 ", 1.5},
      {'.', "  -2", -2.0},
      {'.', "+2.25", 2.25},
      {'.', "5.", 5.0},
      {'.', ".5", 0.5},
      {'.', ".", 0.0},
      {'.', "1e3", 1000.0},
      {'.', "1E3", 1000.0},
      {'.', "1.5E-5", 1.5e-5},
      {'.', "+2e+2", 200.0},
      {'.', ".e5", 0.0},
      {'.', "0e99999", 0.0},
      {'.', "0.1", 0.1},
      {'.', "1e-400", 0.0},
      {'.', "1e", std::nullopt},
      {'.', "1e+", std::nullopt},
      {'.', "e5", std::nullopt},
      {'.', "", std::nullopt},
      {'.', " ", std::nullopt},
      {'.', "-", std::nullopt},
      {'.', "01,005", std::nullopt},
      {'.', "1.2.3", std::nullopt},
      {'.', "1 2", std::nullopt},
      {'.', "0x10", std::nullopt},
      {'.', "1e5000", std::nullopt},
      {'.', "\t1", std::nullopt},
      {',', "01,005", 1.005},
      {',', ",5", 0.5},
      {',', "1,5E-5", 1.5e-5},
      {',', "01.005", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("separator ") + c.separator + " text '" + c.text + "'");
    // The guard lives for one pass of the loop, so a comma row cannot affect the rows after it.
    SeparatorGuard guard(c.separator);
    if (c.value) {
      // The comparison is exact: the text must give the very double the compiler makes of the
      // literal, with no tolerance.
      EXPECT_EQ(StrToFloat(c.text), *c.value);
    } else {
      try {
        StrToFloat(c.text);
        ADD_FAILURE() << "accepted";
      } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), "'" + c.text + "' is not a valid floating point value");
      }
    }
  }
}

// The same grammar, with either separator whatever the settings, and one separator at most.
TEST(StrToFloatPointOrComma, EitherSeparatorUnderEitherSettings) {
  // Two separators are refused even when they differ, so a comma in "1,2.3" is not taken as a
  // thousands mark.
  const std::vector<std::pair<std::string, std::optional<double>>> cases = {
      {"01.005", 1.005},     {"01,005", 1.005},     {" ,5 ", 0.5},
      {"-1,5E-5", -1.5e-5},  {"7", 7.0},            {",", 0.0},
      {"1,2.3", std::nullopt}, {"1.2,3", std::nullopt}, {"1,,2", std::nullopt},
      {"1;5", std::nullopt},   {"", std::nullopt},
  };
  for (char separator : {'.', ','}) {
    SeparatorGuard guard(separator);
    for (const auto& [text, value] : cases) {
      SCOPED_TRACE(std::string("separator ") + separator + " text '" + text + "'");
      if (value) {
        EXPECT_EQ(StrToFloatPointOrComma(text), *value);
      } else {
        try {
          StrToFloatPointOrComma(text);
          ADD_FAILURE() << "accepted";
        } catch (const EConvertError& e) {
          EXPECT_EQ(e.Message(), "'" + text + "' is not a valid floating point value");
        }
      }
    }
  }
}

TEST(StrToFloat, SignOfZeroAndStoreOverflow) {
  SeparatorGuard guard('.');
  // Negative zero compares equal to zero, so the tables above cannot see a lost sign; signbit can.
  EXPECT_TRUE(std::signbit(StrToFloat("-.")));
  EXPECT_TRUE(std::signbit(StrToFloat("-0")));
  // Within the extended range but not the double range: the store overflows.
  EXPECT_THROW(StrToFloat("1e400"), EOverflow);
  // This text is well formed and fails only on its size, hence EOverflow; 1e5000 in the table
  // above raises EConvertError instead.
  EXPECT_THROW(StrToFloat("-1e400"), EOverflow);
}

TEST(StrToFloat, TheCornerSecondsAreTheNearestDoubles) {
  SeparatorGuard guard('.');
  // Reading into a wider type and then storing as double rounds twice, which can land one step
  // away from the nearest double. These values must come out equal to the compiler's own literals.
  const std::vector<std::pair<std::string, double>> corners = {
      {"53.276", 53.276}, {"35.753", 35.753}, {"01.005", 1.005}, {"00.067", 0.067},
      {"18.661", 18.661}, {"09.337", 9.337},  {"29.797", 29.797}, {"00.002", 0.002},
  };
  for (const auto& [text, value] : corners) EXPECT_EQ(StrToFloat(text), value) << text;
}

TEST(IntToStr, Forms) {
  EXPECT_EQ(IntToStr(0), "0");
  EXPECT_EQ(IntToStr(59), "59");
  EXPECT_EQ(IntToStr(-1), "-1");
  EXPECT_EQ(IntToStr(1234567), "1234567");
  // The minimum has no positive counterpart in int32_t, so code that negates first and then writes
  // the digits would overflow here.
  EXPECT_EQ(IntToStr(std::numeric_limits<int32_t>::min()), "-2147483648");
}

struct ShowCase {
  char separator;
  double value;
  std::string text;
};

TEST(FloatToStr, Forms) {
  const double inf = std::numeric_limits<double>::infinity();
  // At most 15 significant digits are written, without trailing zeros, so 0.1 + 0.2 gives "0.3".
  // The exponent form starts at 1E15 and below 0.0001: 0.00011 stays plain, 0.00009999 becomes
  // 9.999E-5. The form is chosen after rounding. Negative zero loses its sign.
  const std::vector<ShowCase> cases = {
      {'.', 0.0, "0"},
      {'.', -0.0, "0"},
      {'.', 1.0, "1"},
      {'.', 100.0, "100"},
      {'.', -1.5, "-1.5"},
      {'.', 44.514, "44.514"},
      {'.', 0.692, "0.692"},
      {'.', 60.68, "60.68"},
      {'.', -2.922, "-2.922"},
      {'.', 0.1, "0.1"},
      {'.', 0.1 + 0.2, "0.3"},
      {'.', 1.0 / 3.0, "0.333333333333333"},
      {'.', 2.0 / 3.0, "0.666666666666667"},
      {'.', -2.0 / 3.0, "-0.666666666666667"},
      {'.', 1234567.125, "1234567.125"},
      {'.', 123456789012345.0, "123456789012345"},
      {'.', 999999999999999.0, "999999999999999"},
      {'.', 999999999999999.9, "1E15"},  // rounds up to 16 digits before the point
      {'.', 1e15, "1E15"},
      {'.', 1e20, "1E20"},
      {'.', 1.5e20, "1.5E20"},
      {'.', 0.0001, "0.0001"},
      {'.', 0.00011, "0.00011"},
      {'.', -0.0001, "-0.0001"},
      {'.', 0.00009999, "9.999E-5"},
      {'.', 1.5e-5, "1.5E-5"},
      {'.', -1.5e-5, "-1.5E-5"},
      {'.', 1e-300, "1E-300"},
      {'.', DBL_MAX, "1.79769313486232E308"},
      {'.', 4.9406564584124654e-324, "4.94065645841247E-324"},
      // Exactly halfway at the 16th digit: the half goes away from zero.
      {'.', 2.384185791015625e-7, "2.38418579101563E-7"},
      {'.', 1000000000000005.0, "1.00000000000001E15"},
      {'.', inf, "INF"},
      {'.', -inf, "-INF"},
      {'.', std::nan(""), "NAN"},
      {',', 44.514, "44,514"},
      {',', 1.5e-5, "1,5E-5"},
      {',', 7.0, "7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    SeparatorGuard guard(c.separator);
    EXPECT_EQ(FloatToStr(c.value), c.text);
  }
}

TEST(FloatToStr, ReadsBackThroughStrToFloat) {
  SeparatorGuard guard(',');
  // These values have few enough digits to survive the 15 that are written. The round trip does
  // not hold for every double: 0.1 + 0.2 is written as 0.3 and reads back as a different number.
  for (double v : {0.692, 44.514, 1.5e-5, 123456.789}) EXPECT_EQ(StrToFloat(FloatToStr(v)), v);
}

struct RoundToCase {
  double value;
  // The power of ten to round to: -3 means thousandths, 0 units, 1 tens.
  int digit;
  long double multiple;  // the result is this many stored powers of ten
};

TEST(RoundTo, HalvesGoToTheEvenNeighbour) {
  // Stored as a double in the same way as the factor in the loop below, so that half of it is a
  // tie against exactly that factor.
  const double thousandth = StoreDouble(1.0L / 1000);
  const std::vector<RoundToCase> cases = {
      {2.5, 0, 2},
      {3.5, 0, 4},
      {-2.5, 0, -2},
      {0.5, 0, 0},
      {25.0, 1, 2},
      {35.0, 1, 4},
      {250.0, 2, 2},
      {350.0, 2, 4},
      // Half of the stored thousandth is an exact half: it rounds to 0, not to one thousandth.
      {thousandth / 2, -3, 0},
      {-thousandth / 2, -3, 0},
      // The tenth as stored lies a little above 0.1, so 0.25 is below two and a half of them.
      {0.25, -1, 2},
      {0.35, -1, 3},
      // The double nearest 51.2385 lies above it, the one nearest 36.3345 below it.
      {51.2385, -3, 51239},
      {std::nextafter(51.2385, 0.0), -3, 51238},
      {36.3345, -3, 36334},
      {-2.922, -3, -2922},
      {0.0, -3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(FloatToStr(c.value) + " digit " + std::to_string(c.digit));
    // The power is taken with a positive exponent and inverted for negative digits. For digit -3
    // it is 1000 and the factor is the double nearest 0.001; for 35.0 at digit 1 the factor is 10,
    // the quotient 3.5 goes to the even 4, and 40 is expected.
    const long double power = powl(10.0L, std::abs(c.digit));
    const double factor = StoreDouble(c.digit < 0 ? 1.0L / power : power);
    EXPECT_EQ(RoundTo(c.value, c.digit), StoreDouble(c.multiple * factor));
  }
  // The stored tenths are not always the doubles nearest to the decimals.
  EXPECT_NE(RoundTo(0.35, -1), 0.3);
  // Three stored tenths make a double just above the one nearest 0.3; the 15 digits of FloatToStr
  // hide the difference.
  EXPECT_EQ(FloatToStr(RoundTo(0.35, -1)), "0.3");
  EXPECT_EQ(FloatToStr(RoundTo(std::nextafter(51.2385, 0.0), -3)), "51.238");
  EXPECT_THROW(RoundTo(std::nan(""), -3), EInvalidOp);
  EXPECT_THROW(RoundTo(std::numeric_limits<double>::infinity(), -3), EInvalidOp);
}

TEST(RoundAndTrunc, NearestEvenAndTowardZero) {
  struct Case {
    long double value;
    int32_t round, trunc;
  };
  const std::vector<Case> cases = {
      {2.5L, 2, 2},          {3.5L, 4, 3},          {-2.5L, -2, -2},       {-3.5L, -4, -3},
      {2.4999L, 2, 2},       {2.9L, 3, 2},          {-2.9L, -3, -2},       {0.5L, 0, 0},
      {2147483647.4L, 2147483647, 2147483647},
      {-2147483648.4L, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<double>(c.value)));
    EXPECT_EQ(Round(c.value), c.round);
    EXPECT_EQ(Trunc(c.value), c.trunc);
  }
  // The range applies to the result, not the argument. 2147483647.9 truncates to the maximum and
  // fits, while 2147483647.5 in the next check is a tie that rounds to the even 2147483648 and
  // does not.
  EXPECT_EQ(Trunc(2147483647.9L), 2147483647);
  EXPECT_THROW(Round(2147483647.5L), EInvalidOp);
  EXPECT_THROW(Trunc(2147483648.0L), EInvalidOp);
  EXPECT_THROW(Trunc(-2147483649.0L), EInvalidOp);
  EXPECT_THROW(Round(std::numeric_limits<long double>::quiet_NaN()), EInvalidOp);
  EXPECT_THROW(Trunc(std::numeric_limits<long double>::infinity()), EInvalidOp);
}

TEST(FloatingPointFaults, DivideAndStore) {
  EXPECT_EQ(Divide(1.0L, 4.0L), 0.25L);
  try {
    Divide(1.0L, 0.0L);
    ADD_FAILURE();
  } catch (const EZeroDivide& e) {
    EXPECT_EQ(e.Message(), "Floating point division by zero");
  }
  // Zero by zero is an invalid operation, not a division by zero, so a zero divisor alone does not
  // decide the exception.
  try {
    Divide(0.0L, 0.0L);
    ADD_FAILURE();
  } catch (const EInvalidOp& e) {
    EXPECT_EQ(e.Message(), "Invalid floating point operation");
  }
  EXPECT_THROW(Divide(std::numeric_limits<long double>::quiet_NaN(), 1.0L), EInvalidOp);
  // Dividing by a half doubles the largest long double, so the quotient itself overflows before
  // any store to double.
  EXPECT_THROW(Divide(LDBL_MAX, 0.5L), EOverflow);
  EXPECT_EQ(StoreDouble(static_cast<long double>(DBL_MAX)), DBL_MAX);
  try {
    // The literal relies on long double being wider than double: it is finite there and overflows
    // only when stored.
    StoreDouble(1e309L);
    ADD_FAILURE();
  } catch (const EOverflow& e) {
    EXPECT_EQ(e.Message(), "Floating point overflow");
  }
}

// Sets the locale variables for one test and puts the old ones, and the separator, back.
class LocaleEnvironment : public SavedEnvironment {
 public:
  LocaleEnvironment() : SavedEnvironment({"LC_ALL", "LC_NUMERIC", "LANG", "LOCPATH"}) {}

 private:
  // Opened with the separator already in force, so creating it changes nothing; it is there to
  // undo what the test sets later.
  SeparatorGuard separator_{DecimalSeparator()};
};

TEST(DecimalSeparator, WithoutRegionalSettingsItIsTheFullStop) {
  struct Case {
    const char* variable;
    const char* value;
  };
  const std::vector<Case> cases = {
      {nullptr, nullptr},          {"LANG", "C"},          {"LC_ALL", "POSIX"},
      {"LANG", "C.UTF-8"},         {"LANG", ""},           {"LANG", "xx_YY.nothing"},
      {"LC_NUMERIC", "/etc/passwd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.variable ? std::string(c.variable) + "=" + c.value : "nothing set");
    // A new environment for each row, since an LC_ALL left from one row would outrank the LANG of
    // the next.
    LocaleEnvironment env;
    if (c.variable) env.Set(c.variable, c.value);
    // A comma is planted first, so the full stop expected below must come from the reading and not
    // from an earlier value.
    SetDecimalSeparator(',');
    ReadDecimalSeparatorFromLocale();
    EXPECT_EQ(DecimalSeparator(), '.');
  }
}

TEST(DecimalSeparator, CzechSettingsGiveTheComma) {
  LocaleEnvironment env;
  const CzechLocale czech_locale;
  // LOCPATH has to be in place before Loads() is asked below, because it tells the C library where
  // to look for locales.
  if (!czech_locale.locpath().empty()) env.Set("LOCPATH", czech_locale.locpath().c_str());
  if (!czech_locale.ok() || !CzechLocale::Loads()) {
    SKIP_UNLESS_CI("no Czech locale can be had on this machine (package locales)");
  }
  // Owns the characters that the table's pointers refer to, so it must outlive the table.
  const std::string czech = CzechLocale::kName;

  struct Case {
    const char* lc_all;
    const char* lc_numeric;
    const char* lang;
    char separator;
  };
  // LC_ALL outranks LC_NUMERIC, which outranks LANG; a null pointer leaves the variable unset. In
  // the fourth row LC_ALL=C wins over two Czech settings and gives the full stop.
  const std::vector<Case> cases = {
      {nullptr, nullptr, czech.c_str(), ','},
      {nullptr, czech.c_str(), "C", ','},
      {czech.c_str(), "C", "C", ','},
      {"C", czech.c_str(), czech.c_str(), '.'},
      {nullptr, "C", czech.c_str(), '.'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("LC_ALL=") + (c.lc_all ? c.lc_all : "-") +
                 " LC_NUMERIC=" + (c.lc_numeric ? c.lc_numeric : "-") +
                 " LANG=" + (c.lang ? c.lang : "-"));
    // One environment serves all rows, so each starts by clearing the three variables. Otherwise
    // LC_ALL=C from the fourth row would still decide the fifth, which is about LC_NUMERIC.
    // LOCPATH is left as it is for the Czech rows.
    for (const char* name : {"LC_ALL", "LC_NUMERIC", "LANG"}) unsetenv(name);
    if (c.lc_all) env.Set("LC_ALL", c.lc_all);
    if (c.lc_numeric) env.Set("LC_NUMERIC", c.lc_numeric);
    if (c.lang) env.Set("LANG", c.lang);
    ReadDecimalSeparatorFromLocale();
    EXPECT_EQ(DecimalSeparator(), c.separator);
  }
  // The process locale is untouched: the C library still writes a full stop.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.1f", 1.5);
  EXPECT_STREQ(buffer, "1.5");
}

}  // namespace
