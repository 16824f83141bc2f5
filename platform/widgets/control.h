// The base of every control: the Qt widget it stands for, its place and its tab stop.
#pragma once

#include <string>

class QWidget;

class TControl {
 public:
  virtual ~TControl() = default;
  QWidget* Widget() const { return widget_; }

  bool Visible() const;  // the control's own flag, also while its window is not shown
  void SetVisible(bool visible);
  // The control's own flag: a disabled control shows greyed and takes no input.
  bool Enabled() const;
  void SetEnabled(bool enabled);
  // The tooltip (UTF-8); empty for none.
  std::string Hint() const;
  void SetHint(const std::string& hint);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetTabOrder(int order) { tab_order_ = order; }
  int TabOrder() const { return tab_order_; }

 protected:
  explicit TControl(QWidget* widget) : widget_(widget) {}
  QWidget* widget_;
  int tab_order_ = -1;
};
