#include "geo/kalibrace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"
#include "tests/support/separator_guard.h"

namespace {


enum Smer { kVychodne, kSeverne };

struct WorkedCase {
  int32_t uroven;
  Smer smer;
  int32_t velikost;  // width for east, height for north
  int32_t pixel;
  int32_t posun;
  // The readout: degrees, minutes and seconds as IntToStr/FloatToStr write them.
  std::string stupne, minuty, vteriny;
};

TEST(TKalibrace, WorkedExamples) {
  SeparatorGuard guard('.');
  const std::vector<WorkedCase> cases = {
      {1, kVychodne, 2000, 400, 600, "15", "46", "44.514"},
      {1, kSeverne, 1500, 300, 200, "50", "3", "0.692"},
      {1, kVychodne, 2000, 0, 0, "15", "40", "53.276"},
      {1, kVychodne, 2000, 2000, 0, "15", "52", "35.753"},
      {1, kSeverne, 1500, 0, 0, "50", "5", "1.005"},
      {1, kSeverne, 1500, 1500, 0, "49", "59", "0.067"},
      {2, kVychodne, 2600, 2600, 0, "15", "54", "9.337"},
      {3, kVychodne, 2600, 2600, 0, "15", "54", "9.337"},
      {2, kSeverne, 1800, 1800, 0, "50", "0", "0.002"},
      {3, kSeverne, 1800, 1800, 0, "50", "0", "0.002"},
      // Needs the stores in extended arithmetic: plain doubles give 54.996.
      {2, kVychodne, 2600, 325, 0, "15", "42", "54.995"},
      {3, kVychodne, 2600, 325, 0, "15", "42", "54.995"},
      {2, kVychodne, 2600, 300, 25, "15", "42", "54.995"},
      // Seconds that round to the top edge's seconds: nothing is borrowed.
      {2, kSeverne, 996, 110, 0, "50", "4", "0"},
      {1, kSeverne, 1077, 3, 0, "50", "5", "0"},
      // Beyond the right edge: 59 minutes and a seconds carry make a degree.
      {1, kVychodne, 2000, 3265, 0, "16", "0", "0.07"},
      // Off the picture, without normalisation.
      {1, kVychodne, 2000, -160, 0, "15", "40", "-2.922"},
      {1, kSeverne, 1500, -248, 0, "50", "5", "60.68"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.uroven) + (c.smer == kVychodne ? " column " : " row ") +
                 std::to_string(c.pixel) + " + " + std::to_string(c.posun) + " of " +
                 std::to_string(c.velikost));
    TKalibrace k;
    const TSouradnice s =
        c.smer == kVychodne ? vypocti_mapa1_vychodne(k, c.pixel, c.uroven, c.velikost, c.posun)
                            : vypocti_mapa1_severne(k, c.pixel, c.uroven, c.velikost, c.posun);
    EXPECT_EQ(IntToStr(s.stupne), c.stupne);
    EXPECT_EQ(IntToStr(s.minuty), c.minuty);
    EXPECT_EQ(FloatToStr(s.vteriny), c.vteriny);
  }
}

TEST(TKalibrace, ReadoutUsesTheSeparatorAsSet) {
  SeparatorGuard guard(',');
  TKalibrace k;
  EXPECT_EQ(FloatToStr(vypocti_mapa1_vychodne(k, 400, 1, 2000, 600).vteriny), "44,514");
}

TEST(TKalibrace, StepsOfEachLevel) {
  SeparatorGuard guard('.');
  TKalibrace k;
  init_jina_mapa(k, 1, 2000, 1500);
  EXPECT_EQ(FloatToStr(k.krok_vychodne), "0.3512385");
  EXPECT_EQ(k.krok_vychodne, StoreDouble(celkove_vteriny({0, 11, 42.477}) / 2000));
  EXPECT_EQ(k.krok_severne, StoreDouble(celkove_vteriny(vrat_rozdil({49, 59, 0.067}, {50, 5, 1.005})) / 1500));
  EXPECT_EQ(k.pocatek_vychodne.stupne, 15);
  EXPECT_EQ(k.pocatek_vychodne.minuty, 40);
  EXPECT_EQ(k.pocatek_vychodne.vteriny, 53.276);
  EXPECT_EQ(k.pocatek_severne.stupne, 50);
  EXPECT_EQ(k.pocatek_severne.minuty, 5);
  EXPECT_EQ(k.pocatek_severne.vteriny, 1.005);

  init_jina_mapa(k, 2, 2600, 1800);
  EXPECT_EQ(k.pocatek_vychodne.vteriny, 18.661);
  EXPECT_EQ(k.pocatek_severne.minuty, 4);
  EXPECT_EQ(k.pocatek_severne.vteriny, 29.797);
  EXPECT_EQ(FloatToStr(k.krok_vychodne * 2600), "770.676");
  EXPECT_EQ(FloatToStr(k.krok_severne * 1800), "269.795");
}

TEST(TKalibrace, TheSameWhateverThePixelAndScroll) {
  TKalibrace a, b;
  init_jina_mapa(a, 3, 5200, 3600);
  vypocti_mapa1_vychodne(b, -700, 3, 5200, 4000);
  vypocti_mapa1_severne(b, 12345, 3, 3600, -99);
  EXPECT_EQ(a.krok_vychodne, b.krok_vychodne);
  EXPECT_EQ(a.krok_severne, b.krok_severne);
}

TEST(TKalibrace, ZeroSizeDividesByZeroAfterSettingTheCorner) {
  TKalibrace k;
  k.krok_vychodne = 7.0;
  k.krok_severne = 8.0;
  try {
    vypocti_mapa1_vychodne(k, 1, 2, 0, 0);
    ADD_FAILURE() << "converted";
  } catch (const EZeroDivide& e) {
    EXPECT_EQ(e.Message(), "Floating point division by zero");
  }
  EXPECT_EQ(k.pocatek_vychodne.minuty, 41);
  EXPECT_EQ(k.pocatek_vychodne.vteriny, 18.661);
  EXPECT_EQ(k.krok_vychodne, 7.0);

  EXPECT_THROW(init_jina_mapa(k, 1, 2000, 0), EZeroDivide);
  EXPECT_EQ(k.pocatek_severne.vteriny, 1.005);
  EXPECT_EQ(k.krok_severne, 8.0);
  EXPECT_EQ(FloatToStr(k.krok_vychodne), "0.3512385");  // the east half went through
}

TEST(TKalibrace, ExtremeInputsFailCleanly) {
  // Absurd sizes and pixels give nonsense or an exception, never undefined behaviour.
  TKalibrace k;
  for (int32_t velikost : {1, -1, 2147483647, -2147483647 - 1}) {
    for (int32_t pixel : {2147483647, -2147483647 - 1, 0}) {
      try {
        vypocti_mapa1_vychodne(k, pixel, 1, velikost, 2147483647);
        vypocti_mapa1_severne(k, pixel, 2, velikost, -2147483647 - 1);
      } catch (const EMathError&) {
      }
    }
  }
}

}  // namespace
