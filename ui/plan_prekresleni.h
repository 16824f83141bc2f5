// A repaint as a plan: from the view the picture holds, what the picture's keeper knows about it,
// and the view wanted, a short list of steps that turns the one picture into the other (take back
// what was drawn over it, move it, recolour the marks' outlines, take transmitters out and put
// them in, compose rectangles, or compose it whole). The plan is a value made by one pure
// function, so every way of reusing a picture is a case of that function, tested without pixels;
// TPametPohledu carries out any plan.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/graphics/color.h"
#include "platform/widgets/controls.h"
#include "ui/pohled.h"

// What the keeper of a picture knows about it, besides the view it holds.
struct TZnalostObrazu {
  // The picture holds the composition of the view, with nothing over it but what the keeper
  // kept the pixels of (the nearest-transmitter marker).
  bool platny = false;
  // Where the marks' outlines show is known, so they can take another pen.
  bool obrysy_zname = false;
  // The part of the picture a composition may write: the picture within the canvas's clip.
  TRect plocha{0, 0, 0, 0};
  // The record of who drew each pixel (ui/vlastnici_pixelu.h), kept for this rectangle.
  bool zaznam = false;
  TRect zaznam_oblast{0, 0, 0, 0};
  // A drag's layers, made for transmitter `vrstvy_bod` (0-based) over `vrstvy_oblast`, from the
  // view `vrstvy_bez` (the transmitter drawing nothing); null while there are none.
  const TPohled* vrstvy_bez = nullptr;
  size_t vrstvy_bod = 0;
  TRect vrstvy_oblast{0, 0, 0, 0};
};

enum class TDruhKroku : uint8_t {
  // Takes back what was drawn over the picture since its composition.
  vrat,
  // The record of who drew each pixel made for the view held, over `oblast`; or dropped.
  sestav_zaznam,
  zrus_zaznam,
  // What stays in view moves by the pan (dx, dy), with the outlines and, `se_zaznamem`, the
  // record.
  posun,
  // The marks' outlines in the pen the wanted view starts with.
  prebarvi,
  // The rectangles composed as the wanted view draws them, through the record `se_zaznamem`.
  sloz,
  // Through the record, within `oblast`: transmitters `pryc` taken out and `pribyly` put in;
  // `drzi_stary` when the record holds the view held (with the wanted pen), else the wanted one.
  vymen,
  // A drag's layers made for transmitter `bod`, and the transmitter from its old drawing to its
  // new one through them (`stoji`: only its mark again, for the pen).
  priprav_vrstvy,
  presun_bod,
  // The canvas left as the held view's composition left it, or as the wanted one's leaves it.
  platno_drzene,
  platno_konec,
  // Schedules the paint of the rectangles (none: the whole picture).
  ukaz,
  // Composes the whole picture anew.
  sloz_cele,
};

struct TKrokPlanu {
  explicit TKrokPlanu(TDruhKroku d) : druh(d) {}
  TDruhKroku druh;
  int32_t dx = 0, dy = 0;
  std::vector<TRect> obdelniky;
  std::vector<size_t> pryc, pribyly;
  TRect oblast{0, 0, 0, 0};
  size_t bod = 0;
  bool se_zaznamem = false, drzi_stary = false, stoji = false;
};

struct TPlan {
  std::vector<TKrokPlanu> kroky;
  // Whether the plan reuses the picture (else it composes it whole).
  bool znovu() const { return kroky.empty() || kroky.back().druh != TDruhKroku::sloz_cele; }
};

// The plan that turns the picture of `drzeny` into that of `chceny`.
TPlan naplanuj(const TPohled& drzeny, const TZnalostObrazu& znalost, const TPohled& chceny);

// The rectangle a composition of `p` writes: the viewport within `plocha`.
TRect oblast_pohledu(const TPohled& p, const TRect& plocha);

// The same pixels as the rectangles, in rectangles that do not overlap.
std::vector<TRect> bez_prekryvu(const std::vector<TRect>& obdelniky);
