// The picture control.
#pragma once

#include <functional>

#include "platform/graphics/bitmap.h"
#include "platform/widgets/control.h"

class ImageWidget;

// Shows the viewport bitmap at natural size from its top-left corner; uncovered parts show the
// window background. Its canvas draws only within the control's size.
class TImage : public TControl {
 public:
  TImage(QWidget* parent, int left, int top, int width, int height);
  ~TImage() override;
  TBitmap& Bitmap() { return bitmap_; }  // the picture's bitmap
  const TBitmap& Bitmap() const { return bitmap_; }
  TCanvas& Canvas() { return bitmap_.Canvas(); }
  const TCanvas& Canvas() const { return bitmap_.Canvas(); }
  // Schedules a paint of the control from the bitmap: all of it, or the pixels of `area`
  // (right and bottom edges excluded). Parts that a scroll bar stacked above the control hides
  // are left out: the bar paints over them anyway, and updating them would repaint the bar.
  void Invalidate();
  void Invalidate(const TRect& area);
  // Pointer moves, with or without a button held; while a button pressed over the control is
  // held they keep arriving with coordinates outside it. Run under Application().Guard.
  std::function<void(int x, int y)> OnMouseMove;
  // What a pointer move does (tests call this).
  void MouseMove(int x, int y);

 private:
  TBitmap bitmap_;
};
