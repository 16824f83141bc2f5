#include "platform/widgets/scroll_bar.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QWidget>
#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/translations.h"
#include "platform/widgets/application.h"
#include "platform/widgets/control_helpers.h"

using namespace control_helpers;

namespace {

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

 public:
  // Ends a press on an arrow, in the track or on the thumb as the button's release would: no more
  // auto-repeat, no more drag. A modal box takes the real release, so without this the repeat
  // would go on behind the box, and after it.
  void EndPress() {
    if (repeatAction() == SliderNoAction && !isSliderDown()) return;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), QPointF(-1, -1),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &release);
    setRepeatAction(SliderNoAction);
  }
};

// While a bar's change handler runs: a modal window that opens (an error box, a dialog) ends the
// press that moved the bar, so that one click is one step whatever the handler shows.
class ModalStopsPress : public QObject {
 public:
  explicit ModalStopsPress(ScrollBarWidget* bar) : bar_(bar) {
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::instance()->installEventFilter(this);
    }
  }
  ~ModalStopsPress() override {
    if (QCoreApplication::instance() != nullptr) {
      QCoreApplication::instance()->removeEventFilter(this);
    }
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
      auto* window = static_cast<QWidget*>(watched);
      if (window->isWindow() && window->isModal() && !bar_.isNull()) bar_->EndPress();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QPointer<ScrollBarWidget> bar_;
};

}  // namespace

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
  if (value < min_) throw EInvalidOperation(Tr("Scrollbar property out of range"));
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

void TScrollBar::SetRangeAndPosition(int32_t max, int32_t position) {
  if (max < min_) throw EInvalidOperation(Tr("Scrollbar property out of range"));
  max_ = max;
  position_ = std::clamp(position, min_, max_);
  SyncWidget();
}

void TScrollBar::UserMove(int32_t value) {
  const int32_t clamped = std::clamp(value, min_, max_);
  if (clamped == position_) {
    SyncWidget();
    return;
  }
  position_ = clamped;
  SyncWidget();
  const ModalStopsPress stop(static_cast<ScrollBarWidget*>(widget_));
  Application().Guard([this] {
    auto handler = OnChange;
    if (handler) handler();
  });
}
