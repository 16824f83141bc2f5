// How the importer fails: one line for the user, after the program's name. Its messages, like the
// viewer's, come through the catalogue in the user's language (TrUtf8, TrFormatUtf8), as whole
// sentences with the values filled in.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/rtl/translations.h"

inline constexpr const char* kProgram = "vysilmapa-import";

// A number as printf's `format` (one conversion of a double: "%g", "%.1f") writes it, as a
// message's value.
inline std::string cislo(const char* format, double hodnota) {
  char text[64];
  std::snprintf(text, sizeof text, format, hodnota);
  return text;
}

// One failure, worded for the user: the whole line after "vysilmapa-import: ", a plain sentence.
struct TChyba : std::runtime_error {
  using std::runtime_error::runtime_error;
  TChyba(const std::string& text, std::string duvod)
      : std::runtime_error(text), duvod(std::move(duvod)) {}

  // What GDAL or PROJ itself said ("GDAL: ..."), "" when nothing: a second line under --verbose,
  // as its words are for those who know GDAL.
  std::string duvod;
};
