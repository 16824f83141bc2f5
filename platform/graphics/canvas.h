// Drawing on a TBitmap: pen, brush, ellipses and rectangle copies.
#pragma once

#include <cstdint>

#include "platform/graphics/color.h"

class TBitmap;

struct TRect {
  int32_t Left, Top, Right, Bottom;
  bool operator==(const TRect&) const = default;
};

enum TBrushStyle { bsSolid, bsClear };

class TPen {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }

 private:
  TColor color_ = clBlack;  // width 1
};

class TBrush {
 public:
  TColor Color() const { return color_; }
  void SetColor(TColor c) { color_ = c; }
  TBrushStyle Style() const { return style_; }
  // bsClear also sets the colour to white, as the old library does.
  void SetStyle(TBrushStyle s) {
    style_ = s;
    if (s == bsClear) color_ = clWhite;
  }

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

class TCanvas {
 public:
  explicit TCanvas(TBitmap& bitmap) : bitmap_(bitmap) {}

  TPen Pen;
  TBrush Brush;

  // The ellipse inscribed in the box whose right and bottom edges are excluded (pixels x1..x2-1,
  // y1..y2-1): outlined with the pen, filled with the brush unless its style is bsClear. An
  // inverted box is normalised, an empty one draws nothing. Clipped to the bitmap first, so the
  // cost follows the pixels inside the bitmap, whatever the box.
  void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  // A plain pixel copy of equal-sized rectangles; destination pixels whose source lies outside
  // the source bitmap get clBtnFace.
  void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);

  TBitmap& Bitmap() const { return bitmap_; }

  // Drawing (Ellipse, and CopyRect's destination) stays inside this rectangle as well as inside
  // the bitmap. A control that shows only part of its bitmap clips its canvas to that part, so
  // nothing is spent on pixels that are never seen. No clip at first.
  void SetClipRect(const TRect& clip) {
    clip_ = clip;
    clipped_ = true;
  }
  bool HasClipRect() const { return clipped_; }
  TRect ClipRect() const { return clip_; }
  void ClearClipRect() { clipped_ = false; }

 private:
  // The drawable area: the bitmap intersected with the clip rectangle (may be empty).
  TRect DrawableArea() const;

  TBitmap& bitmap_;
  TRect clip_{0, 0, 0, 0};
  bool clipped_ = false;
};

// Keeps a canvas's clip for the scope and puts it back at its end, however the scope is left:
// code that draws through a clip of its own leaves the caller's as it found it.
class TClipSaver {
 public:
  explicit TClipSaver(TCanvas& canvas)
      : canvas_(canvas), clipped_(canvas.HasClipRect()), clip_(canvas.ClipRect()) {}
  ~TClipSaver() {
    if (clipped_) {
      canvas_.SetClipRect(clip_);
    } else {
      canvas_.ClearClipRect();
    }
  }
  TClipSaver(const TClipSaver&) = delete;
  TClipSaver& operator=(const TClipSaver&) = delete;

 private:
  TCanvas& canvas_;
  bool clipped_;
  TRect clip_;
};
