/*
 * Turns the window's state into a value describing the viewport, and draws a picture from that
 * value alone. Drawing runs in a fixed order: the canvas state, the map copy, the marks, the
 * circles, the selection's rings, with later ones lying over earlier ones. Beside the drawing
 * stand functions that work out its effects without a canvas: the box a transmitter covers, its
 * circles, the state the canvas ends in. Repaint plans rest on these answers, so a change in the
 * drawing has to be matched in them. The last two functions pick a transmitter under the pointer
 * and find the pan that shows the selected one.
 */
#include "ui/pohled.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "geo/urovne.h"
#include "platform/rtl/wrap_int32.h"

// The sum is made in 64 bits, so the addition itself cannot overflow before it is brought back to
// 32.
TMapovyBod TPohled::na_mape(int32_t vx, int32_t vy) const {
  return {WrapInt32(int64_t{vx} + x), WrapInt32(int64_t{vy} + y)};
}

// The row given to na_mape does not matter, since only the column is used.
TSouradnice TPohled::vychodne(int32_t vx) const {
  return vychodne_sloupce(kalibrace, na_mape(vx, 0).x);
}

TSouradnice TPohled::severne(int32_t vy) const {
  return severne_radku(kalibrace, na_mape(0, vy).y);
}

TMapovyBod TPohled::z_souradnic(const TSouradnice& sever, const TSouradnice& vychod) const {
  return mapovy_bod(kalibrace, sever, vychod);
}

// What is not drawn stays at its default, so a change in hidden transmitters or circles leaves two
// views equal and the picture can be kept.
TPohled pohled_stavu(const TStavOkna& s, bool body_kresleny, bool kruhy_kresleny,
                     const TBitmap& mapa, const TBitmap& obraz, const TStavPlatna& platno) {
  TPohled p;
  // The map enters by its change count, so comparing two views never reads its pixels.
  p.mapa = mapa.ChangeCount();
  p.kopie = s.mapa_nactena;
  p.uroven = s.uroven;
  p.x = s.x;
  p.y = s.y;
  p.sirka = kSirkaPohledu;
  p.vyska = kVyskaPohledu;
  p.obraz_sirka = obraz.Width();
  p.obraz_vyska = obraz.Height();
  p.kalibrace = s.kalibrace;
  p.body_kresleny = body_kresleny;
  p.kruhy_kresleny = kruhy_kresleny;
  if (body_kresleny || kruhy_kresleny) {
    p.body.reserve(s.vysilace.size());
    for (const TVysilac& v : s.vysilace) {
      p.body.push_back({v.poloha.x, v.poloha.y, v.profil, v.chyba_profilu});
    }
    p.vybrany = s.vybrany;
  }
  if (kruhy_kresleny) {
    p.pocet = s.pocet_kruhu;
    p.chyba_poctu = s.chyba_poctu;
    p.kruhy = s.kruhy;
    p.barvy = s.barvy;
  }
  p.platno = platno;
  return p;
}

// The profile is checked and the count clamped here, so loops from 1 to this result stay within
// the radii of a profile. A negative count gives 0.
int32_t kruhu_bodu(const TPohled& p, const TBodPohledu& bod) {
  if (!p.kruhy_kresleny || bod.profil < 1 || bod.profil > kMaxProfilu) return 0;
  return std::clamp(p.pocet, 0, kPolomeruProfilu);
}

// Position 0 counts as outside: a mark centred on the first column or row is not drawn. There is
// no limit on the right or below, because circles centred there may still reach into view.
bool kresli_bod(const TPohled& p, const TBodPohledu& bod) {
  return v_pohledu(bod.x, p.x) > 0 && v_pohledu(bod.y, p.y) > 0;
}

// A negative radius counts by its size, as it spans the same box with the corners swapped. It is
// negated in 64 bits, where the lowest 32-bit value has a positive counterpart.
int64_t nejvetsi_polomer(const TPohled& p, const TBodPohledu& bod) {
  int64_t r = 0;
  for (int32_t k = 1; k <= kruhu_bodu(p, bod); ++k) {
    const int64_t polomer = p.kruhy.pixely[TKruhy::index(bod.profil, k)];
    r = std::max(r, polomer < 0 ? -polomer : polomer);
  }
  return r;
}

// One pixel wider on each side than the largest shape. A lone mark at 10 is drawn from 8 to 12 and
// gets the box 7 to 13. It does not ask whether the transmitter is drawn; callers do that
// themselves.
TRect box_bodu(const TPohled& p, size_t i) {
  const TBodPohledu& bod = p.body[i];
  // The circles, the mark, or the selection's ring.
  const int64_t r = std::max<int64_t>(
      nejvetsi_polomer(p, bod), p.vybrany == static_cast<int32_t>(i) + 1 ? kPolomerVyberu : 2);
  const int64_t vx = v_pohledu(bod.x, p.x), vy = v_pohledu(bod.y, p.y);
  return TRect{ClampInt32(vx - r - 1), ClampInt32(vy - r - 1), ClampInt32(vx + r + 1),
               ClampInt32(vy + r + 1)};
}

// Stricter than the composition: an error at a radius that no transmitter uses counts too. So
// false means the composition will run to its end, while true does not mean it will stop.
bool ma_chybu(const TPohled& p) {
  if (!p.kruhy_kresleny) return false;
  if (p.chyba_poctu) return true;
  for (const TBodPohledu& bod : p.body) {
    if (bod.chyba_profilu) return true;
  }
  for (const std::exception_ptr& e : p.kruhy.chyby) {
    if (e) return true;
  }
  return false;
}

void vynuluj(TBitmap& b) {
  for (int32_t y = 0; y < b.Height(); ++y) {
    std::memset(b.scanline(y), 0, size_t(b.Width()) * sizeof(uint32_t));
  }
}

void zkopiruj_pohled(const TPohled& p, const TBitmap& mapa, TBitmap& obraz) {
  obraz.Canvas().CopyRect(TRect{0, 0, p.sirka, p.vyska}, mapa.Canvas(),
                          TRect{p.x, p.y, p.x + p.sirka, p.y + p.vyska});
}

// The pen is not set here, so outlines take the colour the canvas started with. The brush is set
// only when a mark is drawn; konec_slozeni counts on both.
void vykresli_body(const TPohled& p, TBitmap& obraz) {
  TCanvas& canvas = obraz.Canvas();
  for (const TBodPohledu& bod : p.body) {
    if (!kresli_bod(p, bod)) continue;
    const int64_t vx = v_pohledu(bod.x, p.x);
    const int64_t vy = v_pohledu(bod.y, p.y);
    canvas.Brush.SetColor(clRed);
    canvas.Brush.SetStyle(bsSolid);
    const TRect box = box_znacky(vx, vy);
    canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
  }
}

TRect box_znacky(int64_t vx, int64_t vy) {
  return {ClampInt32(vx - 2), ClampInt32(vy - 2), ClampInt32(vx + 2), ClampInt32(vy + 2)};
}

std::array<uint32_t, 16> pixely_znacky(TColor pero) {
  // Drawn once as the marks are, on a picture of 0.
  TBitmap b(8, 8);
  vynuluj(b);
  TPohled p;
  p.body = {{4, 4, 0, nullptr}};
  p.platno = {pero, clWhite, bsSolid};
  p.platno.nastav(b.Canvas());
  vykresli_body(p, b);
  std::array<uint32_t, 16> v{};
  // The mark at (4, 4) has the box from 2 to 6, so its 16 pixels start at (2, 2). A pixel still 0
  // was not touched.
  for (int32_t y = 0; y < 4; ++y) {
    for (int32_t x = 0; x < 4; ++x) v[size_t(y * 4 + x)] = std::as_const(b).scanline(y + 2)[x + 2];
  }
  return v;
}

// The pen changes the outline's colour but not its shape, so one drawing in black, told apart from
// the red fill, serves for every pen.
const std::array<bool, 16>& obrys_znacky() {
  static const std::array<bool, 16> vzor = [] {
    const std::array<uint32_t, 16> cerne = pixely_znacky(clBlack);
    std::array<bool, 16> v{};
    for (size_t i = 0; i < v.size(); ++i) v[i] = cerne[i] == ColorToPixel(clBlack);
    return v;
  }();
  return vzor;
}

// Stops at the first error met: the count's, then for each transmitter in turn its profile's and
// its radii's. Circles drawn before it stay in the picture.
std::exception_ptr vykresli_polomery(const TPohled& p, TBitmap& obraz) {
  if (p.chyba_poctu) return p.chyba_poctu;
  for (const TBodPohledu& bod : p.body) {
    if (bod.chyba_profilu) return bod.chyba_profilu;
    const int64_t vx = v_pohledu(bod.x, p.x);
    const int64_t vy = v_pohledu(bod.y, p.y);
    for (int32_t k = 1; k <= kruhu_bodu(p, bod); ++k) {
      const size_t i = TKruhy::index(bod.profil, k);
      // The radius is scaled before the place is looked at: a radius that cannot be scaled is
      // reported even for a transmitter whose circles would not be drawn.
      if (p.kruhy.chyby[i]) return p.kruhy.chyby[i];
      vykresli_polomer(p, obraz, vx, vy, p.kruhy.pixely[i], k);
    }
  }
  return nullptr;
}

TRect box_ukazatele(int64_t vx, int64_t vy) {
  return {ClampInt32(vx - 5), ClampInt32(vy - 5), ClampInt32(vx + 5), ClampInt32(vy + 5)};
}

// The pen stays red afterwards and the fill uses whatever colour the brush holds, so the next view
// may start from another canvas state.
void vykresli_ukazatel(TCanvas& canvas, int64_t vx, int64_t vy) {
  const TRect box = box_ukazatele(vx, vy);
  canvas.Pen.SetColor(clRed);
  canvas.Brush.SetStyle(bsSolid);
  canvas.Ellipse(box.Left, box.Top, box.Right, box.Bottom);
}

void vykresli_polomer(const TPohled& p, TBitmap& obraz, int64_t vx, int64_t vy, int32_t r,
                      int32_t k) {
  // Returns before the pen is touched, so a transmitter out of view leaves no trace in the canvas
  // state either.
  if (vx <= 0 || vy <= 0) return;
  TCanvas& canvas = obraz.Canvas();
  canvas.Pen.SetColor(p.barvy[k]);
  canvas.Brush.SetStyle(bsClear);
  canvas.Ellipse(ClampInt32(vx - r), ClampInt32(vy - r), ClampInt32(vx + r), ClampInt32(vy + r));
}

// The selection counts from 1. With marks and circles both hidden, pohled_stavu leaves the list
// empty and no ring is drawn.
void vykresli_vyber(const TPohled& p, TBitmap& obraz) {
  if (p.vybrany < 1 || p.vybrany > static_cast<int32_t>(p.body.size())) return;
  const TBodPohledu& bod = p.body[static_cast<size_t>(p.vybrany - 1)];
  // Where the transmitter draws nothing, neither does its ring.
  if (!kresli_bod(p, bod)) return;
  const int64_t vx = v_pohledu(bod.x, p.x);
  const int64_t vy = v_pohledu(bod.y, p.y);
  TCanvas& canvas = obraz.Canvas();
  canvas.Brush.SetStyle(bsClear);
  for (const auto& [r, barva] : kKruhyVyberu) {
    canvas.Pen.SetColor(barva);
    canvas.Ellipse(ClampInt32(vx - r), ClampInt32(vy - r), ClampInt32(vx + r), ClampInt32(vy + r));
  }
}

// The canvas state must come first, as the marks' outlines depend on its pen. An error in the
// circles ends the composition before the rings.
std::exception_ptr sloz_pohled(const TPohled& p, const TBitmap& mapa, TBitmap& obraz) {
  p.platno.nastav(obraz.Canvas());
  if (p.kopie) zkopiruj_pohled(p, mapa, obraz);
  if (p.body_kresleny) vykresli_body(p, obraz);
  if (p.kruhy_kresleny) {
    if (std::exception_ptr chyba = vykresli_polomery(p, obraz)) return chyba;
  }
  vykresli_vyber(p, obraz);
  return nullptr;
}

// Follows sloz_pohled step by step without drawing, for a composition that meets no error.
TStavPlatna konec_slozeni(const TPohled& p) {
  TStavPlatna s = p.platno;
  auto kresli = [&p](const TBodPohledu& b) { return kresli_bod(p, b); };
  if (p.body_kresleny && std::any_of(p.body.begin(), p.body.end(), kresli)) {
    s.stetec = clRed;
    s.styl = bsSolid;
  }
  bool cary = false;
  if (p.kruhy_kresleny) {
    // The last circle drawn decides the pen, so the search runs backwards. If the first
    // transmitter draws 3 circles and the second has none, the pen ends as barvy[3].
    for (auto b = p.body.rbegin(); b != p.body.rend(); ++b) {
      const int32_t n = kruhu_bodu(p, *b);
      if (n > 0 && kresli(*b)) {
        s.pero = p.barvy[n];
        cary = true;
        break;
      }
    }
  }
  // The rings are drawn last, so their final colour replaces the circles' pen.
  if (p.vybrany >= 1 && p.vybrany <= static_cast<int32_t>(p.body.size()) &&
      kresli(p.body[static_cast<size_t>(p.vybrany - 1)])) {
    s.pero = kKruhyVyberu.back().second;
    cary = true;
  }
  if (cary) {
    s.styl = bsClear;
    s.stetec = clWhite;  // a clear brush is white
  }
  return s;
}

// An index equal to the number of transmitters excuses none of them. The starting canvas state is
// not compared: a caller must deal with a differing pen itself.
bool stejne_krome(const TPohled& a, const TPohled& b, const TRozdil& smi) {
  if (!smi.prekryti) {
    if (a.body.size() != b.body.size()) return false;
    for (size_t j = 0; j < a.body.size(); ++j) {
      if (j != smi.bod && !(a.body[j] == b.body[j])) return false;
    }
    if (!(a.vybrany == b.vybrany && a.pocet == b.pocet && a.chyba_poctu == b.chyba_poctu &&
          a.kruhy == b.kruhy && a.barvy == b.barvy)) {
      return false;
    }
  }
  if (!smi.posun && !(a.x == b.x && a.y == b.y)) return false;
  return a.mapa == b.mapa && a.podklad == b.podklad && a.kopie == b.kopie && a.uroven == b.uroven && a.sirka == b.sirka &&
         a.vyska == b.vyska && a.obraz_sirka == b.obraz_sirka && a.obraz_vyska == b.obraz_vyska &&
         a.kalibrace == b.kalibrace && a.body_kresleny == b.body_kresleny &&
         a.kruhy_kresleny == b.kruhy_kresleny;
}

// Lists the boxes in drawing order, rings last. True with an empty list means that nothing but
// perhaps a mark is drawn; after false the list may be partial.
bool kruhy_bodu(const TPohled& p, size_t i, std::vector<std::pair<TRect, TColor>>& kruhy) {
  kruhy.clear();
  const TBodPohledu& bod = p.body[i];
  if (!kresli_bod(p, bod)) return true;
  const int64_t vx = v_pohledu(bod.x, p.x), vy = v_pohledu(bod.y, p.y);
  for (int32_t k = 1; k <= kruhu_bodu(p, bod); ++k) {
    const int64_t r = p.kruhy.pixely[TKruhy::index(bod.profil, k)];
    const TRect box{ClampInt32(vx - r), ClampInt32(vy - r), ClampInt32(vx + r), ClampInt32(vy + r)};
    const int64_t w = int64_t{box.Right} - box.Left, h = int64_t{box.Bottom} - box.Top;
    // Refuses a box that clamping left unsquare, or one too wide: radius 16383 gives 32766 and
    // passes, 16384 gives 32768 and does not.
    if ((w < 0 ? -w : w) != (h < 0 ? -h : h) || (w < 0 ? -w : w) > 32767) return false;
    kruhy.emplace_back(box, p.barvy[k]);
  }
  if (p.vybrany == static_cast<int32_t>(i) + 1) {
    for (const auto& [r, barva] : kKruhyVyberu) {
      kruhy.emplace_back(
          TRect{ClampInt32(vx - r), ClampInt32(vy - r), ClampInt32(vx + r), ClampInt32(vy + r)},
          barva);
    }
  }
  return true;
}

int32_t vysilac_u(const TStavOkna& s, int32_t X, int32_t Y) {
  // How near a mark the pointer must be to take it, in pixels.
  constexpr int64_t kDosah = 5;
  if (!s.mapa_nactena || !s.vysilace_nacteny) return 0;
  int32_t nej = 0;
  int64_t nej_d2 = kDosah * kDosah;
  for (size_t i = 0; i < s.vysilace.size(); ++i) {
    const TMapovyBod& bod = s.vysilace[i].poloha;
    const int64_t vx = v_pohledu(bod.x, s.x), vy = v_pohledu(bod.y, s.y);
    // A transmitter that draws no mark cannot be taken.
    if (vx <= 0 || vy <= 0) continue;
    const int64_t dx = vx - X, dy = vy - Y;
    const int64_t d2 = dx * dx + dy * dy;
    // Equal distances go to the later transmitter, whose mark lies on top. An offset of (3, 4)
    // gives 25 and is still taken; (4, 4) gives 32 and is not.
    if (d2 <= nej_d2) {
      nej_d2 = d2;
      nej = static_cast<int32_t>(i) + 1;
    }
  }
  return nej;
}

// Gives the pan that puts the selected transmitter in the middle, or nothing when there is no
// selection or its rings already fit inside the viewport. Near the ends of the 32-bit range the
// pan is clamped, and the transmitter then lies off the middle.
std::optional<TMapovyBod> posun_k_vyberu(const TStavOkna& s) {
  if (s.vybrany < 1 || s.vybrany > static_cast<int32_t>(s.vysilace.size())) return std::nullopt;
  const TMapovyBod& bod = s.vysilace[static_cast<size_t>(s.vybrany - 1)].poloha;
  const int64_t vx = v_pohledu(bod.x, s.x), vy = v_pohledu(bod.y, s.y);
  const int64_t okraj = kPolomerVyberu + 1;
  if (vx >= okraj && vy >= okraj && vx < kSirkaPohledu - okraj && vy < kVyskaPohledu - okraj) {
    return std::nullopt;
  }
  auto na = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  return TMapovyBod{na(int64_t{bod.x} - kSirkaPohledu / 2), na(int64_t{bod.y} - kVyskaPohledu / 2)};
}
