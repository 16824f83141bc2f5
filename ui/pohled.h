// The view: everything one repaint of the main window's viewport shows, as one value made from
// the window's state, with the conversions between viewport pixels, map pixels and coordinates
// that the readout and the nearest-transmitter search use; and the composition of the picture
// from that value and the map picture. The composition sees nothing else, so an input that the
// value does not carry cannot reach the picture, and two equal values compose the same picture.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "geo/kalibrace.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "ui/stav_okna.h"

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

// A transmitter as the picture shows it: its map pixel and the profile of its circles (or the
// error its type code raises there).
struct TBodPohledu {
  int32_t x = 0, y = 0;
  int32_t profil = 0;
  std::exception_ptr chyba_profilu;
  bool operator==(const TBodPohledu&) const = default;
};

// A map position `mapa` seen through a viewport panned to `posun`, in 64 bits: positions far off
// the map cannot overflow.
inline int64_t v_pohledu(int32_t mapa, int32_t posun) { return int64_t{mapa} - posun; }

// Parts that a composition does not draw (the circles' inputs before "Vykresli", the
// transmitters before a load) stay empty, so they never make two views differ.
struct TPohled {
  // The map picture: its change count tells whether its pixels may differ; `podklad`: it is the
  // map with the coverage overlay laid over it (ui/pokryti.h), a picture of its own count.
  uint64_t mapa = 0;
  bool podklad = false;
  // Whether the map is copied at all: until a map is loaded the viewport keeps its picture.
  bool kopie = false;
  // The zoom level.
  int32_t uroven = 0;
  // The pan position: the map pixel at the viewport's top-left corner.
  int32_t x = 0, y = 0;
  // The viewport's size, and the size of the picture behind it.
  int32_t sirka = 0, vyska = 0;
  int32_t obraz_sirka = 0, obraz_vyska = 0;
  TKalibrace kalibrace;
  bool body_kresleny = false, kruhy_kresleny = false;
  std::vector<TBodPohledu> body;  // transmitters 1..count
  // The selected transmitter (1..count), ringed above everything else; 0 for none.
  int32_t vybrany = 0;
  // The circles: the radius count (or its conversion error), every radius in pixels, the colours.
  int32_t pocet = 0;
  std::exception_ptr chyba_poctu;
  TKruhy kruhy;
  TBarvy barvy{};
  // The canvas state the composition starts from.
  TStavPlatna platno;

  bool operator==(const TPohled&) const = default;

  // ---- Conversions ----
  // The map pixel under viewport pixel (vx, vy), in the 32-bit arithmetic of the readout.
  TMapovyBod na_mape(int32_t vx, int32_t vy) const;
  // The coordinate under a viewport column and row, as the readout shows it.
  TSouradnice vychodne(int32_t vx) const;
  TSouradnice severne(int32_t vy) const;
  // The map pixel of a coordinate (raises as mapovy_bod).
  TMapovyBod z_souradnic(const TSouradnice& sever, const TSouradnice& vychod) const;
};

// The view of a state: the marks and the circles as asked, the map as the picture counts it,
// the canvas state the composition starts from.
TPohled pohled_stavu(const TStavOkna& s, bool body_kresleny, bool kruhy_kresleny,
                     const TBitmap& mapa, const TBitmap& obraz, const TStavPlatna& platno);

// How many circles a view draws around a transmitter whose code converted: none before
// "Vykresli" or for a code naming no profile of the table, else the count, at most the profile's
// ten (circles 1 to n of the profile).
int32_t kruhu_bodu(const TPohled& p, const TBodPohledu& bod);

// Whether a view draws transmitter `bod`: its mark, circles and ring skip a place left of or
// above the viewport's first column and row.
bool kresli_bod(const TPohled& p, const TBodPohledu& bod);
// The largest radius in pixels, sign dropped, of the circles a view draws around `bod` (0 for
// none).
int64_t nejvetsi_polomer(const TPohled& p, const TBodPohledu& bod);
// The box that holds all a view draws of transmitter i (0-based) where it draws it, in the view.
TRect box_bodu(const TPohled& p, size_t i);
// The circles transmitter i (0-based) draws where the view draws it, boxes as vykresli_polomer
// makes them, with the selection's ring last; false when one of them is no box that
// CircleOutlineRuns covers.
bool kruhy_bodu(const TPohled& p, size_t i, std::vector<std::pair<TRect, TColor>>& kruhy);
// The transmitter whose mark lies within reach of viewport pixel (X, Y) in the state's view: the
// nearest, of equally near ones the one drawn last (on top); 0 for none.
int32_t vysilac_u(const TStavOkna& s, int32_t X, int32_t Y);
// The pan that brings the selected transmitter, out of sight or with its ring cut by the
// viewport's edge, to the middle of the view; none while it is in view or none is selected.
std::optional<TMapovyBod> posun_k_vyberu(const TStavOkna& s);
// Whether a view's circles stop at an error.
bool ma_chybu(const TPohled& p);

// The pixels two rectangles share, and whether a rectangle holds none.
inline TRect prunik(const TRect& a, const TRect& b) {
  return TRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
               std::min(a.Bottom, b.Bottom)};
}
inline bool prazdny(const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }
// Fills the picture with 0, a value no drawing writes (every colour is opaque).
void vynuluj(TBitmap& b);

// The copy of the visible part of the map.
void zkopiruj_pohled(const TPohled& p, const TBitmap& mapa, TBitmap& obraz);
// The transmitters' marks (view body 1..count).
void vykresli_body(const TPohled& p, TBitmap& obraz);
// The coverage circles of every transmitter. Stops at the first circle whose input is an error
// (the radius count, a type code, a radius in pixels) and returns that error, to be reported.
std::exception_ptr vykresli_polomery(const TPohled& p, TBitmap& obraz);
// The outer ring's radius: the ring is the widest thing a transmitter draws besides its circles.
inline constexpr int32_t kPolomerVyberu = 8;
// The ring around the selected transmitter: a black circle in a white one, which no mark, marker
// or coverage circle draws (those are filled red or single, thin and in the profile's colours).
void vykresli_vyber(const TPohled& p, TBitmap& obraz);
inline constexpr std::array<std::pair<int32_t, TColor>, 2> kKruhyVyberu{
    {{kPolomerVyberu, clWhite}, {kPolomerVyberu - 1, clBlack}}};
// The box of a transmitter's mark around viewport pixel (vx, vy): 4 x 4 pixels from two left of
// and above it (coordinates clamped to 32 bits).
TRect box_znacky(int64_t vx, int64_t vy);
// The index of pixel (x, y) of a mark's box in a 4 x 4 pattern (pixely_znacky, obrys_znacky).
inline size_t v_znacce(const TRect& box, int64_t x, int64_t y) {
  return size_t((y - box.Top) * 4 + (x - box.Left));
}
// The mark's 4 x 4 pixels from two left of and above its place, as vykresli_body draws them when
// the marks start from the pen `pero` (0 where the mark leaves the pixel as it is); and which
// of them its outline draws, in that pen.
std::array<uint32_t, 16> pixely_znacky(TColor pero);
const std::array<bool, 16>& obrys_znacky();
// The nearest-transmitter marker, drawn over the composed picture around viewport pixel
// (vx, vy): a red circle filled with the canvas's brush, within box_ukazatele.
TRect box_ukazatele(int64_t vx, int64_t vy);
void vykresli_ukazatel(TCanvas& canvas, int64_t vx, int64_t vy);
// One circle of radius r pixels, circle number k.
void vykresli_polomer(const TPohled& p, TBitmap& obraz, int64_t vx, int64_t vy, int32_t r,
                      int32_t k);
// The canvas state a composition of the view leaves when no error stops it, found without drawing:
// what its last steps set (the marks' brush, the last circle's or the ring's pen).
TStavPlatna konec_slozeni(const TPohled& p);
// What two views may differ in and still count as equal: never the canvas state they start from
// (it decides only the marks' outlines and what the composition leaves); the pan position; the
// overlays (the transmitters, the selection, the circles' count, radii and colours); or the
// place of one transmitter (`bod`, 0-based).
struct TRozdil {
  bool posun = false;
  bool prekryti = false;
  size_t bod = SIZE_MAX;
};
// Whether two views are equal but for what `smi` allows (every other field of TPohled compared:
// a field added there must be added here).
bool stejne_krome(const TPohled& a, const TPohled& b, const TRozdil& smi);
// Equal but for transmitter i's place.
inline bool stejne_krome(const TPohled& a, const TPohled& b, size_t i) {
  return stejne_krome(a, b, TRozdil{.bod = i});
}
// The whole picture: the canvas state of the view, the map copy, then the marks and the circles
// as the view's flags say, and the selection's ring over them. It cannot fail: an error of its
// inputs ends it at that step, with what was drawn before it, and is returned to be reported
// (null when there is none).
std::exception_ptr sloz_pohled(const TPohled& p, const TBitmap& mapa, TBitmap& obraz);
