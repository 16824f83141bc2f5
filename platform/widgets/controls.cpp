#include "platform/widgets/controls.h"

#include <QCheckBox>
#include <QEvent>
#include <QEventLoop>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/widgets/application.h"

namespace {

const char* const kWindowedProperty = "vysilmapa_windowed";

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string ToUtf8(const QString& text) {
  QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

QColor ToQColor(TColor c) {
  return QColor(static_cast<int>(c & 0xFFu), static_cast<int>((c >> 8) & 0xFFu),
                static_cast<int>((c >> 16) & 0xFFu));
}

// Windowed controls (buttons, bars, edits, lists, check boxes) always lie above the graphic ones
// (picture, bevels, labels), whatever the creation order; graphic ones keep their creation order
// among themselves.
template <class W>
W* Windowed(W* widget, int left, int top, int width, int height) {
  widget->setProperty(kWindowedProperty, true);
  widget->setGeometry(left, top, width, height);
  return widget;
}

template <class W>
W* Graphic(W* widget, int left, int top, int width, int height) {
  widget->setGeometry(left, top, width, height);
  if (QWidget* parent = widget->parentWidget()) {
    for (QObject* child : parent->children()) {
      auto* sibling = qobject_cast<QWidget*>(child);
      if (sibling != nullptr && sibling != widget && sibling->property(kWindowedProperty).toBool()) {
        widget->stackUnder(sibling);  // the lowest windowed sibling
        break;
      }
    }
  }
  return widget;
}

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

// Keys as the old scroll bars take them: Left/Up one step down, Right/Down one step up, PgUp and
// PgDn a page, Home and End the ends. (QScrollBar inverts its keys for the wheel's sake.)
class ScrollBarWidget : public QScrollBar {
 public:
  using QScrollBar::QScrollBar;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    SliderAction action = SliderNoAction;
    switch (event->key()) {
      case Qt::Key_Left:
      case Qt::Key_Up: action = SliderSingleStepSub; break;
      case Qt::Key_Right:
      case Qt::Key_Down: action = SliderSingleStepAdd; break;
      case Qt::Key_PageUp: action = SliderPageStepSub; break;
      case Qt::Key_PageDown: action = SliderPageStepAdd; break;
      case Qt::Key_Home: action = SliderToMinimum; break;
      case Qt::Key_End: action = SliderToMaximum; break;
      default: QScrollBar::keyPressEvent(event); return;
    }
    triggerAction(action);
    event->accept();
  }
};

// Ends a modal loop when its window hides (closed) or goes away.
class ModalEnd : public QObject {
 public:
  ModalEnd(QWidget* window, QEventLoop* loop) : QObject(window), loop_(loop) {
    window->installEventFilter(this);
  }
  ~ModalEnd() override { loop_->quit(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Hide) loop_->quit();
    return QObject::eventFilter(watched, event);
  }

 private:
  QEventLoop* loop_;
};

}  // namespace

// The picture: paints the bitmap's memory directly, at natural size from the top-left corner.
class ImageWidget : public QWidget {
 public:
  ImageWidget(QWidget* parent, TImage* owner) : QWidget(parent), owner_(owner) {
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
  }
  void Detach() { owner_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override {
    QPainter p(this);
    QRect covered;
    if (owner_ != nullptr) {
      // Read-only: a paint must not count as a change of the picture.
      const TBitmap& bitmap = owner_->Bitmap();
      if (bitmap.Width() > 0 && bitmap.Height() > 0) {
        const QImage image(reinterpret_cast<const uchar*>(bitmap.bits()), bitmap.Width(),
                           bitmap.Height(), static_cast<qsizetype>(bitmap.Width()) * 4,
                           QImage::Format_RGB32);
        covered = QRect(0, 0, bitmap.Width(), bitmap.Height());
        const QRect area = event->rect() & covered;
        if (!area.isEmpty()) p.drawImage(area.topLeft(), image, area);
      }
    }
    const QRegion rest = QRegion(event->rect()).subtracted(QRegion(covered));
    for (const QRect& r : rest) p.fillRect(r, ToQColor(clBtnFace));
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    // Qt's implicit grab keeps moves coming, outside the widget too, while a button pressed
    // over it is held.
    const QPoint pos = event->position().toPoint();
    if (owner_ != nullptr) owner_->MouseMove(pos.x(), pos.y());
  }

 private:
  TImage* owner_;
};

// --- TControl -----------------------------------------------------------------------------

bool TControl::Visible() const { return !widget_->isHidden(); }
void TControl::SetVisible(bool visible) { widget_->setVisible(visible); }
int TControl::Left() const { return widget_->x(); }
int TControl::Top() const { return widget_->y(); }
int TControl::Width() const { return widget_->width(); }
int TControl::Height() const { return widget_->height(); }

// --- TButton ------------------------------------------------------------------------------

TButton::TButton(QWidget* parent, int left, int top, int width, int height,
                 const std::string& caption)
    : TControl(Windowed(new QPushButton(FromUtf8(caption), parent), left, top, width, height)) {
  auto* button = static_cast<QPushButton*>(widget_);
  button->setAutoDefault(false);
  QObject::connect(button, &QPushButton::clicked, button, [this] { Click(); });
}

std::string TButton::Caption() const { return ToUtf8(static_cast<QPushButton*>(widget_)->text()); }

void TButton::Click() {
  Application().Guard([this] {
    auto handler = OnClick;  // the handler may replace OnClick while it runs
    if (handler) handler();
  });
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
  label->setTextFormat(Qt::PlainText);
  label->setAutoFillBackground(false);
  label->setAlignment(Qt::AlignTop | (alignment == TAlignment::taRightJustify ? Qt::AlignRight
                                                                               : Qt::AlignLeft));
  if (fontHeight != kDefaultFontHeight) {
    QFont font = label->font();
    if (fontHeight < 0) {
      font.setPixelSize(-fontHeight);
    } else if (fontHeight > 0) {
      font.setPointSize(fontHeight);
    }
    label->setFont(font);
  }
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
  if (!text.contains(QLatin1Char('\n'))) {
    // The exact advance, rounded up, so that no fraction of the last glyph is cut off.
    size.setWidth(static_cast<int>(std::ceil(QFontMetricsF(label->font()).horizontalAdvance(text))));
  }
  if (!auto_size_) {
    size = label->text().isEmpty() ? QSize(design_width_, design_height_)
                                   : size.expandedTo(QSize(design_width_, design_height_));
    if (size == label->size()) return;
  }
  int left = label->x();
  if (alignment_ == TAlignment::taRightJustify) left += label->width() - size.width();
  label->setGeometry(left, label->y(), size.width(), size.height());
}

void TLabel::SetColor(TColor color) {
  color_ = color;
  auto* label = static_cast<QLabel*>(widget_);
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, ToQColor(color));
  label->setPalette(palette);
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
  if (edit->text() == text) return;
  {
    const QSignalBlocker blocker(edit);
    edit->setText(text);
  }
  if (OnChange) {
    auto handler = OnChange;
    handler();
  }
}

// --- TListBox -----------------------------------------------------------------------------

TListBox::TListBox(QWidget* parent, int left, int top, int width, int height, int itemHeight)
    : TControl(Windowed(new QListWidget(parent), left, top, width, height)) {
  auto* list = static_cast<QListWidget*>(widget_);
  list->setItemDelegate(new ItemHeightDelegate(list, itemHeight));
  list->setUniformItemSizes(true);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
}

void TListBox::Clear() {
  items_.clear();
  static_cast<QListWidget*>(widget_)->clear();
}

void TListBox::Add(const std::string& itemCp1250) {
  items_.push_back(itemCp1250);
  static_cast<QListWidget*>(widget_)->addItem(FromUtf8(Cp1250ToUtf8(itemCp1250)));
}

int TListBox::Count() const { return static_cast<int>(items_.size()); }

std::string TListBox::Item(int index) const {
  if (index < 0 || index >= Count()) {
    throw Exception("List index out of bounds (" + std::to_string(index) + ")");
  }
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

// --- TScrollBar ---------------------------------------------------------------------------

TScrollBar::TScrollBar(QWidget* parent, int left, int top, int width, int height,
                       TScrollBarKind kind, int32_t min, int32_t max, int32_t position)
    : TControl(Windowed(new ScrollBarWidget(kind == TScrollBarKind::sbHorizontal ? Qt::Horizontal
                                                                            : Qt::Vertical,
                                       parent),
                        left, top, width, height)),
      min_(min),
      max_(std::max(min, max)),
      position_(std::clamp(position, min_, max_)) {
  auto* bar = static_cast<QScrollBar*>(widget_);
  bar->setSingleStep(1);
  bar->setPageStep(1);
  SyncWidget();
  // Code never lets the widget signal (SyncWidget blocks it), so this is the user's move: an
  // arrow, a track click, a key, or a step of a drag.
  QObject::connect(bar, &QScrollBar::valueChanged, bar, [this](int value) { UserMove(value); });
}

void TScrollBar::SyncWidget() {
  auto* bar = static_cast<QScrollBar*>(widget_);
  const QSignalBlocker blocker(bar);
  bar->setRange(min_, max_);
  bar->setValue(position_);
}

void TScrollBar::SetPosition(int32_t value) {
  const int32_t clamped = std::clamp(value, min_, max_);
  if (clamped == position_) return;
  position_ = clamped;
  SyncWidget();
  if (OnChange) {
    auto handler = OnChange;
    handler();
  }
}

void TScrollBar::SetMax(int32_t value) {
  if (value < min_) throw EInvalidOperation("Scrollbar property out of range");
  max_ = value;
  const int32_t clamped = std::clamp(position_, min_, max_);
  const bool changed = clamped != position_;
  position_ = clamped;
  SyncWidget();
  if (changed && OnChange) {
    auto handler = OnChange;
    handler();
  }
}

void TScrollBar::UserMove(int32_t value) {
  const int32_t clamped = std::clamp(value, min_, max_);
  if (clamped == position_) {
    SyncWidget();
    return;
  }
  position_ = clamped;
  SyncWidget();
  Application().Guard([this] {
    auto handler = OnChange;
    if (handler) handler();
  });
}

// --- TImage -------------------------------------------------------------------------------

TImage::TImage(QWidget* parent, int left, int top, int width, int height)
    : TControl(Graphic(new ImageWidget(parent, this), left, top, width, height)) {
  // Only the part of the picture inside the control is ever seen: drawing stops there.
  bitmap_.Canvas().SetClipRect(TRect{0, 0, width, height});
}

TImage::~TImage() {
  // The widget belongs to its parent and may outlive this object for a moment.
  static_cast<ImageWidget*>(widget_)->Detach();
}

void TImage::Invalidate() { Invalidate(TRect{0, 0, widget_->width(), widget_->height()}); }

void TImage::Invalidate(const TRect& area) {
  // Within the control first: the box may lie anywhere in the int32 range.
  const int x0 = std::max(area.Left, 0), y0 = std::max(area.Top, 0);
  const int x1 = std::min(area.Right, widget_->width());
  const int y1 = std::min(area.Bottom, widget_->height());
  if (x0 >= x1 || y0 >= y1) return;
  QRegion region(x0, y0, x1 - x0, y1 - y0);
  // Siblings later in the list lie above; a scroll bar paints all of its rectangle.
  if (QWidget* parent = widget_->parentWidget()) {
    const QObjectList& siblings = parent->children();
    for (qsizetype i = siblings.indexOf(widget_) + 1; i < siblings.size(); ++i) {
      auto* bar = qobject_cast<QScrollBar*>(siblings[i]);
      if (bar != nullptr && !bar->isHidden()) {
        region -= bar->geometry().translated(-widget_->pos());
      }
    }
  }
  if (!region.isEmpty()) widget_->update(region);
}

void TImage::MouseMove(int x, int y) {
  Application().Guard([this, x, y] {
    auto handler = OnMouseMove;
    if (handler) handler(x, y);
  });
}

// --- TForm --------------------------------------------------------------------------------

TForm::TForm(const std::string& caption, int left, int top, int clientWidth, int clientHeight,
             QWidget* owner) {
  // A dialog frame: title, system menu and close box only. An owned window stays a separate
  // top-level window (Qt::Dialog) so that it can be modal over its owner.
  const Qt::WindowFlags frame = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  window_ = new QWidget(owner, (owner != nullptr ? Qt::Dialog : Qt::Window) | frame);
  window_->setWindowTitle(FromUtf8(caption));
  window_->setFixedSize(clientWidth, clientHeight);
  window_->move(left, top);
  QPalette palette = window_->palette();
  palette.setColor(QPalette::Window, ToQColor(clBtnFace));
  window_->setPalette(palette);
  window_->setAutoFillBackground(true);
  // An owner may delete the window first; then there is nothing left for us to delete.
  QObject::connect(window_, &QObject::destroyed, [this] { window_ = nullptr; });
}

TForm::~TForm() {
  QWidget* window = window_;
  window_ = nullptr;
  delete window;
}

std::string TForm::Caption() const { return ToUtf8(window_->windowTitle()); }
int TForm::ClientWidth() const { return window_->width(); }
int TForm::ClientHeight() const { return window_->height(); }

void TForm::Show() {
  window_->show();
}

void TForm::Close() { window_->close(); }

void TForm::ShowModal() {
  QPointer<QWidget> window(window_);
  QEventLoop loop;
  auto* end = new ModalEnd(window_, &loop);
  window_->setWindowModality(Qt::ApplicationModal);
  Show();
  if (window_->isVisible()) loop.exec(QEventLoop::DialogExec);
  if (!window.isNull()) {
    delete end;
    window->setWindowModality(Qt::NonModal);
  }
}

void TForm::ApplyTabOrder(const std::vector<TControl*>& controls) {
  std::vector<TControl*> ordered;
  for (TControl* control : controls) {
    if (control->TabOrder() >= 0) {
      control->Widget()->setFocusPolicy(Qt::StrongFocus);
      ordered.push_back(control);
    } else {
      control->Widget()->setFocusPolicy(Qt::NoFocus);
    }
  }
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](TControl* a, TControl* b) { return a->TabOrder() < b->TabOrder(); });
  for (size_t i = 1; i < ordered.size(); ++i) {
    QWidget::setTabOrder(ordered[i - 1]->Widget(), ordered[i]->Widget());
  }
  // The window starts with the focus on its first tab stop that is not hidden.
  for (TControl* control : ordered) {
    if (control->Visible()) {
      control->Widget()->setFocus(Qt::OtherFocusReason);
      break;
    }
  }
}
