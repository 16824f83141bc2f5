// The radius file: up to ten profiles of ten radii each.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/array.h"

inline constexpr int32_t kMaxProfilu = 10;

struct TPolomer {
  std::string nazev;
  TArray<int32_t, 1, 10> polomer;
};

using TTabulkaPolomeru = TArray<TPolomer, 1, kMaxProfilu>;

// Reads the file's records into polomery[1..]. Raises the file error on opening (nothing
// changed) or the conversion error of a radius (what was stored before stays). Returns true when
// the file holds more records than the table: the first ten are stored.
bool nacti_polomery(const std::string& path, TTabulkaPolomeru& polomery);

// The message shown after a file with more records than the table (windows-1250).
std::string zprava_prilis_mnoho_profilu();
