#include "ui/pohled.h"

#include "data/vysilace.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/wrap_int32.h"

void zkopiruj_pohled(const TPohled& p, const TBitmap& mapa, TBitmap& obraz) {
  obraz.Canvas().CopyRect(TRect{0, 0, p.sirka, p.vyska}, mapa.Canvas(),
                          TRect{p.x, p.y, p.x + p.sirka, p.y + p.vyska});
}

void vykresli_body(const TPohled& p, TBitmap& obraz) {
  TCanvas& canvas = obraz.Canvas();
  for (const TBodPohledu& bod : p.body) {
    const int64_t vx = v_pohledu(bod.x, p.x);
    const int64_t vy = v_pohledu(bod.y, p.y);
    if (vx > 0 && vy > 0) {
      canvas.Brush.SetColor(clRed);
      canvas.Brush.SetStyle(bsSolid);
      canvas.Ellipse(ClampInt32(vx - 2), ClampInt32(vy - 2), ClampInt32(vx + 2),
                     ClampInt32(vy + 2));
    }
  }
}

void vykresli_polomery(const TPohled& p, TBitmap& obraz) {
  const int32_t pocet_kruhu = StrToInt(p.pocet);
  for (const TBodPohledu& bod : p.body) {
    const int64_t vx = v_pohledu(bod.x, p.x);
    const int64_t vy = v_pohledu(bod.y, p.y);
    const int32_t profil = profil_vysilace(bod.typ);
    // A code naming no profile of the table draws no circles.
    if (profil < 1 || profil > kMaxProfilu) continue;
    for (int32_t k = 1; k <= kPolomeruProfilu; ++k) {
      if (pocet_kruhu >= k) vykresli_polomer(p, obraz, vx, vy, p.polomer(profil, k), k);
    }
  }
}

void vykresli_polomer(const TPohled& p, TBitmap& obraz, int64_t vx, int64_t vy, int32_t value,
                      int32_t k) {
  const int32_t r = polomer_v_pixelech(value, p.uroven, p.kalibrace);
  if (vx <= 0 || vy <= 0) return;
  TCanvas& canvas = obraz.Canvas();
  canvas.Pen.SetColor(p.barvy[k]);
  canvas.Brush.SetStyle(bsClear);
  canvas.Ellipse(ClampInt32(vx - r), ClampInt32(vy - r), ClampInt32(vx + r), ClampInt32(vy + r));
}

void sloz_pohled(const TPohled& p, const TBitmap& mapa, TBitmap& obraz) {
  p.platno.nastav(obraz.Canvas());
  if (p.kopie) zkopiruj_pohled(p, mapa, obraz);
  if (p.body_kresleny) vykresli_body(p, obraz);
  if (p.kruhy_kresleny) vykresli_polomery(p, obraz);
}
