/*
 * Turns a level's calibration into a plain grid value and converts between pixels and degrees with
 * linear formulas over it. The corner and steps stay in seconds of arc, so each conversion brings
 * in the factor 3600 itself. The edge and geotransform functions build on the same conversions.
 */
#include "geo/mrizka.h"

#include "geo/kalibrace.h"

TMrizka mrizka_urovne(const TUroven& u) {
  const TKalibrace k = kalibrace_urovne(u.cislo, u.sirka, u.vyska);
  return {u.cislo,
          u.sirka,
          u.vyska,
          celkove_vteriny(k.pocatek_vychodne),
          celkove_vteriny(k.pocatek_severne),
          k.krok_vychodne,
          k.krok_severne};
}

// In extended precision until the result is stored, as the calibration computes.
double vychodne(const TMrizka& m, double sloupec) {
  return static_cast<double>((m.zapad + static_cast<long double>(sloupec) * m.krok_vychodne) /
                             3600.0L);
}

// Rows count southward while latitude grows northward, so the offset is subtracted.
double severne(const TMrizka& m, double radek) {
  return static_cast<double>((m.sever - static_cast<long double>(radek) * m.krok_severne) /
                             3600.0L);
}

// Not clamped: a longitude west of column 0's centre gives a negative column.
double sloupec(const TMrizka& m, double stupne) {
  return static_cast<double>((static_cast<long double>(stupne) * 3600.0L - m.zapad) /
                             m.krok_vychodne);
}

double radek(const TMrizka& m, double stupne) {
  return static_cast<double>((m.sever - static_cast<long double>(stupne) * 3600.0L) /
                             m.krok_severne);
}

double x_od_okraje(const TMrizka& m, double stupne) { return sloupec(m, stupne) + 0.5; }
double y_od_okraje(const TMrizka& m, double stupne) { return radek(m, stupne) + 0.5; }

TObdelnik rohy(const TMrizka& m) {
  return {vychodne(m, 0), vychodne(m, m.sirka), severne(m, 0), severne(m, m.vyska)};
}

// With 869 columns the edges are columns -0.5 and 868.5, exactly 869 steps apart.
TObdelnik okraje(const TMrizka& m) {
  return {vychodne(m, -0.5), vychodne(m, m.sirka - 0.5), severne(m, -0.5),
          severne(m, m.vyska - 0.5)};
}

std::array<double, 6> geotransformace(const TMrizka& m) {
  const TObdelnik o = okraje(m);
  return {o.zapad, m.krok_vychodne / 3600.0, 0.0, o.sever, 0.0, -m.krok_severne / 3600.0};
}
