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

}  // namespace

TZnalostObrazu TPametPohledu::znalost(const TBitmap& obraz) const {
  TZnalostObrazu z;
  z.platny = drzi_ && obraz.ChangeCount() == zmeny_;
  z.obrysy_zname = obrysy_platne_;
  const TCanvas& canvas = obraz.Canvas();
  z.plocha = TRect{0, 0, obraz.Width(), obraz.Height()};
  if (canvas.HasClipRect()) z.plocha = prunik(z.plocha, canvas.ClipRect());
  z.zaznam = vlastnici_.platne();
  z.zaznam_oblast = vlastnici_.oblast();
  if (tah_.platne) {
    z.vrstvy_bez = &tah_.bez;
    z.vrstvy_bod = tah_.bod;
    z.vrstvy_oblast = tah_.oblast;
  }
  return z;
}

std::exception_ptr TPametPohledu::proved(const TPlan& plan, TPohled&& pohled, TImage& obraz,
                                         const TBitmap& mapa) {
  TBitmap& b = obraz.Bitmap();
  for (const TKrokPlanu& k : plan.kroky) {
    switch (k.druh) {
      case TDruhKroku::vrat:
        vrat_zalohy(obraz);
        break;
      case TDruhKroku::sestav_zaznam:
        vlastnici_.sestav(pohled_, k.oblast);
        break;
      case TDruhKroku::zrus_zaznam:
        vlastnici_.zrus();
        break;
      case TDruhKroku::posun:
        posun(k, b);
        break;
      case TDruhKroku::prebarvi:
        prebarvi_obrysy(obraz, pohled);
        break;
      case TDruhKroku::sloz:
        if (k.se_zaznamem) {
          for (const TRect& r : k.obdelniky) vlastnici_.sloz(pohled, mapa, b, r);
        } else {
          // Its error is the one the composition of the view held reported, or none.
          (void)sloz_obdelniky(pohled, mapa, b, k.obdelniky, false);
        }
        break;
      case TDruhKroku::vymen:
        if (k.drzi_stary) {
          // The cells hold the view held, whose marks now take the new pen.
          TPohled drzi = pohled_;
          drzi.platno = pohled.platno;
          vymen_body(drzi, pohled, k.pryc, k.pribyly, k.oblast, mapa, b);
        } else {
          // The view wanted holds those going out at their places, where it no longer draws them.
          vymen_body(pohled, pohled, k.pryc, k.pribyly, k.oblast, mapa, b);
        }
        break;
      case TDruhKroku::priprav_vrstvy: {
        TPohled bez = pohled_;
        bez.body[k.bod].x = bez.body[k.bod].y = kNikde;
        priprav_tah(bez, k.bod, k.oblast, b, mapa);
        break;
      }
      case TDruhKroku::presun_bod:
        presun_bodu(pohled, k, obraz);
        break;
      case TDruhKroku::platno_drzene:
        platno_.nastav(b.Canvas());
        break;
      case TDruhKroku::platno_konec:
        konec_slozeni(pohled).nastav(b.Canvas());
        break;
      case TDruhKroku::ukaz:
        if (k.obdelniky.empty()) obraz.Invalidate();
        for (const TRect& r : k.obdelniky) obraz.Invalidate(r);
        break;
      case TDruhKroku::sloz_cele:
        return sloz_cele(std::move(pohled), obraz, mapa);
    }
  }
  // The picture now holds the composition of `pohled`, with the canvas as it left it.
  pohled_ = std::move(pohled);
  platno_ = TStavPlatna::z(b.Canvas());
  zmeny_ = b.ChangeCount();
  return nullptr;
}

void TPametPohledu::zapomen() {
  drzi_ = false;
  vlastnici_.zrus();
  zalohy_.clear();
}

void TPametPohledu::posun(const TKrokPlanu& k, TBitmap& b) {
  const TRect& oblast = k.oblast;
  const int32_t ix = k.dx, iy = k.dy;
  const int64_t w = oblast.Right - oblast.Left;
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
  std::erase_if(obrysy_, [&](uint32_t& c) {
    const int64_t x = c % bw, y = c / bw;
    if (x < oblast.Left || x >= oblast.Right || y < oblast.Top || y >= oblast.Bottom) return false;
    const int64_t nx = x - ix, ny = y - iy;
    if (nx < oblast.Left || nx >= oblast.Right || ny < oblast.Top || ny >= oblast.Bottom) {
      return true;
    }
    c = static_cast<uint32_t>(ny * bw + nx);
    return false;
  });
  // The cells move with the pixels; those of the strips that came into view are composed next.
  if (k.se_zaznamem) vlastnici_.posun(ix, iy);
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

std::exception_ptr TPametPohledu::sloz_cele(TPohled&& pohled, TImage& obraz,
                                            const TBitmap& mapa) {
  zapomen();
  // The control paints later, from whatever the picture holds by then.
  obraz.Invalidate();
  TBitmap& b = obraz.Bitmap();
  std::exception_ptr chyba = sloz_obdelniky(pohled, mapa, b, {}, true);
  obrysy_platne_ = !chyba;
  if (chyba) return chyba;
  pohled_ = std::move(pohled);
  platno_ = TStavPlatna::z(b.Canvas());
  zmeny_ = b.ChangeCount();
  drzi_ = true;
  return nullptr;
}

std::exception_ptr TPametPohledu::sloz_obdelniky(const TPohled& p, const TBitmap& mapa,
                                                 TBitmap& b, const std::vector<TRect>& obdelniky,
                                                 bool cele) {
  TCanvas& canvas = b.Canvas();
  TRect plocha{0, 0, b.Width(), b.Height()};
  if (canvas.HasClipRect()) plocha = prunik(plocha, canvas.ClipRect());
  // The marks' outlines are drawn with a pen of their own and found by its colour afterwards.
  TPohled s_nahradnim;
  if (p.body_kresleny) {
    s_nahradnim = p;
    s_nahradnim.platno.pero = nahradni_pero(p);
  }
  const TPohled& slozeny = p.body_kresleny ? s_nahradnim : p;
  std::exception_ptr chyba;
  if (cele) {
    chyba = sloz_pohled(slozeny, mapa, b);
  } else {
    const TClipSaver klip(canvas);
    // A rectangle is composed from the transmitters that draw in it alone, in their order: the
    // others' circles would only be clipped away, at the cost of their arcs.
    // A transmitter left out still raises its errors, which do not depend on its place.
    std::vector<TRect> boxy(slozeny.body.size());
    for (size_t i = 0; i < boxy.size(); ++i) boxy[i] = box_bodu(slozeny, i);
    TPohled vyber = slozeny;
    for (const TRect& r : obdelniky) {
      canvas.SetClipRect(r);
      for (size_t i = 0; i < boxy.size(); ++i) {
        const bool kresli = !prazdny(prunik(boxy[i], r));
        vyber.body[i].x = kresli ? slozeny.body[i].x : kNikde;
        vyber.body[i].y = kresli ? slozeny.body[i].y : kNikde;
      }
      if (std::exception_ptr e = sloz_pohled(vyber, mapa, b); e && !chyba) chyba = e;
    }
    // The canvas as the whole composition leaves it.
    if (ma_chybu(slozeny)) {
      // Its steps drawing nothing, up to the error.
      canvas.SetClipRect(TRect{0, 0, 0, 0});
      if (std::exception_ptr e = sloz_pohled(slozeny, mapa, b); e && !chyba) chyba = e;
    } else {
      konec_slozeni(slozeny).nastav(canvas);
    }
  }
  if (!p.body_kresleny) {
    if (cele) obrysy_.clear();
    return chyba;
  }
  // A pen no step set is still the stand-in.
  if (canvas.Pen.Color() == slozeny.platno.pero) canvas.Pen.SetColor(p.platno.pero);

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
  const uint32_t nahradni = ColorToPixel(slozeny.platno.pero), pero = ColorToPixel(p.platno.pero);
  const std::array<bool, 16>& vzor = obrys_znacky();
  uint32_t* const bity = b.bits();
  const size_t krok = size_t(b.Width());
  for (const TBodPohledu& bod : p.body) {
    if (!kresli_bod(p, bod)) continue;
    const TRect znacka = box_znacky(v_pohledu(bod.x, p.x), v_pohledu(bod.y, p.y));
    for (const TRect& r : oblasti) {
      const TRect z = prunik(prunik(znacka, r), plocha);
      for (int32_t y = z.Top; y < z.Bottom; ++y) {
        for (int32_t x = z.Left; x < z.Right; ++x) {
          uint32_t& px = bity[size_t(y) * krok + size_t(x)];
          // Found once: the first rectangle that holds it gives it the pen.
          if (!vzor[v_znacce(znacka, x, y)] || px != nahradni) continue;
          px = pero;
          obrysy_.push_back(static_cast<uint32_t>(size_t(y) * krok + size_t(x)));
        }
      }
    }
  }
  return chyba;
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
  if (!drzi_ || b.ChangeCount() != zmeny_) {
    zapomen();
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

void TPametPohledu::presun_bodu(const TPohled& pohled, const TKrokPlanu& pokyn, TImage& obraz) {
  const size_t i = pokyn.bod;
  const bool stoji = pokyn.stoji;
  const TRect& oblast = pokyn.oblast;
  TBitmap& b = obraz.Bitmap();
  std::vector<std::pair<TRect, TColor>> stare, nove;
  kruhy_bodu(pohled_, i, stare);
  kruhy_bodu(pohled, i, nove);
  // The picture shows the marks' outlines in the pen its view started with; the layers keep the
  // pen of the step that used them last, and another way may have composed the picture since.
  if (tah_.pero != pohled_.platno.pero) {
    const uint32_t px = ColorToPixel(pohled_.platno.pero);
    for (const uint32_t k : tah_.obrysy) tah_.spodek[k] = px;
    nastav_pero_tahu(pohled_.platno.pero);
  }
  const int32_t sirka = oblast.Right - oblast.Left;
  // One write access for the whole step: the picture counts a change per access.
  uint32_t* const bity = b.bits();
  const size_t krok = size_t(b.Width());
  auto radek_obrazu = [&](int32_t y) { return bity + size_t(y) * krok; };
  auto index = [&](int32_t x, int32_t y) {
    return size_t(y - oblast.Top) * size_t(sirka) + size_t(x - oblast.Left);
  };
  // The mark's box around a place.
  auto znacka_bodu = [](const TBodPohledu& bod, const TPohled& p) {
    return box_znacky(v_pohledu(bod.x, p.x), v_pohledu(bod.y, p.y));
  };

  // Every pixel transmitter i of view p writes within `v`, with what it writes there: each only
  // where nothing drawn later lies over it (the ring lies over everything).
  auto pixely_bodu = [&](const TPohled& p, const std::vector<std::pair<TRect, TColor>>& kruhy,
                    const TRect& v, auto&& f) {
    if (!kresli_bod(p, p.body[i])) return;
    // A view without the marks draws only the circles and the ring.
    const TRect box = znacka_bodu(p.body[i], p);
    const TRect z = p.body_kresleny ? prunik(prunik(box, oblast), v) : TRect{0, 0, 0, 0};
    for (int32_t y = z.Top; y < z.Bottom; ++y) {
      for (int32_t x = z.Left; x < z.Right; ++x) {
        const uint32_t px = tah_.znacka[v_znacce(box, x, y)];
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
  const bool vybran = pohled_.vybrany == static_cast<int32_t>(i) + 1;
  if (!tah_.moje_platne || !(tah_.moje_pro == pohled_.body[i]) || tah_.moje_vybran != vybran) {
    std::fill(tah_.moje.begin(), tah_.moje.end(), uint8_t{0});
    tah_.moje_seznam.clear();
    pixely_bodu(pohled_, stare, oblast, [&](int32_t x, int32_t y, uint32_t) {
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
      const TRect z = prunik(znacka_bodu(pohled.body[i], pohled), oblast);
      for (int32_t y = z.Top; y < z.Bottom; ++y) {
        for (int32_t x = z.Left; x < z.Right; ++x) radek_obrazu(y)[x] = tah_.spodek[index(x, y)];
      }
      pixely_bodu(pohled, nove, z,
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
    pixely_bodu(pohled, nove, oblast, [&](int32_t x, int32_t y, uint32_t px) {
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
}
