#include "platform/rtl/cp1250.h"

#include <array>

namespace {

// Unicode code points of the bytes 0x80 to 0xFF; 0 marks the five bytes windows-1250 leaves
// undefined, which are shown as U+FFFD.
constexpr std::array<char16_t, 128> kHigh = {
    0x20AC, 0x0000, 0x201A, 0x0000, 0x201E, 0x2026, 0x2020, 0x2021,
    0x0000, 0x2030, 0x0160, 0x2039, 0x015A, 0x0164, 0x017D, 0x0179,
    0x0000, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A,
    0x00A0, 0x02C7, 0x02D8, 0x0141, 0x00A4, 0x0104, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013D, 0x02DD, 0x013E, 0x017C,
    0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E,
    0x0110, 0x0143, 0x0147, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x00D7,
    0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7,
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F,
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Every character of windows-1250 lies below U+2200.
constexpr char32_t kPastHighest = 0x2200;

// The windows-1250 byte of each code point from U+0080 below kPastHighest, 0 for none.
const std::array<unsigned char, kPastHighest>& EncodeTable() {
  static const std::array<unsigned char, kPastHighest> table = [] {
    std::array<unsigned char, kPastHighest> t{};
    for (size_t i = 0; i < kHigh.size(); ++i) {
      if (kHigh[i] != 0) t[kHigh[i]] = static_cast<unsigned char>(0x80 + i);
    }
    return t;
  }();
  return table;
}

// The windows-1250 byte of a character, 0 when it has none.
unsigned char Cp1250Byte(char32_t cp) {
  if (cp < 0x80) return static_cast<unsigned char>(cp);
  return cp < kPastHighest ? EncodeTable()[cp] : 0;
}

char EncodeCodePoint(char32_t cp) {
  if (cp < 0x80) return static_cast<char>(cp);
  const unsigned char byte = Cp1250Byte(cp);
  return byte != 0 ? static_cast<char>(byte) : '?';
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// One UTF-8 sequence: a character, a lead byte that starts none or a continuation byte that is
// not one, or the text's end inside a sequence.
enum class Utf8Step { kChar, kBad, kCut };
struct Utf8Char {
  char32_t cp;
  size_t length;
  bool shortest;  // not an overlong form of a smaller code point
};

Utf8Step DecodeUtf8(std::string_view text, size_t i, Utf8Char& z) {
  const auto c = static_cast<unsigned char>(text[i]);
  char32_t least = 0;
  if (c < 0x80) {
    z = {c, 1, true};
    return Utf8Step::kChar;
  } else if ((c & 0xE0) == 0xC0) {
    z = {static_cast<char32_t>(c & 0x1F), 2, true};
    least = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    z = {static_cast<char32_t>(c & 0x0F), 3, true};
    least = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    z = {static_cast<char32_t>(c & 0x07), 4, true};
    least = 0x10000;
  } else {
    return Utf8Step::kBad;
  }
  if (i + z.length > text.size()) return Utf8Step::kCut;
  for (size_t k = 1; k < z.length; ++k) {
    const auto cc = static_cast<unsigned char>(text[i + k]);
    if ((cc & 0xC0) != 0x80) return Utf8Step::kBad;
    z.cp = (z.cp << 6) | (cc & 0x3F);
  }
  z.shortest = z.cp >= least;
  return Utf8Step::kChar;
}

}  // namespace

std::string Cp1250ToUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 2);
  for (unsigned char c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      char16_t cp = kHigh[c - 0x80];
      AppendUtf8(out, cp != 0 ? cp : 0xFFFD);
    }
  }
  return out;
}

std::string Utf8ToCp1250(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    Utf8Char z{};
    switch (DecodeUtf8(text, i, z)) {
      case Utf8Step::kChar:
        out += EncodeCodePoint(z.cp);
        i += z.length;
        break;
      case Utf8Step::kBad:
        out += '?';
        ++i;
        break;
      case Utf8Step::kCut:
        out += '?';
        return out;
    }
  }
  return out;
}

bool IsUtf8OfCp1250(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    Utf8Char z{};
    // An overlong form could pass for a character it does not stand for.
    if (DecodeUtf8(text, i, z) != Utf8Step::kChar || !z.shortest) return false;
    if (z.cp >= 0x80 && Cp1250Byte(z.cp) == 0) return false;
    i += z.length;
  }
  return true;
}

bool Utf8LinesToCp1250(std::vector<std::string>& lines) {
  const bool mark = !lines.empty() && lines.front().starts_with(kByteOrderMark);
  bool multi_byte = false;
  for (size_t k = 0; k < lines.size(); ++k) {
    std::string_view line = lines[k];
    if (k == 0 && mark) line.remove_prefix(kByteOrderMark.size());
    // Lines are cut at bytes below 0x80, which never stand inside a UTF-8 sequence, so the lines
    // are UTF-8 exactly when the file is.
    if (!IsUtf8OfCp1250(line)) return false;
    for (const char c : line) multi_byte = multi_byte || static_cast<unsigned char>(c) >= 0x80;
  }
  if (!mark && !multi_byte) return false;
  for (size_t k = 0; k < lines.size(); ++k) {
    std::string_view line = lines[k];
    if (k == 0 && mark) line.remove_prefix(kByteOrderMark.size());
    lines[k] = Utf8ToCp1250(line);
  }
  return true;
}
