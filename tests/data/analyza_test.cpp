/*
 * Checks the coverage analysis by recomputing its result slowly and comparing the two. A list of
 * transmitters, written by hand or drawn from a seeded generator, goes both to TAnalyzaPokryti and
 * to reference(), which tries each pixel against each transmitter; porovnej() then compares the
 * two per pixel and per summary figure. The drag test changes its own list and the analysis in
 * step, so the reference is built afresh from the moved list each time. Further tests cover single
 * disc rows, refused arguments, the places file with its error messages, the lookup of places on a
 * map, and the conversion of transmitters into the analysis's input.
 */
#include "data/analyza.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "data/nejblizsi.h"
#include "geo/mrizka.h"
#include "geo/urovne.h"
#include "platform/graphics/circle_runs.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/translations.h"

namespace {

// The ends of the int32 range serve both as extreme coordinates and radii in the cases and, for
// kMin, as the spot where the reference parks unplaced transmitters.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// Short form for the case tables: pixel x, pixel y, radius (nullopt for none), and whether the
// transmitter could be placed.
TVysilacAnalyzy t(int32_t x, int32_t y, std::optional<int32_t> r, bool umisten = true) {
  return {x, y, r, umisten};
}

// Every pixel against every transmitter, by the rules as written: the coverage inequality in
// 128 bits, and the readout's own search (najdi_nejblizsi) for the nearest, an unplaced
// transmitter moved where it can win nothing.
struct TReference {
  int32_t w, h;
  // One entry per pixel, row after row, so pixel (x, y) is at y * w + x. In jediny, 0 stands for a
  // pixel covered by no transmitter or by more than one; transmitter numbers start at 1.
  std::vector<int32_t> servery, jediny, nejblizsi;
  TSouhrnAnalyzy souhrn;
};

// The disc's centre is the corner of pixel (x, y), while a pixel counts by its own centre, half a
// pixel further on; doubling everything keeps that half in integers. With radius 1 at (2, 2),
// pixel (1, 1) gives u = w = -1 and 2 <= 4, so it is covered; pixel (3, 2) gives u = 3, w = 1 and
// 10 > 4, so it is not. Squaring drops the radius's sign, and radius 0 covers nothing, as u and w
// are odd and so never 0.
bool kryje(const TVysilacAnalyzy& v, int64_t px, int64_t py) {
  if (!v.umisten || !v.polomer) return false;
  // Widened before the subtraction: with a coordinate near the int32 limits u reaches about 2^32,
  // and its square no longer fits 64 bits.
  const __int128 u = 2 * (static_cast<__int128>(px) - v.x) + 1;
  const __int128 w = 2 * (static_cast<__int128>(py) - v.y) + 1;
  const __int128 r = *v.polomer;
  return u * u + w * w <= 4 * r * r;
}

TReference reference(int32_t w, int32_t h, double mpp, const std::vector<TVysilacAnalyzy>& vs) {
  TReference ref{w, h, {}, {}, {}, {}};
  std::vector<TVysilac> body;
  for (const TVysilacAnalyzy& v : vs) {
    TVysilac b;
    b.poloha = v.umisten ? TMapovyBod{v.x, v.y} : TMapovyBod{kMin, kMin};
    body.push_back(b);
  }
  const size_t n = vs.size();
  // Indexed by transmitter number, hence n + 1 entries. In nej, slot 0 takes the pixels for which
  // the search returns number 0.
  std::vector<int64_t> pokryto(n + 1), jen(n + 1), nej(n + 1);
  int64_t aspon[5] = {};
  for (int32_t py = 0; py < h; ++py) {
    for (int32_t px = 0; px < w; ++px) {
      int32_t c = 0, posledni = 0;
      for (size_t i = 0; i < n; ++i) {
        if (!kryje(vs[i], px, py)) continue;
        ++c;
        posledni = static_cast<int32_t>(i + 1);
        ++pokryto[i + 1];
      }
      // posledni is the last transmitter found covering the pixel, which makes it the only one
      // just when c is 1.
      if (c == 1) ++jen[static_cast<size_t>(posledni)];
      // Cumulative counts: a pixel under 3 discs adds one to each of aspon[1], aspon[2] and
      // aspon[3], and none to aspon[4].
      for (int k = 1; k <= 4; ++k) aspon[k] += c >= k;
      const int32_t b = najdi_nejblizsi(body, 0, 0, px, py).cislo;
      ++nej[static_cast<size_t>(b)];
      ref.servery.push_back(c);
      ref.jediny.push_back(c == 1 ? posledni : 0);
      ref.nejblizsi.push_back(b);
    }
  }
  const int64_t celkem = int64_t{w} * h;
  // Pixels, share of the map in percent, and square kilometres. 4 pixels of a 20-pixel map are 20
  // %, and at 10 m per pixel 4 * 10 * 10 / 1e6 = 0.0004 km2.
  auto plocha = [&](int64_t p) {
    return TPlocha{p, 100.0 * static_cast<double>(p) / static_cast<double>(celkem),
                   static_cast<double>(p) * mpp * mpp / 1e6};
  };
  TSouhrnAnalyzy& s = ref.souhrn;
  s.mapa = plocha(celkem);
  s.pokryto = plocha(aspon[1]);
  s.dva_a_vice = plocha(aspon[2]);
  s.ctyri_a_vice = plocha(aspon[4]);
  for (size_t i = 0; i < n; ++i) {
    const TVysilacAnalyzy& v = vs[i];
    const auto cislo = static_cast<int32_t>(i + 1);
    TSouhrnVysilace tv{TStavVysilace::pokryva, pokryto[i + 1], jen[i + 1], nej[i + 1]};
    // The order of these tests matters: an unplaced transmitter is listed as unplaced even if it
    // has a radius, and the radius may be read only after the check that there is one. A negative
    // radius falls through to the covering state, as a positive one does.
    if (!v.umisten) {
      tv.stav = TStavVysilace::neumisten;
      s.neumistene.push_back(cislo);
    } else if (!v.polomer) {
      tv.stav = TStavVysilace::bez_polomeru;
      s.bez_pokryti.push_back(cislo);
    } else if (*v.polomer == 0) {
      tv.stav = TStavVysilace::nulovy_polomer;
      s.bez_pokryti.push_back(cislo);
    } else if (tv.jen_on == 0) {
      s.zbytecne.push_back(cislo);
    }
    s.vysilace.push_back(tv);
  }
  return ref;
}

// The analysis equals the reference pixel by pixel and figure by figure; `nejblizsi` false
// leaves out the nearest transmitter (stale during a drag).
void porovnej(const TAnalyzaPokryti& a, const TReference& ref, bool nejblizsi = true) {
  // The sizes come first, as the per-pixel arrays below are indexed by the reference's width. A
  // failed ASSERT leaves only this function, so a caller that must stop has to check for the
  // failure itself.
  ASSERT_EQ(a.sirka(), ref.w);
  ASSERT_EQ(a.vyska(), ref.h);
  int chyb = 0;
  // Both loops end after five wrong pixels, so that a broken analysis doesn't print a line for
  // each pixel of the map.
  for (int32_t y = 0; y < ref.h && chyb < 5; ++y) {
    for (int32_t x = 0; x < ref.w && chyb < 5; ++x) {
      const size_t k = static_cast<size_t>(y) * static_cast<size_t>(ref.w) + static_cast<size_t>(x);
      const bool stejne = a.servery(x, y) == ref.servery[k] &&
                          a.jediny_server(x, y) == ref.jediny[k] &&
                          (!nejblizsi || a.nejblizsi(x, y) == ref.nejblizsi[k]);
      if (!stejne) {
        ++chyb;
        ADD_FAILURE() << "pixel (" << x << ", " << y << "): servers " << int{a.servery(x, y)}
                      << " want " << ref.servery[k] << ", alone " << a.jediny_server(x, y)
                      << " want " << ref.jediny[k] << ", nearest " << a.nejblizsi(x, y) << " want "
                      << ref.nejblizsi[k];
      }
    }
  }
  // Copies, because the nearest-transmitter figures may be blanked below before the comparison.
  TSouhrnAnalyzy s = a.souhrn();
  TSouhrnAnalyzy r = ref.souhrn;
  EXPECT_EQ(s.nejblizsi_plati, nejblizsi);
  // With stale figures zeroed on both sides and the validity flag cleared in the expected copy,
  // the whole-summary comparison at the end still checks everything else.
  if (!nejblizsi) {
    for (auto& v : s.vysilace) v.nejblizsi = 0;
    for (auto& v : r.vysilace) v.nejblizsi = 0;
    r.nejblizsi_plati = false;
  }
  EXPECT_EQ(s.mapa, r.mapa);
  EXPECT_EQ(s.pokryto, r.pokryto);
  EXPECT_EQ(s.dva_a_vice, r.dva_a_vice);
  EXPECT_EQ(s.ctyri_a_vice, r.ctyri_a_vice);
  ASSERT_EQ(s.vysilace.size(), r.vysilace.size());
  for (size_t i = 0; i < s.vysilace.size(); ++i) {
    SCOPED_TRACE("transmitter " + std::to_string(i + 1));
    EXPECT_EQ(s.vysilace[i].stav, r.vysilace[i].stav);
    EXPECT_EQ(s.vysilace[i].pokryto, r.vysilace[i].pokryto);
    EXPECT_EQ(s.vysilace[i].jen_on, r.vysilace[i].jen_on);
    EXPECT_EQ(s.vysilace[i].nejblizsi, r.vysilace[i].nejblizsi);
  }
  EXPECT_EQ(s.zbytecne, r.zbytecne);
  EXPECT_EQ(s.bez_pokryti, r.bez_pokryti);
  EXPECT_EQ(s.neumistene, r.neumistene);
  // The comparisons above name the field that differs; this one compares the summaries as a whole.
  EXPECT_EQ(s, r);
}

struct TPripad {
  const char* jmeno;
  int32_t w, h;
  std::vector<TVysilacAnalyzy> vysilace;
};

TEST(AnalyzaPokryti, EqualsTheRulesPixelByPixel) {
  // The extreme radii include kMin, whose positive counterpart doesn't fit int32. In the far-away
  // case transmitter 2 has its centre at column kMin + 10 and radius 2^31, so its disc ends at
  // column 10: pixel 9 gives u = 2^32 - 1 and is covered, pixel 10 gives u = 2^32 + 1 and is not.
  // Transmitter 4, a million columns away, covers the whole map with 20 columns to spare.
  const std::vector<TPripad> pripady{
      {"one disc in the middle", 37, 23, {t(18, 11, 7)}},
      // Pixel (12, 10) halfway between 1 and 2; (12, 9) and so on halfway between 3 and 4 with
      // the higher number on the left; 5 and 6 on one pixel; 7..10 all 5 from (25, 15), the
      // lowest number neither first in column order nor in row order.
      {"ties",
       37,
       23,
       {t(10, 10, 3), t(14, 10, 3), t(30, 4, 2), t(26, 4, 2), t(5, 18, 4), t(5, 18, 4),
        t(30, 15, 2), t(25, 20, 2), t(28, 19, 1), t(20, 15, 3)}},
      {"ties on a diagonal", 64, 48, {t(40, 10, 5), t(10, 40, 5), t(10, 10, 5), t(40, 40, 5)}},
      {"radius 0, negative, none, not placeable",
       37,
       23,
       {t(5, 5, 0), t(15, 8, -6), t(25, 12, std::nullopt), t(30, 18, 9, false), t(31, 18, 2),
        t(8, 15, 6)}},
      {"off the map within the limit",
       37,
       23,
       {t(-1999, 5, 2100), t(36 + 1999, 11, 1), t(5, -2000, 2010), t(10, 22 + 1999, 3),
        t(-3000, -3000, 5000)}},
      {"far away, radii near the int32 limits",
       37,
       23,
       {t(kMax, kMin, kMax), t(kMin + 10, 11, kMin), t(kMin, kMin, kMin), t(1000000, 5, 1000020),
        t(kMax, kMax, kMax), t(18, 11, kMax), t(-5, 30, kMin + 1)}},
      {"all on one pixel", 37, 23, {t(3, 3, 2), t(3, 3, 5), t(3, 3, 1), t(3, 3, 20), t(3, 3, 3)}},
      {"one pixel map", 1, 1, {t(0, 0, 1), t(1, 0, 1), t(0, 1, 0), t(-1, -1, 1)}},
      {"no transmitters", 64, 48, {}},
  };
  for (const TPripad& p : pripady) {
    SCOPED_TRACE(p.jmeno);
    const TAnalyzaPokryti a(p.w, p.h, 10.0, p.vysilace);
    porovnej(a, reference(p.w, p.h, 10.0, p.vysilace));
  }
}

// A seeded set of transmitters: positions around and off the map, often shared so that ties
// come up, radii of either sign, some without a radius or not placeable.
std::vector<TVysilacAnalyzy> nahodne(std::mt19937& g, int32_t w, int32_t h, int32_t n,
                                     int32_t max_r) {
  // The list depends on the order of the draws: adding, removing or reordering one changes
  // everything drawn after it for the same seed. The distribution's algorithm is left to the
  // standard library, so another library may give another list; the tests rely on no particular
  // one.
  std::vector<TVysilacAnalyzy> vs;
  auto cislo = [&](int32_t a, int32_t b) {
    return std::uniform_int_distribution<int32_t>(a, b)(g);
  };
  for (int32_t i = 0; i < n; ++i) {
    TVysilacAnalyzy v;
    // About one in five copies a neighbour's place with an even offset on each axis, so the
    // midpoint is a whole pixel: from column 10 with offset 2 * 3 the other is at 16, and column
    // 13 is equally far from both. Offset 0 on both axes puts the two on one spot.
    if (!vs.empty() && cislo(0, 4) == 0) {
      // Mirrored through a pixel centre or a pixel corner of another: ties for the nearest.
      const TVysilacAnalyzy& o =
          vs[static_cast<size_t>(cislo(0, static_cast<int32_t>(vs.size()) - 1))];
      v.x = o.x + 2 * cislo(-6, 6);
      v.y = o.y + 2 * cislo(-6, 6);
    } else {
      v.x = cislo(-w / 2, w + w / 2);
      v.y = cislo(-h / 2, h + h / 2);
    }
    // Out of 20 draws, one gives no radius, one radius 0 and one an unplaced transmitter that does
    // have a radius; the rest get a radius of either sign. max_r must be at least 1 for the range
    // to be valid.
    const int32_t druh = cislo(0, 19);
    if (druh == 0) {
      v.polomer = std::nullopt;
    } else if (druh == 1) {
      v.polomer = 0;
    } else if (druh == 2) {
      v.umisten = false;
      v.polomer = cislo(1, max_r);
    } else {
      v.polomer = cislo(-max_r, max_r);
    }
    vs.push_back(v);
  }
  return vs;
}

TEST(AnalyzaPokryti, SeededCasesEqualTheRules) {
  struct TNahodny {
    uint32_t seme;
    int32_t w, h, n, max_r;
  };
  // Includes maps one pixel wide or high, a map taller than it is wide, and 255 transmitters, the
  // largest number the analysis accepts.
  const std::vector<TNahodny> pripady{
      {1, 37, 23, 5, 10},   {2, 37, 23, 30, 15}, {3, 64, 48, 12, 40},  {4, 64, 48, 60, 8},
      {5, 64, 48, 100, 30}, {6, 37, 23, 255, 6}, {7, 23, 37, 20, 100}, {8, 1, 48, 10, 5},
      {9, 64, 1, 10, 5},    {10, 64, 48, 3, 3},
  };
  for (const TNahodny& p : pripady) {
    SCOPED_TRACE("seed " + std::to_string(p.seme));
    std::mt19937 g(p.seme);
    const auto vs = nahodne(g, p.w, p.h, p.n, p.max_r);
    const TAnalyzaPokryti a(p.w, p.h, 7.5, vs);
    porovnej(a, reference(p.w, p.h, 7.5, vs));
  }
}

// Each level's metres per pixel and a map of its proportions at an eighth of its size, the
// transmitters spread and sized as the level's ring radii are (about 2 km at ring 10).
TEST(AnalyzaPokryti, EachLevelsParameters) {
  for (const TUroven& u : kUrovne) {
    SCOPED_TRACE("level " + std::to_string(u.cislo));
    const int32_t w = u.sirka / 8, h = u.vyska / 8;
    std::mt19937 g(static_cast<uint32_t>(100 + u.cislo));
    // 2 km in pixels of the reduced map: at level 1, 1400/87 m per pixel gives about 124 pixels on
    // the full map and 15 at an eighth.
    const auto r = static_cast<int32_t>(2000.0 / u.metru_na_pixel / 8.0);
    const auto vs = nahodne(g, w, h, 25, r);
    const TAnalyzaPokryti a(w, h, u.metru_na_pixel, vs);
    porovnej(a, reference(w, h, u.metru_na_pixel, vs));
  }
  // Level 1's whole map, its ring radii as they are: few transmitters, so that the nearest lies
  // past the limit in places, some just off the edges.
  const TUroven& u = kUrovne[0];
  std::mt19937 g(104);
  auto vs = nahodne(g, u.sirka, u.vyska, 6, static_cast<int32_t>(2000.0 / u.metru_na_pixel));
  vs.push_back(t(-1, 300, 50));
  vs.push_back(t(u.sirka, 300, 50));
  vs.push_back(t(400, u.vyska + 3, 20));
  const TAnalyzaPokryti a(u.sirka, u.vyska, u.metru_na_pixel, vs);
  porovnej(a, reference(u.sirka, u.vyska, u.metru_na_pixel, vs));
}

TEST(AnalyzaPokryti, FiguresInSquareKilometres) {
  // One pixel of level 1 is 1400/87 m a side; a disc of radius 1 covers the 4 pixels around its
  // centre.
  const double mpp = kUrovne[0].metru_na_pixel;
  const std::vector<TVysilacAnalyzy> vs{t(2, 2, 1)};
  // The disc spans columns 1 to 2 and rows 1 to 2, wholly on the 4 by 5 map, so none of its 4
  // pixels is cut off.
  const TSouhrnAnalyzy s = TAnalyzaPokryti(4, 5, mpp, vs).souhrn();
  EXPECT_EQ(s.mapa.pixelu, 20);
  EXPECT_DOUBLE_EQ(s.mapa.procent, 100.0);
  EXPECT_EQ(s.pokryto.pixelu, 4);
  EXPECT_DOUBLE_EQ(s.pokryto.procent, 20.0);
  EXPECT_DOUBLE_EQ(s.pokryto.km2, 4 * mpp * mpp / 1e6);
}

// The covered pixels of a disc are those the canvas's ellipse fills for its box: its outline's
// runs and what lies between them.
TEST(AnalyzaPokryti, DiscIsTheCanvasCircleOfItsBox) {
  for (int32_t r = 1; r <= 300; ++r) {
    SCOPED_TRACE("radius " + std::to_string(r));
    // The box is 2r pixels wide, an even number, which puts the centre on a pixel corner. The
    // centre's row is negative so that spans are checked above row 0 as well.
    const int64_t w = 2 * r, x = 7, y = -3, left = x - r, top = y - r;
    std::vector<int32_t> sirky(static_cast<size_t>(w + 2));
    circle_runs::circle_half_widths(w, -1, w + 2, sirky.data());
    // Runs from the row just above the box to the row just below it, hence the w + 2 widths and
    // the index j + 1.
    for (int64_t j = -1; j <= w; ++j) {
      const int32_t polovina = sirky[static_cast<size_t>(j + 1)];
      // A radius and its negative must give the same span.
      for (const int32_t znamenko : {1, -1}) {
        const TUsek u = usek_kruhu(x, y, znamenko * r, top + j);
        // A negative half width marks a row the circle doesn't touch; the span is then expected to
        // be empty, with its start past its end.
        if (polovina < 0) {
          EXPECT_GT(u.od, u.po) << "row " << j;
          continue;
        }
        // The half width counts in half pixels from the middle of the box. For r = 1, w is 2 and
        // left is 6, so a half width of 1 gives columns 6 + 0 to 6 + 1.
        EXPECT_EQ(u.od, left + (w - 1 - polovina) / 2) << "row " << j;
        EXPECT_EQ(u.po, left + (w - 1 + polovina) / 2) << "row " << j;
      }
    }
  }
}

TEST(AnalyzaPokryti, RefusesWhatItCannotHold) {
  const std::vector<TVysilacAnalyzy> prilis(256, t(1, 1, 1));
  EXPECT_THROW(TAnalyzaPokryti(10, 10, 1, prilis), Exception);
  EXPECT_NO_THROW(TAnalyzaPokryti(10, 10, 1, std::span(prilis).first(255)));
  EXPECT_THROW(TAnalyzaPokryti(0, 10, 1, {}), Exception);
  EXPECT_THROW(TAnalyzaPokryti(10, -1, 1, {}), Exception);
  EXPECT_THROW(TAnalyzaPokryti(kMaxStranaAnalyzy + 1, 1, 1, {}), Exception);
  EXPECT_NO_THROW(TAnalyzaPokryti(kMaxStranaAnalyzy, 1, 1, {}));
  TAnalyzaPokryti a(10, 10, 1, std::span(prilis).first(3));
  // A refused list must leave the analysis with the three transmitters it had.
  EXPECT_THROW(a.analyzuj(prilis), Exception);
  EXPECT_EQ(a.vysilace().size(), 3U);
  // Transmitters are numbered from 1, so with three of them both 0 and 4 are out of range.
  EXPECT_THROW(a.presun(0, 1, 1), Exception);
  EXPECT_THROW(a.presun(4, 1, 1), Exception);
}

// Seeded drags: after every step the counts and coverage figures kept by the move equal a fresh
// analysis of the moved transmitters; at the release the nearest transmitter does too.
TEST(AnalyzaPokryti, DragKeepsCountsAndFiguresExact) {
  struct TTah {
    uint32_t seme;
    int32_t w, h, n, max_r;
  };
  const std::vector<TTah> pripady{{11, 37, 23, 8, 12}, {12, 64, 48, 20, 25}, {13, 64, 48, 40, 6}};
  for (const TTah& p : pripady) {
    SCOPED_TRACE("seed " + std::to_string(p.seme));
    std::mt19937 g(p.seme);
    std::vector<TVysilacAnalyzy> vs = nahodne(g, p.w, p.h, p.n, p.max_r);
    TAnalyzaPokryti a(p.w, p.h, 3.0, vs);
    auto cislo = [&](int32_t lo, int32_t hi) {
      return std::uniform_int_distribution<int32_t>(lo, hi)(g);
    };
    for (int krok = 0; krok < 60; ++krok) {
      SCOPED_TRACE("step " + std::to_string(krok));
      const int32_t k = cislo(1, p.n);
      // A reference into the test's own list: changing it moves the transmitter for the reference,
      // and presun() below must do the same in the analysis. Unplaced transmitters can be picked
      // too, and stay unplaced.
      TVysilacAnalyzy& v = vs[static_cast<size_t>(k - 1)];
      if (cislo(0, 9) == 0) {
        // A jump: the old and the new disc apart, or off the map.
        v.x = cislo(-3 * p.w, 3 * p.w);
        v.y = cislo(-3 * p.h, 3 * p.h);
      } else {
        v.x += cislo(-5, 5);
        v.y += cislo(-5, 5);
      }
      a.presun(k, v.x, v.y);
      // Released at steps 14, 29, 44 and 59. After the other steps the nearest transmitter must be
      // marked as not valid, even when the move drawn was (0, 0).
      const bool pusteno = krok % 15 == 14;
      if (pusteno) a.prepocitej_nejblizsi();
      porovnej(a, reference(p.w, p.h, 3.0, vs), pusteno);
      // Stops at the first wrong step, since later steps build on the same state and would repeat
      // the failure.
      if (::testing::Test::HasFailure()) return;
    }
    // Another set on the same map, in the memory the analysis holds.
    vs = nahodne(g, p.w, p.h, p.n / 2 + 1, p.max_r);
    a.analyzuj(vs);
    porovnej(a, reference(p.w, p.h, 3.0, vs));
  }
}

// ---- Places ----

std::filesystem::path zapis(const std::string& jmeno, const std::string& obsah) {
  const auto cesta = std::filesystem::path(::testing::TempDir()) / jmeno;
  // Binary mode keeps the CR LF and byte order mark as given. The unnamed stream is closed at the
  // end of the statement, so the file is complete before its path is returned.
  std::ofstream(cesta, std::ios::binary) << obsah;
  return cesta;
}

TEST(Mista, ReadsThePlacesFileOfTheMapGenerator) {
  const auto mista = nacti_mista(VYSILMAPA_SOURCE_DIR "/tools/mapgen/places.csv");
  ASSERT_GT(mista.size(), 10U);
  EXPECT_EQ(mista[0].jmeno, "Pardubice");
  EXPECT_DOUBLE_EQ(mista[0].sirka, 50.04075);
  EXPECT_DOUBLE_EQ(mista[0].delka, 15.77659);
  EXPECT_EQ(mista[0].obyvatel, 88520);
  EXPECT_EQ(mista[1].jmeno, "Lázně Bohdaneč");
}

TEST(Mista, OptionalPopulationCommentsAndHeader) {
  const auto cesta = zapis("mista_dobra.csv",
                           "\xEF\xBB\xBF# comment\r\nname,latitude,longitude,population\r\n"
                           "A,50.0,15.7\r\n\r\n  B , -1.5 , +2.25 , 7 \r\n#x,1,2\nC,90,-180,\n");
  const auto mista = nacti_mista(cesta.string());
  ASSERT_EQ(mista.size(), 3U);
  EXPECT_EQ(mista[0], (TMistoSouboru{"A", 50.0, 15.7, std::nullopt, 3}));
  EXPECT_EQ(mista[1], (TMistoSouboru{"B", -1.5, 2.25, 7, 5}));
  EXPECT_EQ(mista[2], (TMistoSouboru{"C", 90, -180, std::nullopt, 7}));
}

TEST(Mista, BadLinesNameTheFileAndLine) {
  const std::vector<std::string> spatne{
      "A,50",
      "A,50,15,1,2",
      ",50,15",
      "A,x,15",
      "A,50,15x",
      "A,91,15",
      "A,50,-181",
      "A,50,15,-1",
      "A,50,15,1.5",
      "A,nan,15",
      "A,50,inf",
      "A,1e999,1",
      "A,50,15,200000000000",
      "A,50,,3",
  };
  for (const std::string& radek : spatne) {
    SCOPED_TRACE(radek);
    const auto cesta = zapis("mista_spatna.csv", "# places\nOK,50,15\n" + radek + "\n");
    try {
      nacti_mista(cesta.string());
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      const std::string zprava = e.what();
      EXPECT_NE(zprava.find(cesta.string()), std::string::npos) << zprava;
      EXPECT_NE(zprava.find("line 3"), std::string::npos) << zprava;
    }
  }
  EXPECT_THROW(nacti_mista((std::filesystem::path(::testing::TempDir()) / "zadny.csv").string()),
               EInOutError);
}

TEST(Mista, BadLineInCzech) {
  // Czech settings, with the catalogue the build compiled; English again afterwards.
  struct TCesky {
    TCesky() {
      // LC_ALL and LC_MESSAGES take precedence over LANG, so they are cleared before LANG is set.
      // The old values are copied into strings because getenv's pointer may not survive the
      // changes.
      for (const char* n : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(n);
        puvodni.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
        unsetenv(n);
      }
      setenv("LANG", "cs_CZ.UTF-8", 1);
    }
    // Runs also when an ASSERT leaves the test early, so the tests after this one get their
    // environment and the English messages back.
    ~TCesky() {
      for (const auto& [n, v] : puvodni) {
        if (v) {
          setenv(n.c_str(), v->c_str(), 1);
        } else {
          unsetenv(n.c_str());
        }
      }
      SetMessageCatalogue({});
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> puvodni;
  } cesky;
  // Must come after the environment is set, as the settings choose the language.
  ASSERT_TRUE(LoadMessageCatalogue());
  const auto cesta = zapis("mista_cesky.csv", "A,50,15\nB,50\n");
  try {
    nacti_mista(cesta.string());
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    // Messages are in Windows-1250, so the expected UTF-8 text is converted before the search, and
    // the message is converted back for printing.
    EXPECT_NE(std::string(e.what()).find(Utf8ToCp1250("“, řádek 2 není místo: má mít tvar")),
              std::string::npos)
        << Cp1250ToUtf8(e.what());
  }
}

TEST(Mista, LookedUpOnTheLevelsMap) {
  const TUroven& u = kUrovne[0];
  const TMrizka m = mrizka_urovne(u);
  // Places at pixels (100, 200) and (101, 200), one off the map west, one south.
  const std::vector<TMistoSouboru> mista{
      {"A", severne(m, 200), vychodne(m, 100), 1000, 1},
      {"B", severne(m, 200), vychodne(m, 101), std::nullopt, 2},
      {"C", severne(m, 10), vychodne(m, -1), 50, 3},
      {"D", severne(m, u.vyska), vychodne(m, 10), 70, 4},
      {"E", severne(m, 300), vychodne(m, 300), 5, 5},
  };
  // A: covered by 1 and 2, 1 and 4 equally near; B: covered by 2 alone, 4 nearest.
  const std::vector<TVysilacAnalyzy> vs{t(98, 200, 3), t(104, 200, 4), t(-50, -50, 1),
                                        t(102, 200, 0)};
  const TAnalyzaPokryti a(u.sirka, u.vyska, u.metru_na_pixel, vs);
  const TMistaVAnalyze v = mista_v_analyze(a, mista, 1);
  ASSERT_EQ(v.mista.size(), 5U);
  EXPECT_EQ(v.mista[0].x, 100);
  EXPECT_EQ(v.mista[0].y, 200);
  EXPECT_TRUE(v.mista[0].na_mape);
  EXPECT_EQ(v.mista[0].servery, 2);
  EXPECT_EQ(v.mista[0].pokryvajici, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(v.mista[0].nejblizsi, 1);
  EXPECT_EQ(v.mista[1].servery, 1);
  EXPECT_EQ(v.mista[1].pokryvajici, (std::vector<int32_t>{2}));
  EXPECT_EQ(v.mista[1].nejblizsi, 4);
  EXPECT_FALSE(v.mista[2].na_mape);
  EXPECT_FALSE(v.mista[3].na_mape);
  EXPECT_TRUE(v.mista[4].na_mape);
  EXPECT_EQ(v.mista[4].servery, 0);
  EXPECT_EQ(v.mista[4].nejblizsi, 2);  // the nearest within the limit, covering or not
  EXPECT_EQ(v.obyvatel_pokryto, 1000);
  // A's 1000 and E's 5: places off the map don't count, and B has no population.
  EXPECT_EQ(v.obyvatel_celkem, 1005);
  // The analysis was made on level 1's map, so asking for the places of another level must fail.
  EXPECT_THROW(mista_v_analyze(a, mista, 2), Exception);
  EXPECT_THROW(mista_v_analyze(a, mista, 4), Exception);
}

TEST(VstupAnalyzy, FromTheTransmittersAndTheRingsRadii) {
  std::vector<TVysilac> body(3);
  body[0].poloha = {5, 6};
  body[0].profil = 2;
  body[1].poloha = {-7, 8};
  body[1].profil = 9;
  body[2].poloha = {1, 1};
  body[2].chyba_profilu = std::make_exception_ptr(Exception("x"));
  // The radius comes from the callback by profile number. A profile without a radius, or a
  // transmitter carrying a profile error, still goes in at its place and in its order, only
  // without a radius, so the numbering is kept.
  const auto vstup = vstup_analyzy(body, [](int32_t p) -> std::optional<int32_t> {
    if (p == 2) return 40;
    return std::nullopt;
  });
  EXPECT_EQ(vstup, (std::vector<TVysilacAnalyzy>{t(5, 6, 40), t(-7, 8, std::nullopt),
                                                 t(1, 1, std::nullopt)}));
}

}  // namespace
