#include "platform/widgets/form.h"

#include <QEvent>
#include <QEventLoop>
#include <QPalette>
#include <QPointer>
#include <QWidget>
#include <algorithm>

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

}  // namespace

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
