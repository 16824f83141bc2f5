// TImage: painting the bitmap at natural size and delivering pointer moves.
#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>
#include <QtTest/QTest>
#include <algorithm>
#include <utility>
#include <vector>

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
  image.Bitmap().SetPixel(9, 4, 0x00FF0000);  // blue, in 0x00BBGGRR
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
  image.Bitmap().SetPixel(19, 9, clBlack);
  image.Bitmap().SetPixel(20, 9, clRed);  // just outside the control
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
  image.Bitmap().SetPixel(3, 3, clRed);
  image.Invalidate();
  QApplication::processEvents();
  EXPECT_GE(counter.paints, 1);
  EXPECT_EQ(image.Widget()->grab().toImage().pixelColor(3, 3), QColor(255, 0, 0));
  image.Widget()->removeEventFilter(&counter);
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
