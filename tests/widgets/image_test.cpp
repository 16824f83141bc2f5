// TImage: painting the bitmap at natural size and delivering pointer moves.
#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QRegion>
#include <QScreen>
#include <QtTest/QTest>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "tests/support/pixel.h"
#include "platform/rtl/exceptions.h"
#include "platform/widgets/controls.h"
#include "tests/widgets/fixture.h"

namespace {

using Moves = std::vector<std::pair<int, int>>;

class ImageTest : public WidgetTest {
 protected:
  QColor At(const QImage& shot, int x, int y) { return shot.pixelColor(x, y); }
};

const QColor kBtnFace(0xF0, 0xF0, 0xF0);

TEST_F(ImageTest, PaintsTheBitmapFromTheTopLeftAndBtnFaceAroundIt) {
  TImage image(&parent, 0, 0, 40, 30);
  image.Bitmap().SetSize(10, 5, clRed);
  SetPixel(image.Bitmap(), 9, 4, 0x00FF0000);  // blue, in 0x00BBGGRR
  const QImage shot = image.Widget()->grab().toImage();
  EXPECT_EQ(At(shot, 0, 0), QColor(255, 0, 0));
  EXPECT_EQ(At(shot, 9, 4), QColor(0, 0, 255));
  EXPECT_EQ(At(shot, 10, 0), kBtnFace);
  EXPECT_EQ(At(shot, 0, 5), kBtnFace);
  EXPECT_EQ(At(shot, 39, 29), kBtnFace);
}

TEST_F(ImageTest, ShowsOnlyTheTopLeftOfALargerBitmapUnscaled) {
  TImage image(&parent, 0, 0, 20, 10);
  image.Bitmap().SetSize(300, 200, clWhite);
  SetPixel(image.Bitmap(), 19, 9, clBlack);
  SetPixel(image.Bitmap(), 20, 9, clRed);  // just outside the control
  const QImage shot = image.Widget()->grab().toImage();
  ASSERT_EQ(shot.size(), QSize(20, 10));
  EXPECT_EQ(At(shot, 19, 9), QColor(0, 0, 0));
  EXPECT_EQ(At(shot, 18, 9), QColor(255, 255, 255));
}

TEST_F(ImageTest, AnEmptyBitmapShowsTheBackground) {
  TImage image(&parent, 0, 0, 8, 8);
  const QImage shot = image.Widget()->grab().toImage();
  EXPECT_EQ(At(shot, 4, 4), kBtnFace);
}

// Drawing goes into the bitmap; Invalidate makes the shown control paint it.
TEST_F(ImageTest, InvalidateRepaintsFromTheBitmap) {
  TImage image(&parent, 0, 0, 20, 10);
  image.Bitmap().SetSize(20, 10, clWhite);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  class PaintCounter : public QObject {
   public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  image.Widget()->installEventFilter(&counter);
  QApplication::processEvents();
  counter.paints = 0;
  SetPixel(image.Bitmap(), 3, 3, clRed);
  image.Invalidate();
  QApplication::processEvents();
  EXPECT_GE(counter.paints, 1);
  EXPECT_EQ(image.Widget()->grab().toImage().pixelColor(3, 3), QColor(255, 0, 0));
  image.Widget()->removeEventFilter(&counter);
  parent.hide();
}

// Records the region of every paint event a widget receives.
class PaintRegions : public QObject {
 public:
  explicit PaintRegions(QWidget* w) : w_(w) { w->installEventFilter(this); }
  ~PaintRegions() override { w_->removeEventFilter(this); }
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
    return false;
  }
  QRegion painted;

 private:
  QWidget* w_;
};

// What the window shows (its backing store) at a point of the parent.
QColor Shown(QWidget& window, int x, int y) {
  return window.screen()->grabWindow(window.winId(), x, y, 1, 1).toImage().pixelColor(0, 0);
}

// Only the pixels asked for are painted; a box reaching anywhere in the int32 range is cut to
// the control.
TEST_F(ImageTest, InvalidateOfAnAreaPaintsOnlyThatArea) {
  TImage image(&parent, 10, 10, 40, 30);
  image.Bitmap().SetSize(40, 30, clWhite);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  QApplication::processEvents();
  const struct {
    const char* co;
    TRect area;
    QRegion painted;
  } cases[] = {
      {"inside", {2, 3, 7, 9}, QRegion(2, 3, 5, 6)},
      {"over the edges", {-5, 25, 50, 40}, QRegion(0, 25, 40, 5)},
      {"int32 range", {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, QRegion(0, 0, 40, 30)},
      {"outside", {40, 0, 100, 30}, QRegion()},
      {"inverted", {7, 9, 2, 3}, QRegion()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    PaintRegions paints(image.Widget());
    SetPixel(image.Bitmap(), 0, 0, clRed);
    SetPixel(image.Bitmap(), 3, 4, clRed);
    image.Invalidate(c.area);
    QApplication::processEvents();
    EXPECT_EQ(paints.painted, c.painted);
    SetPixel(image.Bitmap(), 0, 0, clWhite);
    SetPixel(image.Bitmap(), 3, 4, clWhite);
    image.Invalidate();
    QApplication::processEvents();
  }
  // Painted pixels come from the bitmap; others keep what was shown.
  SetPixel(image.Bitmap(), 3, 4, clRed);
  SetPixel(image.Bitmap(), 20, 20, clRed);
  image.Invalidate(TRect{3, 4, 4, 5});
  QApplication::processEvents();
  EXPECT_EQ(Shown(parent, 13, 14), QColor(255, 0, 0));
  EXPECT_EQ(Shown(parent, 30, 30), QColor(255, 255, 255));
  parent.hide();
}

// Scroll bars stacked above the picture hide what lies under them, so that part is never
// repainted (that would repaint the bars as well); what shows there is the bar.
TEST_F(ImageTest, PartsUnderScrollBarsAboveItAreNeverRepainted) {
  TImage image(&parent, 0, 0, 100, 80);
  image.Bitmap().SetSize(100, 80, clRed);
  TScrollBar right(&parent, 99, 0, 17, 80, TScrollBarKind::sbVertical, 0, 10, 0);
  TScrollBar bottom(&parent, 0, 79, 100, 17, TScrollBarKind::sbHorizontal, 0, 10, 0);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  QApplication::processEvents();
  PaintRegions paints(image.Widget()), bar_paints(right.Widget()), bottom_paints(bottom.Widget());
  image.Invalidate();
  image.Invalidate(TRect{90, 70, 100, 80});
  QApplication::processEvents();
  EXPECT_EQ(paints.painted, QRegion(0, 0, 99, 79));
  EXPECT_TRUE(bar_paints.painted.isEmpty());
  EXPECT_TRUE(bottom_paints.painted.isEmpty());
  for (const QPoint p : {QPoint(99, 10), QPoint(10, 79), QPoint(99, 79)}) {
    EXPECT_NE(Shown(parent, p.x(), p.y()), QColor(255, 0, 0)) << p.x() << "," << p.y();
  }
  EXPECT_EQ(Shown(parent, 98, 78), QColor(255, 0, 0));
  // A hidden bar hides nothing.
  right.SetVisible(false);
  QApplication::processEvents();
  PaintRegions again(image.Widget());
  image.Invalidate();
  QApplication::processEvents();
  EXPECT_EQ(again.painted, QRegion(0, 0, 100, 79));
  parent.hide();
}

TEST_F(ImageTest, MovesWithAndWithoutAButtonReachOnMouseMove) {
  TImage image(&parent, 0, 0, 100, 80);
  Moves seen;
  image.OnMouseMove = [&](int x, int y) { seen.emplace_back(x, y); };
  const struct {
    QPoint pos;
    Qt::MouseButtons buttons;
  } events[] = {{{10, 20}, Qt::NoButton}, {{99, 79}, Qt::LeftButton}, {{0, 0}, Qt::RightButton}};
  for (const auto& e : events) {
    QMouseEvent move(QEvent::MouseMove, QPointF(e.pos), image.Widget()->mapToGlobal(QPointF(e.pos)),
                     Qt::NoButton, e.buttons, Qt::NoModifier);
    QApplication::sendEvent(image.Widget(), &move);
  }
  EXPECT_EQ(seen, (Moves{{10, 20}, {99, 79}, {0, 0}}));
  EXPECT_TRUE(image.Widget()->hasMouseTracking());
}

// A button pressed over the picture keeps the moves coming while it is held, with coordinates
// outside the control; after the release, moves elsewhere go to whatever is under the pointer.
TEST_F(ImageTest, HeldButtonKeepsMovesComingFromOutside) {
  TImage image(&parent, 10, 10, 100, 80);
  Moves seen;
  image.OnMouseMove = [&](int x, int y) { seen.emplace_back(x, y); };
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  QTest::mousePress(image.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 40));
  QTest::mouseMove(image.Widget(), QPoint(150, 40));
  QTest::mouseMove(image.Widget(), QPoint(-5, -8));
  QTest::mouseRelease(image.Widget(), Qt::LeftButton, Qt::NoModifier, QPoint(-5, -8));
  seen.erase(std::remove(seen.begin(), seen.end(), std::pair<int, int>(50, 40)), seen.end());
  EXPECT_EQ(seen, (Moves{{150, 40}, {-5, -8}}));
  parent.hide();
}

TEST_F(ImageTest, AFailingMoveHandlerShowsOneBoxPerMove) {
  TImage image(&parent, 0, 0, 100, 80);
  image.OnMouseMove = [](int, int) { throw EInvalidOp(); };
  image.MouseMove(1, 2);
  image.MouseMove(3, 4);
  EXPECT_EQ(dialogs.TakeErrors(), (std::vector<std::string>{"Invalid floating point operation.",
                                                            "Invalid floating point operation."}));
}

}  // namespace
