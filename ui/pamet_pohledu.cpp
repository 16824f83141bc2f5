#include "ui/pamet_pohledu.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "ui/Unit1.h"

TVstupyPohledu vstupy_pohledu(TForm1& f) {
  TVstupyPohledu v;
  v.mapa = f.mapa.ChangeCount();
  v.obraz_sirka = f.Image1.Bitmap().Width();
  v.obraz_vyska = f.Image1.Bitmap().Height();
  v.x = f.ScrollBar2.Position();
  v.y = f.ScrollBar3.Position();
  v.uroven = f.ScrollBar1.Position();
  v.body_kresleny = f.vysilace_nacteny;
  v.kruhy_kresleny = f.polomery_vykresleny;
  if (f.vysilace_nacteny || f.polomery_vykresleny) {
    const int32_t count = f.ListBox1.Count();
    v.body.reserve(static_cast<size_t>(count));
    for (int32_t i = 1; i <= count; ++i) {
      v.body.push_back({f.body[i].x, f.body[i].y, f.body[i].typ});
    }
  }
  if (f.polomery_vykresleny) {
    v.pocet = f.Edit1.Text();
    for (int32_t p = 1; p <= kMaxProfilu; ++p) {
      for (int32_t k = 1; k <= 10; ++k) {
        v.polomery[size_t((p - 1) * 10 + (k - 1))] = f.polomery[p].polomer[k];
      }
    }
    for (int32_t k = 1; k <= 10; ++k) v.barvy[size_t(k - 1)] = f.barvy[k];
    v.krok_vychodne = std::bit_cast<uint64_t>(f.kalibrace.krok_vychodne);
    v.krok_severne = std::bit_cast<uint64_t>(f.kalibrace.krok_severne);
  }
  const TCanvas& c = f.Image1.Canvas();
  v.pero = c.Pen.Color();
  v.stetec = c.Brush.Color();
  v.styl = c.Brush.Style();
  return v;
}

bool TPametPohledu::obnov(const TVstupyPohledu& vstupy, TImage& obraz) {
  TBitmap& b = obraz.Bitmap();
  if (!zapnuto_ || !platna_ || b.ChangeCount() != zmeny_ || !(vstupy == vstupy_)) {
    platna_ = false;
    zalohy_.clear();
    return false;
  }
  // Latest first: boxes drawn over one another come back in the reverse order.
  for (auto z = zalohy_.rbegin(); z != zalohy_.rend(); ++z) {
    const size_t w = size_t(z->x1 - z->x0);
    for (int32_t y = z->y0; y < z->y1; ++y) {
      std::memcpy(b.scanline(y) + z->x0, z->pixely.data() + size_t(y - z->y0) * w,
                  w * sizeof(uint32_t));
    }
    obraz.Invalidate(TRect{z->x0, z->y0, z->x1, z->y1});
  }
  zalohy_.clear();
  TCanvas& c = obraz.Canvas();
  c.Pen.SetColor(pero_);
  c.Brush.SetStyle(styl_);  // bsClear sets the colour: the colour comes second
  c.Brush.SetColor(stetec_);
  zmeny_ = b.ChangeCount();
  ++pouzito_;
  return true;
}

void TPametPohledu::zapamatuj(TVstupyPohledu&& vstupy, TImage& obraz) {
  if (!zapnuto_) return;
  vstupy_ = std::move(vstupy);
  const TCanvas& c = obraz.Canvas();
  pero_ = c.Pen.Color();
  stetec_ = c.Brush.Color();
  styl_ = c.Brush.Style();
  zalohy_.clear();
  zmeny_ = obraz.Bitmap().ChangeCount();
  platna_ = true;
}

bool TPametPohledu::uschovej(TImage& obraz, const TRect& box) {
  TBitmap& b = obraz.Bitmap();
  if (!zapnuto_ || !platna_ || b.ChangeCount() != zmeny_) {
    platna_ = false;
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
  const size_t w = size_t(x1 - x0);
  z.pixely.resize(w * size_t(y1 - y0));
  const TBitmap& cteni = b;  // reading is no change
  for (int32_t y = y0; y < y1; ++y) {
    std::memcpy(z.pixely.data() + size_t(y - y0) * w, cteni.scanline(y) + x0, w * sizeof(uint32_t));
  }
  zalohy_.push_back(std::move(z));
  return true;
}
