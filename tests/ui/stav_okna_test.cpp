// The window's transitions on their own: a state, an action, the state that follows or the error
// raised. The pan cases are the worked examples of the zoom levels' ways in.
#include "ui/stav_okna.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/polomery.h"
#include "data/vysilace.h"
#include "geo/kalibrace.h"
#include "geo/urovne.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"
#include "tests/support/station_files.h"

namespace {

using Krok = std::function<TStavOkna(const TStavOkna&)>;

// Started on a level-1 map of w x h.
TStavOkna start(int32_t w, int32_t h) { return po_startu(vychozi_stav(), w, h); }

Krok uroven(int32_t u, int32_t w, int32_t h) {
  return [=](const TStavOkna& s) { return dokonci_urovne(zmen_uroven(s, u, w, h)); };
}
Krok pan(int32_t x, int32_t y) {
  return [=](const TStavOkna& s) { return posun(s, x, y); };
}

TEST(Prechody, StartCalibratesCentresAndSetsTheColours) {
  const TStavOkna s = start(2000, 1500);
  EXPECT_TRUE(s.mapa_nactena);
  EXPECT_EQ(s.uroven, 1);
  EXPECT_EQ(s.dokoncena_uroven, 1);
  EXPECT_EQ(s.max_x, 1126);
  EXPECT_EQ(s.max_y, 786);
  EXPECT_EQ(s.x, 563);
  EXPECT_EQ(s.y, 393);
  EXPECT_EQ(s.kalibrace, kalibrace_urovne(1, 2000, 1500));
  EXPECT_EQ(s.barvy, vychozi_barvy());
  EXPECT_FALSE(s.vysilace_nacteny);
  // An empty map cannot be calibrated.
  EXPECT_THROW(start(0, 0), EZeroDivide);
}

// The pan positions after a run of steps, from the worked examples.
TEST(Prechody, PanPositionsAtEachWayIntoALevel) {
  struct Pripad {
    const char* co;
    TStavOkna pocatek;
    std::vector<Krok> kroky;
    int32_t x, y, max_x, max_y;
  };
  const Pripad pripady[] = {
      {"a pan is clamped into the ranges", start(2000, 1500), {pan(-5, 99999)}, 0, 786, 1126, 786},
      {"level 1 -> 2 centres", start(2000, 1500), {pan(7, 9), uroven(2, 2000, 1500)}, 563, 393,
       1126, 786},
      {"level 2 -> 3 in proportion: R(2252 x 563 / 1126)", start(2000, 1500),
       {uroven(2, 2000, 1500), uroven(3, 3126, 2286)}, 1126, 786, 2252, 1572},
      {"level 3 -> 2 from before the clamp: R(1126 x 2000 / 2252)", start(2000, 1500),
       {uroven(2, 2000, 1500), uroven(3, 3126, 2286), pan(2000, 0), uroven(2, 2000, 1500)}, 1000,
       0, 1126, 786},
      {"level 1 -> 2 centres whatever level 2 had before", start(2000, 1500),
       {uroven(2, 2000, 1500), pan(0, 0), uroven(1, 2000, 1500), uroven(2, 2000, 1500)}, 563, 393,
       1126, 786},
      {"back to level 1 at the corner", start(2000, 1500),
       {uroven(3, 3126, 2286), uroven(1, 2000, 1500)}, 0, 0, 1126, 786},
      {"from a map that fits straight to level 3", start(873, 713), {uroven(3, 3126, 2286)}, 0, 0,
       2252, 1572},
      {"a maximum of 5 centres at 2, of 7 at 4", start(873, 713), {uroven(2, 879, 721)}, 2, 4, 5,
       7},
  };
  for (const Pripad& c : pripady) {
    SCOPED_TRACE(c.co);
    TStavOkna s = c.pocatek;
    for (const Krok& k : c.kroky) s = k(s);
    EXPECT_EQ(s.x, c.x);
    EXPECT_EQ(s.y, c.y);
    EXPECT_EQ(s.max_x, c.max_x);
    EXPECT_EQ(s.max_y, c.max_y);
  }
}

// A zoom change whose repaint failed has not run to its end: the way into level 2 still counts
// from the level before it, and centres.
TEST(Prechody, AnUnfinishedZoomIsNotTheLevelCameFrom) {
  TStavOkna s = start(2000, 1500);
  s = uroven(2, 2000, 1500)(s);
  s = zmen_uroven(s, 3, 3126, 2286);  // not finished
  s = posun(s, 2000, 0);
  EXPECT_EQ(s.dokoncena_uroven, 2);
  s = uroven(2, 2000, 1500)(s);
  EXPECT_EQ(s.x, 563);
}

// A zoom places the transmitters and scales the radii at the new level; an empty map raises.
TEST(Prechody, AZoomPlacesEverythingAtTheNewScale) {
  SetDecimalSeparator('.');
  const std::string radek =
      TransmitterLine({"50", "02", "00.000"}, {"15", "46", "00.000"}, "GSM2", "Polabiny");
  TSouborVysilacu soubor;
  soubor.vysilace.push_back(vysilac_z_radku(radek, kalibrace_urovne(1, 2000, 1500)));
  TStavOkna s = nacti_vysilace(start(2000, 1500), &soubor);
  TSouborPolomeru polomery;
  polomery.pocet = 2;
  for (int32_t k = 1; k <= kPolomeruProfilu; ++k) polomery.profily[2].polomer[k] = 100 * k;
  s = nacti_polomery(s, &polomery);
  // A radius of 500 in pixels, worked by hand: level 1 draws it as it is; levels 2 and 3 divide
  // it by the diagonal of one pixel in seconds of arc, the rectangle's 770.676" east-west and
  // 269.795" north-south over the map's size. Level 2, 1991 x 1082: 500 / 0.46044050 = 1085.92;
  // level 3, 3845 x 2090: 500 / 0.23840804 = 2097.24.
  const int32_t kruh_500[] = {500, 1086, 2097};
  for (int32_t u = 1; u <= 3; ++u) {
    SCOPED_TRACE("level " + std::to_string(u));
    const TUroven& r = kUrovne[static_cast<size_t>(u - 1)];
    s = uroven(u, r.sirka, r.vyska)(s);
    const TKalibrace k = kalibrace_urovne(u, r.sirka, r.vyska);
    EXPECT_EQ(s.kalibrace, k);
    ASSERT_EQ(s.vysilace.size(), 1u);
    EXPECT_EQ(s.vysilace[0].poloha, poloha_vysilace(radek, k));
    EXPECT_EQ(s.vysilace[0].profil, 2);
    EXPECT_EQ(s.kruhy.pixely[TKruhy::index(2, 5)], kruh_500[u - 1]);
  }
  const TStavOkna pred = s;
  EXPECT_THROW(zmen_uroven(s, 2, 0, 0), EZeroDivide);
  EXPECT_EQ(s, pred);
}

TEST(Prechody, LoadsAndTheTypedCount) {
  SetDecimalSeparator('.');
  TStavOkna s = start(2000, 1500);
  // A cancelled load: nothing loaded, yet loaded from now on.
  s = nacti_vysilace(s, nullptr);
  EXPECT_TRUE(s.vysilace_nacteny);
  EXPECT_TRUE(s.vysilace.empty());

  // A radius file of one record replaces the first profile and keeps the others.
  TSouborPolomeru dva;
  dva.pocet = 2;
  dva.profily[1].polomer[1] = 11;
  dva.profily[2].polomer[1] = 22;
  s = nacti_polomery(s, &dva);
  TSouborPolomeru jeden;
  jeden.pocet = 1;
  jeden.profily[1].polomer[1] = 33;
  s = nacti_polomery(s, &jeden);
  EXPECT_EQ(s.polomery[1].polomer[1], 33);
  EXPECT_EQ(s.polomery[2].polomer[1], 22);
  EXPECT_EQ(s.kruhy.pixely[TKruhy::index(1, 1)], 33);  // level 1 draws radii as pixels
  EXPECT_TRUE(s.polomery_nacteny);

  // The count: a number, or the error the circles will report.
  struct Pocet {
    const char* text;
    int32_t pocet;
    const char* chyba;
  };
  for (const Pocet& p : {Pocet{"4", 4, ""}, Pocet{"+4", 4, ""}, Pocet{"$A", 10, ""},
                         Pocet{"", 0, "'' is not a valid integer value"},
                         Pocet{"4 ", 0, "'4 ' is not a valid integer value"}}) {
    SCOPED_TRACE(p.text);
    const TStavOkna n = nastav_pocet(s, p.text);
    EXPECT_TRUE(n.pocet_zadan);
    EXPECT_EQ(n.pocet_kruhu, p.pocet);
    std::string zprava;
    try {
      if (n.chyba_poctu) std::rethrow_exception(n.chyba_poctu);
    } catch (const EConvertError& e) {
      zprava = e.what();
    }
    EXPECT_EQ(zprava, p.chyba);
  }
  // The state at start holds the empty field's error.
  EXPECT_TRUE(vychozi_stav().chyba_poctu);
  EXPECT_FALSE(vychozi_stav().pocet_zadan);
}

TEST(Prechody, ColoursPickedReplaceTheirsAlone) {
  const TStavOkna s = start(2000, 1500);
  TBarvy nove{};
  TArray<bool, 1, kPolomeruProfilu> vybrano{};
  nove[3] = 0x00123456;
  nove[4] = 0x00654321;
  vybrano[3] = true;
  const TStavOkna n = nastav_barvy(s, nove, vybrano);
  EXPECT_EQ(n.barvy[3], 0x00123456u);
  EXPECT_EQ(n.barvy[4], s.barvy[4]);
}

}  // namespace

// An edit's transmitters are placed at the level shown when it is applied (an undo after a zoom
// places them at the new scale), the selection follows, and a new load clears it.
TEST(Prechody, EditsPlaceTheirLinesAndCarryTheSelection) {
  SetDecimalSeparator('.');
  const std::string a =
      TransmitterLine({"50", "02", "00.000"}, {"15", "46", "00.000"}, "GSM2", "Polabiny");
  const std::string b =
      TransmitterLine({"50", "03", "10.500"}, {"15", "45", "20.250"}, "LTE1", "Dukla");
  const TKalibrace k1 = kalibrace_urovne(1, 2000, 1500);
  TSouborVysilacu soubor;
  soubor.vysilace = {vysilac_z_radku(a, k1), vysilac_z_radku(b, k1)};
  TStavOkna s = nacti_vysilace(start(2000, 1500), &soubor, "/data/souradnice.dat");
  EXPECT_EQ(s.soubor_vysilacu, "/data/souradnice.dat");
  EXPECT_EQ(s.vybrany, 0);

  struct Vyber {
    int32_t cislo, vybrany;
  };
  for (const Vyber& v : {Vyber{1, 1}, Vyber{2, 2}, Vyber{0, 0}, Vyber{3, 0}, Vyber{-1, 0}}) {
    SCOPED_TRACE(v.cislo);
    EXPECT_EQ(vyber(s, v.cislo).vybrany, v.vybrany);
  }

  // The edit was made at level 1; applied at level 3 it is placed there.
  const TUroven& r3 = kUrovne[2];
  s = uroven(3, r3.sirka, r3.vyska)(vyber(s, 2));
  const TKalibrace k3 = kalibrace_urovne(3, r3.sirka, r3.vyska);
  const TStavOkna po = zmen_vysilace(s, {vysilac_z_radku(b, k1)}, 1);
  ASSERT_EQ(po.vysilace.size(), 1u);
  EXPECT_EQ(po.vysilace[0].poloha, poloha_vysilace(b, k3));
  EXPECT_EQ(po.vybrany, 1);
  // A selection past the end is none.
  EXPECT_EQ(zmen_vysilace(s, {vysilac_z_radku(b, k1)}, 2).vybrany, 0);
  // A line that does not convert leaves the state as it was.
  TVysilac spatny = vysilac_z_radku(b, k1);
  spatny.radek[20] = 'x';
  EXPECT_THROW(zmen_vysilace(s, {spatny}, 1), EConvertError);

  // A load replaces the transmitters and clears the selection; a cancelled one keeps both.
  EXPECT_EQ(nacti_vysilace(s, nullptr).vybrany, 2);
  EXPECT_EQ(nacti_vysilace(s, &soubor, "/jinde.dat").vybrany, 0);
  EXPECT_EQ(nacti_vysilace(s, nullptr).soubor_vysilacu, "/data/souradnice.dat");
}
