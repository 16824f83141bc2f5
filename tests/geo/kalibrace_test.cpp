#include "geo/kalibrace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "geo/urovne.h"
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

// Every level calibrates from its own row of the level table, so the map and the calibration
// cannot part when a row is edited.
TEST(TKalibrace, EachLevelReadsItsOwnRow) {
  for (const TUroven& u : kUrovne) {
    SCOPED_TRACE(u.cislo);
    TKalibrace k;
    init_jina_mapa(k, u.cislo, 2600, 1800);
    EXPECT_EQ(k.pocatek_vychodne, u.zapad);
    EXPECT_EQ(k.pocatek_severne, u.sever);
    EXPECT_EQ(k.krok_vychodne, StoreDouble(celkove_vteriny(vrat_rozdil(u.zapad, u.vychod)) / 2600));
    EXPECT_EQ(k.krok_severne, StoreDouble(celkove_vteriny(vrat_rozdil(u.jih, u.sever)) / 1800));
  }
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

// Total seconds of an angle, in long double: no 32-bit wrap on the way.
long double vteriny_celkem(const TSouradnice& s) {
  return 3600.0L * s.stupne + 60.0L * s.minuty + s.vteriny;
}

struct Vysledek {
  bool ok = false;
  TSouradnice s{};
  std::string chyba;
};

Vysledek preved(bool vychod, TKalibrace& k, int32_t pixel, int32_t uroven, int32_t velikost,
                int32_t posun) {
  Vysledek v;
  try {
    v.s = vychod ? vypocti_mapa1_vychodne(k, pixel, uroven, velikost, posun)
                 : vypocti_mapa1_severne(k, pixel, uroven, velikost, posun);
    v.ok = true;
  } catch (const EMathError& e) {
    v.chyba = e.Message();
  }
  return v;
}

// Absurd sizes, pixels and scroll positions. The step and the edge are those of any calibration
// of that size; the column is pixel + scroll wrapped to 32 bits; the outcome is that column's
// coordinate or a floating-point error. While the column's offset in seconds stays within 32
// bits the coordinate is the edge plus (east) or minus (north) that offset. Nothing on the way
// may be undefined, which the sanitizer build checks.
TEST(TKalibrace, ExtremeInputsFailCleanly) {
  const std::set<std::string> kChybyAritmetiky = {"Floating point overflow",
                                                  "Invalid floating point operation",
                                                  "Floating point division by zero"};
  constexpr int32_t kMin = -2147483647 - 1, kMax = 2147483647;
  int presne = 0, jinak = 0;
  for (const bool vychod : {true, false}) {
    const int32_t uroven = vychod ? 1 : 2;
    for (const int32_t velikost : {1, -1, kMax, kMin}) {
      for (const int32_t pixel : {kMax, kMin, 0}) {
        for (const int32_t posun : {kMax, kMin}) {
          SCOPED_TRACE(std::string(vychod ? "east" : "north") + " size " +
                       std::to_string(velikost) + " pixel " + std::to_string(pixel) + " scroll " +
                       std::to_string(posun));
          TKalibrace k, vzor;
          init_jina_mapa(vzor, uroven, velikost, velikost);
          const Vysledek v = preved(vychod, k, pixel, uroven, velikost, posun);
          const double krok = vychod ? k.krok_vychodne : k.krok_severne;
          const TSouradnice& okraj = vychod ? k.pocatek_vychodne : k.pocatek_severne;
          EXPECT_EQ(krok, vychod ? vzor.krok_vychodne : vzor.krok_severne);
          EXPECT_EQ(vteriny_celkem(okraj),
                    vteriny_celkem(vychod ? vzor.pocatek_vychodne : vzor.pocatek_severne));

          const int32_t sloupec = static_cast<int32_t>(
              static_cast<uint32_t>(static_cast<int64_t>(pixel) + static_cast<int64_t>(posun)));
          TKalibrace k2;
          const Vysledek cely = preved(vychod, k2, sloupec, uroven, velikost, 0);
          EXPECT_EQ(v.ok, cely.ok);
          EXPECT_EQ(v.chyba, cely.chyba);
          if (!v.ok) {
            EXPECT_EQ(kChybyAritmetiky.count(v.chyba), 1u) << v.chyba;
            ++jinak;
            continue;
          }
          EXPECT_EQ(v.s.stupne, cely.s.stupne);
          EXPECT_EQ(v.s.minuty, cely.s.minuty);
          EXPECT_EQ(v.s.vteriny, cely.s.vteriny);
          const long double posun_vterin = static_cast<long double>(sloupec) * krok;
          if (std::fabs(posun_vterin) < 2147483648.0L) {
            ++presne;
            const long double cekam =
                vteriny_celkem(okraj) + (vychod ? posun_vterin : -posun_vterin);
            EXPECT_NEAR(static_cast<double>(vteriny_celkem(v.s)), static_cast<double>(cekam),
                        0.002);
          } else {
            ++jinak;
          }
        }
      }
    }
  }
  // Both kinds occur: exact coordinates, and columns too far for 32-bit seconds.
  EXPECT_GT(presne, 0);
  EXPECT_GT(jinak, 0);
}

}  // namespace
