// The top-level window the controls sit on.
#pragma once

#include <string>
#include <vector>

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
  void Show();
  void Close();
  // Shows the window modally (its owner disabled) and returns when it closes.
  void ShowModal();
  // Applies the tab order of the controls that have one (lowest first); hidden controls are left
  // out of the chain by Qt while hidden.
  void ApplyTabOrder(const std::vector<TControl*>& controls);

 private:
  QWidget* window_;
};
