// The picture control.
#pragma once

#include <functional>

#include "platform/graphics/bitmap.h"
#include "platform/widgets/control.h"

class ImageWidget;
class TScrollBar;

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

  // Panning as in a map viewer, beside the bars: the wheel moves the vertical bar (with Shift,
  // or a sideways wheel, the horizontal one) by a tenth of the control's size per notch; a drag
  // with the left button moves both so that the picture follows the pointer. Both set the bars'
  // positions as the user's own moves of the bars do (TScrollBar::UserMove), so the bars' change
  // handlers run exactly as for those. Without bars (null) nothing pans.
  void SetPanBars(TScrollBar* horizontal, TScrollBar* vertical);
  // What a wheel turn over (x, y) does: Qt's angle deltas, in eighths of a degree (120 a notch).
  // When the view moved, the map moved under the still pointer: a pointer move to (x, y)
  // follows, so whatever reads the point under the pointer reads it anew.
  void MouseWheel(int angleX, int angleY, bool shift, int x, int y);
  // What the left button does: pressed at (x, y), the pointer dragged to (x, y) while held.
  void DragStart(int x, int y);
  void DragTo(int x, int y);

 private:
  void Pan(TScrollBar* bar, int32_t target);
  TBitmap bitmap_;
  TScrollBar* pan_horizontal_ = nullptr;
  TScrollBar* pan_vertical_ = nullptr;
  int wheel_x_ = 0, wheel_y_ = 0;  // angles not yet a whole notch
  int drag_x_ = 0, drag_y_ = 0;    // where the button went down
  int32_t drag_left_ = 0, drag_top_ = 0;  // the bars' positions then
};
