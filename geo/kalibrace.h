// Each zoom level's geographic rectangle, the calibration of the current map picture and the
// conversion of a viewport pixel into a coordinate.
#pragma once

#include <cstdint>

#include "geo/souradnice.h"

struct TKalibrace {
  TSouradnice pocatek_vychodne{}, pocatek_severne{};
  double krok_vychodne = 0, krok_severne = 0;
  bool operator==(const TKalibrace&) const = default;
};

// East longitude of viewport column `pixel` (map column pixel + posun) at level `uroven` on a map
// `sirka_mapy` pixels wide. Sets pocatek_vychodne, then krok_vychodne; EZeroDivide for width 0.
TSouradnice vypocti_mapa1_vychodne(TKalibrace& k, int32_t pixel, int32_t uroven,
                                   int32_t sirka_mapy, int32_t posun);
// North latitude of viewport row `pixel` (map row pixel + posun). Sets pocatek_severne, then
// krok_severne; EZeroDivide for height 0.
TSouradnice vypocti_mapa1_severne(TKalibrace& k, int32_t pixel, int32_t uroven,
                                  int32_t vyska_mapy, int32_t posun);
// Recalibrates for a level and map size: the east conversion, then the north one, pixel 1.
void init_jina_mapa(TKalibrace& k, int32_t uroven, int32_t sirka_mapy, int32_t vyska_mapy);
