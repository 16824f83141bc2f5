#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geo/kalibrace.h"
#include "geo/urovne.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"

namespace {

const std::string kMimoDosah = Utf8ToCp1250(
    "Bod mapy leží mimo souřadnice, které soubor vysílačů pojme (severní šířka 0° až 89°, "
    "východní délka 0° až 99°).");

// True when the pixel's coordinate is written as the file holds it (the degree sign and the
// apostrophe, the separator given) and read back by the reader's conversions to the same pixel;
// false when it raises that the file cannot hold it. Any other outcome is a failure.
bool tam_a_zpet(const TKalibrace& k, TMapovyBod bod, char desetinny = '.') {
  TPolohaTextem p;
  try {
    p = souradnice_bodu(k, bod);
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), kMimoDosah) << bod.x << ", " << bod.y;
    return false;
  }
  for (const TSouradnice* s : {&p.sever, &p.vychod}) {
    EXPECT_GE(s->minuty, 0);
    EXPECT_LT(s->minuty, 60);
    EXPECT_GE(s->vteriny, 0);
    EXPECT_LT(s->vteriny, 60);
  }
  const TSouradnice sever =
      predelej_na_souradnice(text_souradnice(p.sever, '\xB0', '\'', desetinny));
  const TSouradnice vychod =
      predelej_na_souradnice(text_souradnice(p.vychod, '\xB0', '\'', desetinny));
  // The text holds the coordinate exactly: nothing is lost in writing it.
  EXPECT_EQ(sever, p.sever);
  EXPECT_EQ(vychod, p.vychod);
  EXPECT_EQ(mapovy_bod(k, sever, vychod), bod);
  return true;
}

// Every column and every row of each level's map and half a map around it (a pixel's column and
// row are converted apart, so these cover every pixel of the map), then a seeded sample of pixels
// far off the map.
TEST(SouradniceBodu, EveryPixelOfEachLevelRoundTripsThroughTheText) {
  std::mt19937 nahoda(20240611);
  for (const TUroven& u : kUrovne) {
    SCOPED_TRACE("level " + std::to_string(u.cislo));
    const TKalibrace k = kalibrace_urovne(u.cislo, u.sirka, u.vyska);
    const int32_t okraj = std::max(u.sirka, u.vyska) / 2;
    for (int32_t i = -okraj; i <= std::max(u.sirka, u.vyska) + okraj; ++i) {
      const TMapovyBod bod{i, u.vyska - 1 - i};
      ASSERT_TRUE(tam_a_zpet(k, bod, i % 2 == 0 ? '.' : ',')) << i;
    }
    // Up to thousands of kilometres away, still east of 0 degrees and between the equator and
    // the pole at every level.
    std::uniform_int_distribution<int32_t> x(-60000, 200000);
    std::uniform_int_distribution<int32_t> y(-150000, 200000);
    for (int n = 0; n < 20000; ++n) {
      const TMapovyBod bod{x(nahoda), y(nahoda)};
      ASSERT_TRUE(tam_a_zpet(k, bod)) << bod.x << ", " << bod.y;
    }
  }
}

// The file's reach ends at the equator and the pole, at 0 and at 100 degrees east: the pixels on
// one side are written, those past it raise, and the ends of the pixel range raise.
TEST(SouradniceBodu, PixelsPastTheFilesReachRaise) {
  for (const TUroven& u : kUrovne) {
    SCOPED_TRACE("level " + std::to_string(u.cislo));
    const TKalibrace k = kalibrace_urovne(u.cislo, u.sirka, u.vyska);
    const long double sever = celkove_vteriny(k.pocatek_severne);
    const long double zapad = celkove_vteriny(k.pocatek_vychodne);
    struct Hranice {
      const char* co;
      long double pixel;  // where the limit lies, in pixels
      bool osa_x;
      bool uvnitr_pred;  // the pixels below the limit are inside the reach
    } hranice[] = {
        {"equator", sever / k.krok_severne, false, true},
        {"pole", (sever - 90 * 3600.0L) / k.krok_severne, false, false},
        {"0 east", -zapad / k.krok_vychodne, true, false},
        {"100 east", (100 * 3600.0L - zapad) / k.krok_vychodne, true, true},
    };
    for (const auto& h : hranice) {
      SCOPED_TRACE(h.co);
      const auto stred = static_cast<int32_t>(h.pixel);
      int32_t zmen = 0;
      bool predchozi = h.uvnitr_pred;
      for (int32_t p = stred - 3; p <= stred + 3; ++p) {
        const bool uvnitr = tam_a_zpet(k, h.osa_x ? TMapovyBod{p, 0} : TMapovyBod{0, p});
        if (uvnitr != predchozi) ++zmen;
        predchozi = uvnitr;
      }
      EXPECT_EQ(zmen, 1);
      EXPECT_EQ(predchozi, !h.uvnitr_pred);
    }
    for (const int32_t p : {INT32_MIN, INT32_MAX}) {
      EXPECT_FALSE(tam_a_zpet(k, {p, 0}));
      EXPECT_FALSE(tam_a_zpet(k, {0, p}));
    }
  }
}

TEST(SouradniceBodu, ZeroHugeAndTinyStepsRaiseWhereNoTextFits) {
  const std::string bez_kalibrace =
      Utf8ToCp1250("Mapa nemá kalibraci; souřadnici bodu nelze určit.");
  TKalibrace nula;
  nula.pocatek_vychodne = {15, 40, 0.0};
  nula.pocatek_severne = {50, 5, 0.0};
  TKalibrace nan = nula;
  nan.krok_vychodne = std::numeric_limits<double>::quiet_NaN();
  nan.krok_severne = 1;
  for (const TKalibrace* k : {&nula, &nan}) {
    try {
      souradnice_bodu(*k, {0, 0});
      ADD_FAILURE() << "written";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), bez_kalibrace);
    }
  }

  // A step past any coordinate the file holds: only pixel 0 is written.
  TKalibrace obri = nula;
  obri.krok_vychodne = 1e300;
  obri.krok_severne = 1;
  EXPECT_TRUE(tam_a_zpet(obri, {0, 0}));
  EXPECT_FALSE(tam_a_zpet(obri, {1, 0}));
  EXPECT_FALSE(tam_a_zpet(obri, {INT32_MAX, 0}));

  // 0.4 thousandths a pixel: a thousandth is 2.5 pixels, so some pixels have no text of their own.
  TKalibrace jemna = nula;
  jemna.krok_vychodne = 0.0004;
  jemna.krok_severne = 1;
  EXPECT_TRUE(tam_a_zpet(jemna, {0, 0}));
  EXPECT_TRUE(tam_a_zpet(jemna, {5, 0}));
  try {
    souradnice_bodu(jemna, {1, 0});
    ADD_FAILURE() << "written";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), Utf8ToCp1250("Bod mapy nemá souřadnici v tisícinách vteřiny: krok mapy "
                                        "je jemnější než tisícina vteřiny."));
  }
}

// A calibration of whole seconds: every pixel's own offset is a whole second, written as such.
TEST(SouradniceBodu, WholeSecondStepsGiveWholeSeconds) {
  TKalibrace k;
  k.pocatek_vychodne = {15, 40, 0.0};
  k.pocatek_severne = {50, 5, 0.0};
  k.krok_vychodne = 2.0;
  k.krok_severne = 1.0;
  EXPECT_EQ(souradnice_bodu(k, {124, 10}),
            (TPolohaTextem{{50, 4, 50.0}, {15, 44, 8.0}}));
  EXPECT_EQ(souradnice_bodu(k, {-1, -301}), (TPolohaTextem{{50, 10, 1.0}, {15, 39, 58.0}}));
  for (int32_t i = -1000; i <= 1000; ++i) ASSERT_TRUE(tam_a_zpet(k, {i, -i})) << i;
}

}  // namespace
