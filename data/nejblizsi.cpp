#include "data/nejblizsi.h"

#include <cmath>

#include "geo/urovne.h"
#include "platform/rtl/numbers.h"

namespace {

// The speed of light in metres per nanosecond (the extended value nearest it): metres divided by
// it give the delay in nanoseconds.
constexpr long double kDelitelZpozdeni = 0.299792458L;

}  // namespace

int32_t najdi_nejblizsi(TTabulkaBodu& body, int32_t n, int32_t posun_x, int32_t posun_y,
                        int32_t x, int32_t y) {
  for (int32_t i = 1; i <= n; ++i) {
    const int64_t vx = int64_t{body[i].x} - posun_x;
    const int64_t vy = int64_t{body[i].y} - posun_y;
    const auto dx = static_cast<long double>(vx > x ? vx - x : x - vx);
    const auto dy = static_cast<long double>(vy > y ? vy - y : y - vy);
    body[i].vzdalenost = static_cast<double>(std::sqrt(dx * dx + dy * dy));
  }
  double nejlepsi = kMezHledani;
  int32_t vybrany = 0;
  for (int32_t i = 1; i <= n; ++i) {
    if (body[i].vzdalenost < nejlepsi) {
      nejlepsi = body[i].vzdalenost;
      vybrany = i;
    }
  }
  return vybrany;
}

TSignal signal_vysilace(double vzdalenost_pixelu, int32_t uroven) {
  const TUroven* u = najdi_uroven(uroven);
  const double f = u != nullptr ? u->metru_na_pixel : 0.0;
  const double d = StoreDouble(static_cast<long double>(vzdalenost_pixelu) * f);
  const double t = StoreDouble(d / kDelitelZpozdeni);
  return TSignal{RoundTo(d, -3), RoundTo(t, -3)};
}
