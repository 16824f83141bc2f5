#include "ui/pamet_pohledu.h"

#include <algorithm>
#include <cstring>
#include <utility>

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

bool TPametPohledu::obnov(const TPohled& pohled, TImage& obraz) {
  TBitmap& b = obraz.Bitmap();
  if (!platna_ || b.ChangeCount() != zmeny_ || !(pohled == pohled_)) {
    platna_ = false;
    zalohy_.clear();
    return false;
  }
  // Latest first: boxes drawn over one another come back in the reverse order.
  for (auto z = zalohy_.rbegin(); z != zalohy_.rend(); ++z) {
    prenes(b, *z, true);
    obraz.Invalidate(TRect{z->x0, z->y0, z->x1, z->y1});
  }
  zalohy_.clear();
  platno_.nastav(obraz.Canvas());
  zmeny_ = b.ChangeCount();
  return true;
}

void TPametPohledu::zapamatuj(TPohled&& pohled, TImage& obraz) {
  pohled_ = std::move(pohled);
  platno_ = TStavPlatna::z(obraz.Canvas());
  zalohy_.clear();
  zmeny_ = obraz.Bitmap().ChangeCount();
  platna_ = true;
}

bool TPametPohledu::uschovej(TImage& obraz, const TRect& box) {
  TBitmap& b = obraz.Bitmap();
  if (!platna_ || b.ChangeCount() != zmeny_) {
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
  z.pixely.resize(size_t(x1 - x0) * size_t(y1 - y0));
  prenes(b, z, false);
  zalohy_.push_back(std::move(z));
  return true;
}
