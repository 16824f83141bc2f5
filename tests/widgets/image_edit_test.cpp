// TImage and the mouse for editing: a mark grabbed and carried, the map panned, a click, a double
// click, the context menu, and presses that a box or the right button ends.
#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/widgets/controls.h"
#include "tests/support/watchdog.h"
#include "tests/widgets/fixture.h"

namespace {

using Log = std::vector<std::string>;

std::string At(const char* what, int x, int y) {
  return std::string(what) + " " + std::to_string(x) + "," + std::to_string(y);
}

// A picture of 200 x 150 panned by two bars from the middle of their ranges, with one mark at
// (50, 40) that a press within 3 pixels grabs. Every handler writes to the log.
class ImageEditTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    saved_distance_ = QApplication::startDragDistance();
    QApplication::setStartDragDistance(10);
    image.SetPanBars(&horizontal, &vertical);
    image.OnCanGrab = [](int x, int y) { return std::abs(x - 50) <= 3 && std::abs(y - 40) <= 3; };
    image.OnGrab = [this](int x, int y) {
      const bool over = image.OnCanGrab(x, y);
      if (over) log.push_back(At("grab", x, y));
      return over;
    };
    image.OnGrabMove = [this](int x, int y) { log.push_back(At("move", x, y)); };
    image.OnGrabRelease = [this](int x, int y) { log.push_back(At("release", x, y)); };
    image.OnGrabCancel = [this] { log.push_back("cancel"); };
    image.OnClick = [this](int x, int y) { log.push_back(At("click", x, y)); };
    image.OnDblClick = [this](int x, int y) { log.push_back(At("dbl", x, y)); };
    image.OnContextMenu = [this](int x, int y) { log.push_back(At("menu", x, y)); };
  }
  void TearDown() override {
    QApplication::setStartDragDistance(saved_distance_);
    WidgetTest::TearDown();
  }
  // Whether a mark is still held: a release would report it.
  bool StillGrabbing() {
    const Log before = log;
    image.MouseUp(0, 0);
    const bool held = log != before;
    log = before;
    return held;
  }
  // How far the map has panned from where it started.
  QPoint Panned() const { return {horizontal.Position() - 500, vertical.Position() - 500}; }
  // A mouse event as the window delivers it to the picture.
  void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(pos), image.Widget()->mapToGlobal(QPointF(pos)), button,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(image.Widget(), &event);
  }

  TImage image{&parent, 0, 0, 200, 150};
  TScrollBar horizontal{&parent, 0, 150, 200, 17, TScrollBarKind::sbHorizontal, 0, 1000, 500};
  TScrollBar vertical{&parent, 200, 0, 17, 150, TScrollBarKind::sbVertical, 0, 1000, 500};
  Log log;

 private:
  int saved_distance_ = 10;
};

// Steps: d press, m move with the button held, u release, b the second press of a double
// click, c the context menu.
struct Step {
  char kind;
  int x, y;
};

struct PressCase {
  const char* name;
  std::vector<Step> steps;
  Log log;
  QPoint panned;
};

class ImagePressTest : public ImageEditTest, public ::testing::WithParamInterface<PressCase> {};

TEST_P(ImagePressTest, GrabPanOrClick) {
  for (const Step& s : GetParam().steps) {
    switch (s.kind) {
      case 'd': image.MouseDown(s.x, s.y); break;
      case 'm': image.MouseDrag(s.x, s.y); break;
      case 'u': image.MouseUp(s.x, s.y); break;
      case 'b': image.DoubleClick(s.x, s.y); break;
      case 'c': image.ContextMenu(s.x, s.y); break;
    }
  }
  EXPECT_EQ(log, GetParam().log);
  EXPECT_EQ(Panned(), GetParam().panned);
  EXPECT_FALSE(StillGrabbing());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImagePressTest,
    ::testing::Values(
        PressCase{"click", {{'d', 10, 10}, {'u', 10, 10}}, {"click 10,10"}, {0, 0}},
        // Moves short of the drag distance (9 < 10) neither pan nor spoil the click.
        PressCase{"click_with_jitter",
                  {{'d', 10, 10}, {'m', 14, 15}, {'u', 15, 14}},
                  {"click 10,10"},
                  {0, 0}},
        PressCase{"pan",
                  {{'d', 10, 10}, {'m', 30, 25}, {'m', 40, 30}, {'u', 40, 30}},
                  {},
                  {-30, -20}},
        PressCase{"pan_back_to_the_start",
                  {{'d', 10, 10}, {'m', 30, 10}, {'m', 10, 10}, {'u', 10, 10}},
                  {},
                  {0, 0}},
        PressCase{"grab_and_carry",
                  {{'d', 51, 41}, {'m', 70, 40}, {'m', 90, 60}, {'u', 91, 61}},
                  {"grab 51,41", "move 70,40", "move 90,60", "release 91,61"},
                  {0, 0}},
        // A mark clicked with a shaking hand stays where it was.
        PressCase{"grab_with_jitter",
                  {{'d', 50, 40}, {'m', 53, 44}, {'u', 54, 44}},
                  {"grab 50,40", "release 50,40"},
                  {0, 0}},
        PressCase{"grab_carried_back_near_the_start",
                  {{'d', 50, 40}, {'m', 65, 40}, {'m', 51, 40}, {'u', 51, 40}},
                  {"grab 50,40", "move 65,40", "move 51,40", "release 51,40"},
                  {0, 0}},
        PressCase{"release_without_a_press", {{'u', 10, 10}}, {}, {0, 0}},
        PressCase{"drag_without_a_press", {{'m', 30, 30}, {'m', 60, 60}}, {}, {0, 0}},
        // The release of the first press went elsewhere: the second press ends it.
        PressCase{"second_press_without_a_release",
                  {{'d', 50, 40}, {'d', 10, 10}, {'u', 10, 10}},
                  {"grab 50,40", "cancel", "click 10,10"},
                  {0, 0}},
        PressCase{"right_button_drops_a_grab",
                  {{'d', 50, 40}, {'m', 70, 40}, {'c', 70, 40}, {'m', 80, 40}, {'u', 80, 40}},
                  {"grab 50,40", "move 70,40", "cancel"},
                  {0, 0}},
        PressCase{"right_button_ends_a_pan",
                  {{'d', 10, 10}, {'m', 30, 10}, {'c', 30, 10}, {'m', 50, 10}, {'u', 50, 10}},
                  {},
                  {-20, 0}},
        PressCase{"context_menu", {{'c', 10, 10}}, {"menu 10,10"}, {0, 0}},
        PressCase{"double_click",
                  {{'d', 10, 10}, {'u', 10, 10}, {'b', 10, 10}, {'u', 10, 10}},
                  {"click 10,10", "dbl 10,10"},
                  {0, 0}},
        PressCase{"double_click_on_a_mark",
                  {{'d', 50, 40}, {'u', 50, 40}, {'b', 50, 40}, {'u', 50, 40}},
                  {"grab 50,40", "release 50,40", "dbl 50,40"},
                  {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The readout follows every move with the button held, also those short of the drag distance
// and those of a press that has ended.
TEST_F(ImageEditTest, TheReadoutFollowsEveryMove) {
  Log readout;
  image.OnMouseMove = [&](int x, int y) { readout.push_back(At("at", x, y)); };
  image.MouseDown(50, 40);
  image.MouseDrag(52, 40);
  image.MouseDrag(70, 40);
  image.ContextMenu(70, 40);
  image.MouseDrag(80, 40);
  EXPECT_EQ(readout, (Log{"at 52,40", "at 70,40", "at 80,40"}));
}

// The widget's own events: a real double click is a press, a release, the double click and a
// release.
TEST_F(ImageEditTest, ARealDoubleClickOnAMarkGrabsReleasesAndOpens) {
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  QTest::mouseDClick(parent.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(50, 40));
  EXPECT_EQ(log, (Log{"grab 50,40", "release 50,40", "dbl 50,40"}));
  log.clear();
  const QPoint at(120, 90);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, image.Widget()->mapToGlobal(at));
  QApplication::sendEvent(image.Widget(), &menu);
  EXPECT_EQ(log, Log{"menu 120,90"});
  parent.hide();
}

// A box that opened while the button was held took its release (and the button went up in it):
// the next move, without the button, ends the press; no move or release of it follows.
TEST_F(ImageEditTest, TheNextMoveWithoutTheButtonEndsAPressABoxTook) {
  for (const QPoint press : {QPoint(50, 40), QPoint(10, 10)}) {
    SCOPED_TRACE(press.x());
    log.clear();
    Send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, press + QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseMove, QPoint(150, 100), Qt::NoButton, Qt::NoButton);
    Send(QEvent::MouseMove, QPoint(170, 100), Qt::NoButton, Qt::LeftButton);
    Send(QEvent::MouseButtonRelease, QPoint(170, 100), Qt::LeftButton, Qt::NoButton);
    const bool grabbed = press == QPoint(50, 40);
    EXPECT_EQ(log, grabbed ? (Log{"grab 50,40", "move 70,40", "cancel"}) : Log());
    EXPECT_EQ(Panned(), grabbed ? QPoint(0, 0) : QPoint(-20, 0));
    horizontal.SetPosition(500);
  }
}

// With a real box: it blocks the window as it opens, and the grab ends when the handler that
// opened it returns, without waiting for a move.
TEST_F(ImageEditTest, ARealBoxOpenedDuringAGrabEndsIt) {
  QtDialogs qt;
  Application().SetDialogs(&qt);
  image.OnGrabMove = [this](int x, int y) {
    log.push_back(At("move", x, y));
    throw EInvalidOp();
  };
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  bool box_seen = false;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      box_seen = true;
      box->button(QMessageBox::Ok)->click();
    }
  });
  {
    // The error box's modal loop ends only when the timer finds the box.
    const Watchdog watchdog("the grab's error box");
    Send(QEvent::MouseButtonPress, QPoint(50, 40), Qt::LeftButton, Qt::LeftButton);
    Send(QEvent::MouseMove, QPoint(70, 40), Qt::NoButton, Qt::LeftButton);
  }
  Application().SetDialogs(&dialogs);
  EXPECT_TRUE(box_seen);
  EXPECT_EQ(log, (Log{"grab 50,40", "move 70,40", "cancel"}));
  EXPECT_FALSE(StillGrabbing());
  // The button still held after the box: nothing of that press comes back.
  Send(QEvent::MouseMove, QPoint(90, 40), Qt::NoButton, Qt::LeftButton);
  Send(QEvent::MouseButtonRelease, QPoint(90, 40), Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(Panned(), QPoint(0, 0));
  parent.hide();
}

// The pointer: a pointing hand over a mark, the arrows while one is carried, the closed hand
// while the map is dragged, nothing of ours elsewhere.
TEST_F(ImageEditTest, ThePointerShowsWhatAPressWouldDo) {
  QWidget* w = image.Widget();
  const struct {
    const char* name;
    QEvent::Type type;
    QPoint pos;
    Qt::MouseButton button;
    Qt::MouseButtons buttons;
    bool own_cursor;
    Qt::CursorShape shape;
  } steps[] = {
      {"over the map", QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::NoButton, false, {}},
      {"over the mark", QEvent::MouseMove, {52, 41}, Qt::NoButton, Qt::NoButton, true,
       Qt::PointingHandCursor},
      {"mark pressed", QEvent::MouseButtonPress, {52, 41}, Qt::LeftButton, Qt::LeftButton, true,
       Qt::SizeAllCursor},
      {"mark carried", QEvent::MouseMove, {90, 90}, Qt::NoButton, Qt::LeftButton, true,
       Qt::SizeAllCursor},
      {"released away", QEvent::MouseButtonRelease, {90, 90}, Qt::LeftButton, Qt::NoButton,
       false, {}},
      {"map pressed", QEvent::MouseButtonPress, {90, 90}, Qt::LeftButton, Qt::LeftButton, true,
       Qt::ClosedHandCursor},
      {"released on the mark", QEvent::MouseButtonRelease, {50, 40}, Qt::LeftButton,
       Qt::NoButton, true, Qt::PointingHandCursor},
      {"away again", QEvent::MouseMove, {150, 10}, Qt::NoButton, Qt::NoButton, false, {}},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.name);
    Send(s.type, s.pos, s.button, s.buttons);
    EXPECT_EQ(w->testAttribute(Qt::WA_SetCursor), s.own_cursor);
    if (s.own_cursor) {
      EXPECT_EQ(w->cursor().shape(), s.shape);
    }
  }
}

// The wheel pans under a carried mark, which keeps to the still pointer; without a grab it
// reports no move of a mark.
TEST_F(ImageEditTest, TheWheelCarriesAGrabbedMarkAlong) {
  image.MouseWheel(0, -120, false, 50, 40);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(Panned(), QPoint(0, 15));
  image.MouseDown(50, 40);
  image.MouseWheel(0, -120, false, 50, 40);
  image.MouseUp(50, 40);
  EXPECT_EQ(log, (Log{"grab 50,40", "move 50,40", "release 50,40"}))
      << "after the map moved, the release reports where the pointer is";
  EXPECT_EQ(Panned(), QPoint(0, 30));
}

// Each handler's exception shows one box; a press whose OnGrab failed pans.
TEST_F(ImageEditTest, FailingHandlersShowTheirBoxAndThePressGoesOn) {
  image.OnGrab = [this](int x, int y) {
    if (image.OnCanGrab(x, y)) throw EInOutError(2);
    return false;
  };
  image.OnClick = [](int, int) { throw EZeroDivide(); };
  image.MouseDown(50, 40);
  image.MouseDrag(70, 40);
  image.MouseUp(70, 40);
  EXPECT_EQ(Panned(), QPoint(-20, 0));
  image.MouseDown(10, 10);
  image.MouseUp(10, 10);
  EXPECT_EQ(dialogs.TakeErrors(),
            (std::vector<std::string>{"File not found.", "Floating point division by zero."}));
}

}  // namespace
