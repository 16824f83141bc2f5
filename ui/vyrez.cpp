/*
 * Keeps the displayed picture of the map in step with the window state, and composes the same
 * content again for export and print. A view is built from the state and the picture's present
 * canvas, then handed to the composing cache, which updates the picture. The canvas state of the
 * last view shown is remembered, because output starts from it. Scroll repaints made inside a
 * group can be put off, so their calls must be bracketed by the group's start and end.
 */
#include "ui/vyrez.h"

#include <QImage>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/widgets/application.h"

// Swapping leaves the previous map in the caller's object. The picture gets its own assignment of
// the map, since marks are later drawn on the picture and not on the map.
void TVyrez::zobraz_mapu(TBitmap&& nova) {
  mapa_.Swap(nova);
  obraz_.Bitmap().Assign(mapa_);
  obraz_.Invalidate();
}

TPohled TVyrez::pohled(const TStavOkna& s, bool body_kresleny, bool kruhy_kresleny) const {
  TPohled p = pohled_stavu(s, body_kresleny, kruhy_kresleny, zdroj(), obraz_.Bitmap(),
                           TStavPlatna::z(obraz_.Canvas()));
  p.podklad = podklad_ != nullptr;
  return p;
}

void TVyrez::ukaz(TPohled ted) { ukaz(std::move(ted), false); }

void TVyrez::sloz(TPohled ted) { ukaz(std::move(ted), true); }

void TVyrez::ukaz(TPohled ted, bool cele) {
  // Every repaint takes the marker back; a pointer move draws it again after.
  ukazatel_ = 0;
  platno_obrazu_ = ted.platno;
  // A failure comes back as a value and is rethrown here, after the pointer number and canvas
  // state have already been replaced.
  const std::exception_ptr chyba = cele ? pamet_.sloz(std::move(ted), obraz_, zdroj())
                                        : pamet_.ukaz(std::move(ted), obraz_, zdroj());
  if (chyba) std::rethrow_exception(chyba);
}

void TVyrez::ukaz_posun(TPohled ted) {
  // In a group the first repaint is put off and the second paints for both; a view with an error
  // is never put off.
  if (skupina_ && !odlozeno_ && !ma_chybu(ted)) {
    // The canvas as this repaint would leave it, the repaint itself left to the next.
    odlozeno_ = true;
    platno_odlozene_ = ted.platno;
    ukazatel_ = 0;
    // The next view reads its canvas state from the picture, so it must find what the skipped
    // repaint would have left.
    konec_slozeni(ted).nastav(obraz_.Canvas());
    return;
  }
  odlozeno_ = false;
  ukaz(std::move(ted));
}

// True tells the caller that a repaint is still owed and must be made now.
bool TVyrez::skupina_posunu(bool zacatek) {
  skupina_ = zacatek;
  if (zacatek || !odlozeno_) return false;
  // Only one bar moved: its repaint runs now, from the canvas state it would have run from.
  odlozeno_ = false;
  platno_odlozene_.nastav(obraz_.Canvas());
  return true;
}

void TVyrez::ukaz_ukazatel(int32_t cislo, int64_t vx, int64_t vy) {
  pamet_.kresli_pres(obraz_, box_ukazatele(vx, vy),
                     [this, vx, vy] { vykresli_ukazatel(obraz_.Canvas(), vx, vy); });
  ukazatel_ = cislo;
}

TObsahStrany TVyrez::vystup(const TStavOkna& s, TBitmap& obraz) const {
  TPohled p = pohled(s, s.vysilace_nacteny, s.polomery_vykresleny);
  // Replaces the canvas state just read from the picture with the one its last composition started
  // from.
  p.platno = platno_obrazu_;
  sloz_vystup(p, zdroj(), volby_.cela_mapa, ukazatel_, obraz);
  TObsahStrany o = obsah_strany(rozsah_vystupu(p, zdroj(), volby_.cela_mapa), s, volby_.nadpis,
                                dnesni_datum());
  if (pokryti_ != nullptr && pokryti_->analyza() != nullptr) {
    const TZobrazeniPokryti z = pokryti_->zobrazeni();
    o.legenda.pokryti = z == TZobrazeniPokryti::nic ? "" : nazev_zobrazeni(z);
    o.legenda.barvy_pokryti = legenda_pokryti(z);
    o.legenda.udaje_pokryti =
        radky_souhrnu(pokryti_->analyza()->souhrn(), pokryti_->uroven(), pokryti_->kruh());
  }
  return o;
}

void TVyrez::exportuj(const TStavOkna& s) {
  if (!s.mapa_nactena) {
    throw Exception(Utf8ToCp1250("Není načtena žádná mapa; není co exportovat."));
  }
  if (!volby_.zeptej("Export", true, vychozi_nadpis(s))) return;
  const std::string jmeno =
      s.soubor_vysilacu.empty() ? std::string("vysilmapa") : jmeno_souboru(s.soubor_vysilacu, true);
  const std::optional<std::string> cesta = Application().Dialogs().SaveFileOfType(
      jmeno + ".png", {"Obrázek PNG (*.png)", "Dokument PDF (*.pdf)"});
  if (!cesta) return;
  // A name of another type is refused before the whole map is composed for it.
  typ_vystupu(*cesta);
  TBitmap obraz;
  const TObsahStrany obsah = vystup(s, obraz);
  uloz_vystup(*cesta, jako_qimage(obraz), obsah,
              {rozvrzeni_papiru(volby_.a3, volby_.na_sirku), volby_.ram});
}

void TVyrez::tiskni(const TStavOkna& s) {
  if (!s.mapa_nactena) {
    throw Exception(Utf8ToCp1250("Není načtena žádná mapa; není co tisknout."));
  }
  if (!volby_.zeptej("Tisk", false, vychozi_nadpis(s))) return;
  TBitmap obraz;
  const TObsahStrany obsah = vystup(s, obraz);
  const QImage qobraz = jako_qimage(obraz);
  // The callback refers to locals of this method, so it must not run after the method returns.
  Application().Dialogs().PrintPreview(
      volby_.nadpis, rozvrzeni_papiru(volby_.a3, volby_.na_sirku),
      [&qobraz, &obsah](QPainter& painter, const QRectF& stranka) {
        kresli_stranu(painter, stranka, qobraz, obsah);
      });
}
