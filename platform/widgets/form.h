// The top-level window the controls sit on.
#pragma once

#include <string>
#include <vector>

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
  int ClientWidth() const;
  int ClientHeight() const;
  // Shows the window; the first time at its designed place when that fits the available area of
  // the screen it lies on, otherwise moved just enough to fit, and where the window is larger
  // than that area, with its top-left corner in it.
  void Show();
  void Close();
  // Shows the window modally (its owner disabled) and returns when it closes.
  void ShowModal();
  // Applies the tab order of the controls that have one (lowest first); hidden controls are left
  // out of the chain by Qt while hidden.
  void ApplyTabOrder(const std::vector<TControl*>& controls);

  // Where the window's frame goes for a designed frame place, given the frame's size and the
  // available area of a screen: the designed place when it fits, else moved into the area, the
  // top-left corner kept in it first.
  static QRect PlaceInArea(const QRect& designed, const QRect& available);

 private:
  void PlaceOnScreen();
  QWidget* window_;
  int left_, top_;
  bool placed_ = false;
};
