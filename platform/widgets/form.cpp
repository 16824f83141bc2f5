#include "platform/widgets/form.h"

#include <QAbstractNativeEventFilter>
#include <QCloseEvent>
#include <QEvent>
#include <QEventLoop>
#include <QKeySequence>
#include <QShortcut>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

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

// An X11 reply, freed with the C library's free as xcb wants.
template <typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
XcbReply<T> Reply(T* reply) {
  return XcbReply<T>(reply, &std::free);
}

xcb_atom_t InternAtom(xcb_connection_t* connection, const char* name) {
  const auto reply = Reply(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, std::strlen(name), name), nullptr));
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The window system adds its frame only once the window is shown, and the place chosen before
// counted the client area alone. An X11 window manager publishes the frame's extents on the window
// (_NET_FRAME_EXTENTS); asked before the window maps (_NET_REQUEST_FRAME_EXTENTS), it publishes
// them before it puts the frame around the window. Each time they are published the place is
// chosen again with them and the frame moved there, up to the first time once the manager has
// taken the window into its frame; a later change (the user switching the decorations off) moves
// nothing. Qt's own frame margins are not used: until the manager publishes the extents Qt reads
// them off the window tree, and there a frame the manager has only begun (1 x 1, the window not
// yet inside) gives margins that shrink the window to nothing, which then "fits" anywhere.
class FramePlacement : public QObject, public QAbstractNativeEventFilter {
 public:
  // Watches the window, whose native window must exist and not be mapped yet, and whose frame
  // `placed` asks for; nothing without X11 or without a manager that publishes the extents.
  static void Start(QWidget* window, QPoint designed, QPoint placed) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr) return;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const auto tree = Reply(xcb_query_tree_reply(connection, xcb_query_tree(connection, id),
                                                 nullptr));
    if (!tree) return;
    const xcb_atom_t extents = InternAtom(connection, "_NET_FRAME_EXTENTS");
    const xcb_atom_t request = InternAtom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    // The manager lists what it does on the root window; without a manager nothing is listed.
    const xcb_atom_t supported_atom = InternAtom(connection, "_NET_SUPPORTED");
    const auto supported = Reply(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, tree->root, supported_atom, XCB_ATOM_ATOM, 0, 1 << 16),
        nullptr));
    if (!supported || supported->format != 32 || supported->type != XCB_ATOM_ATOM) return;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    const auto* atoms_end = atoms + xcb_get_property_value_length(supported.get()) / 4;
    auto offers = [&](xcb_atom_t atom) {
      return atom != XCB_ATOM_NONE && std::find(atoms, atoms_end, atom) != atoms_end;
    };
    if (!offers(extents)) return;

    auto* placement =
        new FramePlacement(window, designed, placed, connection, id, tree->root, extents);
    placement->framed_ = tree->parent != tree->root;
    qGuiApp->installNativeEventFilter(placement);
    if (offers(request)) {
      xcb_client_message_event_t message = {};
      message.response_type = XCB_CLIENT_MESSAGE;
      message.format = 32;
      message.window = id;
      message.type = request;
      xcb_send_event(connection, 0, tree->root,
                     XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                     reinterpret_cast<const char*>(&message));
      xcb_flush(connection);
    }
  }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
    if (done_ || eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
      case XCB_PROPERTY_NOTIFY: {
        const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
        if (notify->window == id_ && notify->atom == extents_) Place();
        break;
      }
      case XCB_REPARENT_NOTIFY: {
        // A manager need not publish the extents again once the frame is there: the ones it
        // published before count now.
        const auto* notify = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (notify->window == id_) {
          framed_ = notify->parent != root_;
          if (framed_) Place();
        }
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  FramePlacement(QWidget* window, QPoint designed, QPoint placed, xcb_connection_t* connection,
                 xcb_window_t id, xcb_window_t root, xcb_atom_t extents)
      : QObject(window),
        window_(window),
        designed_(designed),
        requested_(placed),
        connection_(connection),
        id_(id),
        root_(root),
        extents_(extents) {}

  // Places the frame with the extents the manager publishes now, if it publishes any.
  void Place() {
    const auto reply = Reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, id_, extents_, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        reply->value_len != 4) {
      return;
    }
    QWindow* handle = window_->windowHandle();
    QScreen* screen = handle != nullptr ? handle->screen() : nullptr;
    if (screen == nullptr) return;
    // Left, right, top, bottom, in device pixels.
    const auto* value = static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
    const QMargins frame = TForm::FrameInLogicalPixels(
        QMargins(static_cast<int>(std::min<uint32_t>(value[0], kMaxFrameExtent)),
                 static_cast<int>(std::min<uint32_t>(value[2], kMaxFrameExtent)),
                 static_cast<int>(std::min<uint32_t>(value[1], kMaxFrameExtent)),
                 static_cast<int>(std::min<uint32_t>(value[3], kMaxFrameExtent))),
        handle->devicePixelRatio());
    const QRect placed = TForm::PlaceInArea(QRect(designed_, window_->size().grownBy(frame)),
                                            screen->availableGeometry());
    if (placed.topLeft() != requested_) {
      requested_ = placed.topLeft();
      handle->setFramePosition(placed.topLeft());
    }
    if (framed_) {
      done_ = true;
      deleteLater();
    }
  }

  // Far wider than any frame; a manager's nonsense stays a number the arithmetic can take.
  static constexpr uint32_t kMaxFrameExtent = 1 << 15;

  QWidget* window_;
  QPoint designed_;
  QPoint requested_;  // the frame's place last asked for
  xcb_connection_t* connection_;
  xcb_window_t id_, root_;
  xcb_atom_t extents_;
  bool framed_ = false;  // the manager has taken the window into its frame
  bool done_ = false;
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
  // The program's own boxes closing hand the activation back within it; only a return from
  // another program counts.
  QObject::connect(qApp, &QGuiApplication::applicationStateChanged, window_,
                   [this](Qt::ApplicationState state) {
                     if (state != Qt::ApplicationActive || !window_->isVisible()) return;
                     QTimer::singleShot(0, window_, [this] {
                       Application().Guard([this] {
                         auto handler = OnActivate;
                         if (handler) handler();
                       });
                     });
                   });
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

QMargins TForm::FrameInLogicalPixels(const QMargins& device, qreal ratio) {
  if (!(ratio > 0)) ratio = 1;
  auto logical = [ratio](int extent) {
    return static_cast<int>(std::ceil(std::max(extent, 0) / ratio));
  };
  return QMargins(logical(device.left()), logical(device.top()), logical(device.right()),
                  logical(device.bottom()));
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
  if (frame.isNull()) FramePlacement::Start(window_, designed.topLeft(), placed.topLeft());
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

