// The repaint's plan, without pixels: for the view a picture holds, what its keeper knows about it
// and the view wanted, the steps that turn the one picture into the other. Each row is one way a
// repaint may reuse the picture, or a reason it may not; that the steps then leave the picture a
// fresh composition leaves is the twin-window sessions' and the pixel record's business.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>

#include "ui/plan_prekresleni.h"

namespace {

// The viewport's size, which fixes the numbers in the expected plans: a change here moves the
// strips and clipped boxes written in the rows.
constexpr int32_t kSirka = 200, kVyska = 150;
// Right and bottom lie one past the last pixel, so a strip three pixels wide at the right edge is
// [197,0,200,150].
constexpr TRect kCely{0, 0, kSirka, kVyska};

// Three transmitters drawn with their marks and two circles of 10 and 20 pixels, the map copied,
// viewed from map pixel (40, 20).
TPohled zaklad() {
  TPohled p;
  p.mapa = 7;
  p.kopie = true;
  p.uroven = 2;
  p.x = 40;
  p.y = 20;
  // The picture is as large as the viewport here; a row that needs another drawable area sets it
  // in what is known of the picture, not in the view.
  p.sirka = p.obraz_sirka = kSirka;
  p.vyska = p.obraz_vyska = kVyska;
  p.body_kresleny = p.kruhy_kresleny = true;
  // Positions are map pixels. Less the view's (40, 20) they stand at (50, 40), (120, 90) and (160,
  // 30) in the viewport. The expected boxes reach 21 pixels left and up of that for the circle of
  // 20, with an exclusive right and bottom: transmitter 0 takes [29,19,71,61], transmitter 1
  // [99,69,141,111].
  p.body = {{90, 60, 1, nullptr}, {160, 110, 1, nullptr}, {200, 50, 1, nullptr}};
  // Both circles count, so the larger sets each box. The row that lowers this to 1 still composes
  // the old boxes of the 20 pixel circle, since the new ones lie inside them, yet shows six: three
  // old and three new.
  p.pocet = 2;
  p.kruhy.pixely[TKruhy::index(1, 1)] = 10;
  p.kruhy.pixely[TKruhy::index(1, 2)] = 20;
  p.barvy[1] = 0x00FF0000;
  p.barvy[2] = 0x00008000;
  p.platno = {clBlack, clWhite, bsSolid};
  return p;
}

std::string obdelnik(const TRect& r) {
  std::ostringstream s;
  s << "[" << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << "]";
  return s.str();
}

// An empty list prints as a dash, so a swap that touches no transmitter reads (-/-) and can't be
// mistaken for a missing field.
std::string seznam(const std::vector<size_t>& v) {
  std::string s;
  for (const size_t i : v) s += (s.empty() ? "" : ",") + std::to_string(i);
  return s.empty() ? "-" : s;
}

// The plan in a line: each step by name, with what it carries.
std::string popis(const TPlan& plan) {
  std::ostringstream s;
  for (const TKrokPlanu& k : plan.kroky) {
    // The write position is zero only before the first step, so the separator goes between steps
    // and never in front.
    if (s.tellp() > 0) s << " ";
    switch (k.druh) {
      case TDruhKroku::vrat: s << "vrat"; break;
      case TDruhKroku::sestav_zaznam: s << "sestav" << obdelnik(k.oblast); break;
      case TDruhKroku::zrus_zaznam: s << "zrus"; break;
      case TDruhKroku::posun:
        // The shift has the sign of the view's movement: x grown by 3 gives posun(3,0), and the
        // strip to compose is then at the right edge.
        s << "posun(" << k.dx << "," << k.dy << (k.se_zaznamem ? ",zaznam" : "") << ")";
        break;
      case TDruhKroku::prebarvi: s << "prebarvi"; break;
      case TDruhKroku::sloz:
        s << "sloz" << (k.se_zaznamem ? "+zaznam" : "");
        for (const TRect& r : k.obdelniky) s << obdelnik(r);
        break;
      case TDruhKroku::vymen:
        // The transmitters before the slash come from one list and those after it from the other;
        // one that moves or changes its look stands in both.
        s << "vymen(" << (k.drzi_stary ? "stary," : "") << seznam(k.pryc) << "/"
          << seznam(k.pribyly) << ")" << obdelnik(k.oblast);
        break;
      case TDruhKroku::priprav_vrstvy: s << "vrstvy(" << k.bod << ")"; break;
      case TDruhKroku::presun_bod:
        s << "presun(" << k.bod << (k.stoji ? ",stoji" : "") << ")";
        break;
      case TDruhKroku::platno_drzene: s << "platno_drzene"; break;
      case TDruhKroku::platno_konec: s << "platno_konec"; break;
      // Only the number of rectangles is printed, so a row checks how many are shown but not where
      // they lie.
      case TDruhKroku::ukaz: s << "ukaz(" << k.obdelniky.size() << ")"; break;
      case TDruhKroku::sloz_cele: s << "sloz_cele"; break;
    }
  }
  return s.str();
}

// Each row starts from the same base view, changes the wanted view or the knowledge of the
// picture, and compares the whole plan as one string. The order of the steps is therefore tested
// along with their presence.
TEST(PlanPrekresleni, EachWayOfReuseIsACaseOfThePlan) {
  // The views of a transmitter 1 drag (as the layers hold them: it draws nothing).
  TPohled bez_1 = zaklad();
  // The layers' view must equal the held view in all but the dragged transmitter, so it is made
  // from the same base with that one alone put out of reach.
  bez_1.body[1].x = bez_1.body[1].y = INT32_MIN;
  TPohled bez_0 = zaklad();
  bez_0.body[0].x = bez_0.body[0].y = INT32_MIN;
  struct Pripad {
    const char* nazev;
    // Both views are zaklad() with `oba`; `chceny` makes the wanted one, `znalost` what is known.
    std::function<void(TPohled&)> oba;
    // Runs on a copy of the held view, so a row writes only the difference: x += 3 means three
    // pixels from wherever the held view stands.
    std::function<void(TPohled&)> chceny;
    std::function<void(TZnalostObrazu&)> znalost;
    std::string plan;
  };
  // Generic, because it fills the columns that take a view as well as the one that takes the
  // knowledge.
  const auto nic = [](auto&) {};
  // Two rows worked through. Setting x to 90 shifts by 90 - 40 = 50, which leaves columns 150 to
  // 200 to compose and puts transmitter 0 at column 90 - 90 = 0. The drag in the wider picture
  // moves transmitter 1 from column 120 to 124: its boxes [99,69,141,111] and [103,69,145,111] are
  // composed as the single [99,69,145,111] but shown as two.
  const std::vector<Pripad> pripady = {
      {"nothing known of the picture", nic, nic, [](TZnalostObrazu& z) { z.platny = false; },
       "sloz_cele"},
      {"the same view: the marker taken back", nic, nic, nic, "vrat platno_drzene"},
      {"another pen, outlines known", nic, [](TPohled& p) { p.platno.pero = clRed; }, nic,
       "vrat prebarvi platno_konec"},
      {"another pen, outlines unknown", nic, [](TPohled& p) { p.platno.pero = clRed; },
       [](TZnalostObrazu& z) { z.obrysy_zname = false; }, "sloz_cele"},
      {"a pan right, the record made first", nic, [](TPohled& p) { p.x += 3; }, nic,
       "sestav[0,0,200,150] vrat posun(3,0,zaznam) prebarvi sloz+zaznam[197,0,200,150] "
       "vymen(-/-)[0,0,197,150] ukaz(0)"},
      {"a pan up and left with the record kept", nic,
       [](TPohled& p) {
         // Moving both ways uncovers a top strip over the full width and a left strip that starts
         // below it at row 5, so their shared corner is composed once.
         p.x -= 2;
         p.y -= 5;
       },
       [](TZnalostObrazu& z) {
         z.zaznam = true;
         z.zaznam_oblast = kCely;
       },
       "vrat posun(-2,-5,zaznam) prebarvi sloz+zaznam[0,0,200,5][0,5,2,150] "
       "vymen(-/-)[2,5,200,150] ukaz(0)"},
      {"a record kept for another rectangle is made again", nic, [](TPohled& p) { p.y += 1; },
       [](TZnalostObrazu& z) {
         // Having a record isn't enough: its rectangle must fit the viewport. This one covers 100
         // by 100, so the plan opens by building it again for the whole 200 by 150.
         z.zaznam = true;
         z.zaznam_oblast = TRect{0, 0, 100, 100};
       },
       "sestav[0,0,200,150] vrat posun(0,1,zaznam) prebarvi sloz+zaznam[0,149,200,150] "
       "vymen(-/-)[0,0,200,149] ukaz(0)"},
      {"a pan that takes transmitter 0 past the first column", nic, [](TPohled& p) { p.x = 90; },
       nic,
       "sestav[0,0,200,150] vrat posun(50,0,zaznam) prebarvi sloz+zaznam[150,0,200,150] "
       "vymen(0/-)[0,0,150,150] ukaz(0)"},
      {"a pan by the viewport's width", nic, [](TPohled& p) { p.x += kSirka; }, nic, "sloz_cele"},
      {"a pan without the map copied: no record, the crossing box composed",
       [](TPohled& p) { p.kopie = false; }, [](TPohled& p) { p.x = 90; }, nic,
       "zrus vrat posun(50,0) prebarvi sloz[150,0,200,19][0,19,21,61][150,19,200,61]"
       "[150,61,200,150] ukaz(0)"},
      {"a drag step: the layers made", nic, [](TPohled& p) { p.body[1].x += 4; }, nic,
       "vrstvy(1) vrat zrus presun(1)"},
      {"a drag step with the layers kept", nic, [](TPohled& p) { p.body[1].y += 3; },
       [&bez_1](TZnalostObrazu& z) {
         // A pointer to the view declared above the table, which outlives the loop that runs the
         // rows. Matching view, transmitter and area together spare the step that makes the
         // layers.
         z.vrstvy_bez = &bez_1;
         z.vrstvy_bod = 1;
         z.vrstvy_oblast = kCely;
       },
       "vrat zrus presun(1)"},
      {"a drag of another transmitter than the layers'", nic, [](TPohled& p) { p.body[1].y += 3; },
       [&bez_0](TZnalostObrazu& z) {
         // These layers lack transmitter 0 while transmitter 1 moves, so they are made anew for 1.
         z.vrstvy_bez = &bez_0;
         z.vrstvy_bod = 0;
         z.vrstvy_oblast = kCely;
       },
       "vrstvy(1) vrat zrus presun(1)"},
      {"the dragged transmitter standing, another pen, outlines unknown", nic,
       [](TPohled& p) { p.platno.pero = clRed; },
       [&bez_1](TZnalostObrazu& z) {
         // Without layers the same pen change and unknown outlines end in a full composition; with
         // them the transmitter is drawn again where it stands.
         z.obrysy_zname = false;
         z.vrstvy_bez = &bez_1;
         z.vrstvy_bod = 1;
         z.vrstvy_oblast = kCely;
       },
       "vrat zrus presun(1,stoji)"},
      {"a drag step with a count that is no number",
       [](TPohled& p) { p.chyba_poctu = std::make_exception_ptr(1); },
       [](TPohled& p) { p.body[1].x += 4; }, nic, "sloz_cele"},
      {"a drag step in a picture wider than the viewport: the boxes composed", nic,
       [](TPohled& p) { p.body[1].x += 4; },
       [](TZnalostObrazu& z) { z.plocha = TRect{0, 0, 250, 150}; },
       "vrat prebarvi zrus sloz[99,69,145,111] ukaz(2)"},
      {"a drag step with the canvas clipped to part of the viewport", nic,
       [](TPohled& p) { p.body[1].x += 4; },
       [](TZnalostObrazu& z) { z.plocha = TRect{0, 0, 150, 150}; },
       "vrstvy(1) vrat zrus presun(1)"},
      {"two transmitters moved, through the record", nic,
       [](TPohled& p) {
         // Transmitters 0 and 2 move while 1 stays, so both are in each list of the swap, and four
         // boxes are shown, an old and a new one for each.
         p.body[0].x += 4;
         p.body[2].y += 4;
       },
       [](TZnalostObrazu& z) {
         z.zaznam = true;
         z.zaznam_oblast = kCely;
       },
       "vrat prebarvi vymen(stary,0,2/0,2)[0,0,200,150] ukaz(4)"},
      {"a selection, through the record", nic, [](TPohled& p) { p.vybrany = 3; },
       [](TZnalostObrazu& z) {
         // The selection counts from one and the plan's lists from zero: selecting 3 swaps
         // transmitter 2.
         z.zaznam = true;
         z.zaznam_oblast = kCely;
       },
       "vrat prebarvi vymen(stary,2/2)[0,0,200,150] ukaz(2)"},
      {"a selection without the record: its boxes composed", nic, [](TPohled& p) { p.vybrany = 1; },
       nic, "vrat prebarvi zrus sloz[29,19,71,61] ukaz(2)"},
      {"a smaller count: the boxes old and new composed", nic, [](TPohled& p) { p.pocet = 1; },
       nic,
       "vrat prebarvi zrus sloz[139,9,181,19][29,19,71,51][139,19,181,51][29,51,71,61]"
       "[99,69,141,111] ukaz(6)"},
      {"circles grown over most of the viewport", nic,
       [](TPohled& p) { p.kruhy.pixely[TKruhy::index(1, 2)] = 90; }, nic, "sloz_cele"},
      {"another level", nic, [](TPohled& p) { p.uroven = 3; }, nic, "sloz_cele"},
  };
  for (const Pripad& c : pripady) {
    SCOPED_TRACE(c.nazev);
    TPohled drzeny = zaklad();
    c.oba(drzeny);
    // Copied after the change common to both views, so that change is never a difference between
    // them.
    TPohled chceny = drzeny;
    c.chceny(chceny);
    TZnalostObrazu z;
    z.platny = true;
    z.obrysy_zname = true;
    z.plocha = kCely;
    // Runs last, so a row can override the defaults set just above: a valid picture, known
    // outlines and the full viewport as its area.
    c.znalost(z);
    EXPECT_EQ(popis(naplanuj(drzeny, z, chceny)), c.plan);
  }
}

// The result is cut into horizontal bands at each top and bottom edge. Squares [0,0,10,10] and
// [5,5,15,15] give rows 0 to 5, 5 to 10 and 10 to 15, the middle one joined from column 0 to 15. A
// rectangle without width vanishes, and a gap between two stays open.
TEST(PlanPrekresleni, RectanglesComposedOnceWhereTheyOverlap) {
  const struct {
    std::vector<TRect> vstup;
    std::vector<TRect> vystup;
  } pripady[] = {
      {{}, {}},
      {{{0, 0, 0, 5}}, {}},
      {{{0, 0, 10, 10}, {5, 5, 15, 15}},
       {{0, 0, 10, 5}, {0, 5, 15, 10}, {5, 10, 15, 15}}},
      {{{0, 0, 10, 10}, {0, 0, 10, 10}}, {{0, 0, 10, 10}}},
      {{{0, 0, 4, 10}, {6, 0, 10, 10}}, {{0, 0, 4, 10}, {6, 0, 10, 10}}},
  };
  for (const auto& c : pripady) {
    // Compares the lists element by element, so the order, top to bottom and then left to right,
    // is part of what is expected.
    EXPECT_EQ(bez_prekryvu(c.vstup), c.vystup);
  }
}

}  // namespace
