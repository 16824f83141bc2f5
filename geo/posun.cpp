#include "geo/posun.h"

#include "platform/rtl/numbers.h"

int32_t rozsah_posunu(int32_t velikost_mapy, int32_t velikost_pohledu) {
  const int64_t d = int64_t{velikost_mapy} - 1 - velikost_pohledu;
  return d > 0 ? static_cast<int32_t>(d) : 0;
}

int32_t na_stred(int32_t max) { return Round(static_cast<long double>(max) / 2); }

int32_t umerne(int32_t nove_max, int32_t stara_pozice, int32_t stare_max) {
  if (stare_max == 0) return 0;
  const int64_t soucin = int64_t{nove_max} * stara_pozice;
  return Round(static_cast<long double>(soucin) / stare_max);
}

int32_t pozice_pri_vstupu(const TUroven& u, int32_t odkud, int32_t pred, int32_t po,
                          int32_t stare_max, int32_t nove_max) {
  switch (u.vstup) {
    case TVstupDoUrovne::od_rohu:
      return 0;
    case TVstupDoUrovne::ze_stredu:
      // Back from a more detailed level the place stays in view: from the position before the
      // range rule, which a smaller map's range clamps.
      return odkud > u.cislo ? umerne(nove_max, pred, stare_max) : na_stred(nove_max);
    case TVstupDoUrovne::umerne:
      return umerne(nove_max, po, stare_max);
  }
  return 0;
}
