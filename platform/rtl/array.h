// A fixed table indexed Lo..Hi, as the program's tables are. An index outside raises instead of
// reaching past the table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/translations.h"

template <class T, int32_t Lo, int32_t Hi>
class TArray {
 public:
  static_assert(Hi >= Lo);
  static constexpr int32_t Low = Lo;
  static constexpr int32_t High = Hi;

  T& operator[](int32_t i) { return items_[Index(i)]; }
  const T& operator[](int32_t i) const { return items_[Index(i)]; }
  bool operator==(const TArray&) const = default;

 private:
  static size_t Index(int32_t i) {
    if (i < Lo || i > Hi) throw Exception(Tr("Range check error"));
    return static_cast<size_t>(i - Lo);
  }
  std::array<T, static_cast<size_t>(Hi - Lo + 1)> items_{};
};
