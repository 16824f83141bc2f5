// The view value and the composition, without a window: which inputs make two views differ, that
// a view composes the same picture whatever the picture held and the canvas was set to, and the
// view's conversions between viewport pixels, map pixels and coordinates.
#include "ui/pohled.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "geo/urovne.h"
#include "platform/rtl/exceptions.h"

namespace {

std::exception_ptr chyba(const std::string& text) {
  return std::make_exception_ptr(EConvertError("'" + text + "' is not a valid integer value"));
}

// A view at level 2 with two transmitters, their marks and three circles each.
TPohled vzor() {
  TPohled p;
  p.mapa = 7;
  p.kopie = true;
  p.uroven = 2;
  p.x = 30;
  p.y = 20;
  p.sirka = 120;
  p.vyska = 90;
  p.obraz_sirka = 300;
  p.obraz_vyska = 200;
  p.kalibrace.pocatek_vychodne = {15, 41, 18.661};
  p.kalibrace.pocatek_severne = {50, 4, 29.797};
  p.kalibrace.krok_vychodne = 0.35;
  p.kalibrace.krok_severne = 0.25;
  p.body_kresleny = true;
  p.kruhy_kresleny = true;
  p.body = {{80, 60, 1, nullptr}, {110, 70, 2, nullptr}};
  p.pocet = 3;
  for (int32_t profil = 1; profil <= kMaxProfilu; ++profil) {
    for (int32_t k = 1; k <= kPolomeruProfilu; ++k) {
      p.kruhy.pixely[TKruhy::index(profil, k)] = 4 * k + profil;
    }
  }
  for (int32_t k = 1; k <= kPolomeruProfilu; ++k) p.barvy[k] = 0x00100000u * static_cast<TColor>(k);
  p.platno = {0x00010203, 0x00040506, bsSolid};
  return p;
}

// A map whose every pixel differs from its neighbours.
void napln(TBitmap& mapa) {
  for (int32_t y = 0; y < mapa.Height(); ++y) {
    uint32_t* radek = mapa.scanline(y);
    for (int32_t x = 0; x < mapa.Width(); ++x) {
      radek[x] = 0xFF000000u | static_cast<uint32_t>(x * 7 + y * 5000);
    }
  }
}

// Whether the viewport part (w x h from the top-left corner) of two pictures is the same.
bool stejne(const TBitmap& a, const TBitmap& b, int32_t w, int32_t h) {
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      if (a.scanline(y)[x] != b.scanline(y)[x]) return false;
    }
  }
  return true;
}

TEST(PohledTest, EveryInputMakesTwoViewsDiffer) {
  struct Pripad {
    const char* co;
    std::function<void(TPohled&)> zmena;
  };
  const Pripad pripady[] = {
      {"the map's change count", [](TPohled& p) { ++p.mapa; }},
      {"the map copy", [](TPohled& p) { p.kopie = false; }},
      {"the level", [](TPohled& p) { p.uroven = 3; }},
      {"the pan x", [](TPohled& p) { ++p.x; }},
      {"the pan y", [](TPohled& p) { --p.y; }},
      {"the viewport width", [](TPohled& p) { ++p.sirka; }},
      {"the viewport height", [](TPohled& p) { ++p.vyska; }},
      {"the picture width", [](TPohled& p) { ++p.obraz_sirka; }},
      {"the picture height", [](TPohled& p) { ++p.obraz_vyska; }},
      {"the west edge", [](TPohled& p) { p.kalibrace.pocatek_vychodne.minuty = 40; }},
      {"the north edge", [](TPohled& p) { p.kalibrace.pocatek_severne.vteriny = 1.005; }},
      {"the east step", [](TPohled& p) {
         p.kalibrace.krok_vychodne = std::nextafter(p.kalibrace.krok_vychodne, 1.0);
       }},
      {"the north step", [](TPohled& p) { p.kalibrace.krok_severne = 0.5; }},
      {"the marks flag", [](TPohled& p) { p.body_kresleny = false; }},
      {"the circles flag", [](TPohled& p) { p.kruhy_kresleny = false; }},
      {"a transmitter's x", [](TPohled& p) { ++p.body[1].x; }},
      {"a transmitter's y", [](TPohled& p) { ++p.body[0].y; }},
      {"a profile", [](TPohled& p) { p.body[0].profil = 3; }},
      {"a type code that is no number", [](TPohled& p) { p.body[1].chyba_profilu = chyba("x"); }},
      {"one transmitter more", [](TPohled& p) { p.body.push_back({1, 1, 1, nullptr}); }},
      {"one transmitter less", [](TPohled& p) { p.body.pop_back(); }},
      {"the count", [](TPohled& p) { p.pocet = 4; }},
      {"a count that is no number", [](TPohled& p) { p.chyba_poctu = chyba("x"); }},
      {"the first radius", [](TPohled& p) { ++p.kruhy.pixely[TKruhy::index(1, 1)]; }},
      {"the last radius",
       [](TPohled& p) { ++p.kruhy.pixely[TKruhy::index(kMaxProfilu, kPolomeruProfilu)]; }},
      {"a radius too large", [](TPohled& p) { p.kruhy.chyby[TKruhy::index(2, 2)] = chyba("r"); }},
      {"the first colour", [](TPohled& p) { p.barvy[1] = 0; }},
      {"the last colour", [](TPohled& p) { p.barvy[kPolomeruProfilu] = 0; }},
      {"the pen", [](TPohled& p) { p.platno.pero = clRed; }},
      {"the brush colour", [](TPohled& p) { p.platno.stetec = clWhite; }},
      {"the brush style", [](TPohled& p) { p.platno.styl = bsClear; }},
  };
  const TPohled a = vzor();
  EXPECT_EQ(a, vzor());
  for (const Pripad& c : pripady) {
    SCOPED_TRACE(c.co);
    TPohled b = vzor();
    c.zmena(b);
    EXPECT_FALSE(a == b);
  }
}

// A view composes one viewport picture: whatever the target held before and however its canvas
// was set, and the canvas ends in the same state.
TEST(PohledTest, AViewComposesTheSamePictureAnywhere) {
  TBitmap mapa(300, 200);
  napln(mapa);
  const TPohled p = vzor();
  TBitmap a(300, 200, clWhite), b(300, 200, clBlack);
  b.Canvas().Pen.SetColor(clRed);
  b.Canvas().Brush.SetStyle(bsClear);
  EXPECT_FALSE(sloz_pohled(p, mapa, a));
  EXPECT_FALSE(sloz_pohled(p, mapa, b));
  EXPECT_TRUE(stejne(a, b, p.sirka, p.vyska));
  EXPECT_EQ(TStavPlatna::z(a.Canvas()), TStavPlatna::z(b.Canvas()));
  // The last circle leaves the pen in its colour and the brush clear.
  EXPECT_EQ(a.Canvas().Pen.Color(), p.barvy[3]);
  EXPECT_EQ(a.Canvas().Brush.Style(), bsClear);
  // The map copy from the pan position, a mark at its transmitter.
  EXPECT_EQ(a.Pixel(5, 5), mapa.Pixel(35, 25));
  EXPECT_EQ(a.Pixel(50, 40), clRed);  // transmitter 1 at (80, 60) is (50, 40) in the view
  // Circle 3 of transmitter 1 (profile 1): its left edge.
  const int32_t r = p.kruhy.pixely[TKruhy::index(1, 3)];
  EXPECT_EQ(a.Pixel(50 - r, 40), p.barvy[3]);
}

TEST(PohledTest, FlagsAndTheMapCopyChooseTheSteps) {
  TBitmap mapa(300, 200);
  napln(mapa);
  struct Pripad {
    const char* co;
    bool kopie, body, kruhy;
    bool kopie_videt, znacka_videt, kruh_videt;
  };
  const Pripad pripady[] = {
      {"all", true, true, true, true, true, true},
      {"no map yet", false, true, true, false, true, true},
      {"the map alone", true, false, false, true, false, false},
      {"marks, no circles", true, true, false, true, true, false},
  };
  for (const Pripad& c : pripady) {
    SCOPED_TRACE(c.co);
    TPohled p = vzor();
    p.kopie = c.kopie;
    p.body_kresleny = c.body;
    p.kruhy_kresleny = c.kruhy;
    TBitmap obraz(300, 200, clBlack);
    sloz_pohled(p, mapa, obraz);
    const int32_t r = p.kruhy.pixely[TKruhy::index(1, 3)];
    EXPECT_EQ(obraz.Pixel(5, 5) == mapa.Pixel(35, 25), c.kopie_videt);
    EXPECT_EQ(obraz.Pixel(50, 40) == clRed, c.znacka_videt);
    EXPECT_EQ(obraz.Pixel(50 - r, 40) == p.barvy[3], c.kruh_videt);
  }
}

// The composition stops at the first input that is an error and returns it; what was drawn before
// it stays, nothing after it is drawn.
TEST(PohledTest, AnErrorEndsTheCompositionAtItsCircle) {
  TBitmap mapa(300, 200);
  napln(mapa);
  struct Pripad {
    const char* co;
    std::function<void(TPohled&)> zmena;
    bool kruh_1, kruh_2;  // transmitter 1's circle 3 and transmitter 2's circle 1 drawn
  };
  const Pripad pripady[] = {
      {"the count", [](TPohled& p) { p.chyba_poctu = chyba("x"); }, false, false},
      {"the second type code", [](TPohled& p) { p.body[1].chyba_profilu = chyba("x"); }, true,
       false},
      // Profile 2's first circle: transmitter 2 stops before drawing any circle.
      {"a radius of profile 2", [](TPohled& p) { p.kruhy.chyby[TKruhy::index(2, 1)] = chyba("x"); },
       true, false},
      // A radius past the count is never reached.
      {"a radius past the count",
       [](TPohled& p) { p.kruhy.chyby[TKruhy::index(1, 4)] = chyba("x"); }, true, true},
  };
  for (const Pripad& c : pripady) {
    SCOPED_TRACE(c.co);
    TPohled p = vzor();
    c.zmena(p);
    TBitmap obraz(300, 200, clBlack);
    const std::exception_ptr e = sloz_pohled(p, mapa, obraz);
    EXPECT_EQ(e != nullptr, !(c.kruh_1 && c.kruh_2));
    if (e) {
      EXPECT_THROW(std::rethrow_exception(e), EConvertError);
    }
    EXPECT_EQ(obraz.Pixel(50, 40), clRed);
    EXPECT_EQ(obraz.Pixel(5, 5), mapa.Pixel(35, 25));
    EXPECT_EQ(obraz.Pixel(50 - p.kruhy.pixely[TKruhy::index(1, 3)], 40) == p.barvy[3], c.kruh_1);
    EXPECT_EQ(obraz.Pixel(80 - p.kruhy.pixely[TKruhy::index(2, 1)], 50) == p.barvy[1], c.kruh_2);
  }
}

// The view converts both ways at every level, on each level's own map: a viewport pixel to its
// map pixel and to the coordinate the readout shows, and that coordinate back to the same map
// pixel. The coordinates are worked by hand: the map column's (row's) share of the level's
// rectangle from its west (north) edge, in seconds rounded to thousandths; the view sits at a
// third of the map's width and a quarter of its height, so the last point is the map's corner.
TEST(PohledTest, ConvertsViewportPixelsToCoordinatesAndBack) {
  struct Bod {
    int32_t vx, vy;
    TSouradnice vychodne, severne;
  };
  // For each level: (0, 0), (1, 1), (436, 356), (872, 712) and the map's top-left corner.
  const Bod body[3][5] = {
      {{0, 0, {15, 44, 46.896}, {50, 3, 30.901}},
       {1, 1, {15, 44, 47.704}, {50, 3, 30.380}},
       {436, 356, {15, 50, 39.347}, {50, 0, 25.484}},
       {872, 712, {15, 56, 31.798}, {49, 57, 20.067}},
       {-289, -173, {15, 40, 53.276}, {50, 5, 1.005}}},
      {{0, 0, {15, 45, 35.295}, {50, 3, 22.473}},
       {1, 1, {15, 45, 35.682}, {50, 3, 22.224}},
       {436, 356, {15, 48, 24.062}, {50, 1, 53.705}},
       {872, 712, {15, 51, 12.829}, {50, 0, 24.937}},
       {-663, -270, {15, 41, 18.661}, {50, 4, 29.797}}},
      {{0, 0, {15, 45, 35.419}, {50, 3, 22.413}},
       {1, 1, {15, 45, 35.620}, {50, 3, 22.284}},
       {436, 356, {15, 47, 2.809}, {50, 2, 36.457}},
       {872, 712, {15, 48, 30.199}, {50, 1, 50.502}},
       {-1281, -522, {15, 41, 18.661}, {50, 4, 29.797}}},
  };
  const auto stejna = [](const TSouradnice& a, const TSouradnice& b) {
    return a.stupne == b.stupne && a.minuty == b.minuty && std::fabs(a.vteriny - b.vteriny) < 1e-9;
  };
  for (const TUroven& u : kUrovne) {
    TPohled p;
    p.kalibrace = kalibrace_urovne(u.cislo, u.sirka, u.vyska);
    p.x = u.sirka / 3;
    p.y = u.vyska / 4;
    for (const Bod& b : body[u.cislo - 1]) {
      SCOPED_TRACE("level " + std::to_string(u.cislo) + " at " + std::to_string(b.vx) + "," +
                   std::to_string(b.vy));
      const TMapovyBod m = p.na_mape(b.vx, b.vy);
      EXPECT_EQ(m, (TMapovyBod{b.vx + p.x, b.vy + p.y}));
      const TSouradnice v = p.vychodne(b.vx), s = p.severne(b.vy);
      EXPECT_TRUE(stejna(v, b.vychodne))
          << v.stupne << " " << v.minuty << " " << v.vteriny << " east";
      EXPECT_TRUE(stejna(s, b.severne))
          << s.stupne << " " << s.minuty << " " << s.vteriny << " north";
      EXPECT_EQ(p.z_souradnic(s, v), m);
    }
  }
}

}  // namespace
