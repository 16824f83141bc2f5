#include "platform/widgets/image.h"

#include <algorithm>

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QWidget>

#include "platform/widgets/application.h"
#include "platform/widgets/control_helpers.h"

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

  void mouseMoveEvent(QMouseEvent* event) override {
    // Qt's implicit grab keeps moves coming, outside the widget too, while a button pressed
    // over it is held.
    const QPoint pos = event->position().toPoint();
    if (owner_ != nullptr) owner_->MouseMove(pos.x(), pos.y());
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
