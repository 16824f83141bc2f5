// The composed viewport kept for reuse. After a repaint the viewport picture holds the map copy
// with the marks and the circles; a later repaint with the very same inputs only has to take back
// what was drawn over it since (the nearest-transmitter marker), not copy and draw it all again.
// Reuse is decided by comparing values, never by handlers announcing changes: the inputs are
// compared whole, and the picture's change count tells whether anything else drew on it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/widgets/controls.h"

class TForm1;

// Everything the composed picture, and the canvas state after it, depends on. Parts that a
// repaint does not read (the circles' inputs before "Vykresli", the transmitters before a load)
// stay empty, so they never keep a picture from being reused.
struct TVstupyPohledu {
  uint64_t mapa = 0;  // the map picture's change count
  int32_t obraz_sirka = 0, obraz_vyska = 0;
  int32_t x = 0, y = 0, uroven = 0;
  bool body_kresleny = false, kruhy_kresleny = false;
  struct TBod {
    int32_t x, y;
    std::string typ;
    bool operator==(const TBod&) const = default;
  };
  std::vector<TBod> body;  // transmitters 1..count
  // The circles: Edit1's text, the profiles' radii, the colours, the calibration's steps (as
  // bits: exactly the values the radii are scaled with).
  std::string pocet;
  std::array<int32_t, 100> polomery{};
  std::array<TColor, 10> barvy{};
  uint64_t krok_vychodne = 0, krok_severne = 0;
  // The canvas state the repaint starts from: the marks take the pen from it.
  TColor pero = 0, stetec = 0;
  TBrushStyle styl = bsSolid;

  bool operator==(const TVstupyPohledu&) const = default;
};

// The inputs of the main window's repaint as they are now (the positions already computed).
TVstupyPohledu vstupy_pohledu(TForm1& f);

class TPametPohledu {
 public:
  // With reuse off every repaint composes anew (the reference the tests compare with).
  void SetZapnuto(bool zapnuto) {
    zapnuto_ = zapnuto;
    platna_ = false;
  }
  bool Zapnuto() const { return zapnuto_; }
  // How many repaints reused the picture so far.
  int64_t Pouzito() const { return pouzito_; }

  // When the picture holds the composition of these inputs with nothing over it but what
  // kresli_pres drew: takes that back, gives the canvas the state the composition left, schedules
  // the paint of the pixels put back and returns true. Otherwise false: compose anew.
  bool obnov(const TVstupyPohledu& vstupy, TImage& obraz);
  // The picture now holds the composition of these inputs, just finished.
  void zapamatuj(TVstupyPohledu&& vstupy, TImage& obraz);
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

  struct TZaloha {
    int32_t x0, y0, x1, y1;
    std::vector<uint32_t> pixely;
  };
  bool zapnuto_ = true;
  bool platna_ = false;
  TVstupyPohledu vstupy_;
  // The canvas state the composition left.
  TColor pero_ = 0, stetec_ = 0;
  TBrushStyle styl_ = bsSolid;
  // The picture's change count after the last drawing we know of.
  uint64_t zmeny_ = 0;
  std::vector<TZaloha> zalohy_;
  int64_t pouzito_ = 0;
};
