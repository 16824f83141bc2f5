#include "platform/widgets/form.h"

#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QKeySequence>
#include <QShortcut>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <algorithm>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/translations.h"
#include "platform/widgets/application.h"
#include "platform/widgets/control_helpers.h"

using namespace control_helpers;

namespace {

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

// The window system adds its frame only once the window is shown, and the place chosen before
// counted the client area alone. Once the frame is known, the place is chosen again with it, and
// the window moved there if that differs; then this is done. The window's own reported position
// is not used: while the frame is being put around it, it is relative to the frame.
class FramePlacement : public QObject {
 public:
  FramePlacement(QWidget* window, QPoint designed, QPoint placed)
      : QObject(window), window_(window), designed_(designed), placed_(placed) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type t = event->type();
    if (watched == window_ && (t == QEvent::Move || t == QEvent::Resize || t == QEvent::Show ||
                               t == QEvent::WindowActivate)) {
      QWindow* handle = window_->windowHandle();
      if (handle != nullptr && !handle->frameMargins().isNull()) {
        QScreen* screen = handle->screen();
        if (screen != nullptr) {
          const QRect frame(designed_, window_->size().grownBy(handle->frameMargins()));
          const QRect placed = TForm::PlaceInArea(frame, screen->availableGeometry());
          if (placed.topLeft() != placed_) handle->setFramePosition(placed.topLeft());
        }
        deleteLater();
        window_->removeEventFilter(this);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* window_;
  QPoint designed_, placed_;
};

// Asks the form's OnCloseQuery before its window closes.
class CloseQuery : public QObject {
 public:
  CloseQuery(QWidget* window, TForm* form) : QObject(window), form_(form) {
    window->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close || watched != parent()) {
      return QObject::eventFilter(watched, event);
    }
    bool close = false;
    Application().Guard([this, &close] {
      auto handler = form_->OnCloseQuery;
      close = handler ? handler() : true;
    });
    if (close) return QObject::eventFilter(watched, event);
    event->ignore();
    return true;
  }

 private:
  TForm* form_;
};

// A key sequence from its portable text; Qt reads what it does not know as an unknown key or
// as nothing at all.
QKeySequence ReadKeys(const std::string& keys) {
  const QKeySequence sequence =
      QKeySequence::fromString(FromUtf8(keys), QKeySequence::PortableText);
  bool valid = !sequence.isEmpty();
  for (int i = 0; i < sequence.count(); ++i) {
    if (sequence[i].key() == Qt::Key_unknown) valid = false;
  }
  if (!valid) throw EInvalidOperation(TrFormat("Invalid shortcut \"%s\"", {keys}));
  return sequence;
}

}  // namespace

// --- TForm --------------------------------------------------------------------------------

TForm::TForm(const std::string& caption, int left, int top, int clientWidth, int clientHeight,
             QWidget* owner)
    : left_(left), top_(top) {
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
  new CloseQuery(window_, this);
}

TForm::~TForm() {
  QWidget* window = window_;
  window_ = nullptr;
  delete window;
}

std::string TForm::Caption() const { return ToUtf8(window_->windowTitle()); }
void TForm::SetCaption(const std::string& caption) { window_->setWindowTitle(FromUtf8(caption)); }
int TForm::ClientWidth() const { return window_->width(); }
int TForm::ClientHeight() const { return window_->height(); }

QRect TForm::PlaceInArea(const QRect& designed, const QRect& available) {
  QRect placed = designed;
  // Right and bottom edges first, then left and top: a window larger than the area keeps its
  // title bar and top-left controls on the screen.
  if (placed.right() > available.right()) placed.moveRight(available.right());
  if (placed.bottom() > available.bottom()) placed.moveBottom(available.bottom());
  if (placed.left() < available.left()) placed.moveLeft(available.left());
  if (placed.top() < available.top()) placed.moveTop(available.top());
  return placed;
}

void TForm::PlaceOnScreen() {
  QScreen* screen = QGuiApplication::screenAt(QPoint(left_, top_));
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // The frame the window system puts around the client area, as far as it is known yet.
  QMargins frame;
  window_->winId();
  if (QWindow* handle = window_->windowHandle()) frame = handle->frameMargins();
  const QRect designed(QPoint(left_, top_),
                       window_->size().grownBy(frame).expandedTo(window_->size()));
  const QRect placed = PlaceInArea(designed, screen->availableGeometry());
  window_->move(placed.topLeft());
  if (frame.isNull()) new FramePlacement(window_, designed.topLeft(), placed.topLeft());
}

void TForm::Show() {
  if (!placed_) {
    placed_ = true;
    PlaceOnScreen();
  }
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

void TForm::AddShortcut(const std::string& keys, std::function<void()> handler) {
  auto* shortcut = new QShortcut(ReadKeys(keys), window_);
  shortcut->setContext(Qt::WindowShortcut);
  // Two shortcuts of the same keys would make Qt choose neither; the later one is the one meant.
  for (QShortcut* other : window_->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
    if (other != shortcut && other->key() == shortcut->key()) delete other;
  }
  QObject::connect(shortcut, &QShortcut::activated, shortcut, [handler = std::move(handler)] {
    Application().Guard([&handler] {
      auto run = handler;  // the window the shortcut belongs to may go while it runs
      if (run) run();
    });
  });
}

bool TForm::TriggerShortcut(const std::string& keys) {
  const QKeySequence sequence = ReadKeys(keys);
  for (QShortcut* shortcut : window_->findChildren<QShortcut*>(Qt::FindDirectChildrenOnly)) {
    if (shortcut->key() == sequence) {
      emit shortcut->activated();
      return true;
    }
  }
  return false;
}
