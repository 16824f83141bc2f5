#include "ui/vlastnici_pixelu.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

#include "platform/graphics/circle_runs.h"

// The cells as drawings reach them: a run of pixels of a row or column finds its cells with one
// wrap test a pixel, and each pixel's place in the picture (y * krok + x).
struct TBunky {
  uint32_t* cells;
  int32_t w, h, ox, oy, left, top;
  size_t krok;

  int32_t cx(int32_t x) const {
    int32_t c = x - left + ox;
    return c >= w ? c - w : c;
  }
  int32_t cy(int32_t y) const {
    int32_t c = y - top + oy;
    return c >= h ? c - h : c;
  }
  uint32_t* radek(int32_t y) const { return cells + size_t(cy(y)) * size_t(w); }
};

namespace {

// A cell: the top drawing's number (bits 0-12, 0 for the map), the one under it (bits 13-25;
// kNeznamy once it is no longer known), how many drawings lie on the pixel (bits 26-28, 7 for
// seven or more); while drawings are taken off, whether the cell was found from what remains
// after all of them (bit 30: the others pass it by), and whether the drawing being taken or
// added has reached it already (bit 31).
constexpr uint32_t kCislo = 0x1FFF;
constexpr uint32_t kNeznamy = kCislo;
constexpr uint32_t kMnoho = 7;
constexpr uint32_t kNalezeno = 0x40000000u;
constexpr uint32_t kNavstiveno = 0x80000000u;
// The numbers: 1..N the marks, then ten circles a transmitter, then the ring's two circles; the
// highest stays below kNeznamy.
constexpr size_t kNejvicBodu = (kCislo - 3) / (kPolomeruProfilu + 1);  // 744

uint32_t vrch(uint32_t c) { return c & kCislo; }
uint32_t pod(uint32_t c) { return (c >> 13) & kCislo; }
uint32_t pocet(uint32_t c) { return (c >> 26) & kMnoho; }
uint32_t bunka(uint32_t v, uint32_t s, uint32_t n) { return v | s << 13 | n << 26; }

uint32_t cislo_znacky(size_t i) { return static_cast<uint32_t>(1 + i); }
uint32_t cislo_kruhu(size_t n, size_t i, int32_t k) {
  return static_cast<uint32_t>(1 + n + i * kPolomeruProfilu + size_t(k - 1));
}
uint32_t cislo_prstenu(size_t n, size_t j) {
  return static_cast<uint32_t>(1 + n + n * kPolomeruProfilu + j);
}

// Drawing `cislo`, not yet on the pixel, laid on its cell. True when it is now the top one.
bool poloz(uint32_t& c, uint32_t cislo) {
  uint32_t v = vrch(c), s = pod(c);
  const uint32_t n = std::min(pocet(c) + 1, kMnoho);
  const bool navrch = cislo > v;
  if (navrch) {
    s = v;
    v = cislo;
  } else if (s != kNeznamy && cislo > s) {
    s = cislo;
  }
  c = bunka(v, s, n);
  return navrch;
}

// Drawing `cislo`, which lies on the pixel, taken off its cell: 0 when the pixel keeps its
// colour, 1 when its top drawing is now vrch(c), 2 when the drawings on it must be looked up
// (the one under the top is not known).
int sejmi(uint32_t& c, uint32_t cislo) {
  const uint32_t v = vrch(c), s = pod(c), n = pocet(c);
  if (n == 0) return 0;  // nothing lies there to take
  const uint32_t zbyva = n == kMnoho ? kMnoho : n - 1;
  if (v == cislo) {
    if (zbyva == 0) {
      c = 0;
      return 1;
    }
    if (s == kNeznamy) return 2;
    c = bunka(s, zbyva == 1 ? 0 : kNeznamy, zbyva);
    return 1;
  }
  // Below the top: with one drawing left it is the top, otherwise the second may be the one
  // taken (or was not known).
  c = bunka(v, zbyva == 1 ? 0 : (s == cislo ? kNeznamy : s), zbyva);
  return 0;
}

// Whether pixel (x, y) is one that the outline of the circle in the box (left, top) w x w
// draws: the pixels of its rows' shape with a 4-neighbour outside it, as CircleOutlineRuns.
bool na_kruznici(int64_t left, int64_t top, int64_t w, int64_t x, int64_t y) {
  if (w <= 0 || x < left || x >= left + w || y < top || y >= top + w) return false;
  // In half pixels from the centre: outside the disc, or so far inside that every 4-neighbour
  // is inside too, the pixel is none of the outline's (each row's half width is within two of
  // the circle's).
  const int64_t u0 = 2 * (x - left) - (w - 1), v0 = 2 * (y - top) - (w - 1);
  const int64_t au0 = u0 < 0 ? -u0 : u0, av0 = v0 < 0 ? -v0 : v0;
  if (au0 * au0 + av0 * av0 > w * w) return false;
  if ((au0 + 4) * (au0 + 4) + (av0 + 4) * (av0 + 4) <= w * w) return false;
  int32_t sirky[3];
  circle_runs::circle_half_widths(w, y - top - 1, 3, sirky);
  const int64_t tady = sirky[1];
  if (tady < 0) return false;
  const int64_t uvnitr =
      (sirky[0] < 0 || sirky[2] < 0) ? -1 : std::min<int64_t>({tady - 2, sirky[0], sirky[2]});
  const int64_t u = 2 * (x - left) - (w - 1);
  const int64_t au = u < 0 ? -u : u;
  return au > uvnitr && au <= tady;
}

enum : unsigned { kZnacka = 1, kKruhy = 2, kPrsten = 4, kVse = 7 };

// Transmitter i's drawings in the view, at its place there whether the view draws it or not,
// within r: f(cell, place, x, y, number, pixel) for each pixel each of them writes.
template <class F>
void kresby(const TBunky& m, const TPohled& p, size_t i, const TRect& r, unsigned co,
            const std::array<uint32_t, 16>& znacka, F&& f) {
  const size_t n = p.body.size();
  const TBodPohledu& bod = p.body[i];
  const int64_t vx = v_pohledu(bod.x, p.x), vy = v_pohledu(bod.y, p.y);
  if ((co & kZnacka) && p.body_kresleny) {
    const uint32_t cislo = cislo_znacky(i);
    const TRect box = box_znacky(vx, vy);
    const TRect z = prunik(box, r);
    for (int32_t y = z.Top; y < z.Bottom; ++y) {
      uint32_t* radek = m.radek(y);
      for (int32_t x = z.Left; x < z.Right; ++x) {
        const uint32_t px = znacka[v_znacce(box, x, y)];
        if (px != 0) f(radek[m.cx(x)], size_t(y) * m.krok + size_t(x), x, y, cislo, px);
      }
    }
  }
  auto kruh = [&](int64_t polomer, uint32_t cislo, uint32_t px) {
    CircleOutlineRuns(
        static_cast<int32_t>(vx - polomer), static_cast<int32_t>(vy - polomer),
        static_cast<int32_t>(vx + polomer), static_cast<int32_t>(vy + polomer), r,
        [&](int32_t y, int32_t x0, int32_t x1) {
          uint32_t* radek = m.radek(y);
          int32_t c = m.cx(x0);
          size_t k = size_t(y) * m.krok + size_t(x0);
          for (int32_t x = x0; x <= x1; ++x, ++k) {
            f(radek[c], k, x, y, cislo, px);
            if (++c == m.w) c = 0;
          }
        },
        [&](int32_t x, int32_t y0, int32_t y1) {
          uint32_t* sloupec = m.cells + m.cx(x);
          int32_t c = m.cy(y0);
          size_t k = size_t(y0) * m.krok + size_t(x);
          for (int32_t y = y0; y <= y1; ++y, k += m.krok) {
            f(sloupec[size_t(c) * size_t(m.w)], k, x, y, cislo, px);
            if (++c == m.h) c = 0;
          }
        });
  };
  if (co & kKruhy) {
    for (int32_t k = 1; k <= kruhu_bodu(p, bod); ++k) {
      kruh(p.kruhy.pixely[TKruhy::index(bod.profil, k)], cislo_kruhu(n, i, k),
           ColorToPixel(p.barvy[k]));
    }
  }
  if ((co & kPrsten) && p.vybrany == static_cast<int32_t>(i) + 1) {
    for (size_t j = 0; j < kKruhyVyberu.size(); ++j) {
      kruh(kKruhyVyberu[j].first, cislo_prstenu(n, j), ColorToPixel(kKruhyVyberu[j].second));
    }
  }
}

// The transmitters (0-based, in order) that the view draws and whose drawing reaches into r.
std::vector<size_t> body_v(const TPohled& p, const TRect& r) {
  std::vector<size_t> v;
  if (!(p.body_kresleny || p.kruhy_kresleny || p.vybrany != 0)) return v;
  for (size_t i = 0; i < p.body.size(); ++i) {
    if (kresli_bod(p, p.body[i]) && !prazdny(prunik(box_bodu(p, i), r))) v.push_back(i);
  }
  return v;
}

// Every drawing of the view within r, in the composition's order.
template <class F>
void kresli_vse(const TBunky& m, const TPohled& p, const TRect& r,
                const std::array<uint32_t, 16>& znacka, F&& f) {
  const std::vector<size_t> body = body_v(p, r);
  for (const size_t i : body) kresby(m, p, i, r, kZnacka, znacka, f);
  for (const size_t i : body) kresby(m, p, i, r, kKruhy, znacka, f);
  for (const size_t i : body) kresby(m, p, i, r, kPrsten, znacka, f);
}

uint32_t pixel_mapy(const TPohled& p, const TBitmap& mapa, int32_t x, int32_t y) {
  const int64_t mx = int64_t{x} + p.x, my = int64_t{y} + p.y;
  if (mx < 0 || my < 0 || mx >= mapa.Width() || my >= mapa.Height()) {
    return ColorToPixel(clBtnFace);
  }
  return mapa.scanline(static_cast<int32_t>(my))[mx];
}

// The pixel drawing `cislo` writes at (x, y) of the view; 0 is the map.
uint32_t barva(const TPohled& p, uint32_t cislo, int32_t x, int32_t y, const TBitmap& mapa,
               const std::array<uint32_t, 16>& znacka) {
  if (cislo == 0) return pixel_mapy(p, mapa, x, y);
  const size_t n = p.body.size();
  const size_t c = cislo - 1;
  if (c < n) {
    const int64_t vx = v_pohledu(p.body[c].x, p.x), vy = v_pohledu(p.body[c].y, p.y);
    return znacka[v_znacce(box_znacky(vx, vy), x, y)];
  }
  if (c < n + n * kPolomeruProfilu) {
    return ColorToPixel(p.barvy[static_cast<int32_t>((c - n) % kPolomeruProfilu) + 1]);
  }
  return ColorToPixel(kKruhyVyberu[c - n - n * kPolomeruProfilu].second);
}

// The drawings of a view's transmitters that may lie on pixels being looked up, in the
// reverse of the composition's order, so that a pixel's look-up tests each circle with two
// comparisons before the exact test.
struct TKandidati {
  struct Kruh {
    int64_t w2;  // the box's side squared
    int32_t r;
    uint32_t cislo;
  };
  struct Bod {
    int64_t vx, vy;
    int64_t min_w2, max_w2;
    uint32_t prvni, konec;  // its circles in `kruhy`
    uint32_t znacka;        // the mark's number, 0 when the view draws no marks
  };
  std::vector<Bod> body;
  std::vector<Kruh> kruhy;
};

// The drawings that the view's transmitters `body` (those that may reach the pixels) draw.
TKandidati kandidati(const TPohled& p, const std::vector<size_t>& body) {
  TKandidati k;
  const size_t n = p.body.size();
  auto pridej_bod = [&](size_t i, auto&& kruhy) {
    const TBodPohledu& bod = p.body[i];
    TKandidati::Bod b{v_pohledu(bod.x, p.x), v_pohledu(bod.y, p.y), INT64_MAX, -1,
                      static_cast<uint32_t>(k.kruhy.size()), 0, 0};
    kruhy([&](int64_t polomer, uint32_t cislo) {
      const int64_t r = polomer < 0 ? -polomer : polomer;
      const int64_t w2 = 4 * r * r;
      k.kruhy.push_back({w2, static_cast<int32_t>(r), cislo});
      b.min_w2 = std::min(b.min_w2, w2);
      b.max_w2 = std::max(b.max_w2, w2);
    });
    b.konec = static_cast<uint32_t>(k.kruhy.size());
    k.body.push_back(b);
  };
  // The selection's ring lies over every circle.
  if (p.vybrany >= 1 && static_cast<size_t>(p.vybrany) <= n &&
      std::binary_search(body.begin(), body.end(), static_cast<size_t>(p.vybrany - 1))) {
    pridej_bod(static_cast<size_t>(p.vybrany - 1), [&](auto&& kruh) {
      for (size_t j = kKruhyVyberu.size(); j-- > 0;) {
        kruh(kKruhyVyberu[j].first, cislo_prstenu(n, j));
      }
    });
  }
  for (auto i = body.rbegin(); i != body.rend(); ++i) {
    const TBodPohledu& bod = p.body[*i];
    pridej_bod(*i, [&](auto&& kruh) {
      for (int32_t c = kruhu_bodu(p, bod); c >= 1; --c) {
        kruh(p.kruhy.pixely[TKruhy::index(bod.profil, c)], cislo_kruhu(n, *i, c));
      }
    });
    if (p.body_kresleny) k.body.back().znacka = cislo_znacky(*i);
  }
  return k;
}

// The cell of pixel (x, y) found from the candidates' drawings: the top two and the count.
uint32_t vyhledej(const TPohled& p, const TKandidati& kandidati, int32_t x, int32_t y,
                  const std::array<uint32_t, 16>& znacka) {
  uint32_t nalezeno[2] = {0, 0};
  uint32_t pocet_nalezu = 0;
  auto nalez = [&](uint32_t cislo) {
    if (pocet_nalezu < 2) nalezeno[pocet_nalezu] = cislo;
    return ++pocet_nalezu >= kMnoho;
  };
  auto hotovo = [&] { return bunka(nalezeno[0], nalezeno[1], pocet_nalezu); };
  // The circles: each of a box w x w (w even) tests the pixel in half pixels from its centre,
  // u = 2 (x - vx) + 1 whatever its size, as na_kruznici does; only those whose outline passes
  // within two half pixels are tested exactly.
  for (const TKandidati::Bod& b : kandidati.body) {
    const int64_t u = 2 * (x - b.vx) + 1, v = 2 * (y - b.vy) + 1;
    const int64_t au = u < 0 ? -u : u, av = v < 0 ? -v : v;
    const int64_t d = au * au + av * av, e = (au + 4) * (au + 4) + (av + 4) * (av + 4);
    if (d > b.max_w2 || e <= b.min_w2) continue;
    for (uint32_t j = b.prvni; j < b.konec; ++j) {
      const TKandidati::Kruh& k = kandidati.kruhy[j];
      if (d > k.w2 || e <= k.w2) continue;
      if (na_kruznici(b.vx - k.r, b.vy - k.r, 2 * int64_t{k.r}, x, y) && nalez(k.cislo)) {
        return hotovo();
      }
    }
  }
  if (p.body_kresleny) {
    for (const TKandidati::Bod& b : kandidati.body) {
      if (b.znacka == 0) continue;
      const TRect box = box_znacky(b.vx, b.vy);
      if (x < box.Left || x >= box.Right || y < box.Top || y >= box.Bottom ||
          znacka[v_znacce(box, x, y)] == 0) {
        continue;
      }
      if (nalez(b.znacka)) return hotovo();
    }
  }
  return hotovo();
}

}  // namespace

bool TVlastniciPixelu::lze(const TPohled& p) {
  if (!p.kopie || ma_chybu(p) || p.body.size() > kNejvicBodu) return false;
  for (const TBodPohledu& bod : p.body) {
    const int64_t r = std::max<int64_t>(nejvetsi_polomer(p, bod), kPolomerVyberu);
    // A circle's box of at most 32767 pixels, and no coordinate that a drawing clamps.
    if (r > 16383) return false;
    for (const int64_t v : {v_pohledu(bod.x, p.x), v_pohledu(bod.y, p.y)}) {
      if (v - r < INT32_MIN || v + r > INT32_MAX) return false;
    }
  }
  return true;
}

const std::array<uint32_t, 16>& TVlastniciPixelu::znacka(TColor pero) {
  if (znacka_platna_ && pero == pero_znacky_) return znacka_;
  znacka_ = pixely_znacky(pero);
  pero_znacky_ = pero;
  znacka_platna_ = true;
  return znacka_;
}

TBunky TVlastniciPixelu::bunky(int32_t sirka_obrazu) const {
  // The cells are written through it only by the writing members.
  return TBunky{const_cast<uint32_t*>(cells_.data()), w_, h_, ox_, oy_, oblast_.Left,
                 oblast_.Top, size_t(sirka_obrazu)};
}

void TVlastniciPixelu::vymaz(const TRect& r) {
  const int32_t sirka = r.Right - r.Left;
  if (sirka <= 0) return;
  const TBunky m = bunky(0);
  const int32_t x0 = m.cx(r.Left);
  const int32_t prvni = std::min(sirka, w_ - x0);
  for (int32_t y = r.Top; y < r.Bottom; ++y) {
    uint32_t* cely = m.radek(y);
    std::memset(cely + x0, 0, size_t(prvni) * sizeof(uint32_t));
    std::memset(cely, 0, size_t(sirka - prvni) * sizeof(uint32_t));
  }
}

void TVlastniciPixelu::sestav(const TPohled& p, const TRect& oblast) {
  oblast_ = oblast;
  w_ = oblast.Right - oblast.Left;
  h_ = oblast.Bottom - oblast.Top;
  ox_ = oy_ = 0;
  cells_.assign(size_t(w_) * size_t(h_), 0);
  // In the composition's order a drawing is the top one wherever it has been: a pixel it reaches
  // twice finds it there.
  kresli_vse(bunky(0), p, oblast, znacka(p.platno.pero),
             [](uint32_t& c, size_t, int32_t, int32_t, uint32_t cislo, uint32_t) {
               if (vrch(c) != cislo) poloz(c, cislo);
             });
  platne_ = true;
}

void TVlastniciPixelu::posun(int32_t dx, int32_t dy) {
  ox_ = static_cast<int32_t>(((int64_t{ox_} + dx) % w_ + w_) % w_);
  oy_ = static_cast<int32_t>(((int64_t{oy_} + dy) % h_ + h_) % h_);
}

void TVlastniciPixelu::sloz(const TPohled& p, const TBitmap& mapa, TBitmap& obraz,
                            const TRect& r) {
  {
    const TClipSaver klip(obraz.Canvas());
    obraz.Canvas().SetClipRect(r);
    zkopiruj_pohled(p, mapa, obraz);
  }
  vymaz(r);
  uint32_t* const bity = obraz.bits();
  kresli_vse(bunky(obraz.Width()), p, r, znacka(p.platno.pero),
             [bity](uint32_t& c, size_t k, int32_t, int32_t, uint32_t cislo, uint32_t px) {
               if (vrch(c) != cislo && poloz(c, cislo)) bity[k] = px;
             });
}

bool TVlastniciPixelu::poprve(uint32_t& c, uint32_t cislo) {
  if (cislo != posledni_) {
    posledni_ = cislo;
    zapomen();
  }
  if (c & kNavstiveno) return false;
  navstivene_.push_back(&c);
  return true;
}

void TVlastniciPixelu::zapomen() {
  for (uint32_t* c : navstivene_) *c &= ~kNavstiveno;
  navstivene_.clear();
}

void TVlastniciPixelu::odeber(const TPohled& drzi, const TPohled& zbytek,
                              const std::vector<size_t>& body, const TBitmap& mapa,
                              TBitmap& obraz, const TRect& r) {
  const std::array<uint32_t, 16> vzor = znacka(drzi.platno.pero);
  uint32_t* const bity = obraz.bits();
  TKandidati pod_nim;
  bool pod_nim_znamy = false;
  std::vector<uint32_t*> nalezene;
  auto sejmi_z = [&](uint32_t& c, size_t k, int32_t x, int32_t y, uint32_t cislo, uint32_t) {
    if ((c & kNalezeno) || !poprve(c, cislo)) return;
    uint32_t nova = c & ~kNavstiveno;
    const int co = sejmi(nova, cislo);
    if (co == 2) {
      if (!pod_nim_znamy) {
        pod_nim = kandidati(zbytek, body_v(zbytek, r));
        pod_nim_znamy = true;
      }
      // What remains once every drawing taken here is off: the drawings taken after this one
      // pass the cell by.
      nova = vyhledej(zbytek, pod_nim, x, y, vzor) | kNalezeno;
      nalezene.push_back(&c);
    }
    c = nova | kNavstiveno;
    if (co != 0) bity[k] = barva(drzi, vrch(nova), x, y, mapa, vzor);
  };
  for (const size_t i : body) {
    posledni_ = 0;
    kresby(bunky(obraz.Width()), drzi, i, r, kVse, vzor, sejmi_z);
    zapomen();
  }
  for (uint32_t* c : nalezene) *c &= ~kNalezeno;
}

void TVlastniciPixelu::pridej(const TPohled& p, size_t i, TBitmap& obraz, const TRect& r) {
  uint32_t* const bity = obraz.bits();
  posledni_ = 0;
  kresby(bunky(obraz.Width()), p, i, r, kVse, znacka(p.platno.pero),
         [&](uint32_t& c, size_t k, int32_t, int32_t, uint32_t cislo, uint32_t px) {
           if (!poprve(c, cislo)) return;
           uint32_t nova = c;
           const bool navrch = poloz(nova, cislo);
           c = nova | kNavstiveno;
           if (navrch) bity[k] = px;
         });
  zapomen();
}

void TVlastniciPixelu::obrysy(const TPohled& p, int32_t sirka_obrazu,
                              std::vector<uint32_t>& vysledek) const {
  vysledek.clear();
  if (!p.body_kresleny) return;
  const std::array<bool, 16>& vzor = obrys_znacky();
  const TBunky m = bunky(sirka_obrazu);
  for (size_t i = 0; i < p.body.size(); ++i) {
    const TBodPohledu& bod = p.body[i];
    if (!kresli_bod(p, bod)) continue;
    const int64_t vx = v_pohledu(bod.x, p.x), vy = v_pohledu(bod.y, p.y);
    const TRect box = box_znacky(vx, vy);
    const TRect z = prunik(box, oblast_);
    for (int32_t y = z.Top; y < z.Bottom; ++y) {
      for (int32_t x = z.Left; x < z.Right; ++x) {
        if (!vzor[v_znacce(box, x, y)]) continue;
        if (vrch(m.radek(y)[m.cx(x)]) != cislo_znacky(i)) continue;
        vysledek.push_back(static_cast<uint32_t>(size_t(y) * size_t(sirka_obrazu) + size_t(x)));
      }
    }
  }
}
