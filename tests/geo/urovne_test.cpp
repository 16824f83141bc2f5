#include "geo/urovne.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84F = 1.0 / 298.257223563;
// The scale is taken in the middle of the maps; over their six minutes of latitude the
// east-west metres per second change by less than 0.1 %.
constexpr double kMeritkovaSirka = 50.0 + 2.0 / 60.0;

double vteriny(const TSouradnice& s) { return s.stupne * 3600.0 + s.minuty * 60.0 + s.vteriny; }

// Meridian and parallel arcs per second of arc on the WGS84 ellipsoid.
double metru_na_vterinu_severne(double sirka_stupne) {
  const double e2 = kWgs84F * (2.0 - kWgs84F);
  const double s = std::sin(sirka_stupne * kPi / 180.0);
  const double w = 1.0 - e2 * s * s;
  return kWgs84A * (1.0 - e2) / (w * std::sqrt(w)) * kPi / (180.0 * 3600.0);
}
double metru_na_vterinu_vychodne(double sirka_stupne) {
  const double e2 = kWgs84F * (2.0 - kWgs84F);
  const double fi = sirka_stupne * kPi / 180.0;
  const double s = std::sin(fi);
  return kWgs84A / std::sqrt(1.0 - e2 * s * s) * std::cos(fi) * kPi / (180.0 * 3600.0);
}

// The map sizes are what the distances assume: the rectangle's arcs over metres per pixel.
// A size changed without the scale (or the other way round) breaks every distance readout.
TEST(TUroven, SizesAreTheArcsOverTheScale) {
  for (const TUroven& u : kUrovne) {
    SCOPED_TRACE("level " + std::to_string(u.cislo));
    const double sirka_m =
        (vteriny(u.vychod) - vteriny(u.zapad)) * metru_na_vterinu_vychodne(kMeritkovaSirka);
    const double vyska_m =
        (vteriny(u.sever) - vteriny(u.jih)) * metru_na_vterinu_severne(kMeritkovaSirka);
    EXPECT_EQ(u.sirka, std::lround(sirka_m / u.metru_na_pixel));
    EXPECT_EQ(u.vyska, std::lround(vyska_m / u.metru_na_pixel));
  }
}

}  // namespace
