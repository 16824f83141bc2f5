#include "ui/pamet_pohledu.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <climits>
#include <utility>

#include "platform/graphics/circle_runs.h"
#include "platform/rtl/wrap_int32.h"

void TPametPohledu::prenes(TBitmap& b, TZaloha& z, bool do_obrazu) {
  const size_t w = size_t(z.x1 - z.x0);
  for (int32_t y = z.y0; y < z.y1; ++y) {
    uint32_t* blok = z.pixely.data() + size_t(y - z.y0) * w;
    if (do_obrazu) {
      std::memcpy(b.scanline(y) + z.x0, blok, w * sizeof(uint32_t));
    } else {
      // Reading is no change.
      std::memcpy(blok, std::as_const(b).scanline(y) + z.x0, w * sizeof(uint32_t));
    }
  }
}

void TPametPohledu::vrat_zalohy(TImage& obraz) {
  TBitmap& b = obraz.Bitmap();
  // Latest first: boxes drawn over one another come back in the reverse order.
  for (auto z = zalohy_.rbegin(); z != zalohy_.rend(); ++z) {
    prenes(b, *z, true);
    obraz.Invalidate(TRect{z->x0, z->y0, z->x1, z->y1});
  }
  zalohy_.clear();
}

namespace {

// A place that no composition draws: left of and above every viewport.
constexpr int32_t kNikde = INT32_MIN;

// Whether two views differ in their pan position alone.
bool jen_posun(const TPohled& a, const TPohled& b) {
  TPohled c = b;
  c.x = a.x;
  c.y = a.y;
  c.platno = a.platno;
  return a == c;
}

// A pen that nothing else of the view draws with, nor the view's own pen: composed with it, the
// marks' boxes show it exactly where their outlines show.
TColor nahradni_pero(const TPohled& p) {
  auto pouzita = [&p](TColor c) {
    const uint32_t px = ColorToPixel(c);
    if (px == ColorToPixel(clRed) || px == ColorToPixel(p.platno.pero)) return true;
    for (const auto& [r, barva] : kKruhyVyberu) {
      if (px == ColorToPixel(barva)) return true;
    }
    for (int32_t k = 1; k <= kPolomeruProfilu; ++k) {
      if (px == ColorToPixel(p.barvy[k])) return true;
    }
    return false;
  };
  TColor c = 0x00010203;
  while (pouzita(c)) c += 0x00010101;
  return c;
}

// What a view draws of transmitter i (0-based): nothing, or its place, and with the circles its
// profile's radii and colours up to the count. Equal descriptions draw equal pixels.
struct TKresbaBodu {
  bool kresli = false;
  bool vybran = false;
  int32_t x = 0, y = 0;
  std::vector<std::pair<int32_t, TColor>> kruhy;
  bool operator==(const TKresbaBodu&) const = default;
};

TKresbaBodu kresba(const TPohled& p, size_t i) {
  TKresbaBodu k;
  if (i >= p.body.size() || !(p.body_kresleny || p.kruhy_kresleny)) return k;
  const TBodPohledu& bod = p.body[i];
  k.kresli = kresli_bod(p, bod);
  if (!k.kresli) return k;
  k.vybran = p.vybrany == static_cast<int32_t>(i) + 1;
  k.x = bod.x;
  k.y = bod.y;
  for (int32_t j = 1; j <= kruhu_bodu(p, bod); ++j) {
    k.kruhy.emplace_back(p.kruhy.pixely[TKruhy::index(bod.profil, j)], p.barvy[j]);
  }
  return k;
}

// The same pixels as the rectangles, in rectangles that do not overlap: the boxes of the
// transmitters a pan shows or hides lie over one another and over the strips, and a pixel composed
// twice costs twice. Bands between the rectangles' edges, each band's runs merged, and a band
// like the one above it joined to it.
std::vector<TRect> bez_prekryvu(const std::vector<TRect>& obdelniky) {
  std::vector<int32_t> hrany;
  for (const TRect& r : obdelniky) {
    if (prazdny(r)) continue;
    hrany.push_back(r.Top);
    hrany.push_back(r.Bottom);
  }
  std::sort(hrany.begin(), hrany.end());
  hrany.erase(std::unique(hrany.begin(), hrany.end()), hrany.end());
  std::vector<TRect> vysledek;
  std::vector<std::pair<int32_t, int32_t>> useky, predchozi;
  size_t od_predchozich = 0;
  for (size_t i = 0; i + 1 < hrany.size(); ++i) {
    const int32_t y0 = hrany[i], y1 = hrany[i + 1];
    useky.clear();
    for (const TRect& r : obdelniky) {
      if (!prazdny(r) && r.Top <= y0 && r.Bottom >= y1) useky.emplace_back(r.Left, r.Right);
    }
    std::sort(useky.begin(), useky.end());
    size_t n = 0;
    for (const auto& u : useky) {
      if (n > 0 && u.first <= useky[n - 1].second) {
        useky[n - 1].second = std::max(useky[n - 1].second, u.second);
      } else {
        useky[n++] = u;
      }
    }
    useky.resize(n);
    if (!useky.empty() && useky == predchozi && vysledek.size() > od_predchozich &&
        vysledek.back().Bottom == y0) {
      for (size_t k = od_predchozich; k < vysledek.size(); ++k) vysledek[k].Bottom = y1;
      continue;
    }
    od_predchozich = vysledek.size();
    for (const auto& [x0, x1] : useky) vysledek.push_back(TRect{x0, y0, x1, y1});
    predchozi = useky;
  }
  return vysledek;
}

// The rectangle a composition writes: the viewport within the picture and the canvas's clip.
TRect oblast_pohledu(const TPohled& p, const TCanvas& canvas) {
  const TBitmap& b = canvas.Bitmap();
  TRect oblast{0, 0, std::min(p.sirka, b.Width()), std::min(p.vyska, b.Height())};
  if (canvas.HasClipRect()) oblast = prunik(oblast, canvas.ClipRect());
  return oblast;
}

}  // namespace

bool TPametPohledu::obnov(const TPohled& pohled, TImage& obraz, const TBitmap& mapa) {
  TBitmap& b = obraz.Bitmap();
  if (platna_ && b.ChangeCount() == zmeny_) {
    if (pohled == pohled_) {
      vrat_zalohy(obraz);
      platno_.nastav(obraz.Canvas());
      zmeny_ = b.ChangeCount();
      return true;
    }
    // Another canvas state to start from: the marks' outlines take its pen, nothing else
    // changes but the state the composition leaves.
    if (lze_prebarvit(pohled) && stejne_krome(pohled, pohled_, pohled.body.size())) {
      vrat_zalohy(obraz);
      prebarvi_obrysy(obraz, pohled);
      konec_slozeni(pohled).nastav(obraz.Canvas());
      prevezmi(pohled, b);
      return true;
    }
    if (posun(pohled, obraz, mapa)) return true;
    if (presun_bodu(pohled, obraz, mapa)) return true;
    if (prekresli_zmeny(pohled, obraz, mapa)) return true;
  }
  platna_ = false;
  vlastnici_.zrus();
  zalohy_.clear();
  return false;
}

bool TPametPohledu::prekresli_zmeny(const TPohled& pohled, TImage& obraz, const TBitmap& mapa) {
  // Only the overlays' inputs may differ, and neither view may stop at an error.
  TPohled c = pohled;
  c.body = pohled_.body;
  c.pocet = pohled_.pocet;
  c.chyba_poctu = pohled_.chyba_poctu;
  c.kruhy = pohled_.kruhy;
  c.barvy = pohled_.barvy;
  c.vybrany = pohled_.vybrany;
  c.platno = pohled_.platno;
  if (!(c == pohled_) || ma_chybu(pohled) || ma_chybu(pohled_)) return false;
  if (!lze_prebarvit(pohled)) return false;
  TBitmap& b = obraz.Bitmap();
  const TRect oblast = oblast_pohledu(pohled, b.Canvas());
  if (prazdny(oblast)) return false;
  std::vector<size_t> zmenene;
  std::vector<TRect> zmeny;
  int64_t plocha = 0;
  const size_t n = std::max(pohled.body.size(), pohled_.body.size());
  for (size_t i = 0; i < n; ++i) {
    const TKresbaBodu stara = kresba(pohled_, i), nova = kresba(pohled, i);
    if (stara == nova) continue;
    zmenene.push_back(i);
    for (const auto& [p, k] : {std::pair<const TPohled*, const TKresbaBodu*>{&pohled_, &stara},
                              std::pair<const TPohled*, const TKresbaBodu*>{&pohled, &nova}}) {
      if (!k->kresli) continue;
      const TRect r = prunik(box_bodu(*p, i), oblast);
      if (prazdny(r)) continue;
      zmeny.push_back(r);
      plocha += int64_t{r.Right - r.Left} * (r.Bottom - r.Top);
    }
  }
  // With the record of who drew each pixel, the changed transmitters come out of the pixels they
  // held and go in at their new drawing, as a pan takes them across the edge: a cost of their
  // pixels, whatever their boxes cover (a selection's ring changes the whole drawing of two).
  // A few of them: many cost as much as a composition.
  constexpr size_t kNejvicZmenenych = 4;
  const bool s_vlastniky = vlastnici_.platne() && vlastnici_.oblast() == oblast &&
                           pohled.body.size() == pohled_.body.size() &&
                           zmenene.size() <= kNejvicZmenenych &&
                           TVlastniciPixelu::lze(pohled) && TVlastniciPixelu::lze(pohled_);
  // Otherwise past half the viewport a whole composition costs no more.
  if (!s_vlastniky &&
      plocha * 2 > int64_t{oblast.Right - oblast.Left} * (oblast.Bottom - oblast.Top)) {
    return false;
  }
  vrat_zalohy(obraz);
  prebarvi_obrysy(obraz, pohled);
  if (s_vlastniky) {
    // The cells hold the remembered view's drawings, whose marks now take the new pen.
    TPohled drzi = pohled_;
    drzi.platno = pohled.platno;
    std::vector<size_t> pryc, pribyly;
    for (const size_t i : zmenene) {
      if (kresli_bod(pohled_, pohled_.body[i])) pryc.push_back(i);
      if (kresli_bod(pohled, pohled.body[i])) pribyly.push_back(i);
    }
    vymen_body(drzi, pohled, pryc, pribyly, oblast, mapa, b);
  } else {
    vlastnici_.zrus();
    sloz_obdelniky(pohled, mapa, b, bez_prekryvu(zmeny), false);
  }
  for (const TRect& r : zmeny) obraz.Invalidate(r);
  prevezmi(pohled, b);
  return true;
}

bool TPametPohledu::posun(const TPohled& pohled, TImage& obraz, const TBitmap& mapa) {
  if ((pohled.x == pohled_.x && pohled.y == pohled_.y) || !jen_posun(pohled, pohled_)) {
    return false;
  }
  if (!lze_prebarvit(pohled)) return false;
  TBitmap& b = obraz.Bitmap();
  const TRect oblast = oblast_pohledu(pohled, b.Canvas());
  const int64_t dx = int64_t{pohled.x} - pohled_.x;
  const int64_t dy = int64_t{pohled.y} - pohled_.y;
  const int64_t w = oblast.Right - oblast.Left, h = oblast.Bottom - oblast.Top;
  if (prazdny(oblast) || dx >= w || -dx >= w || dy >= h || -dy >= h) return false;
  const int32_t ix = static_cast<int32_t>(dx), iy = static_cast<int32_t>(dy);
  const bool s_vlastniky = TVlastniciPixelu::lze(pohled) && TVlastniciPixelu::lze(pohled_);
  if (s_vlastniky && !(vlastnici_.platne() && vlastnici_.oblast() == oblast)) {
    vlastnici_.sestav(pohled_, oblast);
  }

  vrat_zalohy(obraz);
  // What stays in view moves by the pan: row by row, in the order that reads every row before it
  // is overwritten.
  const int32_t sirka = static_cast<int32_t>(w - (ix < 0 ? -ix : ix));
  const int32_t cil_x = oblast.Left + std::max(-ix, 0), zdroj_x = oblast.Left + std::max(ix, 0);
  // One write access: the picture counts a change per access.
  uint32_t* const bity = b.bits();
  const size_t krok = size_t(b.Width());
  auto radek = [&](int32_t y) {
    uint32_t* cil = bity + size_t(y) * krok;
    const uint32_t* zdroj = bity + size_t(y + iy) * krok;
    std::memmove(cil + cil_x, zdroj + zdroj_x, size_t(sirka) * sizeof(uint32_t));
  };
  const int32_t y0 = oblast.Top + std::max(-iy, 0), y1 = oblast.Bottom - std::max(iy, 0);
  if (iy > 0) {
    for (int32_t y = y0; y < y1; ++y) radek(y);
  } else {
    for (int32_t y = y1 - 1; y >= y0; --y) radek(y);
  }
  // The outlines move with their pixels; those moved out of the viewport are gone.
  const uint32_t bw = uint32_t(b.Width());
  std::erase_if(obrysy_, [&](uint32_t& k) {
    const int64_t x = k % bw, y = k / bw;
    if (x < oblast.Left || x >= oblast.Right || y < oblast.Top || y >= oblast.Bottom) return false;
    const int64_t nx = x - ix, ny = y - iy;
    if (nx < oblast.Left || nx >= oblast.Right || ny < oblast.Top || ny >= oblast.Bottom) {
      return true;
    }
    k = static_cast<uint32_t>(ny * bw + nx);
    return false;
  });
  prebarvi_obrysy(obraz, pohled);

  // Composed anew: the strips that came into view, and the places of transmitters that the pan
  // brought across the first column or row, which the picture drew or left out the other way.
  std::vector<TRect> nove;
  if (ix > 0) nove.push_back({oblast.Right - ix, oblast.Top, oblast.Right, oblast.Bottom});
  if (ix < 0) nove.push_back({oblast.Left, oblast.Top, oblast.Left - ix, oblast.Bottom});
  if (iy > 0) nove.push_back({oblast.Left, oblast.Bottom - iy, oblast.Right, oblast.Bottom});
  if (iy < 0) nove.push_back({oblast.Left, oblast.Top, oblast.Right, oblast.Top - iy});
  if (s_vlastniky) {
    // The transmitters that crossed come out of the pixels they held, or go in under what was
    // drawn after them, pixel by pixel, without composing what lies around them.
    vlastnici_.posun(ix, iy);
    for (const TRect& r : bez_prekryvu(nove)) vlastnici_.sloz(pohled, mapa, b, r);
    const TRect zustalo{oblast.Left + std::max(-ix, 0), oblast.Top + std::max(-iy, 0),
                        oblast.Right - std::max(ix, 0), oblast.Bottom - std::max(iy, 0)};
    std::vector<size_t> pryc, pribyly;
    for (size_t i = 0; i < pohled.body.size(); ++i) {
      const bool ted = kresli_bod(pohled, pohled.body[i]);
      if (ted != kresli_bod(pohled_, pohled.body[i])) (ted ? pribyly : pryc).push_back(i);
    }
    // The view holds those going out at their places, where it no longer draws them.
    vymen_body(pohled, pohled, pryc, pribyly, zustalo, mapa, b);
    obraz.Invalidate();
    prevezmi(pohled, b);
    return true;
  }
  vlastnici_.zrus();
  if (pohled.body_kresleny || pohled.kruhy_kresleny) {
    for (size_t i = 0; i < pohled.body.size(); ++i) {
      const TBodPohledu& bod = pohled.body[i];
      if (kresli_bod(pohled, bod) != kresli_bod(pohled_, bod)) {
        const TRect r = prunik(box_bodu(pohled, i), oblast);
        if (!prazdny(r)) nove.push_back(r);
      }
    }
  }
  sloz_obdelniky(pohled, mapa, b, bez_prekryvu(nove), false);
  obraz.Invalidate();
  prevezmi(pohled, b);
  return true;
}

void TPametPohledu::vymen_body(const TPohled& drzi, const TPohled& pohled,
                               const std::vector<size_t>& pryc,
                               const std::vector<size_t>& pribyly, const TRect& r,
                               const TBitmap& mapa, TBitmap& b) {
  if (!pryc.empty()) {
    // What the cells hold once those going out are out, before the new ones are in.
    TPohled zbytek = pohled;
    for (const size_t i : pribyly) zbytek.body[i].x = zbytek.body[i].y = kNikde;
    vlastnici_.odeber(drzi, zbytek, pryc, mapa, b, r);
  }
  for (const size_t i : pribyly) vlastnici_.pridej(pohled, i, b, r);
  vlastnici_.obrysy(pohled, b.Width(), obrysy_);
  obrysy_platne_ = true;
  konec_slozeni(pohled).nastav(b.Canvas());
}

std::exception_ptr TPametPohledu::sloz(TPohled&& pohled, TImage& obraz, const TBitmap& mapa) {
  platna_ = false;
  vlastnici_.zrus();
  zalohy_.clear();
  TBitmap& b = obraz.Bitmap();
  std::exception_ptr chyba = sloz_obdelniky(pohled, mapa, b, {}, true);
  obrysy_platne_ = !chyba;
  if (chyba) return chyba;
  pohled_ = std::move(pohled);
  platno_ = TStavPlatna::z(b.Canvas());
  zmeny_ = b.ChangeCount();
  platna_ = true;
  return nullptr;
}

std::exception_ptr TPametPohledu::sloz_obdelniky(const TPohled& p, const TBitmap& mapa,
                                                 TBitmap& b, const std::vector<TRect>& obdelniky,
                                                 bool cele) {
  TCanvas& canvas = b.Canvas();
  const bool mel_klip = canvas.HasClipRect();
  const TRect klip = canvas.ClipRect();
  TRect plocha{0, 0, b.Width(), b.Height()};
  if (mel_klip) plocha = prunik(plocha, klip);
  // The marks' outlines are drawn with a pen of their own and found by its colour afterwards.
  TPohled s_nahradnim;
  if (p.body_kresleny) {
    s_nahradnim = p;
    s_nahradnim.platno.pero = nahradni_pero(p);
  }
  const TPohled& kresba = p.body_kresleny ? s_nahradnim : p;
  std::exception_ptr chyba;
  if (cele) {
    chyba = sloz_pohled(kresba, mapa, b);
  } else {
    // A rectangle is composed from the transmitters that draw in it alone, in their order: the
    // others' circles would only be clipped away, at the cost of their arcs.
    // A transmitter left out still raises its errors, which do not depend on its place.
    std::vector<TRect> boxy(kresba.body.size());
    for (size_t i = 0; i < boxy.size(); ++i) boxy[i] = box_bodu(kresba, i);
    TPohled vyber = kresba;
    for (const TRect& r : obdelniky) {
      canvas.SetClipRect(r);
      for (size_t i = 0; i < boxy.size(); ++i) {
        const bool kresli = !prazdny(prunik(boxy[i], r));
        vyber.body[i].x = kresli ? kresba.body[i].x : kNikde;
        vyber.body[i].y = kresli ? kresba.body[i].y : kNikde;
      }
      if (std::exception_ptr e = sloz_pohled(vyber, mapa, b); e && !chyba) chyba = e;
    }
    // The canvas as the whole composition leaves it.
    if (ma_chybu(kresba)) {
      // Its steps drawing nothing, up to the error.
      canvas.SetClipRect(TRect{0, 0, 0, 0});
      if (std::exception_ptr e = sloz_pohled(kresba, mapa, b); e && !chyba) chyba = e;
    } else {
      konec_slozeni(kresba).nastav(canvas);
    }
    if (mel_klip) {
      canvas.SetClipRect(klip);
    } else {
      canvas.ClearClipRect();
    }
  }
  if (!p.body_kresleny) {
    if (cele) obrysy_.clear();
    return chyba;
  }
  // A pen no step set is still the stand-in.
  if (canvas.Pen.Color() == kresba.platno.pero) canvas.Pen.SetColor(p.platno.pero);

  const std::vector<TRect> vse{plocha};
  const std::vector<TRect>& oblasti = cele ? vse : obdelniky;
  if (cele) {
    obrysy_.clear();
  } else {
    const int32_t w = b.Width();
    std::erase_if(obrysy_, [&](uint32_t k) {
      const int32_t x = static_cast<int32_t>(k % uint32_t(w));
      const int32_t y = static_cast<int32_t>(k / uint32_t(w));
      return std::any_of(oblasti.begin(), oblasti.end(), [x, y](const TRect& r) {
        return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom;
      });
    });
  }
  const uint32_t nahradni = ColorToPixel(kresba.platno.pero), pero = ColorToPixel(p.platno.pero);
  const std::array<bool, 16>& vzor = obrys_znacky();
  uint32_t* const bity = b.bits();
  const size_t krok = size_t(b.Width());
  for (const TBodPohledu& bod : p.body) {
    const int64_t vx = v_pohledu(bod.x, p.x), vy = v_pohledu(bod.y, p.y);
    if (vx <= 0 || vy <= 0 || vx - 2 >= plocha.Right || vy - 2 >= plocha.Bottom) continue;
    const TRect znacka{static_cast<int32_t>(vx - 2), static_cast<int32_t>(vy - 2),
                       static_cast<int32_t>(vx + 2), static_cast<int32_t>(vy + 2)};
    for (const TRect& r : oblasti) {
      const TRect z = prunik(prunik(znacka, r), plocha);
      for (int32_t y = z.Top; y < z.Bottom; ++y) {
        for (int32_t x = z.Left; x < z.Right; ++x) {
          uint32_t& px = bity[size_t(y) * krok + size_t(x)];
          // Found once: the first rectangle that holds it gives it the pen.
          if (!vzor[size_t((y - znacka.Top) * 4 + (x - znacka.Left))] || px != nahradni) continue;
          px = pero;
          obrysy_.push_back(static_cast<uint32_t>(size_t(y) * krok + size_t(x)));
        }
      }
    }
  }
  return chyba;
}

void TPametPohledu::prevezmi(const TPohled& pohled, const TBitmap& b) {
  pohled_ = pohled;
  platno_ = TStavPlatna::z(b.Canvas());
  zmeny_ = b.ChangeCount();
}

void TPametPohledu::prebarvi_obrysy(TImage& obraz, const TPohled& pohled) {
  if (pohled.platno.pero == pohled_.platno.pero || obrysy_.empty()) return;
  TBitmap& b = obraz.Bitmap();
  uint32_t* const bity = b.bits();
  const uint32_t px = ColorToPixel(pohled.platno.pero), w = uint32_t(b.Width());
  uint32_t x0 = UINT32_MAX, x1 = 0, y0 = UINT32_MAX, y1 = 0;
  for (const uint32_t k : obrysy_) {
    bity[k] = px;
    const uint32_t x = k % w, y = k / w;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  obraz.Invalidate(TRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0),
                         static_cast<int32_t>(x1) + 1, static_cast<int32_t>(y1) + 1});
}

bool TPametPohledu::uschovej(TImage& obraz, const TRect& box) {
  TBitmap& b = obraz.Bitmap();
  if (!platna_ || b.ChangeCount() != zmeny_) {
    platna_ = false;
    vlastnici_.zrus();
    zalohy_.clear();
    return false;
  }
  // Only the drawable part: the bitmap within the control.
  const int32_t x0 = std::max(std::min(box.Left, box.Right), 0);
  const int32_t y0 = std::max(std::min(box.Top, box.Bottom), 0);
  const int32_t x1 = std::min({std::max(box.Left, box.Right), b.Width(), obraz.Width()});
  const int32_t y1 = std::min({std::max(box.Top, box.Bottom), b.Height(), obraz.Height()});
  if (x0 >= x1 || y0 >= y1) return true;
  TZaloha z{x0, y0, x1, y1, {}};
  z.pixely.resize(size_t(x1 - x0) * size_t(y1 - y0));
  prenes(b, z, false);
  zalohy_.push_back(std::move(z));
  return true;
}

namespace {


TPohled bez_bodu(const TPohled& p, size_t i) {
  TPohled bez = p;
  bez.body[i].x = kNikde;
  bez.body[i].y = kNikde;
  return bez;
}

// The circle boxes transmitter i draws, as vykresli_polomer makes them; false when one of them is
// no box that CircleOutlineRuns covers (then the drag takes the ordinary way).
bool kruhy_bodu(const TPohled& p, size_t i, std::vector<std::pair<TRect, TColor>>& kruhy) {
  kruhy.clear();
  const TBodPohledu& bod = p.body[i];
  if (!kresli_bod(p, bod)) return true;
  const int64_t vx = v_pohledu(bod.x, p.x), vy = v_pohledu(bod.y, p.y);
  for (int32_t k = 1; k <= kruhu_bodu(p, bod); ++k) {
    const int64_t r = p.kruhy.pixely[TKruhy::index(bod.profil, k)];
    const TRect box{ClampInt32(vx - r), ClampInt32(vy - r), ClampInt32(vx + r), ClampInt32(vy + r)};
    const int64_t w = int64_t{box.Right} - box.Left, h = int64_t{box.Bottom} - box.Top;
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

}  // namespace

void TPametPohledu::priprav_tah(const TPohled& bez, size_t bod, const TRect& oblast,
                                const TBitmap& obraz, const TBitmap& mapa) {
  tah_.platne = false;
  if (pracovni_.Width() != obraz.Width() || pracovni_.Height() != obraz.Height()) {
    pracovni_.SetSize(obraz.Width(), obraz.Height());
  }
  pracovni_.Canvas().SetClipRect(oblast);
  const size_t w = size_t(oblast.Right - oblast.Left), h = size_t(oblast.Bottom - oblast.Top);
  auto pro_pixely = [&](auto&& f) {
    for (size_t y = 0; y < h; ++y) {
      const uint32_t* radek =
          std::as_const(pracovni_).scanline(oblast.Top + static_cast<int32_t>(y)) + oblast.Left;
      for (size_t x = 0; x < w; ++x) f(y * w + x, radek[x]);
    }
  };

  // Everything but the transmitter, as the whole composition draws it.
  (void)sloz_pohled(bez, mapa, pracovni_);
  tah_.spodek.resize(w * h);
  pro_pixely([&](size_t k, uint32_t px) { tah_.spodek[k] = px; });

  // What lies over the transmitter's pixels: its mark goes under the later marks and under every
  // circle; its circles under the later transmitters' circles and the selection's ring.
  auto jen = [&](auto&& drzi) {
    TPohled v = bez;
    v.kopie = false;
    for (size_t j = 0; j < v.body.size(); ++j) {
      if (!drzi(j)) v.body[j].x = v.body[j].y = kNikde;
    }
    return v;
  };
  tah_.nad.assign(w * h, 0);
  auto oznac = [&](const TPohled& v, uint8_t hodnota) {
    vynuluj(pracovni_);
    (void)sloz_pohled(v, mapa, pracovni_);
    pro_pixely([&](size_t k, uint32_t px) {
      if (px != 0) tah_.nad[k] = hodnota;
    });
  };
  TPohled pozdejsi_znacky = jen([&](size_t j) { return j > bod; });
  pozdejsi_znacky.kruhy_kresleny = false;
  pozdejsi_znacky.vybrany = 0;
  oznac(pozdejsi_znacky, 3);
  TPohled drivejsi_kruhy = jen([&](size_t j) { return j < bod; });
  drivejsi_kruhy.body_kresleny = false;
  drivejsi_kruhy.vybrany = 0;
  if (drivejsi_kruhy.kruhy_kresleny) oznac(drivejsi_kruhy, 2);
  TPohled pozdejsi_kruhy = jen([&](size_t j) { return j > bod; });
  pozdejsi_kruhy.body_kresleny = false;
  pozdejsi_kruhy.vybrany = 0;
  vynuluj(pracovni_);
  if (pozdejsi_kruhy.kruhy_kresleny) (void)sloz_pohled(pozdejsi_kruhy, mapa, pracovni_);
  if (bez.vybrany != static_cast<int32_t>(bod) + 1) {
    TPohled prsten = jen([&](size_t j) { return static_cast<int32_t>(j) + 1 == bez.vybrany; });
    prsten.body_kresleny = prsten.kruhy_kresleny = false;
    (void)sloz_pohled(prsten, mapa, pracovni_);
  }
  pro_pixely([&](size_t k, uint32_t px) {
    if (px != 0) tah_.nad[k] = 1;
  });

  // The marks' outlines take the pen the composition starts with, which the nearest-transmitter
  // marker changes between repaints: the pixels where an outline shows are found by drawing the
  // marks with two pens, so that a step can give them another.
  tah_.obrysy.clear();
  if (bez.body_kresleny) {
    TPohled znacky = jen([](size_t) { return true; });
    znacky.kruhy_kresleny = false;
    znacky.vybrany = 0;
    vynuluj(pracovni_);
    (void)sloz_pohled(znacky, mapa, pracovni_);
    std::vector<uint32_t> prvni(w * h);
    pro_pixely([&](size_t k, uint32_t px) { prvni[k] = px; });
    znacky.platno.pero = bez.platno.pero ^ 0x00FFFFFF;
    vynuluj(pracovni_);
    (void)sloz_pohled(znacky, mapa, pracovni_);
    pro_pixely([&](size_t k, uint32_t px) {
      if (px != prvni[k] && tah_.nad[k] != 1 && tah_.nad[k] != 2) {
        tah_.obrysy.push_back(static_cast<uint32_t>(k));
      }
    });
  }

  tah_.moje.assign(w * h, 0);
  tah_.moje_platne = false;
  tah_.bez = bez;
  tah_.bez.platno = {};
  tah_.bod = bod;
  tah_.oblast = oblast;
  nastav_pero_tahu(bez.platno.pero);
  tah_.platne = true;
}

void TPametPohledu::nastav_pero_tahu(TColor pero) {
  tah_.pero = pero;
  tah_.znacka = pixely_znacky(pero);
}

bool TPametPohledu::presun_bodu(const TPohled& pohled, TImage& obraz, const TBitmap& mapa) {
  // The views differ in the place of one transmitter at most, and in the canvas state the
  // composition starts from, and neither stops at an error.
  if (pohled.body.size() != pohled_.body.size() || pohled.body.empty()) return false;
  if (!(pohled.body_kresleny || pohled.kruhy_kresleny)) return false;
  size_t i = pohled.body.size();
  for (size_t j = 0; j < pohled.body.size(); ++j) {
    if (pohled.body[j] == pohled_.body[j]) continue;
    if (i != pohled.body.size()) return false;
    i = j;
  }
  // Nothing moved, the pen alone changed: the transmitter being dragged, if any, stands still.
  const bool stoji = i == pohled.body.size();
  if (stoji) {
    if (!tah_.platne || tah_.bod >= pohled.body.size()) return false;
    i = tah_.bod;
  }
  if (!stejne_krome(pohled, pohled_, i) || ma_chybu(pohled) || ma_chybu(pohled_)) return false;
  TBitmap& b = obraz.Bitmap();
  const TRect oblast = oblast_pohledu(pohled, b.Canvas());
  // Only when the composition draws nowhere outside the viewport's rectangle.
  TRect plocha{0, 0, b.Width(), b.Height()};
  if (b.Canvas().HasClipRect()) plocha = prunik(plocha, b.Canvas().ClipRect());
  if (prazdny(oblast) || !(plocha == oblast)) return false;
  std::vector<std::pair<TRect, TColor>> stare, nove;
  if (!kruhy_bodu(pohled_, i, stare) || !kruhy_bodu(pohled, i, nove)) return false;

  // The layers stay while nothing but the transmitter's place and the pen changes.
  if (!tah_.platne || tah_.bod != i || !(tah_.oblast == oblast) ||
      !stejne_krome(tah_.bez, pohled, i)) {
    // Layers are made for a drag, not for a pen change alone: one composition costs less.
    if (stoji) return false;
    TPohled bez = bez_bodu(pohled_, i);
    priprav_tah(bez, i, oblast, b, mapa);
  }
  // The picture shows the marks' outlines in the pen its view started with; the layers keep the
  // pen of the step that used them last, and another way may have composed the picture since.
  if (tah_.pero != pohled_.platno.pero) {
    const uint32_t px = ColorToPixel(pohled_.platno.pero);
    for (const uint32_t k : tah_.obrysy) tah_.spodek[k] = px;
    nastav_pero_tahu(pohled_.platno.pero);
  }
  vrat_zalohy(obraz);
  vlastnici_.zrus();

  const int32_t sirka = oblast.Right - oblast.Left;
  // One write access for the whole step: the picture counts a change per access.
  uint32_t* const bity = b.bits();
  const size_t krok = size_t(b.Width());
  auto radek_obrazu = [&](int32_t y) { return bity + size_t(y) * krok; };
  auto index = [&](int32_t x, int32_t y) {
    return size_t(y - oblast.Top) * size_t(sirka) + size_t(x - oblast.Left);
  };
  // The mark's 4 x 4 box around a place, within the viewport.
  auto box_znacky = [&](const TBodPohledu& bod, const TPohled& p) {
    const int64_t vx = v_pohledu(bod.x, p.x), vy = v_pohledu(bod.y, p.y);
    return prunik(TRect{ClampInt32(vx - 2), ClampInt32(vy - 2), ClampInt32(vx + 2),
                        ClampInt32(vy + 2)},
                  oblast);
  };

  // Every pixel transmitter i of view p writes within `v`, with what it writes there: each only
  // where nothing drawn later lies over it (the ring lies over everything).
  auto kresba = [&](const TPohled& p, const std::vector<std::pair<TRect, TColor>>& kruhy,
                    const TRect& v, auto&& f) {
    if (!kresli_bod(p, p.body[i])) return;
    const TBodPohledu& bod = p.body[i];
    const int64_t vx = v_pohledu(bod.x, p.x), vy = v_pohledu(bod.y, p.y);
    // A view without the marks draws only the circles and the ring.
    const TRect z = p.body_kresleny ? prunik(box_znacky(bod, p), v) : TRect{0, 0, 0, 0};
    for (int32_t y = z.Top; y < z.Bottom; ++y) {
      for (int32_t x = z.Left; x < z.Right; ++x) {
        const uint32_t px = tah_.znacka[size_t((y - (vy - 2)) * 4 + (x - (vx - 2)))];
        if (px != 0 && tah_.nad[index(x, y)] == 0) f(x, y, px);
      }
    }
    const size_t prstenu = p.vybrany == static_cast<int32_t>(i) + 1 ? kKruhyVyberu.size() : 0;
    for (size_t k = 0; k < kruhy.size(); ++k) {
      const uint32_t px = ColorToPixel(kruhy[k].second);
      const bool nahore = k + prstenu >= kruhy.size();
      const TRect& box = kruhy[k].first;
      CircleOutlineRuns(
          box.Left, box.Top, box.Right, box.Bottom, v,
          [&](int32_t y, int32_t x0, int32_t x1) {
            const uint8_t* nad = &tah_.nad[index(x0, y)];
            for (int32_t x = x0; x <= x1; ++x, ++nad) {
              if (nahore || *nad != 1) f(x, y, px);
            }
          },
          [&](int32_t x, int32_t y0, int32_t y1) {
            for (int32_t y = y0; y <= y1; ++y) {
              if (nahore || tah_.nad[index(x, y)] != 1) f(x, y, px);
            }
          });
    }
  };
  // Which pixels the transmitter's drawing holds now, kept up by every step; made again when
  // another way composed the picture since.
  if (!tah_.moje_platne || !(tah_.moje_pro == pohled_.body[i]) || tah_.moje_vybran !=
                                                                      (pohled_.vybrany == static_cast<int32_t>(i) + 1)) {
    std::fill(tah_.moje.begin(), tah_.moje.end(), uint8_t{0});
    tah_.moje_seznam.clear();
    kresba(pohled_, stare, oblast, [&](int32_t x, int32_t y, uint32_t) {
      const size_t k = index(x, y);
      tah_.moje[k] = 1;
      tah_.moje_seznam.push_back(static_cast<uint32_t>(k));
    });
  }
  auto prebarvi = [&] {
    // The marks' outlines in the pen this composition starts with, where the transmitter does
    // not lie over them.
    if (pohled.platno.pero == tah_.pero) return;
    const uint32_t px = ColorToPixel(pohled.platno.pero);
    const size_t w = size_t(sirka);
    for (const uint32_t k : tah_.obrysy) {
      tah_.spodek[k] = px;
      if (tah_.moje[k] == 0) {
        radek_obrazu(oblast.Top + static_cast<int32_t>(k / w))[oblast.Left + k % w] = px;
      }
    }
    nastav_pero_tahu(pohled.platno.pero);
    obraz.Invalidate(oblast);
  };
  if (stoji) {
    // Standing still, only the mark's box is drawn again, for its outline's pen.
    prebarvi();
    if (kresli_bod(pohled, pohled.body[i])) {
      const TRect z = box_znacky(pohled.body[i], pohled);
      for (int32_t y = z.Top; y < z.Bottom; ++y) {
        for (int32_t x = z.Left; x < z.Right; ++x) radek_obrazu(y)[x] = tah_.spodek[index(x, y)];
      }
      kresba(pohled, nove, z,
             [&](int32_t x, int32_t y, uint32_t px) { radek_obrazu(y)[x] = px; });
    }
  } else {
    // What the transmitter drew goes back to what lies under it: the picture is then the
    // composition without it. Then it is drawn at its new place.
    const size_t w = size_t(sirka);
    for (const uint32_t k : tah_.moje_seznam) {
      radek_obrazu(oblast.Top + static_cast<int32_t>(k / w))[oblast.Left + k % w] =
          tah_.spodek[k];
      tah_.moje[k] = 0;
    }
    tah_.moje_seznam.clear();
    prebarvi();
    kresba(pohled, nove, oblast, [&](int32_t x, int32_t y, uint32_t px) {
      const size_t k = index(x, y);
      radek_obrazu(y)[x] = px;
      tah_.moje[k] = 1;
      tah_.moje_seznam.push_back(static_cast<uint32_t>(k));
    });
  }
  tah_.moje_pro = pohled.body[i];
  tah_.moje_vybran = pohled.vybrany == static_cast<int32_t>(i) + 1;
  tah_.moje_platne = true;
  for (const TPohled* p : std::initializer_list<const TPohled*>{&pohled_, &pohled}) {
    if (kresli_bod(*p, p->body[i])) obraz.Invalidate(prunik(box_bodu(*p, i), oblast));
  }
  // The canvas as a whole composition leaves it.
  konec_slozeni(pohled).nastav(b.Canvas());
  obrysy_platne_ = false;
  prevezmi(pohled, b);
  return true;
}
