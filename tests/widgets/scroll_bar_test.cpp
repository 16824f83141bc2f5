// TScrollBar: the position setter, the range setter and the user's moves, and the order in which
// handlers run.
#include <QScrollBar>
#include <QtTest/QTest>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/widgets/controls.h"
#include "tests/widgets/fixture.h"

namespace {

// The cast is unchecked, so it holds only while Widget() returns a QScrollBar. Tests use it to
// read the widget's own state and to drive the widget directly.
QScrollBar* Bar(const TScrollBar& bar) { return static_cast<QScrollBar*>(bar.Widget()); }

class ScrollBarTest : public WidgetTest {};

struct PositionCase {
  // Becomes the suffix of the test's name, so it must be unique in its suite and use only letters,
  // digits and underscores.
  const char* name;
  int32_t min, max, start, set;
  int32_t expected;
  int calls;
};

class ScrollBarPositionTest : public WidgetTest,
                              public ::testing::WithParamInterface<PositionCase> {};

TEST_P(ScrollBarPositionTest, ClampsAndRunsOnChangeOnlyOnAChange) {
  const PositionCase& c = GetParam();
  TScrollBar bar(&parent, 0, 0, 97, 17, TScrollBarKind::sbHorizontal, c.min, c.max, c.start);
  int calls = 0;
  int32_t seen = -1;
  bar.OnChange = [&] {
    ++calls;
    seen = bar.Position();
  };
  bar.SetPosition(c.set);
  EXPECT_EQ(bar.Position(), c.expected);
  EXPECT_EQ(calls, c.calls);
  if (c.calls > 0) {
    EXPECT_EQ(seen, c.expected) << "the handler sees the new position";
  }
  EXPECT_EQ(Bar(bar)->value(), c.expected) << "the widget mirrors the position";
}

// A change is judged after clamping, against the old position. In "above" 99 becomes 10, which
// differs from 5, so the handler runs once; in "above_at_max" 11 also becomes 10, but the bar is
// already there and the handler stays silent. The int_min and int_max cases use the ends of
// int32_t, where a clamp computed by subtraction could overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollBarPositionTest,
    ::testing::Values(PositionCase{"inside", 0, 10, 5, 7, 7, 1},
                      PositionCase{"same", 0, 10, 5, 5, 5, 0},
                      PositionCase{"below", 0, 10, 5, -3, 0, 1},
                      PositionCase{"above", 0, 10, 5, 99, 10, 1},
                      PositionCase{"above_at_max", 0, 10, 10, 11, 10, 0},
                      PositionCase{"below_at_min", 1, 3, 1, 0, 1, 0},
                      PositionCase{"zoom_jump", 1, 3, 1, 3, 3, 1},
                      PositionCase{"int_min", 0, 100, 50, INT32_MIN, 0, 1},
                      PositionCase{"int_max", 0, 100, 50, INT32_MAX, 100, 1},
                      PositionCase{"empty_range", 0, 0, 0, 5, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct MaxCase {
  const char* name;
  int32_t start, newMax;
  int32_t expected;
  int calls;
};

class ScrollBarMaxTest : public WidgetTest, public ::testing::WithParamInterface<MaxCase> {};

TEST_P(ScrollBarMaxTest, ClampsThePositionIntoTheNewRange) {
  const MaxCase& c = GetParam();
  TScrollBar bar(&parent, 0, 0, 97, 17, TScrollBarKind::sbHorizontal, 0, 100, c.start);
  int calls = 0;
  bar.OnChange = [&] { ++calls; };
  bar.SetMax(c.newMax);
  EXPECT_EQ(bar.Max(), c.newMax);
  // With a start of 50, a new maximum of 40 pulls the position down to 40 and runs the handler
  // once, while 50 or 1126 leaves it at 50 with no run.
  EXPECT_EQ(bar.Position(), c.expected);
  EXPECT_EQ(calls, c.calls);
  EXPECT_EQ(Bar(bar)->maximum(), c.newMax);
  EXPECT_EQ(Bar(bar)->value(), c.expected);
}

// The maximum may equal the minimum: "to_min" leaves 0 as the only position, so 50 becomes 0 with
// one call, and "at_zero" sets the same range without a call because the position was 0 already.
INSTANTIATE_TEST_SUITE_P(Cases, ScrollBarMaxTest,
                         ::testing::Values(MaxCase{"shrink_past_position", 50, 40, 40, 1},
                                           MaxCase{"shrink_to_position", 50, 50, 50, 0},
                                           MaxCase{"grow", 50, 1126, 50, 0},
                                           MaxCase{"to_min", 50, 0, 0, 1},
                                           MaxCase{"at_zero", 0, 0, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollBarTest, MaxBelowMinIsRefusedAndChangesNothing) {
  TScrollBar zoom(&parent, 0, 0, 97, 17, TScrollBarKind::sbHorizontal, 1, 3, 2);
  int calls = 0;
  zoom.OnChange = [&] { ++calls; };
  try {
    zoom.SetMax(0);
    FAIL() << "SetMax(0) below Min 1 was accepted";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Scrollbar property out of range");
  }
  EXPECT_EQ(zoom.Max(), 3);
  EXPECT_EQ(zoom.Position(), 2);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Bar(zoom)->maximum(), 3);
}

// A handler that moves another bar runs that bar's handler to its end before its own setter
// call returns.
TEST_F(ScrollBarTest, NestedHandlersRunSynchronously) {
  TScrollBar a(&parent, 0, 0, 97, 17, TScrollBarKind::sbHorizontal, 0, 100, 0);
  TScrollBar b(&parent, 0, 20, 17, 97, TScrollBarKind::sbVertical, 0, 100, 0);
  std::vector<std::string> log;
  a.OnChange = [&] {
    log.push_back("a begins");
    // Doubling 30 gives 60 and 40 gives 80, both inside b's range, so clamping plays no part in
    // the logged values.
    b.SetPosition(a.Position() * 2);
    log.push_back("a ends, b at " + std::to_string(b.Position()));
  };
  b.OnChange = [&] { log.push_back("b " + std::to_string(b.Position())); };

  a.SetPosition(30);
  log.push_back("setter returned");
  EXPECT_EQ(log, (std::vector<std::string>{"a begins", "b 60", "a ends, b at 60",
                                           "setter returned"}));

  // The same chain from a user's move of the first bar.
  log.clear();
  a.UserMove(40);
  EXPECT_EQ(log, (std::vector<std::string>{"a begins", "b 80", "a ends, b at 80"}));
  EXPECT_TRUE(dialogs.boxes.empty());
}

// A failure inside the nested handler ends the outer one; the default handler shows it once,
// with the full-stop rule and the application's title.
TEST_F(ScrollBarTest, ExceptionInNestedHandlerDuringUserMoveGivesOneErrorBox) {
  TScrollBar a(&parent, 0, 0, 97, 17, TScrollBarKind::sbHorizontal, 0, 100, 0);
  TScrollBar b(&parent, 0, 20, 17, 97, TScrollBarKind::sbVertical, 0, 100, 0);
  bool outer_finished = false;
  a.OnChange = [&] {
    b.SetPosition(5);
    outer_finished = true;
  };
  // The exception leaves b's handler, passes through b.SetPosition and a's handler, and is stopped
  // within a.UserMove; that is why outer_finished stays false while the test itself goes on.
  b.OnChange = [] { throw EConvertError("'x' is not a valid integer value"); };

  a.UserMove(10);

  EXPECT_FALSE(outer_finished);
  EXPECT_EQ(a.Position(), 10);
  EXPECT_EQ(b.Position(), 5) << "the position is taken before the handler runs";
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].kind, "error");
  EXPECT_EQ(dialogs.boxes[0].caption, Application().Title());
  EXPECT_EQ(dialogs.boxes[0].text, "'x' is not a valid integer value.");
}

// A setter called from code lets the handler's exception through to its caller and opens no box,
// in contrast to UserMove, where the caller sees no exception and the box appears.
TEST_F(ScrollBarTest, ExceptionFromCodeDrivenChangeReachesTheCaller) {
  TScrollBar a(&parent, 0, 0, 97, 17, TScrollBarKind::sbHorizontal, 0, 100, 0);
  a.OnChange = [] { throw EZeroDivide(); };
  EXPECT_THROW(a.SetPosition(3), EZeroDivide);
  // Works only because the throwing SetPosition(3) kept its position: from 3 the new maximum
  // forces a move to 1, whereas from 0 nothing would have changed and the handler would not have
  // run.
  EXPECT_THROW(a.SetMax(1), EZeroDivide) << "clamping 3 to 1 runs the handler too";
  EXPECT_EQ(a.Position(), 1);
  EXPECT_TRUE(dialogs.boxes.empty());
}

// The user's moves go through the QScrollBar itself: arrows, track clicks, Home/End, drags.
struct ActionCase {
  const char* name;
  QAbstractSlider::SliderAction action;
  int32_t start;
  int32_t expected;
};

class ScrollBarActionTest : public WidgetTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(ScrollBarActionTest, RunsOnChangeOnce) {
  const ActionCase& c = GetParam();
  TScrollBar zoom(&parent, 0, 0, 97, 17, TScrollBarKind::sbHorizontal, 1, 3, c.start);
  std::vector<int32_t> seen;
  zoom.OnChange = [&] { seen.push_back(zoom.Position()); };
  Bar(zoom)->triggerAction(c.action);
  // Comparing the whole vector checks the number of runs as well as the position seen; a second
  // run for the same action would add an element.
  EXPECT_EQ(seen, std::vector<int32_t>{c.expected});
  EXPECT_EQ(zoom.Position(), c.expected);
}

// Each start differs from its expected position, so one run is due in each case. From 2 a page
// step of any positive size ends at 3, since it is clamped to the maximum.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollBarActionTest,
    ::testing::Values(ActionCase{"arrow_right", QAbstractSlider::SliderSingleStepAdd, 1, 2},
                      ActionCase{"arrow_left", QAbstractSlider::SliderSingleStepSub, 3, 2},
                      ActionCase{"track_click", QAbstractSlider::SliderPageStepAdd, 2, 3},
                      ActionCase{"end", QAbstractSlider::SliderToMaximum, 1, 3},
                      ActionCase{"home", QAbstractSlider::SliderToMinimum, 3, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollBarTest, KeysAndDragStepsReachTheHandler) {
  TScrollBar pan(&parent, 0, 0, 200, 17, TScrollBarKind::sbHorizontal, 0, 1126, 0);
  std::vector<int32_t> seen;
  pan.OnChange = [&] { seen.push_back(pan.Position()); };
  // The keys give 1, then 1126, then 0, so each one moves the bar and adds one entry; Home pressed
  // at the start position would have added none.
  QTest::keyClick(pan.Widget(), Qt::Key_Right);
  QTest::keyClick(pan.Widget(), Qt::Key_End);
  QTest::keyClick(pan.Widget(), Qt::Key_Home);
  // A drag: every new slider position is a change.
  Bar(pan)->setSliderDown(true);
  Bar(pan)->setSliderPosition(10);
  Bar(pan)->setSliderPosition(11);
  Bar(pan)->setSliderDown(false);
  EXPECT_EQ(seen, (std::vector<int32_t>{1, 1126, 0, 10, 11}));
}

// A handler that moves its own bar from a user's move does not make the widget signal again.
TEST_F(ScrollBarTest, HandlerMovingItsOwnBarDoesNotReenter) {
  TScrollBar bar(&parent, 0, 0, 97, 17, TScrollBarKind::sbHorizontal, 0, 10, 0);
  int calls = 0;
  bar.OnChange = [&] {
    ++calls;
    // The step to 1 runs the handler, whose SetPosition(5) runs it again inside the first run;
    // there the position is 5, so the condition fails and the nesting ends at two calls.
    if (bar.Position() == 1) bar.SetPosition(5);
  };
  Bar(bar)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(calls, 2);  // the user's step, then the handler's own SetPosition(5)
  EXPECT_EQ(bar.Position(), 5);
  EXPECT_EQ(Bar(bar)->value(), 5);
}

}  // namespace
