// Any bytes as a number text. StrToInt is held against an independent reading of its grammar;
// StrToFloat, under both separators, against the grammar and the C library's value; FloatToStr of
// every value read must read back to the same text; RoundTo(v, -3) stays finite and within half
// a thousandth.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

int hex_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The text IntToStr must give back for an integer text, worked out on the digits as text for
// decimal numbers; nullopt when the text is no integer of 32 bits.
std::optional<std::string> canonical_int(std::string_view t) {
  size_t i = t.find_first_not_of(' ');
  if (i == std::string_view::npos) return std::nullopt;
  bool negative = false;
  if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
  bool hex = false;
  if (i < t.size() && (t[i] == '$' || t[i] == 'x' || t[i] == 'X')) {
    hex = true;
    ++i;
  } else if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  std::string_view digits = t.substr(i);
  if (digits.empty()) return std::nullopt;
  if (hex) {
    for (char c : digits) {
      if (hex_value(c) < 0) return std::nullopt;
    }
    size_t lead = digits.find_first_not_of('0');
    std::string_view significant = lead == std::string_view::npos ? "" : digits.substr(lead);
    if (significant.size() > 8) return std::nullopt;
    uint32_t bits = 0;
    for (char c : significant) bits = bits * 16 + static_cast<uint32_t>(hex_value(c));
    if (negative) bits = 0u - bits;
    return std::to_string(static_cast<int32_t>(bits));
  }
  for (char c : digits) {
    if (!is_digit(c)) return std::nullopt;
  }
  size_t lead = digits.find_first_not_of('0');
  if (lead == std::string_view::npos) return std::string("0");
  std::string significant(digits.substr(lead));
  const std::string limit = negative ? "2147483648" : "2147483647";
  if (significant.size() > limit.size() ||
      (significant.size() == limit.size() && significant > limit)) {
    return std::nullopt;
  }
  return negative ? "-" + significant : significant;
}

void check_int(std::string_view text) {
  const std::optional<std::string> expected = canonical_int(text);
  int32_t value = 0;
  try {
    value = StrToInt(text);
  } catch (const EConvertError& e) {
    if (expected || e.Message() != "'" + std::string(text) + "' is not a valid integer value") {
      std::abort();
    }
    return;
  }
  if (!expected || IntToStr(value) != *expected) std::abort();
  if (StrToInt(IntToStr(value)) != value) std::abort();
}

// The float grammar, with `sep` as the separator.
bool float_grammar(std::string_view t, char sep) {
  size_t i = 0, n = t.size();
  while (i < n && t[i] == ' ') ++i;
  if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
  bool mantissa = false;
  while (i < n && is_digit(t[i])) ++i, mantissa = true;
  if (i < n && t[i] == sep) {
    ++i;
    mantissa = true;
    while (i < n && is_digit(t[i])) ++i;
  }
  if (!mantissa) return false;
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
    if (i == n || !is_digit(t[i])) return false;
    while (i < n && is_digit(t[i])) ++i;
  }
  while (i < n && t[i] == ' ') ++i;
  return i == n;
}

// Significant digits of the mantissa, the separator skipped: more than the extended range holds
// overflow while they are gathered, whatever the exponent.
size_t mantissa_digits(std::string_view t, char sep) {
  size_t count = 0;
  bool leading = true;
  for (char c : t) {
    if (c == 'e' || c == 'E') break;
    if (c == sep || !is_digit(c)) continue;
    if (leading && c == '0') continue;
    leading = false;
    ++count;
  }
  return count;
}

// The C library's reading of a grammatical text, for comparison.
long double c_value(std::string_view t, char sep) {
  std::string s;
  for (char c : t) {
    if (c != ' ') s += c == sep ? '.' : c;
  }
  // A lone separator is zero here; strtold would stop before it.
  if (s == "." || s == "+." || s == "-.") s.insert(s.size() - 1, "0");
  size_t dot = s.find('.');
  if (dot != std::string::npos && (dot + 1 == s.size() || s[dot + 1] == 'e' || s[dot + 1] == 'E')) {
    s.insert(dot + 1, "0");
  }
  if (dot != std::string::npos && (dot == 0 || !is_digit(s[dot - 1]))) s.insert(dot, "0");
  return std::strtold(s.c_str(), nullptr);
}

void check_float(std::string_view text, char sep) {
  SetDecimalSeparator(sep);
  const bool grammatical = float_grammar(text, sep);
  double v = 0;
  try {
    v = StrToFloat(text);
  } catch (const EConvertError& e) {
    if (e.Message() != "'" + std::string(text) + "' is not a valid floating point value") {
      std::abort();
    }
    // A grammatical text is refused only beyond the extended range.
    if (grammatical && mantissa_digits(text, sep) < 4900 &&
        std::fabs(c_value(text, sep)) < 1e4900L) {
      std::abort();
    }
    return;
  } catch (const EOverflow&) {
    if (!grammatical || std::fabs(c_value(text, sep)) <= DBL_MAX) std::abort();
    return;
  }
  if (!grammatical || !std::isfinite(v)) std::abort();

  // Within a few units in the last place of the C library's correctly rounded value: the digits
  // are gathered in extended precision, then stored once more.
  const long double reference = c_value(text, sep);
  const long double error = std::fabs(static_cast<long double>(v) - reference);
  const long double tolerance =
      std::fabs(reference) * (0x1p-52L + static_cast<long double>(text.size() + 64) * 0x1p-63L) +
      0x1p-1073L;
  if (error > tolerance) std::abort();

  // The text written for a value reads back to a value written the same way. The one exception
  // is the top of the range, where 15 digits round above the largest double.
  const std::string shown = FloatToStr(v);
  if (shown != "1.79769313486232E308" && shown != "-1.79769313486232E308") {
    double back = 0;
    try {
      back = StrToFloat(shown);
    } catch (const Exception&) {
      std::abort();
    }
    if (FloatToStr(back) != shown) std::abort();
  }

  if (std::fabs(v) < 1e300) {
    const double r = RoundTo(v, -3);
    if (!std::isfinite(r)) std::abort();
    if (std::fabs(r - v) > 0.0005000001 + std::fabs(v) * 0x1p-51) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_int(text);
  check_float(text, '.');
  check_float(text, ',');
  SetDecimalSeparator('.');
  return 0;
}
