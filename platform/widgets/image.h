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
  // The pan alone: the left button pressed at (x, y), the pointer dragged to (x, y) while held.
  void DragStart(int x, int y);
  void DragTo(int x, int y);
  // Told true before a drag step moves the bars and false after, so that the bars' two changes
  // can be handled as one pan (the false comes whatever the bars' handlers did).
  std::function<void(bool)> OnPanGroup;

  // Editing on the picture. Every handler runs under Application().Guard.
  //
  // A left press at (x, y): when OnGrab returns true the press is taken (a mark is grabbed): the
  // moves with the button held go to OnGrabMove instead of panning, and the release to
  // OnGrabRelease. Otherwise the press pans (DragStart, DragTo).
  std::function<bool(int x, int y)> OnGrab;
  std::function<void(int x, int y)> OnGrabMove;
  std::function<void(int x, int y)> OnGrabRelease;
  // A grab that ended without its release: a box opened while the button was held (and took the
  // release), the right button was pressed, or CancelGrab was called. No OnGrabMove or
  // OnGrabRelease follows for that press.
  std::function<void()> OnGrabCancel;
  // A left press and release, not grabbed, with the pointer kept within Qt's startDragDistance
  // of where it went down (so nothing panned): a click on the map, at the press point.
  std::function<void(int x, int y)> OnClick;
  std::function<void(int x, int y)> OnDblClick;
  // The context menu asked for at (x, y) (right button or the menu key).
  std::function<void(int x, int y)> OnContextMenu;
  // Asked on moves without a button: true over something OnGrab would take; the pointer then
  // shows a pointing hand there.
  std::function<bool(int x, int y)> OnCanGrab;
  //
  // Until the pointer has gone startDragDistance (Manhattan length) from the press, moves neither
  // pan nor reach OnGrabMove, and a grab released there reports the press point, so that a click
  // never moves anything by the hand's jitter. While a mark is grabbed, a wheel turn that pans
  // reports OnGrabMove at the still pointer, so the mark can be carried beyond the view.
  //
  // What each event does (the widget's events and tests call these):
  void MouseDown(int x, int y);  // left press: OnGrab, else DragStart
  // A move with the left button held: OnGrabMove or DragTo, then the OnMouseMove readout.
  void MouseDrag(int x, int y);
  void MouseUp(int x, int y);  // left release: OnGrabRelease, or OnClick after a click
  // The second press of a double click: OnDblClick; it starts no press of its own.
  void DoubleClick(int x, int y);
  // OnContextMenu; while the left button is held it only ends that press (OnGrabCancel).
  void ContextMenu(int x, int y);
  // Ends a grab or pan in progress without its release (OnGrabCancel for a grab).
  void CancelGrab();

 private:
  friend class ImageWidget;
  enum class Press { kNone, kPan, kGrab };
  // A move without a button: ends a press whose release went elsewhere, sets the pointer's shape
  // and runs the readout.
  void MouseHover(int x, int y);
  // A modal box has opened: the release will not come here.
  void BoxOpened() { press_lost_ = true; }
  // Whether a press is still going on; one that a box took is ended here.
  bool Pressing();
  void SetHoverCursor(int x, int y);
  void Pan(TScrollBar* bar, int32_t target);
  TBitmap bitmap_;
  TScrollBar* pan_horizontal_ = nullptr;
  TScrollBar* pan_vertical_ = nullptr;
  int wheel_x_ = 0, wheel_y_ = 0;  // angles not yet a whole notch
  int drag_x_ = 0, drag_y_ = 0;    // where the button went down
  int32_t drag_left_ = 0, drag_top_ = 0;  // the bars' positions then
  Press press_ = Press::kNone;
  int press_x_ = 0, press_y_ = 0;  // where the left button went down
  bool press_moved_ = false;       // the pointer has gone the drag distance since
  bool press_lost_ = false;        // a box opened since the press
};
