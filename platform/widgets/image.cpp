#include "platform/widgets/image.h"

#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include "platform/widgets/application.h"
#include "platform/widgets/control_helpers.h"
#include "platform/widgets/scroll_bar.h"

using namespace control_helpers;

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

  bool event(QEvent* event) override {
    // A modal box now blocks the window: the release of a button held over the picture goes to
    // the box. QWidget hands the event on to the window's children.
    if (event->type() == QEvent::WindowBlocked && owner_ != nullptr) owner_->BoxOpened();
    return QWidget::event(event);
  }

  void mouseMoveEvent(QMouseEvent* event) override {
    // Qt's implicit grab keeps moves coming, outside the widget too, while a button pressed
    // over it is held.
    const QPoint pos = event->position().toPoint();
    if (owner_ == nullptr) return;
    // The buttons held now, not a flag of our own: a box that opened during the drag takes the
    // release, and the next move without the button must not pan.
    if ((event->buttons() & Qt::LeftButton) != 0) {
      owner_->MouseDrag(pos.x(), pos.y());
    } else {
      owner_->MouseHover(pos.x(), pos.y());
    }
  }

  void mousePressEvent(QMouseEvent* event) override {
    const QPoint pos = event->position().toPoint();
    if (owner_ != nullptr && event->button() == Qt::LeftButton) owner_->MouseDown(pos.x(), pos.y());
  }

  void mouseReleaseEvent(QMouseEvent* event) override {
    const QPoint pos = event->position().toPoint();
    if (owner_ != nullptr && event->button() == Qt::LeftButton) owner_->MouseUp(pos.x(), pos.y());
  }

  void mouseDoubleClickEvent(QMouseEvent* event) override {
    const QPoint pos = event->position().toPoint();
    if (owner_ != nullptr && event->button() == Qt::LeftButton) {
      owner_->DoubleClick(pos.x(), pos.y());
    }
  }

  void contextMenuEvent(QContextMenuEvent* event) override {
    if (owner_ != nullptr) owner_->ContextMenu(event->pos().x(), event->pos().y());
    event->accept();
  }

  void wheelEvent(QWheelEvent* event) override {
    if (owner_ == nullptr) return;
    const QPoint angle = event->angleDelta();
    const QPoint pos = event->position().toPoint();
    owner_->MouseWheel(angle.x(), angle.y(), (event->modifiers() & Qt::ShiftModifier) != 0,
                       pos.x(), pos.y());
    event->accept();
  }

 private:
  TImage* owner_;
};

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

void TImage::SetPanBars(TScrollBar* horizontal, TScrollBar* vertical) {
  pan_horizontal_ = horizontal;
  pan_vertical_ = vertical;
}

void TImage::Pan(TScrollBar* bar, int32_t target) {
  if (bar == nullptr) return;
  // The bar clamps the position and runs its handler only when the position changes.
  bar->UserMove(target);
}

void TImage::MouseWheel(int angleX, int angleY, bool shift, int x, int y) {
  // Shift turns the ordinary wheel sideways; a sideways wheel (or a platform that already
  // turned it) pans sideways as it is.
  int sideways = angleX;
  int down = angleY;
  if (shift) {
    sideways = angleY != 0 ? angleY : angleX;
    down = 0;
  }
  constexpr int kNotch = 120;
  wheel_x_ += sideways;
  wheel_y_ += down;
  const int notches_x = wheel_x_ / kNotch;
  const int notches_y = wheel_y_ / kNotch;
  wheel_x_ -= notches_x * kNotch;
  wheel_y_ -= notches_y * kNotch;
  // A tenth of the view per notch; turning the wheel away from the user shows what lies above
  // (or to the left).
  const int64_t step_x = (int64_t{Width()} + 5) / 10;
  const int64_t step_y = (int64_t{Height()} + 5) / 10;
  auto target = [](const TScrollBar* bar, int64_t delta) {
    const int64_t v = int64_t{bar->Position()} + delta;
    return static_cast<int32_t>(std::clamp<int64_t>(v, bar->Min(), bar->Max()));
  };
  const int32_t pred_x = pan_horizontal_ != nullptr ? pan_horizontal_->Position() : 0;
  const int32_t pred_y = pan_vertical_ != nullptr ? pan_vertical_->Position() : 0;
  if (notches_x != 0 && pan_horizontal_ != nullptr) {
    Pan(pan_horizontal_, target(pan_horizontal_, -notches_x * step_x));
  }
  if (notches_y != 0 && pan_vertical_ != nullptr) {
    Pan(pan_vertical_, target(pan_vertical_, -notches_y * step_y));
  }
  const bool posunuto = (pan_horizontal_ != nullptr && pan_horizontal_->Position() != pred_x) ||
                        (pan_vertical_ != nullptr && pan_vertical_->Position() != pred_y);
  if (!posunuto) return;
  // A grabbed mark stays under the pointer while the map moves under both.
  if (Pressing() && press_ == Press::kGrab) {
    press_moved_ = true;
    Application().Guard([this, x, y] {
      auto handler = OnGrabMove;
      if (handler) handler(x, y);
    });
  }
  MouseMove(x, y);
}

void TImage::DragStart(int x, int y) {
  drag_x_ = x;
  drag_y_ = y;
  drag_left_ = pan_horizontal_ != nullptr ? pan_horizontal_->Position() : 0;
  drag_top_ = pan_vertical_ != nullptr ? pan_vertical_->Position() : 0;
}

void TImage::DragTo(int x, int y) {
  // The map point under the button stays under the pointer, as far as the bars' ranges allow.
  auto target = [](const TScrollBar* bar, int32_t start, int64_t moved) {
    const int64_t v = int64_t{start} - moved;
    return static_cast<int32_t>(std::clamp<int64_t>(v, bar->Min(), bar->Max()));
  };
  auto group = [this](bool start) {
    Application().Guard([this, start] {
      auto handler = OnPanGroup;
      if (handler) handler(start);
    });
  };
  group(true);
  if (pan_horizontal_ != nullptr) {
    Pan(pan_horizontal_, target(pan_horizontal_, drag_left_, int64_t{x} - drag_x_));
  }
  if (pan_vertical_ != nullptr) {
    Pan(pan_vertical_, target(pan_vertical_, drag_top_, int64_t{y} - drag_y_));
  }
  group(false);
}

bool TImage::Pressing() {
  if (press_ != Press::kNone && press_lost_) CancelGrab();
  return press_ != Press::kNone;
}

void TImage::CancelGrab() {
  const Press press = press_;
  press_ = Press::kNone;
  press_lost_ = false;
  if (press == Press::kNone) return;
  widget_->unsetCursor();
  if (press == Press::kGrab) {
    Application().Guard([this] {
      auto handler = OnGrabCancel;
      if (handler) handler();
    });
  }
}

void TImage::MouseDown(int x, int y) {
  // A press whose release never came (it went to a box that has closed since).
  CancelGrab();
  press_x_ = x;
  press_y_ = y;
  press_moved_ = false;
  press_lost_ = false;
  bool grabbed = false;
  Application().Guard([this, x, y, &grabbed] {
    auto handler = OnGrab;
    if (handler) grabbed = handler(x, y);
  });
  press_ = grabbed ? Press::kGrab : Press::kPan;
  // The hand that holds the map, as map viewers show it; the cross of arrows for a mark carried.
  widget_->setCursor(grabbed ? Qt::SizeAllCursor : Qt::ClosedHandCursor);
  if (!grabbed) DragStart(x, y);
  Pressing();
}

void TImage::MouseDrag(int x, int y) {
  if (Pressing()) {
    if (!press_moved_) {
      const QPoint moved(x - press_x_, y - press_y_);
      press_moved_ = moved.manhattanLength() >= QApplication::startDragDistance();
    }
    if (press_moved_ && press_ == Press::kGrab) {
      Application().Guard([this, x, y] {
        auto handler = OnGrabMove;
        if (handler) handler(x, y);
      });
    } else if (press_moved_) {
      DragTo(x, y);
    }
    Pressing();
  }
  MouseMove(x, y);
}

void TImage::MouseUp(int x, int y) {
  if (!Pressing()) return;
  const Press press = press_;
  press_ = Press::kNone;
  widget_->unsetCursor();
  if (press == Press::kGrab) {
    const int at_x = press_moved_ ? x : press_x_;
    const int at_y = press_moved_ ? y : press_y_;
    Application().Guard([this, at_x, at_y] {
      auto handler = OnGrabRelease;
      if (handler) handler(at_x, at_y);
    });
  } else if (!press_moved_) {
    Application().Guard([this] {
      auto handler = OnClick;
      if (handler) handler(press_x_, press_y_);
    });
  }
  // What the pointer rests on may have changed under it.
  SetHoverCursor(x, y);
}

void TImage::DoubleClick(int x, int y) {
  CancelGrab();
  Application().Guard([this, x, y] {
    auto handler = OnDblClick;
    if (handler) handler(x, y);
  });
}

void TImage::ContextMenu(int x, int y) {
  // The right button during a drag is the usual way to drop it.
  if (Pressing()) {
    CancelGrab();
    return;
  }
  Application().Guard([this, x, y] {
    auto handler = OnContextMenu;
    if (handler) handler(x, y);
  });
}

void TImage::MouseHover(int x, int y) {
  // The button is up, yet no release came here: a box took it.
  CancelGrab();
  SetHoverCursor(x, y);
  MouseMove(x, y);
}

void TImage::SetHoverCursor(int x, int y) {
  bool over_mark = false;
  Application().Guard([this, x, y, &over_mark] {
    auto handler = OnCanGrab;
    if (handler) over_mark = handler(x, y);
  });
  if (over_mark) {
    widget_->setCursor(Qt::PointingHandCursor);
  } else if (widget_->testAttribute(Qt::WA_SetCursor)) {
    widget_->unsetCursor();
  }
}
