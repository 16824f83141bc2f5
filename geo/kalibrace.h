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
// The calibration of a level's map of the given size, as init_jina_mapa leaves it.
TKalibrace kalibrace_urovne(int32_t uroven, int32_t sirka_mapy, int32_t vyska_mapy);

// The conversions of a calibration already made, which they only read: the east longitude of map
// column `sloupec` and the north latitude of map row `radek`, digit for digit what
// vypocti_mapa1_vychodne and vypocti_mapa1_severne give for the same column and row.
TSouradnice vychodne_sloupce(const TKalibrace& k, int32_t sloupec);
TSouradnice severne_radku(const TKalibrace& k, int32_t radek);

// The other way: the map pixel of a coordinate, each offset from the map's north-west corner in
// seconds of arc divided by the step and rounded (ties to even). Raises EZeroDivide, EInvalidOp or
// EOverflow while the calibration is zero or the pixel does not fit 32 bits.
struct TMapovyBod {
  int32_t x = 0;
  int32_t y = 0;
  bool operator==(const TMapovyBod&) const = default;
};
TMapovyBod mapovy_bod(const TKalibrace& k, const TSouradnice& sever, const TSouradnice& vychod);

// The coordinate to write into the transmitter file for map pixel `bod`: north and east,
// normalised (minutes 0 to 59, seconds 0 to 59.999), the seconds in thousandths and each value
// exactly what predelej_na_souradnice reads from its text, chosen so that
// mapovy_bod(k, sever, vychod) == bod. A pixel's own offset (pixel times step) is the middle of
// the interval mapovy_bod rounds to it, and thousandths of a second are far finer than a pixel at
// every level, so the thousandth nearest that offset is taken (or the one beside it, should the
// rounding of the reader's arithmetic need it). Pixels off the map are written as well, as far as
// the file's two-digit degrees reach: latitudes 0 to 89 degrees, longitudes 0 to 99 degrees.
// Raises an Exception (windows-1250) for a calibration with no step, for a pixel beyond that
// reach, and for a pixel that no text of thousandths places (only a step below a thousandth).
struct TPolohaTextem {
  TSouradnice sever, vychod;
  bool operator==(const TPolohaTextem&) const = default;
};
TPolohaTextem souradnice_bodu(const TKalibrace& k, const TMapovyBod& bod);
