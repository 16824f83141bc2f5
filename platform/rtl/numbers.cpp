/*
 * Converts texts to 32-bit integers and doubles and back, and does rounding and division that
 * raise exceptions instead of returning a result out of range. Both parsers walk the text once
 * with an index and refuse whatever is left over. Floating results are worked out in long double
 * and pass through StoreDouble last, so narrowing happens in one place. The decimal separator is
 * one process-wide atomic, a full stop until it is set, so the locale has to be read before
 * StrToFloat or FloatToStr handle text in the user's format.
 */
#include "platform/rtl/numbers.h"

#include <langinfo.h>
#include <locale.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/locale_env.h"
#include "platform/rtl/translations.h"
#include "platform/rtl/wrap_int32.h"

namespace {

// Relaxed access is enough, since the character stands alone and no other data is published with
// it.
std::atomic<char> g_separator{'.'};

[[noreturn]] void NotAnInteger(std::string_view text) {
  throw EConvertError(TrFormat("'%s' is not a valid integer value", {text}));
}

[[noreturn]] void NotAFloat(std::string_view text) {
  throw EConvertError(TrFormat("'%s' is not a valid floating point value", {text}));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// 10^k in extended precision; exact up to 10^27, the limit of a 64-bit significand.
long double PowerOfTen(int64_t k) {
  // Callers pass the magnitude of the exponent, never a negative k, for which the loop would give
  // 1. A k too large for long double comes back from powl as infinity.
  if (k <= 27) {
    long double p = 1.0L;
    for (int64_t i = 0; i < k; ++i) p *= 10.0L;
    return p;
  }
  return powl(10.0L, static_cast<long double>(k));
}

// Halves go to the even neighbour whatever the current rounding mode is.
long double RoundHalfEven(long double v) {
  // Since floorl goes down, rest is never negative, also below zero: 2.5 stays 2, 3.5 becomes 4,
  // and -2.5 has floor -3 and rest 0.5, so the odd -3 moves up to -2. An infinity comes back
  // unchanged.
  long double r = floorl(v);
  long double rest = v - r;  // exact: v and r share the exponent range
  if (rest > 0.5L || (rest == 0.5L && fmodl(r, 2.0L) != 0.0L)) r += 1.0L;
  return r;
}

// Skips the blanks before a number and one optional sign; true for "-".
bool skip_blanks_and_sign(std::string_view text, size_t& i) {
  while (i < text.size() && text[i] == ' ') ++i;
  // The index moves past either sign. Blanks after the sign are not skipped, so "- 5" is refused
  // by the callers.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) return text[i++] == '-';
  return false;
}

}  // namespace

char DecimalSeparator() { return g_separator.load(std::memory_order_relaxed); }

void SetDecimalSeparator(char separator) {
  g_separator.store(separator, std::memory_order_relaxed);
}

void ReadDecimalSeparatorFromLocale() {
  const char* name = LocaleFromEnvironment("LC_NUMERIC");
  char separator = '.';
  if (name != nullptr && std::strcmp(name, "C") != 0 && std::strcmp(name, "POSIX") != 0) {
    // A private locale object: the process-wide locale stays "C" for every other conversion.
    locale_t loc = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0));
    if (loc != static_cast<locale_t>(0)) {
      const char* radix = nl_langinfo_l(RADIXCHAR, loc);
      // A separator of more than one byte has no single-byte form; keep the full stop.
      if (radix != nullptr && radix[0] != '\0' && radix[1] == '\0') separator = radix[0];
      // Only after the character has been copied out, because the radix string belongs to the
      // locale object.
      freelocale(loc);
    }
  }
  SetDecimalSeparator(separator);
}

int32_t StrToInt(std::string_view text) {
  size_t i = 0;
  const size_t n = text.size();
  const bool negative = skip_blanks_and_sign(text, i);
  bool hex = false;
  if (i < n && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Without this an empty text, a lone sign or a bare "$" would read as 0.
  if (i == n) NotAnInteger(text);

  uint64_t value = 0;
  if (hex) {
    // A hexadecimal number is a 32-bit pattern: $FFFFFFFF is -1, as in the old library.
    for (; i < n; ++i) {
      int d = HexValue(text[i]);
      if (d < 0) NotAnInteger(text);
      value = value * 16 + static_cast<uint64_t>(d);
      // Checked after each digit, so value is below 2^32 before the next multiplication and the
      // 64-bit sum cannot overflow, however long the text is.
      if (value > 0xFFFFFFFFu) NotAnInteger(text);
    }
    return WrapInt32(negative ? -static_cast<int64_t>(value) : static_cast<int64_t>(value));
  }
  // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
  const uint64_t limit = negative ? 2147483648u : 2147483647u;
  for (; i < n; ++i) {
    if (!IsDigit(text[i])) NotAnInteger(text);
    value = value * 10 + static_cast<uint64_t>(text[i] - '0');
    if (value > limit) NotAnInteger(text);
  }
  // Negated in 64 bits, because 2147483648 has no positive int32_t form.
  return negative ? static_cast<int32_t>(0 - static_cast<int64_t>(value))
                  : static_cast<int32_t>(value);
}

namespace {

// The grammar of StrToFloat with a decimal separator that is either of two characters.
double StrToFloatWith(std::string_view text, char separator, char other) {
  size_t i = 0;
  const size_t n = text.size();
  const bool negative = skip_blanks_and_sign(text, i);
  long double value = 0.0L;
  bool mantissa = false;
  // Digits after the separator go into the same value and are only counted here: "1.25" gives 125
  // with 2 fraction digits, scaled once at the end as 125 / 10^2.
  int64_t fraction_digits = 0;
  for (; i < n && IsDigit(text[i]); ++i) {
    value = value * 10.0L + static_cast<long double>(text[i] - '0');
    mantissa = true;
  }
  if (i < n && (text[i] == separator || text[i] == other)) {
    mantissa = true;  // a lone separator is a mantissa of its own
    ++i;
    for (; i < n && IsDigit(text[i]); ++i) {
      value = value * 10.0L + static_cast<long double>(text[i] - '0');
      ++fraction_digits;
    }
  }
  if (!mantissa) NotAFloat(text);

  int64_t exponent = 0;
  if (i < n && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    bool exponent_negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
      exponent_negative = text[i] == '-';
      ++i;
    }
    if (i == n || !IsDigit(text[i])) NotAFloat(text);
    for (; i < n && IsDigit(text[i]); ++i) {
      // Far beyond any extended value; capping keeps the counter from overflowing.
      if (exponent < 1000000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (exponent_negative) exponent = -exponent;
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n) NotAFloat(text);

  if (!std::isfinite(value)) NotAFloat(text);
  const int64_t power = exponent - fraction_digits;
  // A zero mantissa skips the scaling, since "0E5000" would otherwise multiply 0 by infinity and
  // end as a NaN.
  if (value != 0.0L && power != 0) {
    if (power > 0) {
      value *= PowerOfTen(power);
    } else {
      long double divisor = PowerOfTen(-power);
      if (std::isinf(divisor)) {
        // Only for thousands of digits: two steps keep a representable quotient representable.
        value /= PowerOfTen(-power / 2);
        value /= PowerOfTen(-power - (-power / 2));
      } else {
        value /= divisor;
      }
    }
  }
  if (!std::isfinite(value)) NotAFloat(text);
  if (negative) value = -value;
  // A value that fits long double but not double gets this far and raises EOverflow rather than
  // EConvertError.
  return StoreDouble(value);
}

}  // namespace

double StrToFloat(std::string_view text) {
  // Read once, so a change made by another thread cannot affect a text half way through.
  const char separator = DecimalSeparator();
  return StrToFloatWith(text, separator, separator);
}

double StrToFloatPointOrComma(std::string_view text) { return StrToFloatWith(text, '.', ','); }

std::string IntToStr(int32_t value) { return std::to_string(value); }

std::string FloatToStr(double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0.0) return "0";

  // As the old library: the exact value to 18 significant digits (nearest, halves to even), then
  // those digits to 15, a half rounded away from zero.
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.17e", std::fabs(value));
  char digits[20];
  int count = 0;
  const char* p = buffer;
  for (; *p != 'e'; ++p) {
    // Keeps the digits alone, so the radix character snprintf wrote does not matter.
    if (IsDigit(*p)) digits[count++] = *p;
  }
  int point = std::atoi(p + 1) + 1;  // digits are 0.d1d2... times 10^point
  count = 15;
  // Only the 16th digit decides. When all fifteen kept digits are 9 the carry runs off the front:
  // 0.9999999999999999 becomes the digit 1 with point raised from 0 to 1, printed as "1".
  if (digits[15] >= '5') {
    int k = 14;
    while (k >= 0 && digits[k] == '9') digits[k--] = '0';
    if (k >= 0) {
      ++digits[k];
    } else {
      digits[0] = '1';
      for (int j = 1; j < 15; ++j) digits[j] = '0';
      ++point;
    }
  }
  while (count > 1 && digits[count - 1] == '0') --count;

  const char separator = DecimalSeparator();
  std::string out;
  if (value < 0) out += '-';
  // With the digits 12, point -3 gives "0.00012" and point -4 gives "1.2E-5"; 1E14 is still
  // written out in full, 1E15 is not.
  if (point > 15 || point < -3) {
    out += digits[0];
    if (count > 1) {
      out += separator;
      out.append(digits + 1, static_cast<size_t>(count - 1));
    }
    out += 'E';
    out += std::to_string(point - 1);
  } else if (point <= 0) {
    out += '0';
    out += separator;
    out.append(static_cast<size_t>(-point), '0');
    out.append(digits, static_cast<size_t>(count));
  } else if (count <= point) {
    out.append(digits, static_cast<size_t>(count));
    out.append(static_cast<size_t>(point - count), '0');
  } else {
    out.append(digits, static_cast<size_t>(point));
    out += separator;
    out.append(digits + point, static_cast<size_t>(count - point));
  }
  return out;
}

double RoundTo(double value, int digit) {
  if (!std::isfinite(value)) throw EInvalidOp();
  // Widened before negating, as the lowest int has no positive counterpart.
  const int64_t magnitude = digit < 0 ? -static_cast<int64_t>(digit) : digit;
  const long double power = PowerOfTen(magnitude);
  const double factor = StoreDouble(digit < 0 ? 1.0L / power : power);
  // RoundTo(1250, 2) divides by 100 to get 12.5, takes the even 12 and returns 1200; 1350 gives
  // 13.5, then 14 and 1400.
  const long double q = Divide(value, factor);
  const long double n = RoundHalfEven(q);
  return StoreDouble(n * factor);
}

int32_t Round(long double value) {
  if (std::isnan(value)) throw EInvalidOp();
  const long double r = RoundHalfEven(value);
  // The range is tested after rounding, before a cast that would be undefined outside it:
  // 2147483647.4 passes, 2147483647.5 rounds up to 2147483648 and raises. Infinities fail here
  // too.
  if (r < -2147483648.0L || r > 2147483647.0L) throw EInvalidOp();
  return static_cast<int32_t>(r);
}

int32_t Trunc(long double value) {
  if (std::isnan(value)) throw EInvalidOp();
  const long double r = truncl(value);
  if (r < -2147483648.0L || r > 2147483647.0L) throw EInvalidOp();
  return static_cast<int32_t>(r);
}

long double Divide(long double a, long double b) {
  if (std::isnan(a) || std::isnan(b)) throw EInvalidOp();
  // Tested before the infinities, so an infinite dividend over zero raises EZeroDivide.
  if (b == 0.0L) {
    if (a == 0.0L) throw EInvalidOp();
    throw EZeroDivide();
  }
  if (std::isinf(a) && std::isinf(b)) throw EInvalidOp();
  const long double q = a / b;
  // An infinite quotient counts as overflow only when the dividend was finite.
  if (std::isinf(q) && !std::isinf(a)) throw EOverflow();
  return q;
}

double StoreDouble(long double value) {
  const double d = static_cast<double>(value);
  // Infinities and NaN pass through unchanged, and a value too small for a double is stored
  // without an exception.
  if (std::isinf(d) && !std::isinf(value)) throw EOverflow();
  return d;
}
