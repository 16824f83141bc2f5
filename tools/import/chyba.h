// How the importer fails: one line for the user, after the program's name.
#pragma once

#include <stdexcept>

inline constexpr const char* kProgram = "vysilmapa-import";

// One failure, worded for the user: the whole line after "vysilmapa-import: ".
struct TChyba : std::runtime_error {
  using std::runtime_error::runtime_error;
};
