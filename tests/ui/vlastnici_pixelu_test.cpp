// The reused picture without a window, where circles crowd: a cluster of transmitters whose
// circles cross in threes and more, panned back and forth across the viewport's first column
// and row (so that several come out or go in at once, over one another), with the selection, the
// marker and the count changing between pans. Every step must leave the picture and the canvas
// state a fresh composition of the same view leaves.
#include <gtest/gtest.h>

#include <QWidget>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "platform/widgets/image.h"
#include "ui/pamet_pohledu.h"
#include "ui/pohled.h"

namespace {

constexpr int32_t kSirka = 160, kVyska = 120;

// The first pixel where the picture differs from the reference, or empty.
std::string rozdil(const TBitmap& a, const TBitmap& b) {
  for (int32_t y = 0; y < kVyska; ++y) {
    for (int32_t x = 0; x < kSirka; ++x) {
      if (a.scanline(y)[x] != b.scanline(y)[x]) {
        std::ostringstream s;
        s << "pixel (" << x << ", " << y << ") is " << std::hex << a.scanline(y)[x] << ", not "
          << b.scanline(y)[x];
        return s.str();
      }
    }
  }
  return "";
}

// A view of the whole of `mapa` copied into a picture of the viewport's size.
TPohled pohled_mapy(const TBitmap& mapa) {
  TPohled p;
  p.mapa = mapa.ChangeCount();
  p.kopie = true;
  p.sirka = kSirka;
  p.vyska = kVyska;
  p.obraz_sirka = kSirka;
  p.obraz_vyska = kVyska;
  return p;
}

// Repaints the picture for view p as the window does, from the canvas state it holds: reused
// where the plan allows, else composed. The first difference from a fresh
// composition of the same view, in the pixels or the canvas state it leaves, or empty.
std::string prekresli(TPametPohledu& pamet, TImage& obraz, const TBitmap& mapa, TPohled& p,
                      bool& pouzito) {
  p.platno = TStavPlatna::z(obraz.Canvas());
  TBitmap cekam(kSirka, kVyska);
  if (sloz_pohled(p, mapa, cekam) != nullptr) return "the fresh composition failed";
  const TPlan plan = naplanuj(pamet.pohled(), pamet.znalost(obraz.Bitmap()), p);
  pouzito = plan.znovu();
  if (pamet.proved(plan, TPohled(p), obraz, mapa) != nullptr) return "the composition failed";
  if (std::string r = rozdil(obraz.Bitmap(), cekam); !r.empty()) return r;
  if (TStavPlatna::z(obraz.Canvas()) != TStavPlatna::z(cekam.Canvas())) {
    return "the canvas states differ";
  }
  return "";
}

TEST(VlastniciPixelu, CrowdedPansMatchAFreshComposition) {
  QWidget parent;
  TImage obraz(&parent, 0, 0, kSirka, kVyska);
  obraz.Bitmap().SetSize(kSirka, kVyska);
  std::mt19937 g(2024);
  auto mezi = [&g](int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(g() % static_cast<uint32_t>(hi - lo + 1));
  };
  TBitmap mapa(420, 320);
  for (int32_t y = 0; y < mapa.Height(); ++y) {
    for (int32_t x = 0; x < mapa.Width(); ++x) mapa.scanline(y)[x] = 0xFF000000u | (g() & 0xFFFFFF);
  }
  TPohled p = pohled_mapy(mapa);
  p.uroven = 2;
  p.body_kresleny = true;
  p.kruhy_kresleny = true;
  // Twenty-four transmitters within 50 pixels of one another, ten circles each from 3 to 70 pixels:
  // every pixel of the cluster lies on several circles.
  for (int i = 0; i < 24; ++i) p.body.push_back({mezi(150, 200), mezi(120, 170), 1, nullptr});
  p.pocet = 10;
  for (int32_t k = 1; k <= 10; ++k) {
    p.kruhy.pixely[TKruhy::index(1, k)] = 3 + (k - 1) * 67 / 9;
    p.barvy[k] = static_cast<TColor>(0x102030 * k);
  }
  TPametPohledu pamet;
  int32_t x = 140, y = 110;
  int pouzito = 0;
  for (int krok = 0; krok < 4000; ++krok) {
    std::string popis;
    const int32_t c = mezi(1, 100);
    if (c <= 70) {
      // Around the cluster's place at the first column and row, by a few pixels or many.
      const int32_t mez = c <= 30 ? 4 : 60;
      x = std::clamp(x + mezi(-mez, mez), 100, 230);
      y = std::clamp(y + mezi(-mez, mez), 70, 200);
      popis = "pan to " + std::to_string(x) + "," + std::to_string(y);
    } else if (c <= 85) {
      p.vybrany = mezi(0, 24);
      popis = "select " + std::to_string(p.vybrany);
    } else if (c <= 95) {
      // The marker, as a pointer move draws it over the picture: its pen is the next
      // composition's.
      const int32_t vx = mezi(0, kSirka), vy = mezi(0, kVyska);
      pamet.kresli_pres(obraz, box_ukazatele(vx, vy),
                        [&] { vykresli_ukazatel(obraz.Canvas(), vx, vy); });
      popis = "marker at " + std::to_string(vx) + "," + std::to_string(vy);
    } else {
      p.pocet = mezi(0, 10);
      popis = "count " + std::to_string(p.pocet);
    }
    SCOPED_TRACE("step " + std::to_string(krok) + ": " + popis);
    p.x = x;
    p.y = y;
    bool pouzit = false;
    ASSERT_EQ(prekresli(pamet, obraz, mapa, p, pouzit), "");
    if (pouzit) ++pouzito;
  }
  EXPECT_GT(pouzito, 2500);
}

// A view may draw the circles without the marks: a transmitter dragged across it (the same view
// but for its place) must not leave a mark where no composition draws one.
TEST(VlastniciPixelu, ADragStepDrawsNoMarkWhereTheViewDrawsNone) {
  QWidget parent;
  TImage obraz(&parent, 0, 0, kSirka, kVyska);
  obraz.Bitmap().SetSize(kSirka, kVyska);
  TBitmap mapa(kSirka, kVyska, clWhite);
  TPohled p = pohled_mapy(mapa);
  p.kruhy_kresleny = true;
  p.body = {{60, 50, 1, nullptr}, {80, 60, 1, nullptr}};
  p.pocet = 2;
  for (int32_t k = 1; k <= 2; ++k) {
    p.kruhy.pixely[TKruhy::index(1, k)] = 10 * k;
    p.barvy[k] = static_cast<TColor>(0x102030 * k);
  }
  TPametPohledu pamet;
  for (const int32_t x : {80, 90, 95}) {
    SCOPED_TRACE("transmitter 2 at x " + std::to_string(x));
    p.body[1].x = x;
    bool pouzito = false;
    EXPECT_EQ(prekresli(pamet, obraz, mapa, p, pouzito), "");
  }
}

}  // namespace
