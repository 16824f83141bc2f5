#include "data/nejblizsi.h"

#include <gtest/gtest.h>

#include <limits>

#include "data/polomery.h"
#include "geo/kalibrace.h"
#include "geo/urovne.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"

namespace {

TVysilac v(int32_t x, int32_t y) {
  TVysilac t;
  t.poloha = {x, y};
  return t;
}

TEST(NajdiNejblizsi, DistancesInViewportPixelsAndTheFirstOfEquals) {
  // The first far off: it neither overflows nor wins. Pan (100, 200): transmitters 2 and 3 sit
  // at viewport (10, 20) and (30, 20).
  const std::vector<TVysilac> body{v(1000000, 1000000), v(110, 220), v(130, 220)};
  TNejblizsi n = najdi_nejblizsi(body, 100, 200, 20, 20);
  EXPECT_EQ(n.cislo, 2);
  EXPECT_EQ(n.vzdalenost, 10.0);
  n = najdi_nejblizsi(body, 100, 200, 33, 24);
  EXPECT_EQ(n.cislo, 3);
  EXPECT_EQ(n.vzdalenost, 5.0);
  // The far one is found when nothing else is loaded, but only within the bound.
  EXPECT_EQ(najdi_nejblizsi(std::span(body).first(1), 999000, 999000, -1000, -1000).cislo, 0);
  EXPECT_EQ(najdi_nejblizsi(std::span(body).first(1), 999000, 999000, 999, 999).cislo, 1);
}

TEST(NajdiNejblizsi, OnlyStrictlyInsideTheBound) {
  const std::vector<TVysilac> body{v(0, 0)};
  EXPECT_EQ(najdi_nejblizsi(body, 0, 0, 2000, 0).cislo, 0);
  EXPECT_EQ(najdi_nejblizsi(body, 0, 0, 1999, 0).cislo, 1);
  EXPECT_EQ(najdi_nejblizsi({}, 0, 0, 0, 0).cislo, 0);
}

// As the labels show them: rounded to thousandths, at most 15 significant digits.
TEST(SignalVysilace, WorkedExamples) {
  SetDecimalSeparator('.');
  struct Case {
    double pixely;
    int32_t uroven;
    const char* metry;
    const char* ns;
  } cases[] = {
      // Metres over 0.299792458 m/ns, the speed of light.
      {5.0, 1, "80.46", "268.385"},    {87.0, 1, "1400", "4669.897"},
      {47.0, 2, "362", "1207.502"},    {363.0, 3, "1448", "4830.008"},
      {0.0, 1, "0", "0"},              {10.0, 4, "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pixely << " px at level " << c.uroven);
    const TSignal s = signal_vysilace(c.pixely, c.uroven);
    EXPECT_EQ(FloatToStr(s.metry), c.metry);
    EXPECT_EQ(FloatToStr(s.nanosekundy), c.ns);
  }
}

TEST(PolomerVPixelech, ByLevel) {
  TKalibrace k;
  init_jina_mapa(k, 2, 2000, 1500);
  // The diagonal of a level-2 pixel of a 2000 x 1500 map is 0.42524838... seconds of arc.
  struct Case {
    int32_t polomer, uroven, pixely;
  } cases[] = {{120, 1, 120}, {-7, 1, -7}, {11, 2, 26}, {101, 2, 238}, {0, 3, 0}, {120, 0, 0},
               {120, 4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.polomer << " at level " << c.uroven);
    EXPECT_EQ(polomer_v_pixelech(c.polomer, c.uroven, k), c.pixely);
  }
  // A radius whose pixels do not fit 32 bits fails like the division it is.
  EXPECT_THROW(polomer_v_pixelech(std::numeric_limits<int32_t>::max(), 2, k), EInvalidOp);
  EXPECT_EQ(polomer_v_pixelech(std::numeric_limits<int32_t>::max(), 1, k),
            std::numeric_limits<int32_t>::max());
}

}  // namespace
