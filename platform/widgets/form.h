// The top-level window the controls sit on.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <QMargins>
#include <QRect>

#include "platform/widgets/control.h"

// A top-level window with a fixed dialog frame: no resizing, no minimise or maximise box.
class TForm {
 public:
  TForm(const std::string& caption, int left, int top, int clientWidth, int clientHeight,
        QWidget* owner = nullptr);
  virtual ~TForm();
  QWidget* Widget() const { return window_; }
  // The widget the controls are created on.
  QWidget* Client() const { return window_; }
  std::string Caption() const;
  void SetCaption(const std::string& caption);  // the window's title, UTF-8
  int ClientWidth() const;
  int ClientHeight() const;
  // Shows the window; the first time at its designed place when that fits the available area of
  // the screen it lies on, otherwise moved just enough to fit, and where the window is larger
  // than that area, with its top-left corner in it. On X11 the frame counts as the window
  // manager publishes it (_NET_FRAME_EXTENTS); the window moves into place once it does.
  void Show();
  // Closes the window as its close box does: OnCloseQuery is asked first.
  void Close();
  // Asked before the window closes (the close box, Close, the end of the session); false keeps
  // it open. Runs under Application().Guard; an exception keeps the window open.
  std::function<bool()> OnCloseQuery;
  // The user came back to the program from another one while the window is shown. Runs under
  // Application().Guard once the activation has been handled, so a box it shows does not nest
  // in it.
  std::function<void()> OnActivate;
  // Shows the window modally (its owner disabled) and returns when it closes.
  void ShowModal();
  // Applies the tab order of the controls that have one (lowest first); hidden controls are left
  // out of the chain by Qt while hidden.
  void ApplyTabOrder(const std::vector<TControl*>& controls);

  // Where the window's frame goes for a designed frame place, given the frame's size and the
  // available area of a screen: the designed place when it fits, else moved into the area, the
  // top-left corner kept in it first.
  static QRect PlaceInArea(const QRect& designed, const QRect& available);
  // A frame the window system gives in device pixels, in logical pixels at the device pixel
  // ratio given: each side rounded up, so that a frame placed with it is never larger on the
  // screen than its place; a negative side counts as none.
  static QMargins FrameInLogicalPixels(const QMargins& device, qreal ratio);

  // A key combination of the whole window, in QKeySequence's text ("Ctrl+Z", "Ctrl+Shift+S",
  // "Delete"); the handler runs under Application().Guard. A focused control that uses the keys
  // itself (a line edit's Delete or Ctrl+Z) keeps them. Adding the same keys again replaces the
  // handler. Keys Qt cannot read raise EInvalidOperation.
  void AddShortcut(const std::string& keys, std::function<void()> handler);

 private:
  void PlaceOnScreen();
  QWidget* window_;
  int left_, top_;
  bool placed_ = false;
};
