#include "ui/vyrez.h"

#include <exception>
#include <utility>

#include "ui/vystup.h"

void TVyrez::zobraz_mapu(TBitmap&& nova) {
  mapa_.Swap(nova);
  obraz_.Bitmap().Assign(mapa_);
  obraz_.Invalidate();
}

TPohled TVyrez::pohled(const TStavOkna& s, bool body_kresleny, bool kruhy_kresleny) const {
  return pohled_stavu(s, body_kresleny, kruhy_kresleny, mapa_, obraz_.Bitmap(),
                      TStavPlatna::z(obraz_.Canvas()));
}

void TVyrez::ukaz(TPohled ted) {
  // Every repaint takes the marker back; a pointer move draws it again after.
  ukazatel_ = 0;
  platno_obrazu_ = ted.platno;
  if (std::exception_ptr chyba = pamet_.ukaz(std::move(ted), obraz_, mapa_)) {
    std::rethrow_exception(chyba);
  }
}

void TVyrez::ukaz_posun(TPohled ted) {
  if (skupina_ && !odlozeno_ && !ma_chybu(ted)) {
    // The canvas as this repaint would leave it, the repaint itself left to the next.
    odlozeno_ = true;
    platno_odlozene_ = ted.platno;
    ukazatel_ = 0;
    konec_slozeni(ted).nastav(obraz_.Canvas());
    return;
  }
  odlozeno_ = false;
  ukaz(std::move(ted));
}

bool TVyrez::skupina_posunu(bool zacatek) {
  skupina_ = zacatek;
  if (zacatek || !odlozeno_) return false;
  // Only one bar moved: its repaint runs now, from the canvas state it would have run from.
  odlozeno_ = false;
  platno_odlozene_.nastav(obraz_.Canvas());
  return true;
}

void TVyrez::sloz(TPohled ted) {
  ukazatel_ = 0;
  platno_obrazu_ = ted.platno;
  if (std::exception_ptr chyba = pamet_.sloz(std::move(ted), obraz_, mapa_)) {
    std::rethrow_exception(chyba);
  }
}

void TVyrez::ukaz_ukazatel(int32_t cislo, int64_t vx, int64_t vy) {
  pamet_.kresli_pres(obraz_, box_ukazatele(vx, vy),
                     [this, vx, vy] { vykresli_ukazatel(obraz_.Canvas(), vx, vy); });
  ukazatel_ = cislo;
}

void TVyrez::obraz_vystupu(TPohled p, bool cela_mapa, TBitmap& obraz) const {
  p.platno = platno_obrazu_;
  sloz_vystup(p, mapa_, cela_mapa, ukazatel_, obraz);
}
