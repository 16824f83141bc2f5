// The pan bars' rules: the range a map and a view size give, and where a bar stands on entering
// a zoom level (centred, proportional to before, or at the corner), as pure functions of numbers.
#pragma once

#include <cstdint>

#include "geo/urovne.h"

// The range rule: map size - 1 - view size, or 0 when that is not positive. The map's last
// column and row never come into view.
int32_t rozsah_posunu(int32_t velikost_mapy, int32_t velikost_pohledu);
// The centre rule: half the maximum, rounded to the nearest integer, an exact half to even.
int32_t na_stred(int32_t max);
// The proportional rule: new maximum x old position / old maximum, rounded, an exact half to
// even. With an old maximum of 0 there is no proportion to keep: position 0.
int32_t umerne(int32_t nove_max, int32_t stara_pozice, int32_t stare_max);

// Where a pan bar stands on entering level `u` from level `odkud` (0 before the first level):
// `pred` is its position before the range rule, `po` the position after it (a smaller map's range
// may have clamped it), `stare_max` and `nove_max` the range before and after.
int32_t pozice_pri_vstupu(const TUroven& u, int32_t odkud, int32_t pred, int32_t po,
                          int32_t stare_max, int32_t nove_max);
