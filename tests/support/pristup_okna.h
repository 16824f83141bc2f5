// The main window's private state, for tests and benchmarks: they check what a handler left in
// the tables and flags, and set up states a user reaches only slowly. The program itself reaches
// the state only through the window.
#pragma once

#include <cstdint>

#include "ui/Unit1.h"

struct TPristupOkna {
  struct TStav {
    TBitmap& mapa;
    TKalibrace& kalibrace;
    TRadky& radky;
    TTabulkaBodu& body;
    TTabulkaPolomeru& polomery;
    TBarvy& barvy;
    bool& vysilace_nacteny;
    bool& polomery_vykresleny;
    int32_t& uroven;
    int32_t& pozice_x;
    int32_t& pozice_y;
    bool& mapa_nactena;
    TPametPohledu& pamet_pohledu;
  };
  static TStav stav(TForm1& f) {
    return {f.mapa,
            f.kalibrace,
            f.radky,
            f.body,
            f.polomery,
            f.barvy,
            f.vysilace_nacteny,
            f.polomery_vykresleny,
            f.uroven,
            f.pozice_x,
            f.pozice_y,
            f.mapa_nactena,
            f.pamet_pohledu};
  }
};

inline TPristupOkna::TStav stav_okna(TForm1& f) { return TPristupOkna::stav(f); }
