// Thin control classes over Qt widgets with the behaviour of the old component library that the
// window relies on. Captions are UTF-8 unless a member says windows-1250. Each control is created
// on a parent widget at its designed place and size; Qt's parent owns the widget, the control
// object only refers to it and must not outlive its parent.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/widgets/control.h"
#include "platform/widgets/form.h"
#include "platform/widgets/image.h"
#include "platform/widgets/scroll_bar.h"

class QWidget;
class QPushButton;
class QLabel;
class QLineEdit;
class QListWidget;
class QCheckBox;
class QFrame;

// Font height as the old library gives it: negative is the character height in pixels.
inline constexpr int kDefaultFontHeight = -11;

class TButton : public TControl {
 public:
  TButton(QWidget* parent, int left, int top, int width, int height, const std::string& caption);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  std::function<void()> OnClick;
  // What a click does: runs OnClick under Application().Guard (tests call this).
  void Click();
  // A square of the colour before the caption, framed in grey; Swatch() is the colour shown,
  // nothing while the button shows none.
  void SetSwatch(TColor color);
  std::optional<TColor> Swatch() const { return swatch_; }

 private:
  std::optional<TColor> swatch_;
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
  // Items are windows-1250, shown decoded; the list draws at most kMaxShownChars of each.
  static constexpr size_t kMaxShownChars = 300;
  void Add(const std::string& itemCp1250);
  int Count() const;
  std::string Item(int index) const;  // windows-1250
  // The tooltip of an entry (windows-1250), shown as plain text with its spaces kept; at most
  // kMaxHintChars of it, so that a damaged line cannot flood the screen.
  static constexpr size_t kMaxHintChars = 1000;
  void SetHint(int index, const std::string& hintCp1250);
  std::string Hint(int index) const;
  // Replaces the entry at `index`, keeping its hint and whether it is selected.
  void SetItem(int index, const std::string& itemCp1250);
  // Inserts an entry before `index` (Count() appends), with no hint; the selection stays on the
  // entry it was on.
  void Insert(int index, const std::string& itemCp1250);
  // Removes the entry at `index`; when it was the selected one, nothing is selected after.
  void Delete(int index);
  // Indexes out of range raise Exception "List index out of bounds (n)".

  // The selected entry, -1 for none.
  int ItemIndex() const;
  // Selects the entry (and scrolls it into view), -1 selects none; runs no handler.
  void SetItemIndex(int index);
  // The user selected another entry (a click, the keys), or none; never for the calls above.
  // Runs under Application().Guard, as does OnDblClick.
  std::function<void()> OnSelect;
  // A double click on an entry (selected by its first click).
  std::function<void()> OnDblClick;

 private:
  void CheckIndex(int index, int count) const;
  std::vector<std::string> items_;
  std::vector<std::string> hints_;
  int quiet_ = 0;  // above zero while our own calls change the selection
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
