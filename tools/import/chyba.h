// How the importer fails: one line for the user, after the program's name.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

inline constexpr const char* kProgram = "vysilmapa-import";

// One failure, worded for the user: the whole line after "vysilmapa-import: ", a plain sentence.
struct TChyba : std::runtime_error {
  using std::runtime_error::runtime_error;
  TChyba(const std::string& text, std::string duvod)
      : std::runtime_error(text), duvod(std::move(duvod)) {}

  // What GDAL or PROJ itself said ("GDAL: ..."), "" when nothing: a second line under --verbose,
  // as its words are for those who know GDAL.
  std::string duvod;
};
