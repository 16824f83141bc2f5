// The composed viewport kept for reuse. After a repaint the picture holds the map copy with the
// marks and the circles; the next repaint is planned (ui/plan_prekresleni.h) from the view the
// picture holds, what is known about it and the view wanted, and carried out here: taking back
// what was drawn over it (the nearest-transmitter marker), moving it by a pan, recolouring the
// marks' outlines, taking transmitters out and putting them in through a record of who drew each
// pixel (ui/vlastnici_pixelu.h) or a drag's layers, composing rectangles, or composing it whole.
// Reuse is decided by comparing values, never by handlers announcing changes: the views are
// compared whole, and the picture's change count tells whether anything else drew on it.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/widgets/controls.h"
#include "ui/plan_prekresleni.h"
#include "ui/pohled.h"
#include "ui/vlastnici_pixelu.h"

class TPametPohledu {
 public:
  // What is known about the picture, for planning its next repaint.
  TZnalostObrazu znalost(const TBitmap& obraz) const;
  // The view the picture holds (meaningful while znalost says it is valid).
  const TPohled& pohled() const { return pohled_; }
  // Plans the repaint to `pohled` and carries it out.
  std::exception_ptr ukaz(TPohled&& pohled, TImage& obraz, const TBitmap& mapa) {
    const TPlan plan = naplanuj(pohled_, znalost(obraz.Bitmap()), pohled);
    return proved(plan, std::move(pohled), obraz, mapa);
  }
  // Carries out a plan made by naplanuj from what this keeper held and knew. A whole composition
  // that an error of its inputs ends at that step returns the error to be reported; such a
  // picture is not remembered: the next repaint composes anew and reports it again.
  std::exception_ptr proved(const TPlan& plan, TPohled&& pohled, TImage& obraz,
                            const TBitmap& mapa);
  // Composes the view whole, whatever the picture holds.
  std::exception_ptr sloz(TPohled&& pohled, TImage& obraz, const TBitmap& mapa) {
    return proved(TPlan{{TKrokPlanu(TDruhKroku::sloz_cele)}}, std::move(pohled), obraz, mapa);
  }
  // Draws over the picture within `box` (what `kresli` draws must stay inside it): keeps the
  // pixels there for the next repaint to put back, draws, and schedules the paint of the box.
  template <class F>
  void kresli_pres(TImage& obraz, const TRect& box, F&& kresli) {
    const bool zaloha = uschovej(obraz, box);
    std::forward<F>(kresli)();
    if (zaloha) zmeny_ = obraz.Bitmap().ChangeCount();
    obraz.Invalidate(box);
  }

 private:
  // Keeps the pixels of the box while the picture is still the remembered one.
  bool uschovej(TImage& obraz, const TRect& box);
  // Nothing of the picture is known any more.
  void zapomen();

  struct TZaloha {
    int32_t x0, y0, x1, y1;
    std::vector<uint32_t> pixely;
  };
  // The kept pixels back into the picture, or the picture's pixels into the keeping.
  static void prenes(TBitmap& b, TZaloha& z, bool do_obrazu);
  // Takes back what was drawn over the picture since its composition.
  void vrat_zalohy(TImage& obraz);
  // The steps of a plan.
  std::exception_ptr sloz_cele(TPohled&& pohled, TImage& obraz, const TBitmap& mapa);
  void posun(const TKrokPlanu& k, TBitmap& b);
  // Composes the rectangles of the picture (all of it that can be drawn for `cele`) as the whole
  // composition of `p` draws them, and keeps the list of outline pixels up to date for them. The
  // canvas ends as that composition leaves it.
  std::exception_ptr sloz_obdelniky(const TPohled& p, const TBitmap& mapa, TBitmap& b,
                                    const std::vector<TRect>& obdelniky, bool cele);
  // The marks' outlines given the pen the composition of `pohled` starts with, where it differs
  // from the remembered view's; schedules their paint.
  void prebarvi_obrysy(TImage& obraz, const TPohled& pohled);
  // The remembered picture with transmitter k.bod moved or, standing still, its mark in another
  // pen: only the pixels it drew before and draws now are drawn again, each by what the whole
  // composition would leave there, read from the drag's layers.
  void presun_bodu(const TPohled& pohled, const TKrokPlanu& k, TImage& obraz);
  // What a drag of one transmitter reads at every step, made at its first: the composition
  // without the transmitter, and for every pixel what else the composition draws there after the
  // transmitter's circles, before them, or after its mark.
  struct TVrstvyTahu {
    bool platne = false;
    size_t bod = 0;  // the transmitter moved (0-based)
    TPohled bez;     // the view with the transmitter drawing nothing
    TRect oblast{0, 0, 0, 0};
    std::vector<uint32_t> spodek;
    std::vector<uint8_t> nad;
    // The pixels (indices into the viewport) where a mark's outline shows in `spodek`, and the
    // pen that drew them.
    std::vector<uint32_t> obrysy;
    TColor pero = clBlack;
    // The pixels the transmitter's drawing holds in the picture (1), for the place and selection
    // it was drawn with.
    std::vector<uint8_t> moje;
    std::vector<uint32_t> moje_seznam;  // the same pixels as a list (repeats allowed)
    bool moje_platne = false;
    TBodPohledu moje_pro;
    bool moje_vybran = false;
    // The mark's pixels in its box, 0 where the mark leaves the pixel as it is.
    std::array<uint32_t, 16> znacka{};
  };
  // The layers' outlines and the mark drawn with another pen.
  void nastav_pero_tahu(TColor pero);
  void priprav_tah(const TPohled& bez, size_t bod, const TRect& oblast, const TBitmap& obraz,
                   const TBitmap& mapa);
  TVrstvyTahu tah_;
  // Through the record of who drew each pixel, within r: the transmitters `pryc` out (at their
  // drawing in `drzi`, the view the record holds) and `pribyly` in (at their drawing in
  // `pohled`, the view composed now); the marks' outlines found again and the canvas left as
  // the composition of `pohled` leaves it.
  void vymen_body(const TPohled& drzi, const TPohled& pohled, const std::vector<size_t>& pryc,
                  const std::vector<size_t>& pribyly, const TRect& r, const TBitmap& mapa,
                  TBitmap& b);
  // Who drew each pixel of the remembered picture, kept up to date by a pan and by an overlay
  // change of a few transmitters; every other way of changing the picture drops it, and the
  // next pan finds it again.
  TVlastniciPixelu vlastnici_;
  TBitmap pracovni_;  // scratch for the layers, the picture's size
  // The picture holds the composition of pohled_.
  bool drzi_ = false;
  TPohled pohled_;
  // Where the marks' outlines show in the picture (y * width + x), in the pen the composition
  // started with: the only pixels that pen decides, so that a repaint from another canvas state
  // (the marker sets the pen between repaints) changes them alone. Not kept by a drag's steps.
  std::vector<uint32_t> obrysy_;
  bool obrysy_platne_ = false;
  // The canvas state the composition left.
  TStavPlatna platno_;
  // The picture's change count after the last drawing we know of.
  uint64_t zmeny_ = 0;
  std::vector<TZaloha> zalohy_;
};
