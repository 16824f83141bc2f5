// Which locale the user's settings name for one category, by the POSIX precedence: LC_ALL, then
// the category's own variable, then LANG; the first that is set and not empty wins.
#pragma once

#include <cstdlib>
#include <initializer_list>

// The value naming the locale of `category` (for example "LC_NUMERIC"), or nullptr when none is set.
inline const char* LocaleFromEnvironment(const char* category) {
  for (const char* var : {"LC_ALL", category, "LANG"}) {
    const char* value = std::getenv(var);
    if (value != nullptr && value[0] != '\0') return value;
  }
  return nullptr;
}
