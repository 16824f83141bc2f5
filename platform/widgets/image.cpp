#include "platform/widgets/image.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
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
      TBitmap& bitmap = owner_->Bitmap();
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

void TImage::Invalidate() { widget_->update(); }

void TImage::MouseMove(int x, int y) {
  Application().Guard([this, x, y] {
    auto handler = OnMouseMove;
    if (handler) handler(x, y);
  });
}
