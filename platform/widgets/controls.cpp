/*
 * Wraps Qt widgets in control objects: each constructor passes a new widget with its place and
 * size to Windowed or Graphic, and later methods cast widget_ back to the class created there.
 * Clicks, typing and selection arrive as Qt signals and run the control's std::function handler
 * under Application().Guard. Edits and lists convert between windows-1250 and Qt's strings. The
 * list box keeps its own entries and hints, index for index with the Qt rows, and silences
 * selection signals through quiet_ while it changes those rows itself.
 */
#include "platform/widgets/controls.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QWidget>
#include <algorithm>
#include <cmath>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/translations.h"
#include "platform/widgets/application.h"
#include "platform/widgets/control_helpers.h"

using namespace control_helpers;

namespace {

// A line along one edge: the shadow on the edge, the highlight next to it (lowered style).
class BevelWidget : public QWidget {
 public:
  BevelWidget(QWidget* parent, TBevelShape shape) : QWidget(parent), shape_(shape) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QColor shadow(0xA0, 0xA0, 0xA0);
    const QColor highlight(0xFF, 0xFF, 0xFF);
    if (shape_ == TBevelShape::bsLeftLine) {
      // At a height of 20 this fills x = 0 and the next line x = 1, both for y = 0 to 19; a widget
      // one pixel wide shows the shadow alone.
      p.fillRect(QRect(0, 0, 1, height()), shadow);
      p.fillRect(QRect(1, 0, 1, height()), highlight);
    } else {
      p.fillRect(QRect(0, 0, width(), 1), shadow);
      p.fillRect(QRect(0, 1, width(), 1), highlight);
    }
  }

 private:
  TBevelShape shape_;
};

// Replaces only the height of Qt's own measure, so every row is equally high whatever its text or
// font, while the width still follows the entry.
class ItemHeightDelegate : public QStyledItemDelegate {
 public:
  ItemHeightDelegate(QObject* parent, int height) : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(height_);
    return size;
  }

 private:
  int height_;
};

// What a list draws of an entry: the list is narrower than a few dozen characters, and laying
// out megabytes of a damaged line would stall the window, so it stops at kMaxShownChars while
// the entry stays whole.
QString ShownItem(const std::string& itemCp1250) {
  // The cut is made before the conversion because windows-1250 has one byte per character, so it
  // cannot split one as a cut in UTF-8 could. An entry of 300 bytes is drawn whole, one of 301 as
  // its first 300 and the ellipsis.
  std::string shown = itemCp1250.substr(0, TListBox::kMaxShownChars);
  if (itemCp1250.size() > TListBox::kMaxShownChars) shown += '\x85';  // an ellipsis in windows-1250
  return FromUtf8(Cp1250ToUtf8(shown));
}

// Counts a nesting of our own changes to a list, during which its signals are not the user's.
class Quiet {
 public:
  // A count and not a flag, so that an inner scope ending does not end the outer one. The
  // destructor lowers it on an exception too; the counter must outlive this object.
  explicit Quiet(int& depth) : depth_(depth) { ++depth_; }
  ~Quiet() { --depth_; }

 private:
  int& depth_;
};

}  // namespace

// --- TControl -----------------------------------------------------------------------------

bool TControl::Visible() const { return !widget_->isHidden(); }
// Sets the widget's own state: under a hidden parent the control stays off the screen, yet
// Visible() answers true, since it reads isHidden() and not isVisible().
void TControl::SetVisible(bool visible) { widget_->setVisible(visible); }
// Qt sets this attribute when the widget itself is disabled, not when only its parent is, so the
// answer is the control's own setting.
bool TControl::Enabled() const { return !widget_->testAttribute(Qt::WA_ForceDisabled); }
void TControl::SetEnabled(bool enabled) { widget_->setEnabled(enabled); }
std::string TControl::Hint() const { return widget_->toolTip().toStdString(); }
void TControl::SetHint(const std::string& hint) {
  widget_->setToolTip(QString::fromStdString(hint));
}
int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }

// --- TButton ------------------------------------------------------------------------------

TButton::TButton(QWidget* parent, int left, int top, int width, int height,
                 const std::string& caption)
    : TControl(Windowed(new QPushButton(FromUtf8(caption), parent), left, top, width, height)) {
  auto* button = static_cast<QPushButton*>(widget_);
  // In a dialog, Qt would otherwise let the button become the default one when focused and be
  // pressed by Enter.
  button->setAutoDefault(false);
  // The lambda holds `this`, so the control object has to stay where it is for as long as the
  // widget can be clicked.
  QObject::connect(button, &QPushButton::clicked, button, [this] { Click(); });
}

std::string TButton::Caption() const { return ToUtf8(static_cast<QPushButton*>(widget_)->text()); }

void TButton::SetCaption(const std::string& caption) {
  static_cast<QPushButton*>(widget_)->setText(FromUtf8(caption));
}

void TButton::Click() {
  Application().Guard([this] {
    auto handler = OnClick;  // the handler may replace OnClick while it runs
    if (handler) handler();
  });
}

void TButton::SetSwatch(TColor color) {
  swatch_ = color;
  auto* button = static_cast<QPushButton*>(widget_);
  // The square leaves 12 pixels of the button's height free but is at least 8: a height of 25
  // gives 13, a height of 16 gives 8. The height is read now, so a later resize does not redraw
  // it.
  const int side = std::max(8, button->height() - 12);
  QPixmap square(side, side);
  square.fill(ToQColor(color));
  QPainter frame(&square);
  frame.setPen(QColor(128, 128, 128));
  // A one-pixel pen draws one pixel beyond the given width and height, hence side - 1: for 13 the
  // frame covers pixels 0 to 12.
  frame.drawRect(0, 0, side - 1, side - 1);
  // Painting has to end before the pixmap is copied into the icon.
  frame.end();
  button->setIconSize(QSize(side, side));
  button->setIcon(QIcon(square));
}

// --- TLabel -------------------------------------------------------------------------------

TLabel::TLabel(QWidget* parent, int left, int top, int width, int height,
               const std::string& caption, int fontHeight, TAlignment alignment, bool autoSize)
    : TControl(Graphic(new QLabel(FromUtf8(caption), parent), left, top, width, height)),
      design_width_(width),
      design_height_(height),
      font_height_(fontHeight),
      alignment_(alignment),
      auto_size_(autoSize) {
  auto* label = static_cast<QLabel*>(widget_);
  // Without this Qt guesses the format, and a caption that looks like markup would be shown as
  // rich text.
  label->setTextFormat(Qt::PlainText);
  label->setAutoFillBackground(false);
  label->setAlignment(Qt::AlignTop | (alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                                               : Qt::AlignLeft));
  if (fontHeight != kDefaultFontHeight) {
    QFont font = label->font();
    control_helpers::SetFontHeight(font, fontHeight);
    label->setFont(font);
  }
  // Comes last: it measures with the font set above, and a right-aligned label takes its right
  // edge from the designed width it still has.
  AdjustBounds();
}

std::string TLabel::Caption() const { return ToUtf8(static_cast<QLabel*>(widget_)->text()); }

void TLabel::SetCaption(const std::string& caption) {
  auto* label = static_cast<QLabel*>(widget_);
  const QString text = FromUtf8(caption);
  if (label->text() == text) return;
  label->setText(text);
  AdjustBounds();
}

void TLabel::AdjustBounds() {
  auto* label = static_cast<QLabel*>(widget_);
  // An empty caption is measured as one blank, so the label keeps a line's height.
  QString text = label->text();
  if (text.isEmpty()) text = QStringLiteral(" ");
  QSize size = QFontMetrics(label->font()).size(Qt::TextExpandTabs, text);
  // Only for a single line, since the advance ignores line breaks; a caption of several lines
  // keeps the size measured above, as wide as its widest line.
  if (!text.contains(QLatin1Char('\n'))) {
    // The exact advance, rounded up, so that no fraction of the last glyph is cut off.
    size.setWidth(static_cast<int>(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(text))));
  }
  if (!auto_size_) {
    // Each dimension is the larger of the two: designed 100 x 13 with a text of 120 x 13 gives 120
    // x 13. A shorter caption later brings the label back to 100 x 13, as the start is always the
    // designed size.
    size = label->text().isEmpty() ? QSize(design_width_, design_height_)
                                   : size.expandedTo(QSize(design_width_, design_height_));
    if (size == label->size()) return;
  }
  int left = label->x();
  // Uses the old width, so it must precede setGeometry. At left 200 and width 50, a new width of
  // 70 moves the left to 180 and the right edge stays at 250.
  if (alignment_ == TAlignment::taRightJustify) left += label->width() - size.width();
  label->setGeometry(left, label->y(), size.width(), size.height());
}

void TLabel::SetColor(TColor color) {
  color_ = color;
  auto* label = static_cast<QLabel*>(widget_);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  label->setPalette(palette);
  // The constructor turned the filling off; the palette's window colour is not painted behind the
  // text without it.
  label->setAutoFillBackground(true);
  label->update();
}

TColor TLabel::Color() const { return color_; }

// --- TEdit --------------------------------------------------------------------------------

TEdit::TEdit(QWidget* parent, int left, int top, int width, int height)
    : TControl(Windowed(new QLineEdit(parent), left, top, width, height)) {
  auto* edit = static_cast<QLineEdit*>(widget_);
  // SetText blocks the signal, so this is only the user's typing, pasting, undoing...
  QObject::connect(edit, &QLineEdit::textChanged, edit, [this] {
    Application().Guard([this] {
      // Copied before the call, as in TButton::Click, so the handler may assign OnChange while it
      // runs.
      auto handler = OnChange;
      if (handler) handler();
    });
  });
}

std::string TEdit::Text() const {
  return Utf8ToCp1250(ToUtf8(static_cast<QLineEdit*>(widget_)->text()));
}

void TEdit::SetText(const std::string& textCp1250) {
  auto* edit = static_cast<QLineEdit*>(widget_);
  const QString text = FromUtf8(Cp1250ToUtf8(textCp1250));
  // Setting the same text runs no handler, which also ends the loop when OnChange itself sets the
  // text it finds.
  if (edit->text() == text) return;
  {
    // Keeps textChanged from running OnChange a second time beside the call below. The block ends
    // before that call, so the handler meets an edit whose signals work again.
    const QSignalBlocker blocker(edit);
    edit->setText(text);
  }
  // Called directly and not through Guard: what the handler raises reaches the caller of SetText,
  // with the new text already in place.
  if (OnChange) {
    auto handler = OnChange;
    handler();
  }
}

// --- TListBox -----------------------------------------------------------------------------

TListBox::TListBox(QWidget* parent, int left, int top, int width, int height, int itemHeight)
    : TControl(Windowed(new QListWidget(parent), left, top, width, height)) {
  auto* list = static_cast<QListWidget*>(widget_);
  // The view does not take ownership of a delegate; having the list as its parent is what frees
  // it.
  list->setItemDelegate(new ItemHeightDelegate(list, itemHeight));
  // Lets Qt measure one row and use it for all, which holds because the delegate gives them one
  // height.
  list->setUniformItemSizes(true);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] {
    // Qt signals selection changes made by the program as well; this drops those made within a
    // Quiet scope.
    if (quiet_ > 0) return;
    Application().Guard([this] {
      auto handler = OnSelect;
      if (handler) handler();
    });
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] {
    Application().Guard([this] {
      auto handler = OnDblClick;
      if (handler) handler();
    });
  });
}

// The count is a parameter because Insert allows one place more than the others: with three
// entries it accepts 0 to 3, while Delete and Item accept 0 to 2.
void TListBox::CheckIndex(int index, int count) const {
  if (index < 0 || index >= count) {
    throw Exception(TrFormat("List index out of bounds (%s)", {std::to_string(index)}));
  }
}

void TListBox::Clear() {
  const Quiet quiet(quiet_);
  items_.clear();
  hints_.clear();
  static_cast<QListWidget*>(widget_)->clear();
}

void TListBox::Add(const std::string& itemCp1250) {
  const Quiet quiet(quiet_);
  items_.push_back(itemCp1250);
  // An empty hint for every entry keeps both vectors equally long, so one index serves both.
  hints_.emplace_back();
  static_cast<QListWidget*>(widget_)->addItem(ShownItem(itemCp1250));
}

void TListBox::SetItem(int index, const std::string& itemCp1250) {
  CheckIndex(index, Count());
  const Quiet quiet(quiet_);
  items_[static_cast<size_t>(index)] = itemCp1250;
  static_cast<QListWidget*>(widget_)->item(index)->setText(ShownItem(itemCp1250));
}

void TListBox::Insert(int index, const std::string& itemCp1250) {
  CheckIndex(index, Count() + 1);
  const Quiet quiet(quiet_);
  items_.insert(items_.begin() + index, itemCp1250);
  hints_.insert(hints_.begin() + index, std::string());
  // Qt carries the selection along with its row: with entry 2 selected, an insert at 0 makes
  // ItemIndex() 3, and OnSelect does not run.
  static_cast<QListWidget*>(widget_)->insertItem(index, ShownItem(itemCp1250));
}

void TListBox::Delete(int index) {
  CheckIndex(index, Count());
  const Quiet quiet(quiet_);
  auto* list = static_cast<QListWidget*>(widget_);
  // Has to be read before takeItem, after which Qt may already have selected a neighbour.
  const bool was_selected = ItemIndex() == index;
  items_.erase(items_.begin() + index);
  hints_.erase(hints_.begin() + index);
  // takeItem hands the item over to the caller, so it is deleted here.
  delete list->takeItem(index);
  // Qt's list selects a neighbour of a selected entry removed; the window chooses by itself.
  if (was_selected) list->setCurrentItem(nullptr);
}

int TListBox::ItemIndex() const {
  const auto* list = static_cast<QListWidget*>(widget_);
  // Asks for the selection and not the current row, because Qt can have a current row with nothing
  // selected.
  const QList<QListWidgetItem*> selected = list->selectedItems();
  return selected.isEmpty() ? -1 : list->row(selected.first());
}

void TListBox::SetItemIndex(int index) {
  // The only negative index to get past this is -1, so the test below means just that.
  if (index != -1) CheckIndex(index, Count());
  const Quiet quiet(quiet_);
  auto* list = static_cast<QListWidget*>(widget_);
  if (index < 0) {
    list->setCurrentItem(nullptr);
    list->clearSelection();
    return;
  }
  list->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
  list->scrollToItem(list->item(index));
}

int TListBox::Count() const { return static_cast<int>(items_.size()); }

void TListBox::SetHint(int index, const std::string& hintCp1250) {
  CheckIndex(index, Count());
  hints_[static_cast<size_t>(index)] = hintCp1250;
  // Cut before the escaping, so that an entity such as &amp; is never split; hints_ keeps the
  // whole text for Hint().
  std::string shown = hintCp1250.substr(0, kMaxHintChars);
  if (hintCp1250.size() > kMaxHintChars) shown += '\x85';
  // Qt takes a tooltip that looks like markup for rich text: escaped, the line is shown as it
  // stands, its fixed columns kept.
  const QString text = FromUtf8(Cp1250ToUtf8(shown)).toHtmlEscaped();
  static_cast<QListWidget*>(widget_)->item(index)->setToolTip(
      QStringLiteral("<p style='white-space:pre'>") + text + QStringLiteral("</p>"));
}

std::string TListBox::Hint(int index) const {
  CheckIndex(index, Count());
  return hints_[static_cast<size_t>(index)];
}

// Reads the stored entry, not the row's text, which may be shortened for drawing.
std::string TListBox::Item(int index) const {
  CheckIndex(index, Count());
  return items_[static_cast<size_t>(index)];
}

// --- TCheckBox ----------------------------------------------------------------------------

TCheckBox::TCheckBox(QWidget* parent, int left, int top, int width, int height,
                     const std::string& caption)
    : TControl(Windowed(new QCheckBox(FromUtf8(caption), parent), left, top, width, height)) {}

std::string TCheckBox::Caption() const { return ToUtf8(static_cast<QCheckBox*>(widget_)->text()); }
bool TCheckBox::Checked() const { return static_cast<QCheckBox*>(widget_)->isChecked(); }
void TCheckBox::SetChecked(bool checked) { static_cast<QCheckBox*>(widget_)->setChecked(checked); }

// --- TBevel -------------------------------------------------------------------------------

TBevel::TBevel(QWidget* parent, int left, int top, int width, int height, TBevelShape shape)
    : TControl(Graphic(new BevelWidget(parent, shape), left, top, width, height)) {}
