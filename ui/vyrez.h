// The viewport: the picture the main window shows of the map, the map picture of the level shown,
// the composition kept for reuse (ui/pamet_pohledu.h), the nearest-transmitter marker drawn over
// it, and the canvas states that decide what the next repaint starts from. The window hands it
// views to show; what it draws and keeps is its own.
#pragma once

#include <cstdint>

#include "platform/graphics/bitmap.h"
#include "platform/widgets/controls.h"
#include "ui/pamet_pohledu.h"
#include "ui/pohled.h"
#include "ui/pokryti.h"
#include "ui/stav_okna.h"
#include "ui/vystup.h"

class TVyrez {
 public:
  explicit TVyrez(TImage& obraz) : obraz_(obraz) {}

  // The map picture of the level shown.
  const TBitmap& mapa() const { return mapa_; }
  // The picture the views are composed from instead of the map while the coverage overlay is
  // shown (the map with the overlay laid over it, as large), or null for the map itself. It
  // must live until replaced.
  void pouzij_podklad(const TBitmap* podklad) { podklad_ = podklad; }
  // The coverage analysis whose legend and figures an exported or printed page carries, or null
  // while none runs. It must live until replaced.
  void pouzij_pokryti(const TPokryti* pokryti) { pokryti_ = pokryti; }
  const TBitmap& zdroj() const { return podklad_ != nullptr ? *podklad_ : mapa_; }
  // A map picture read whole becomes the map shown, and the picture shows it bare until the next
  // view is composed over it.
  void zobraz_mapu(TBitmap&& nova);

  // The view of a state, with the marks and the circles as asked, from the canvas state the
  // picture holds now.
  TPohled pohled(const TStavOkna& s, bool body_kresleny, bool kruhy_kresleny) const;

  // Shows the view, reusing what the picture holds wherever its plan can. Raises the error of the
  // view's inputs (the picture then shows the composition up to it).
  void ukaz(TPohled ted);
  // Shows the view of a pan; while both bars of a drag step move, the first bar's view waits for
  // the second's, which starts from the canvas state the first would have left.
  void ukaz_posun(TPohled ted);
  // A drag step's two bars begin (true) or end moving: true when a view left waiting must be
  // shown now (only one bar moved), the canvas set as it would have started.
  bool skupina_posunu(bool zacatek);
  // Composes the view whole, whatever the picture holds.
  void sloz(TPohled ted);

  // The nearest-transmitter marker around transmitter `cislo` at viewport pixel (vx, vy), drawn
  // over the picture; the next view takes it back.
  void ukaz_ukazatel(int32_t cislo, int64_t vx, int64_t vy);

  // Export to a file and print of the state's view: the options asked for first (kept for the
  // next time), then the file's name or the print preview. Raises while no map is loaded.
  void exportuj(const TStavOkna& s);
  void tiskni(const TStavOkna& s);

 private:
  // Shows the view, planned or (`cele`) composed whole.
  void ukaz(TPohled ted, bool cele);
  // The picture an export or print takes of the state's view (the window's, or the whole map's
  // as the options say), composed from the canvas state the picture on view was composed from,
  // with its marker; and the page that carries it.
  TObsahStrany vystup(const TStavOkna& s, TBitmap& obraz) const;

  TImage& obraz_;
  TBitmap mapa_;
  const TBitmap* podklad_ = nullptr;
  const TPokryti* pokryti_ = nullptr;
  TPametPohledu pamet_;
  // The transmitter the marker is drawn around now (0 while none is), and the canvas state the
  // picture on view was composed from (what decides its marks' outlines).
  int32_t ukazatel_ = 0;
  TStavPlatna platno_obrazu_;
  // A drag step's bars move together; a view waits while `odlozeno_`, with the canvas state it
  // would have started from.
  bool skupina_ = false, odlozeno_ = false;
  TStavPlatna platno_odlozene_;
  TVolbyVystupu volby_;
};
