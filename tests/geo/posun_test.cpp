#include "geo/posun.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(PosunTest, RangeRule) {
  struct Pripad {
    int32_t mapa, pohled, max;
  };
  const Pripad pripady[] = {
      {2000, 873, 1126},  // not 1127: the map's last column never comes into view
      {1500, 713, 786},
      {3126, 873, 2252},
      {875, 873, 1},
      {874, 873, 0},
      {873, 873, 0},
      {713, 713, 0},
      {0, 873, 0},  // an empty map
      {INT32_MAX, 873, INT32_MAX - 874},
      {INT32_MIN, 873, 0},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(std::to_string(p.mapa) + " on " + std::to_string(p.pohled));
    EXPECT_EQ(rozsah_posunu(p.mapa, p.pohled), p.max);
  }
}

TEST(PosunTest, CentreRuleRoundsHalvesToEven) {
  struct Pripad {
    int32_t max, pozice;
  };
  const Pripad pripady[] = {{0, 0},      {1, 0},      {3, 2},      {5, 2},  {7, 4},
                            {1125, 562}, {1127, 564}, {1126, 563}, {786, 393}};
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.max);
    EXPECT_EQ(na_stred(p.max), p.pozice);
  }
}

TEST(PosunTest, ProportionalRule) {
  struct Pripad {
    int32_t nove_max, stara_pozice, stare_max, pozice;
  };
  const Pripad pripady[] = {
      {2252, 563, 1126, 1126},   // level 2 -> 3
      {1126, 2000, 2252, 1000},  // level 3 -> 2
      {2252, 0, 0, 0},           // no old range: no proportion to keep
      {3, 1, 2, 2},              // 1.5 goes to the even 2
      {5, 1, 2, 2},              // 2.5 goes to the even 2
      {1, 1, 2, 0},              // 0.5 goes to the even 0
      {0, 700, 1126, 0},
      // The product does not fit 32 bits and is kept whole.
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(std::to_string(p.nove_max) + " x " + std::to_string(p.stara_pozice) + " / " +
                 std::to_string(p.stare_max));
    EXPECT_EQ(umerne(p.nove_max, p.stara_pozice, p.stare_max), p.pozice);
  }
}

// Where a change of level leaves a pan bar: the row's rule, the level it comes from, and which
// of the two positions (before or after the range rule's clamp) it scales.
TEST(PosunTest, PositionOnEnteringALevel) {
  struct Pripad {
    const char* co;
    int32_t do_urovne, odkud, pred, po, stare_max, nove_max, pozice;
  };
  const Pripad pripady[] = {
      {"2 -> 1: the corner", 1, 2, 563, 563, 1126, 0, 0},
      {"3 -> 1: the corner", 1, 3, 2000, 1126, 2252, 1126, 0},
      {"1 -> 2: centred", 2, 1, 0, 0, 0, 1126, 563},
      {"1 -> 2 with a place from before: centred all the same", 2, 1, 700, 700, 1126, 1126, 563},
      {"start-up failed -> 2: centred", 2, 0, 0, 0, 0, 786, 393},
      {"3 -> 2: proportional from before the clamp", 2, 3, 2000, 1126, 2252, 1126, 1000},
      {"1 -> 3: proportional", 3, 1, 0, 0, 0, 2252, 0},
      {"2 -> 3: proportional", 3, 2, 563, 563, 1126, 2252, 1126},
      {"2 -> 3 on a smaller map: from after the clamp", 3, 2, 1126, 1000, 1126, 1000, 888},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.co);
    const TUroven* u = najdi_uroven(p.do_urovne);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(pozice_pri_vstupu(*u, p.odkud, p.pred, p.po, p.stare_max, p.nove_max), p.pozice);
  }
}

// The rows say what their rules are; the window runs one sequence for all of them.
TEST(PosunTest, EachLevelHasItsOwnEntry) {
  EXPECT_EQ(kUrovne[0].vstup, TVstupDoUrovne::od_rohu);
  EXPECT_EQ(kUrovne[1].vstup, TVstupDoUrovne::ze_stredu);
  EXPECT_EQ(kUrovne[2].vstup, TVstupDoUrovne::umerne);
}

}  // namespace
