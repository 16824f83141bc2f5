// Thin control classes over Qt widgets with the behaviour of the old component library that the
// window relies on. Captions are UTF-8 unless a member says windows-1250. Each control is created
// on a parent widget at its designed place and size; Qt's parent owns the widget, the control
// object only refers to it and must not outlive its parent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"

class QWidget;
class QPushButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QCheckBox;
class QScrollBar;
class QFrame;
class ImageWidget;

// Font height as the old library gives it: negative is the character height in pixels.
inline constexpr int kDefaultFontHeight = -11;

class TControl {
 public:
  virtual ~TControl() = default;
  QWidget* Widget() const { return widget_; }

  bool Visible() const;  // the control's own flag, also while its window is not shown
  void SetVisible(bool visible);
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

class TButton : public TControl {
 public:
  TButton(QWidget* parent, int left, int top, int width, int height, const std::string& caption);
  std::string Caption() const;
  std::function<void()> OnClick;
  // What a click does: runs OnClick under Application().Guard (tests call this).
  void Click();
};

enum class TAlignment { taLeftJustify, taRightJustify };

class TLabel : public TControl {
 public:
  // autoSize: the label sizes itself to its caption (from its left, top); otherwise it keeps
  // width x height.
  TLabel(QWidget* parent, int left, int top, int width, int height, const std::string& caption,
         int fontHeight = kDefaultFontHeight, TAlignment alignment = TAlignment::taLeftJustify,
         bool autoSize = true);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  // Sets the background colour (used by the colour dialog's swatches).
  void SetColor(TColor color);
  TColor Color() const;
  TAlignment Alignment() const { return alignment_; }
  bool AutoSize() const { return auto_size_; }
  int FontHeight() const { return font_height_; }

 private:
  // Sizes an auto-size label to its caption; a right-aligned one keeps its right edge. A fixed
  // label keeps its designed size unless its caption needs more: then it grows (from the same
  // anchor) so that no text is ever cut off.
  void AdjustBounds();
  int design_width_;
  int design_height_;
  int font_height_;
  TAlignment alignment_;
  bool auto_size_;
  TColor color_ = clBtnFace;
};

class TEdit : public TControl {
 public:
  TEdit(QWidget* parent, int left, int top, int width, int height);
  // The text in windows-1250: what the user typed, encoded.
  std::string Text() const;
  void SetText(const std::string& textCp1250);  // runs OnChange when the text changes
  // Runs on every change of the text, by the user or by SetText, under Application().Guard for
  // the user's changes.
  std::function<void()> OnChange;
};

class TListBox : public TControl {
 public:
  TListBox(QWidget* parent, int left, int top, int width, int height, int itemHeight);
  void Clear();
  void Add(const std::string& itemCp1250);  // items are windows-1250, shown decoded
  int Count() const;
  std::string Item(int index) const;  // windows-1250

 private:
  std::vector<std::string> items_;
};

class TCheckBox : public TControl {
 public:
  TCheckBox(QWidget* parent, int left, int top, int width, int height, const std::string& caption);
  std::string Caption() const;
  bool Checked() const;
  void SetChecked(bool checked);
};

enum class TBevelShape { bsLeftLine, bsTopLine };

class TBevel : public TControl {
 public:
  TBevel(QWidget* parent, int left, int top, int width, int height, TBevelShape shape);
};

enum class TScrollBarKind { sbHorizontal, sbVertical };

class TScrollBar : public TControl {
 public:
  TScrollBar(QWidget* parent, int left, int top, int width, int height, TScrollBarKind kind,
             int32_t min, int32_t max, int32_t position);
  int32_t Min() const { return min_; }
  int32_t Max() const { return max_; }
  int32_t Position() const { return position_; }
  int32_t PageSize() const { return 0; }
  // Clamps into Min..Max; when the value changes, runs OnChange at once, before returning.
  void SetPosition(int32_t value);
  // Clamps the position into the new range the same way; a Max below Min raises
  // EInvalidOperation "Scrollbar property out of range".
  void SetMax(int32_t value);
  // The user's moves (arrows, track clicks, Home/End, every step of a drag) run OnChange under
  // Application().Guard.
  std::function<void()> OnChange;
  // What a user's move to `value` does (tests call this).
  void UserMove(int32_t value);

 private:
  void SyncWidget();
  int32_t min_, max_, position_;
};

// Shows the viewport bitmap at natural size from its top-left corner; uncovered parts show the
// window background. Its canvas draws only within the control's size.
class TImage : public TControl {
 public:
  TImage(QWidget* parent, int left, int top, int width, int height);
  ~TImage() override;
  TBitmap& Bitmap() { return bitmap_; }  // the picture's bitmap
  TCanvas& Canvas() { return bitmap_.Canvas(); }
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
