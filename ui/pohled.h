// The view: everything one repaint of the main window's viewport shows, as one value, and the
// composition of the picture from that value and the map picture. The window builds the value
// from its controls once per repaint; the composition sees nothing else, so an input that the
// value does not carry cannot reach the picture, and two equal values compose the same picture.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/polomery.h"
#include "geo/kalibrace.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/rtl/array.h"

// The circles' colours, circle k in colour k.
using TBarvy = TArray<TColor, 1, kPolomeruProfilu>;

// The pen and brush a canvas holds: each drawing step takes from it what it does not set.
struct TStavPlatna {
  TColor pero = clBlack;
  TColor stetec = clWhite;
  TBrushStyle styl = bsSolid;

  static TStavPlatna z(const TCanvas& c) {
    return {c.Pen.Color(), c.Brush.Color(), c.Brush.Style()};
  }
  void nastav(TCanvas& c) const {
    c.Pen.SetColor(pero);
    c.Brush.SetStyle(styl);  // bsClear sets the colour: the colour comes second
    c.Brush.SetColor(stetec);
  }
  bool operator==(const TStavPlatna&) const = default;
};

// A transmitter as the picture shows it: its map pixel and its type code.
struct TBodPohledu {
  int32_t x = 0, y = 0;
  std::string typ;
  bool operator==(const TBodPohledu&) const = default;
};

// Parts that a composition does not draw (the circles' inputs before "Vykresli", the
// transmitters before a load) stay empty, so they never make two views differ.
struct TPohled {
  // The map picture: its change count tells whether its pixels may differ.
  uint64_t mapa = 0;
  // Whether the map is copied at all: until a map is loaded the viewport keeps its picture.
  bool kopie = false;
  // The zoom level (the zoom bar's position; its row of the level table scales the radii).
  int32_t uroven = 0;
  // The pan position: the map pixel at the viewport's top-left corner.
  int32_t x = 0, y = 0;
  // The viewport's size, and the size of the picture behind it.
  int32_t sirka = 0, vyska = 0;
  int32_t obraz_sirka = 0, obraz_vyska = 0;
  TKalibrace kalibrace;
  bool body_kresleny = false, kruhy_kresleny = false;
  std::vector<TBodPohledu> body;  // transmitters 1..count
  // The circles: the radius count as typed, every profile's radii, the colours.
  std::string pocet;
  std::array<int32_t, kMaxProfilu * kPolomeruProfilu> polomery{};
  TBarvy barvy{};
  // The canvas state the composition starts from.
  TStavPlatna platno;

  bool operator==(const TPohled&) const = default;

  // Profile p's radius k (both 1-based).
  int32_t polomer(int32_t p, int32_t k) const {
    return polomery[static_cast<size_t>((p - 1) * kPolomeruProfilu + (k - 1))];
  }
  int32_t& polomer(int32_t p, int32_t k) {
    return polomery[static_cast<size_t>((p - 1) * kPolomeruProfilu + (k - 1))];
  }
};

// A map position `mapa` seen through a viewport panned to `posun`, in 64 bits: positions far off
// the map cannot overflow.
inline int64_t v_pohledu(int32_t mapa, int32_t posun) { return int64_t{mapa} - posun; }

// The copy of the visible part of the map.
void zkopiruj_pohled(const TPohled& p, const TBitmap& mapa, TBitmap& obraz);
// The transmitters' marks (view body 1..count).
void vykresli_body(const TPohled& p, TBitmap& obraz);
// The coverage circles of every transmitter; raises the conversion error of the radius count or
// of a type code.
void vykresli_polomery(const TPohled& p, TBitmap& obraz);
// One circle: radius `value` of the radius file, circle number k.
void vykresli_polomer(const TPohled& p, TBitmap& obraz, int64_t vx, int64_t vy, int32_t value,
                      int32_t k);
// The whole picture: the canvas state of the view, the map copy, then the marks and the circles
// as the view's flags say. A failure ends it at that step, with what was drawn before it.
void sloz_pohled(const TPohled& p, const TBitmap& mapa, TBitmap& obraz);
