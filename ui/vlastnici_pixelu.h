// Who drew each pixel of a composed viewport, so that the drawings of one transmitter can be
// taken out of the picture or put into it without composing what lies around them: a pan that
// takes a transmitter across the viewport's first column or row adds or removes all it draws,
// circles that reach across most of the viewport. Every drawing of a composition has its number
// in the composition's order (the marks, then each transmitter's circles, then the selection's
// ring); a pixel keeps the two topmost numbers that drew it and how many drawings did. A drawing
// taken off the top of a pixel leaves the one under it; only when that one is no longer known
// (it was taken too, with more under it) are the drawings over the pixel looked up.
// The cells wrap around like a torus, so that a pan moves their origin instead of the cells.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "ui/pohled.h"

struct TBunky;

class TVlastniciPixelu {
 public:
  // Whether the view's drawings can be kept: the map copied, no error, every box of a mark and
  // a circle exact (no coordinate clamped, circles that CircleOutlineRuns covers) and few
  // enough transmitters to number every drawing.
  static bool lze(const TPohled& p);

  bool platne() const { return platne_; }
  void zrus() { platne_ = false; }
  const TRect& oblast() const { return oblast_; }

  // The cells of p's composition over `oblast` (the picture is not touched).
  void sestav(const TPohled& p, const TRect& oblast);
  // The picture was moved so that pixel (x, y) shows what (x + dx, y + dy) showed. The cells of
  // the pixels that came into view are left to be composed.
  void posun(int32_t dx, int32_t dy);
  // Composes the rectangle r of the picture as p's composition draws it, and its cells.
  void sloz(const TPohled& p, const TBitmap& mapa, TBitmap& obraz, const TRect& r);
  // Takes the drawings of transmitters `body` off the pixels of r: each pixel they held shows
  // what lies under them. `drzi` is a view of what the cells hold (its drawings' places and
  // colours, with the transmitters taken at the places they drew, whether it draws them or
  // not), `zbytek` of what remains once they are all off.
  void odeber(const TPohled& drzi, const TPohled& zbytek, const std::vector<size_t>& body,
              const TBitmap& mapa, TBitmap& obraz, const TRect& r);
  // Draws transmitter i of p into the pixels of r, under what was drawn after it.
  void pridej(const TPohled& p, size_t i, TBitmap& obraz, const TRect& r);
  // The pixels (y * the picture's width + x) where a mark's outline shows.
  void obrysy(const TPohled& p, int32_t sirka_obrazu, std::vector<uint32_t>& vysledek) const;

 private:
  void vymaz(const TRect& r);
  // Whether drawing `cislo` reaches the cell for the first time in a run of its pixels (a
  // circle's runs may overlap); marks it reached.
  bool poprve(uint32_t& c, uint32_t cislo);
  // The cells as the drawings of a picture `sirka_obrazu` wide reach them.
  TBunky bunky(int32_t sirka_obrazu) const;
  // Unmarks the cells reached.
  void zapomen();
  // The mark's 4 x 4 pixels for the pen it is outlined with (0 where it leaves the pixel).
  const std::array<uint32_t, 16>& znacka(TColor pero);

  bool platne_ = false;
  TRect oblast_{0, 0, 0, 0};
  int32_t w_ = 0, h_ = 0, ox_ = 0, oy_ = 0;
  std::vector<uint32_t> cells_;
  // The cells the drawing being taken or added has reached, marked so.
  std::vector<uint32_t*> navstivene_;
  uint32_t posledni_ = 0;
  TColor pero_znacky_ = clBlack;
  std::array<uint32_t, 16> znacka_{};
  bool znacka_platna_ = false;
};
