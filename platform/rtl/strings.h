// Cutting pieces out of program text, as the old run-time library's Copy does.
#pragma once

#include <cstddef>
#include <string_view>

// At most `count` characters from the 1-based position `index`; fewer, or none, near or past the
// text's end. Cutting never fails, so fixed-column formats can be read from lines of any length.
constexpr std::string_view Copy(std::string_view text, size_t index,
                                size_t count = std::string_view::npos) {
  if (index < 1 || index > text.size()) return {};
  return text.substr(index - 1, count);
}
