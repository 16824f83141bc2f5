// The main window's state as the tests read it: transmitter i numbered from 1, as the list and
// the nearest-transmitter search number them.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "geo/urovne.h"
#include "ui/Unit1.h"

inline const TMapovyBod& bod(const TForm1& f, int32_t i) {
  return f.stav().vysilace.at(static_cast<size_t>(i - 1)).poloha;
}
inline const std::string& radek(const TForm1& f, int32_t i) {
  return f.stav().vysilace.at(static_cast<size_t>(i - 1)).radek;
}

// The map files, one per zoom level, as the window opens them.
inline constexpr const char* kMapaUrovne1 = kUrovne[0].soubor;
inline constexpr const char* kMapaUrovne2 = kUrovne[1].soubor;
inline constexpr const char* kMapaUrovne3 = kUrovne[2].soubor;

// The message of a kept error, empty for none.
inline std::string zprava_chyby(const std::exception_ptr& e) {
  if (!e) return "";
  try {
    std::rethrow_exception(e);
  } catch (const std::exception& x) {
    return x.what();
  }
}

// Whether two windows hold the same state. Each window raises errors of its own, so the errors it
// keeps are compared by their messages.
inline bool stejny_stav(TStavOkna a, TStavOkna b) {
  auto stejne = [](std::exception_ptr& x, std::exception_ptr& y) {
    const bool s = zprava_chyby(x) == zprava_chyby(y);
    x = y = nullptr;
    return s;
  };
  bool s = stejne(a.chyba_poctu, b.chyba_poctu) && a.vysilace.size() == b.vysilace.size();
  for (size_t i = 0; s && i < a.vysilace.size(); ++i) {
    s = stejne(a.vysilace[i].chyba_profilu, b.vysilace[i].chyba_profilu);
  }
  for (size_t i = 0; s && i < a.kruhy.chyby.size(); ++i) {
    s = stejne(a.kruhy.chyby[i], b.kruhy.chyby[i]);
  }
  return s && a == b;
}
