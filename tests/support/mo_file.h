// GNU gettext .mo files made in a test, in either byte order, so that the catalogue reader meets
// files whose every field the test knows (and can damage on purpose).
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct MoEntry {
  std::string original;
  std::string translation;
};

// The entries sorted as msgfmt sorts them, the header (an empty original) first when given.
// Layout: the 28-byte header, the originals' table, the translations' table, no hash table, then
// the texts, each followed by a NUL.
inline std::string MakeMo(std::vector<MoEntry> entries, bool big_endian = false) {
  std::sort(entries.begin(), entries.end(),
            [](const MoEntry& a, const MoEntry& b) { return a.original < b.original; });
  std::string out;
  const auto word = [&](uint32_t w) {
    for (int i = 0; i < 4; ++i) {
      const int shift = big_endian ? 24 - 8 * i : 8 * i;
      out += static_cast<char>((w >> shift) & 0xFF);
    }
  };
  const auto n = static_cast<uint32_t>(entries.size());
  const uint32_t originals = 28, translations = originals + 8 * n;
  uint32_t text = translations + 8 * n;
  word(0x950412de);
  word(0);
  word(n);
  word(originals);
  word(translations);
  word(0);
  word(text);
  std::string texts;
  for (const bool translated : {false, true}) {
    for (const MoEntry& e : entries) {
      const std::string& s = translated ? e.translation : e.original;
      word(static_cast<uint32_t>(s.size()));
      word(text + static_cast<uint32_t>(texts.size()));
      texts += s;
      texts += '\0';
    }
  }
  return out + texts;
}

// Overwrites the 32-bit little-endian word at `offset`.
inline std::string WithWord(std::string mo, size_t offset, uint32_t w) {
  for (int i = 0; i < 4; ++i) mo[offset + i] = static_cast<char>((w >> (8 * i)) & 0xFF);
  return mo;
}
