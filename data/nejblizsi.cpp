#include "data/nejblizsi.h"

#include <cmath>

#include "geo/urovne.h"
#include "platform/rtl/numbers.h"

namespace {

// The speed of light in metres per nanosecond (the extended value nearest it): metres divided by
// it give the delay in nanoseconds.
constexpr long double kDelitelZpozdeni = 0.299792458L;

}  // namespace

TNejblizsi najdi_nejblizsi(std::span<const TVysilac> vysilace, int32_t posun_x, int32_t posun_y,
                           int32_t x, int32_t y) {
  TNejblizsi nej{0, kMezHledani};
  int32_t i = 0;
  for (const TVysilac& v : vysilace) {
    ++i;
    const int64_t vx = int64_t{v.poloha.x} - posun_x;
    const int64_t vy = int64_t{v.poloha.y} - posun_y;
    const auto dx = static_cast<long double>(vx > x ? vx - x : x - vx);
    const auto dy = static_cast<long double>(vy > y ? vy - y : y - vy);
    // Stored as a double before it is compared, as the distance the labels show is.
    const auto d = static_cast<double>(std::sqrt(dx * dx + dy * dy));
    if (d < nej.vzdalenost) nej = {i, d};
  }
  if (nej.cislo == 0) nej.vzdalenost = 0;
  return nej;
}

TSignal signal_vysilace(double vzdalenost_pixelu, int32_t uroven) {
  const TUroven* u = najdi_uroven(uroven);
  const double f = u != nullptr ? u->metru_na_pixel : 0.0;
  const double d = StoreDouble(static_cast<long double>(vzdalenost_pixelu) * f);
  const double t = StoreDouble(d / kDelitelZpozdeni);
  return TSignal{RoundTo(d, -3), RoundTo(t, -3)};
}
