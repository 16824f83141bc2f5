#include "geo/mrizka.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geo/kalibrace.h"
#include "geo/urovne.h"

namespace {

double stupne(const TSouradnice& s) { return s.stupne + s.minuty / 60.0 + s.vteriny / 3600.0; }

// The grid is the calibration's: its corner, its steps, the level table's size.
TEST(TMrizka, IsTheCalibrationOfEachLevel) {
  for (const TUroven& u : kUrovne) {
    SCOPED_TRACE("level " + std::to_string(u.cislo));
    const TMrizka m = mrizka_urovne(u);
    TKalibrace k;
    init_jina_mapa(k, u.cislo, u.sirka, u.vyska);
    EXPECT_EQ(m.uroven, u.cislo);
    EXPECT_EQ(m.sirka, u.sirka);
    EXPECT_EQ(m.vyska, u.vyska);
    EXPECT_EQ(m.zapad, celkove_vteriny(u.zapad));
    EXPECT_EQ(m.sever, celkove_vteriny(u.sever));
    EXPECT_EQ(m.krok_vychodne, k.krok_vychodne);
    EXPECT_EQ(m.krok_severne, k.krok_severne);
  }
}

// Worked pixel centres: column 0 and row 0 are the table's north-west corner; column `sirka`
// and row `vyska` its south-east one, to the rounding of the step.
TEST(TMrizka, CornersAreTheLevelTablesRectangle) {
  struct Pripad {
    int32_t uroven;
    double zapad, vychod, sever, jih;  // degrees
  };
  const std::vector<Pripad> pripady = {
      {1, 15 + 40 / 60.0 + 53.276 / 3600, 15 + 52 / 60.0 + 35.753 / 3600,
       50 + 5 / 60.0 + 1.005 / 3600, 49 + 59 / 60.0 + 0.067 / 3600},
      {2, 15 + 41 / 60.0 + 18.661 / 3600, 15 + 54 / 60.0 + 9.337 / 3600,
       50 + 4 / 60.0 + 29.797 / 3600, 50 + 0.002 / 3600},
      {3, 15 + 41 / 60.0 + 18.661 / 3600, 15 + 54 / 60.0 + 9.337 / 3600,
       50 + 4 / 60.0 + 29.797 / 3600, 50 + 0.002 / 3600},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE("level " + std::to_string(p.uroven));
    const TMrizka m = mrizka_urovne(*najdi_uroven(p.uroven));
    const TObdelnik r = rohy(m);
    EXPECT_NEAR(r.zapad, p.zapad, 1e-12);
    EXPECT_NEAR(r.sever, p.sever, 1e-12);
    EXPECT_NEAR(r.vychod, p.vychod, 1e-12);
    EXPECT_NEAR(r.jih, p.jih, 1e-12);
    EXPECT_EQ(r.zapad, vychodne(m, 0));
    EXPECT_EQ(r.sever, severne(m, 0));
  }
}

// Degrees to fractional columns and rows and back, over every level.
TEST(TMrizka, BothDirectionsAtEachLevel) {
  for (const TUroven& u : kUrovne) {
    SCOPED_TRACE("level " + std::to_string(u.cislo));
    const TMrizka m = mrizka_urovne(u);
    for (double c : {-0.5, 0.0, 0.25, 1.0, u.sirka / 2.0, u.sirka - 1.0, u.sirka - 0.5,
                     static_cast<double>(u.sirka)}) {
      SCOPED_TRACE("column " + std::to_string(c));
      EXPECT_NEAR(sloupec(m, vychodne(m, c)), c, 1e-9);
    }
    for (double r : {-0.5, 0.0, 0.25, 1.0, u.vyska / 2.0, u.vyska - 1.0, u.vyska - 0.5,
                     static_cast<double>(u.vyska)}) {
      SCOPED_TRACE("row " + std::to_string(r));
      EXPECT_NEAR(radek(m, severne(m, r)), r, 1e-9);
    }
    // East grows with the column, north falls with the row, by one step a pixel.
    EXPECT_NEAR((vychodne(m, 10) - vychodne(m, 0)) * 3600.0, 10 * m.krok_vychodne, 1e-9);
    EXPECT_NEAR((severne(m, 0) - severne(m, 10)) * 3600.0, 10 * m.krok_severne, 1e-9);
  }
}

// The picture's edges lie half a step outside the centres: GDAL's pixel (c, r), centred at
// (c + 0.5, r + 0.5) from the geotransform's origin, is the calibration's column c and row r.
TEST(TMrizka, EdgesLieHalfAPixelOutsideTheCentres) {
  for (const TUroven& u : kUrovne) {
    SCOPED_TRACE("level " + std::to_string(u.cislo));
    const TMrizka m = mrizka_urovne(u);
    const TObdelnik o = okraje(m), r = rohy(m);
    const double pul_v = m.krok_vychodne / 2.0 / 3600.0, pul_s = m.krok_severne / 2.0 / 3600.0;
    EXPECT_NEAR(o.zapad, r.zapad - pul_v, 1e-12);
    EXPECT_NEAR(o.sever, r.sever + pul_s, 1e-12);
    EXPECT_NEAR(o.vychod, r.vychod - pul_v, 1e-12);
    EXPECT_NEAR(o.jih, r.jih + pul_s, 1e-12);
    // Exactly the map's size in steps.
    EXPECT_NEAR((o.vychod - o.zapad) * 3600.0, m.krok_vychodne * u.sirka, 1e-8);
    EXPECT_NEAR((o.sever - o.jih) * 3600.0, m.krok_severne * u.vyska, 1e-8);

    const std::array<double, 6> gt = geotransformace(m);
    EXPECT_EQ(gt[0], o.zapad);
    EXPECT_EQ(gt[3], o.sever);
    EXPECT_EQ(gt[2], 0.0);
    EXPECT_EQ(gt[4], 0.0);
    EXPECT_EQ(gt[1], m.krok_vychodne / 3600.0);
    EXPECT_EQ(gt[5], -m.krok_severne / 3600.0);
    for (int32_t c : {0, 1, u.sirka / 3, u.sirka - 1}) {
      EXPECT_NEAR(gt[0] + (c + 0.5) * gt[1], vychodne(m, c), 1e-12) << "column " << c;
      EXPECT_NEAR(x_od_okraje(m, vychodne(m, c)), c + 0.5, 1e-9) << "column " << c;
    }
    for (int32_t r : {0, 1, u.vyska / 3, u.vyska - 1}) {
      EXPECT_NEAR(gt[3] + (r + 0.5) * gt[5], severne(m, r), 1e-12) << "row " << r;
      EXPECT_NEAR(y_od_okraje(m, severne(m, r)), r + 0.5, 1e-9) << "row " << r;
    }
    // A coordinate lies on the column round(sloupec): the one whose edges enclose it.
    EXPECT_EQ(std::floor(x_od_okraje(m, vychodne(m, 7.4))), 7);
    EXPECT_EQ(std::floor(x_od_okraje(m, vychodne(m, 7.6))), 8);
  }
}

// The window's readout of every pixel of every level's map is the grid's centre, to the readout's
// rounding of the seconds to thousandths.
TEST(TMrizka, AgreesWithTheReadoutAtEveryPixelCentre) {
  constexpr double kZaokrouhleni = 0.0005 / 3600.0 + 1e-12;
  for (const TUroven& u : kUrovne) {
    SCOPED_TRACE("level " + std::to_string(u.cislo));
    const TMrizka m = mrizka_urovne(u);
    TKalibrace k;
    double nejvic = 0;
    for (int32_t c = 0; c < u.sirka; ++c) {
      const double cteni = stupne(vypocti_mapa1_vychodne(k, c, u.cislo, u.sirka, 0));
      const double odchylka = std::fabs(cteni - vychodne(m, c));
      nejvic = std::max(nejvic, odchylka);
      ASSERT_LE(odchylka, kZaokrouhleni) << "column " << c;
      ASSERT_EQ(std::lround(sloupec(m, cteni)), c) << "column " << c;
    }
    for (int32_t r = 0; r < u.vyska; ++r) {
      const double cteni = stupne(vypocti_mapa1_severne(k, r, u.cislo, u.vyska, 0));
      const double odchylka = std::fabs(cteni - severne(m, r));
      nejvic = std::max(nejvic, odchylka);
      ASSERT_LE(odchylka, kZaokrouhleni) << "row " << r;
      ASSERT_EQ(std::lround(radek(m, cteni)), r) << "row " << r;
    }
    // The rounding is all there is between them: it shows, and it is at most half a thousandth.
    EXPECT_GT(nejvic, 0.0004 / 3600.0);
  }
}

}  // namespace
