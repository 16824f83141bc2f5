// The thin controls: texts across the windows-1250 boundary, label sizing, visibility, stacking,
// tab order and the form's frame and modality.
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>
#include <cmath>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/widgets/controls.h"
#include "tests/support/watchdog.h"
#include "tests/widgets/fixture.h"

namespace {

// Builds controls on the fixture's parent widget, drives them through their own methods or through
// Qt events, and compares what a control reports with what the Qt widget behind Widget() holds.
// Handlers put into the On... fields count their calls or throw. A throw either reaches the caller
// or ends as a box, whose text the fixture's dialogs hand out through TakeErrors. ListBoxTest adds
// a filled list on a shown window for real mouse and key input, and LabelTest runs one body over a
// table of cases. Modal loops run under a Watchdog, with the closing timer set before the loop
// starts.
class ControlsTest : public WidgetTest {};

// "Příliš žluťoučký kůň" in windows-1250.
const std::string kHorseCp1250 = "P\xF8\xEDli\x9A \x9Elu\x9Dou\xE8k\xFD k\xF9\xF2";
// The same 20 characters take 20 bytes in windows-1250 but 29 here, since each of the nine
// accented letters needs two in UTF-8.
const char* const kHorseUtf8 = "Příliš žluťoučký kůň";

TEST_F(ControlsTest, EditTextCrossesTheCodePageBothWays) {
  TEdit edit(&parent, 992, 72, 25, 21);
  auto* line = static_cast<QLineEdit*>(edit.Widget());
  int changes = 0;
  edit.OnChange = [&] { ++changes; };

  // Setting the text from code runs OnChange too, just as typing does, so the count goes to 1.
  edit.SetText(kHorseCp1250);
  EXPECT_EQ(line->text(), QString::fromUtf8(kHorseUtf8));
  EXPECT_EQ(edit.Text(), kHorseCp1250);
  EXPECT_EQ(changes, 1);

  edit.SetText(kHorseCp1250);
  EXPECT_EQ(changes, 1) << "setting the same text is no change";

  // An empty text is an ordinary value: going to it from a filled edit counts as one more change.
  edit.SetText("");
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(edit.Text(), "");
}

TEST_F(ControlsTest, TypingRunsOnChangeUnderTheDefaultHandler) {
  TEdit edit(&parent, 992, 72, 25, 21);
  std::vector<std::string> seen;
  edit.OnChange = [&] {
    // The text is recorded before the throw, so the failing call shows in the list as well.
    seen.push_back(edit.Text());
    // The literal is split because a hex escape takes in every hex digit that follows: written
    // together, the 3 would become part of the escape.
    if (edit.Text() == "\x9E" "3") throw EConvertError("'\x9E" "3' is not a valid integer value");
  };
  for (const char* typed : {"ž", "3"}) {
    // The edit inserts the text the event carries, so no real key or keyboard layout is needed for
    // ž. sendEvent returns only after the event is handled, so OnChange has run by then.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(typed));
    QApplication::sendEvent(edit.Widget(), &press);
  }
  // A character that windows-1250 cannot hold reads back as '?'.
  static_cast<QLineEdit*>(edit.Widget())->insert(QString::fromUtf8("Ω"));
  // The third entry shows that the throw at "ž3" neither took the typed text back nor stopped
  // later calls of the handler.
  EXPECT_EQ(seen, (std::vector<std::string>{"\x9E", "\x9E" "3", "\x9E" "3?"}));
  // Only the second call threw, so there is one box. Its text is the exception's windows-1250
  // message turned into UTF-8, with a full stop added.
  EXPECT_EQ(dialogs.TakeErrors(),
            std::vector<std::string>{"'ž3' is not a valid integer value."});
}

TEST_F(ControlsTest, EditSetTextLetsTheHandlersExceptionThrough) {
  TEdit edit(&parent, 992, 72, 25, 21);
  edit.OnChange = [] { throw EZeroDivide(); };
  // A change made by code has a caller to take the exception, so it comes out of SetText and no
  // box appears, unlike with typing. The new text is already in place when the handler throws and
  // stays there.
  EXPECT_THROW(edit.SetText("1"), EZeroDivide);
  EXPECT_EQ(edit.Text(), "1");
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(ControlsTest, ListBoxShowsItemsDecodedAndKeepsTheirBytes) {
  TListBox list(&parent, 896, 328, 161, 273, 13);
  auto* widget = static_cast<QListWidget*>(list.Widget());
  list.Add(kHorseCp1250);
  list.Add("\x8A\xED\xF8ka 50\xB0");  // "Šířka 50°"
  ASSERT_EQ(list.Count(), 2);
  ASSERT_EQ(widget->count(), 2);
  EXPECT_EQ(widget->item(0)->text(), QString::fromUtf8(kHorseUtf8));
  EXPECT_EQ(widget->item(1)->text(), QString::fromUtf8("Šířka 50°"));
  // Item gives back the windows-1250 bytes as they were added, not the decoded text that the
  // widget shows.
  EXPECT_EQ(list.Item(1), "\x8A\xED\xF8ka 50\xB0");
  EXPECT_EQ(widget->sizeHintForRow(0), 13) << "the item height";
  // Valid indexes run from 0 to Count() - 1, so with two entries 2 is already out of range, and -1
  // does not stand for "none" here.
  EXPECT_THROW(list.Item(2), Exception);
  EXPECT_THROW(list.Item(-1), Exception);

  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(widget->count(), 0);
}

// A list of entries "0".."n-1" on a shown parent, with its handlers counted.
class ListBoxTest : public WidgetTest {
 protected:
  // Forty entries of 13 pixels make 520 pixels in a list 100 high, so most rows lie out of view
  // until it scrolls. The parent is shown because the mouse tests send their clicks to its window
  // handle.
  void SetUp() override {
    WidgetTest::SetUp();
    for (int i = 0; i < 40; ++i) list.Add(std::to_string(i));
    // The index is read inside the handler, so the tests also check that ItemIndex() already gives
    // the new entry when OnSelect runs.
    list.OnSelect = [this] { selected.push_back(list.ItemIndex()); };
    list.OnDblClick = [this] { ++double_clicks; };
    parent.show();
    // A failed fatal check in SetUp keeps the test body from running, so no test clicks into a
    // window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  }
  void TearDown() override {
    parent.hide();
    WidgetTest::TearDown();
  }
  QListWidget* Widget() const { return static_cast<QListWidget*>(list.Widget()); }
  // The middle of an entry in the parent's coordinates.
  QPoint Centre(int row) const {
    // visualItemRect answers in the viewport's coordinates, hence the mapping from the viewport
    // and not from the list widget. The row must be scrolled into view, or the click would miss
    // it.
    const QRect entry = Widget()->visualItemRect(Widget()->item(row));
    return Widget()->viewport()->mapTo(&parent, entry.center());
  }
  // True only when the whole entry lies inside the viewport; a row cut off at the edge does not
  // count.
  bool Shown(int row) const {
    return Widget()->viewport()->rect().contains(Widget()->visualItemRect(Widget()->item(row)));
  }
  // Reads the entries back and checks on the way that each row of the widget shows the same text
  // decoded. It suits only entries short enough to be shown whole, as longer ones are shortened in
  // the widget.
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (int i = 0; i < list.Count(); ++i) {
      items.push_back(list.Item(i));
      EXPECT_EQ(Widget()->item(i)->text().toStdString(), Cp1250ToUtf8(list.Item(i)));
    }
    return items;
  }

  // As a member of the derived class the list is built after the fixture's parent and destroyed
  // before it.
  TListBox list{&parent, 10, 10, 120, 100, 13};
  std::vector<int> selected;  // ItemIndex at each OnSelect
  int double_clicks = 0;
};

TEST_F(ListBoxTest, SetItemIndexSelectsAndScrollsWithoutTheHandler) {
  // -1 means that nothing is selected; adding entries selects none.
  EXPECT_EQ(list.ItemIndex(), -1);
  // Row 35 begins 35 * 13 = 455 pixels down, far below the 100 visible, so the list has to scroll
  // for it to be shown.
  list.SetItemIndex(35);
  EXPECT_EQ(list.ItemIndex(), 35);
  EXPECT_TRUE(Shown(35));
  EXPECT_EQ(Widget()->selectedItems().size(), 1);
  list.SetItemIndex(0);
  EXPECT_EQ(list.ItemIndex(), 0);
  EXPECT_TRUE(Shown(0));
  // -1 is a valid argument and clears the selection, while -2 and 40 lie outside -1..39 and throw.
  list.SetItemIndex(-1);
  EXPECT_EQ(list.ItemIndex(), -1);
  EXPECT_TRUE(Widget()->selectedItems().isEmpty());
  for (const int bad : {-2, 40}) EXPECT_THROW(list.SetItemIndex(bad), Exception) << bad;
  EXPECT_TRUE(selected.empty());
}

TEST_F(ListBoxTest, TheUsersSelectionRunsOnSelect) {
  // The click goes to the window and reaches the list by way of Qt's own delivery, as a user's
  // click does.
  QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, Qt::NoModifier, Centre(2));
  EXPECT_EQ(selected, std::vector<int>{2});
  QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, Qt::NoModifier, Centre(2));
  EXPECT_EQ(selected, std::vector<int>{2}) << "the same entry again is no other selection";
  // Down moves from 2 to 3 and End goes to the last entry, 39; each step is one selection and runs
  // OnSelect once.
  QTest::keyClick(Widget(), Qt::Key_Down);
  QTest::keyClick(Widget(), Qt::Key_End);
  EXPECT_EQ(selected, (std::vector<int>{2, 3, 39}));
  EXPECT_EQ(double_clicks, 0);
}

TEST_F(ListBoxTest, ADoubleClickSelectsAndRunsOnDblClick) {
  // This selection is made by code and leaves no record, so the list below holds only the user's
  // choice of entry 1.
  list.SetItemIndex(5);
  QTest::mouseDClick(parent.windowHandle(), Qt::LeftButton, Qt::NoModifier, Centre(1));
  // The first press selects the entry; the second finds it selected already, so OnSelect runs once
  // for the whole double click.
  EXPECT_EQ(selected, std::vector<int>{1});
  EXPECT_EQ(double_clicks, 1);
  EXPECT_EQ(list.ItemIndex(), 1);
}

TEST_F(ListBoxTest, FailingHandlersShowTheirBox) {
  list.OnSelect = [] { throw EZeroDivide(); };
  list.OnDblClick = [] { throw EInOutError(2); };
  QTest::mouseDClick(parent.windowHandle(), Qt::LeftButton, Qt::NoModifier, Centre(0));
  // The boxes come in the order of the events, selection first. The exception from OnSelect does
  // not keep OnDblClick from running.
  EXPECT_EQ(dialogs.TakeErrors(),
            (std::vector<std::string>{"Floating point division by zero.", "File not found."}));
}

// The entries change in place; the selection stays on its entry, or goes with it; the hints
// follow their entries; no handler runs.
TEST_F(ListBoxTest, EntriesChangeInPlaceAndTheSelectionStaysOnItsEntry) {
  list.Clear();
  for (const char* item : {"a", "b", "c"}) list.Add(item);
  list.SetHint(1, "hint b");
  list.SetItemIndex(1);

  // An entry put in ahead of the selected "b" moves it from 1 to 2, and both the selection and the
  // hint must move along.
  list.Insert(0, "\x8A");  // "Š"
  EXPECT_EQ(Items(), (std::vector<std::string>{"\x8A", "a", "b", "c"}));
  EXPECT_EQ(Widget()->item(0)->text(), QString::fromUtf8("Š"));
  EXPECT_EQ(list.ItemIndex(), 2);
  EXPECT_EQ(list.Hint(2), "hint b");
  EXPECT_EQ(list.Hint(0), "");
  // An index equal to the count, here 4, is allowed for Insert and appends.
  list.Insert(4, "d");
  EXPECT_EQ(Items(), (std::vector<std::string>{"\x8A", "a", "b", "c", "d"}));

  // Replacing the text of the selected entry leaves its selection and its hint alone.
  list.SetItem(2, "B");
  EXPECT_EQ(Items(), (std::vector<std::string>{"\x8A", "a", "B", "c", "d"}));
  EXPECT_EQ(list.ItemIndex(), 2);
  EXPECT_EQ(list.Hint(2), "hint b");

  // Removing an entry ahead of the selected one brings its index back from 2 to 1.
  list.Delete(0);
  EXPECT_EQ(Items(), (std::vector<std::string>{"a", "B", "c", "d"}));
  EXPECT_EQ(list.ItemIndex(), 1);
  list.Delete(1);
  EXPECT_EQ(Items(), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(list.ItemIndex(), -1) << "the selected entry went; nothing else is selected for it";
  // Row 1 is now "c". It must not inherit the hint of the deleted entry that stood there.
  EXPECT_EQ(list.Hint(1), "");

  // With three entries left, SetItem and Delete take 0..2, while Insert also takes 3. Each call
  // here is just outside its range.
  const struct {
    const char* name;
    std::function<void()> act;
  } out_of_range[] = {
      {"set -1", [&] { list.SetItem(-1, "x"); }},
      {"set count", [&] { list.SetItem(3, "x"); }},
      {"insert -1", [&] { list.Insert(-1, "x"); }},
      {"insert past the end", [&] { list.Insert(4, "x"); }},
      {"delete count", [&] { list.Delete(3); }},
  };
  for (const auto& c : out_of_range) {
    SCOPED_TRACE(c.name);
    EXPECT_THROW(c.act(), Exception);
  }
  // A refused call must leave the entries as they were.
  EXPECT_EQ(Items(), (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_TRUE(selected.empty());
}

TEST_F(ListBoxTest, AnInsertedLongEntryIsShownShortenedAndKeptWhole) {
  const std::string long_item(TListBox::kMaxShownChars + 5, 'x');
  list.Insert(3, long_item);
  // The insertion pushed the old entry "3" down to row 4, which is now replaced, so both ways of
  // writing an entry are tried.
  list.SetItem(4, long_item);
  EXPECT_EQ(list.Item(3), long_item);
  EXPECT_EQ(list.Item(4), long_item);
  for (const int row : {3, 4}) {
    // The widget shows the first kMaxShownChars characters and one ellipsis character; the list
    // itself still returns all kMaxShownChars + 5.
    EXPECT_EQ(Widget()->item(row)->text(),
              QString(TListBox::kMaxShownChars, QLatin1Char('x')) + QChar(0x2026));
  }
}

TEST_F(ControlsTest, CaptionsAndCheckState) {
  // Captions go in and come out as UTF-8, unlike the texts of the edit and the list box, which are
  // windows-1250.
  TButton button(&parent, 896, 8, 121, 25, "Načti vysílače");
  TCheckBox check(&parent, 896, 248, 169, 17, "Zobrazení nejbližšího vysílače");
  EXPECT_EQ(button.Caption(), "Načti vysílače");
  EXPECT_EQ(static_cast<QPushButton*>(button.Widget())->text(), QString::fromUtf8("Načti vysílače"));
  EXPECT_EQ(check.Caption(), "Zobrazení nejbližšího vysílače");
  EXPECT_FALSE(check.Checked());
  check.SetChecked(true);
  EXPECT_TRUE(static_cast<QCheckBox*>(check.Widget())->isChecked());
  EXPECT_EQ(button.Left(), 896);
  EXPECT_EQ(button.Top(), 8);
  EXPECT_EQ(button.Width(), 121);
  EXPECT_EQ(button.Height(), 25);
}

TEST_F(ControlsTest, ButtonCaptionAndEnabledFlag) {
  TButton button(&parent, 0, 0, 75, 25, "Uložit");
  int clicks = 0;
  button.OnClick = [&] { ++clicks; };
  button.SetCaption("Uložit jako…");
  EXPECT_EQ(button.Caption(), "Uložit jako…");
  EXPECT_TRUE(button.Enabled());
  button.SetEnabled(false);
  EXPECT_FALSE(button.Enabled());
  EXPECT_FALSE(button.Widget()->isEnabled());
  static_cast<QPushButton*>(button.Widget())->click();
  EXPECT_EQ(clicks, 0) << "a disabled button takes no click";
  // The control's own flag: a disabled parent does not change it.
  button.SetEnabled(true);
  // Qt's isEnabled() also takes the parents into account and turns false here, so Enabled() has to
  // report the button's own setting instead.
  parent.setEnabled(false);
  EXPECT_TRUE(button.Enabled());
  EXPECT_FALSE(button.Widget()->isEnabled());
  parent.setEnabled(true);
  static_cast<QPushButton*>(button.Widget())->click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ControlsTest, ButtonClickRunsOnClickUnderTheDefaultHandler) {
  TButton button(&parent, 0, 0, 75, 25, "Konec");
  int clicks = 0;
  button.OnClick = [&] {
    ++clicks;
    // Both the click on the widget and the call of Click() turn this exception into a box, so
    // neither call below throws.
    throw EInOutError(2);
  };
  static_cast<QPushButton*>(button.Widget())->click();
  button.Click();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(dialogs.TakeErrors(), (std::vector<std::string>{"File not found.", "File not found."}));
}

TEST_F(ControlsTest, VisibleIsTheControlsOwnFlagBeforeTheWindowIsShown) {
  TButton button(&parent, 0, 0, 75, 25, "OK");
  TLabel label(&parent, 0, 30, 10, 13, "m");
  // Qt's isVisible() is false for every child of a window not yet shown, so a Visible() that
  // merely passed it on would fail here.
  ASSERT_FALSE(parent.isVisible());
  EXPECT_TRUE(button.Visible());
  EXPECT_TRUE(label.Visible());
  button.SetVisible(false);
  EXPECT_FALSE(button.Visible());
  button.SetVisible(true);
  EXPECT_TRUE(button.Visible());
  EXPECT_FALSE(button.Widget()->isVisible()) << "the window itself is still hidden";
}

struct LabelCase {
  const char* name;
  const char* caption;
  // Negative values give the font's size in pixels: -11 stands for 11 pixels.
  int fontHeight;
  TAlignment alignment;
  bool autoSize;
};

class LabelTest : public WidgetTest, public ::testing::WithParamInterface<LabelCase> {};

// An auto-size label takes its caption's size; a right-aligned one keeps its right edge, as the
// old library's labels do; a fixed label keeps its designed size.
TEST_P(LabelTest, SizesItselfOrKeepsItsSize) {
  const LabelCase& c = GetParam();
  TLabel label(&parent, 100, 50, 40, 20, c.caption, c.fontHeight, c.alignment, c.autoSize);
  auto* widget = static_cast<QLabel*>(label.Widget());
  EXPECT_EQ(widget->font().pixelSize(), -c.fontHeight);
  EXPECT_EQ(label.Caption(), c.caption);
  EXPECT_FALSE(widget->autoFillBackground()) << "labels are transparent";
  // The mask drops the vertical flags, which are not under test.
  EXPECT_EQ(widget->alignment() & Qt::AlignHorizontal_Mask,
            c.alignment == TAlignment::taRightJustify ? Qt::AlignRight : Qt::AlignLeft);
  const QFontMetrics fm(widget->font());
  // An empty caption is measured as a single space, so an empty auto-size label does not shrink to
  // nothing. The width is rounded up so that a fraction of a pixel does not cut the last
  // character.
  const int text_width = static_cast<int>(std::ceil(
      QFontMetricsF(widget->font()).horizontalAdvance(QString::fromUtf8(*c.caption ? c.caption : " "))));
  if (c.autoSize) {
    EXPECT_EQ(label.Width(), text_width);
    EXPECT_EQ(label.Height(),
              fm.size(Qt::TextExpandTabs, QString::fromUtf8(*c.caption ? c.caption : " ")).height());
    EXPECT_GE(label.Height(), fm.height());
    if (c.alignment == TAlignment::taRightJustify) {
      // The designed right edge is 100 + 40 = 140. A text 10 pixels wide would therefore put the
      // left edge at 130.
      EXPECT_EQ(label.Left() + label.Width(), 140);
    } else {
      EXPECT_EQ(label.Left(), 100);
    }
  } else {
    EXPECT_EQ(label.Left(), 100);
    EXPECT_EQ(label.Width(), 40);
    EXPECT_EQ(label.Height(), 20);
  }
  EXPECT_EQ(label.Top(), 50);
}

// The name of each case becomes part of the test's name, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelTest,
    ::testing::Values(
        LabelCase{"auto_left", "Úroveň zvětšení:", -11, TAlignment::taLeftJustify, true},
        LabelCase{"auto_right_big", "°", -16, TAlignment::taRightJustify, true},
        LabelCase{"auto_empty", "", -11, TAlignment::taLeftJustify, true},
        LabelCase{"fixed_right", "12", -15, TAlignment::taRightJustify, false},
        LabelCase{"fixed_empty", "", -11, TAlignment::taLeftJustify, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControlsTest, AutoSizeLabelFollowsItsCaption) {
  TLabel level(&parent, 984, 280, 6, 13, "1");
  TLabel seconds(&parent, 1000, 640, 42, 17, "", -15, TAlignment::taRightJustify, false);
  level.SetCaption("12345");
  EXPECT_EQ(level.Width(),
            static_cast<int>(std::ceil(QFontMetricsF(level.Widget()->font()).horizontalAdvance("12345"))));
  EXPECT_EQ(level.Left(), 984);
  seconds.SetCaption("33.512");
  EXPECT_EQ(seconds.Caption(), "33.512");
  // Without auto-size a new caption leaves the designed 42 pixels, however wide the text is.
  EXPECT_EQ(seconds.Width(), 42);
}

TEST_F(ControlsTest, LabelColourFillsItsBackground) {
  TLabel swatch(&parent, 104, 16, 25, 25, "", -11, TAlignment::taLeftJustify, false);
  swatch.SetColor(0x0000FF00);  // green in 0x00BBGGRR
  EXPECT_EQ(swatch.Color(), 0x0000FF00u);
  EXPECT_TRUE(swatch.Widget()->autoFillBackground());
  // grab() paints the widget into a pixmap even though its window was never shown.
  const QImage shot = swatch.Widget()->grab().toImage();
  EXPECT_EQ(shot.pixelColor(12, 12), QColor(0, 255, 0));
}

// Windowed controls lie above the picture, bevels and labels, whatever the creation order.
TEST_F(ControlsTest, WindowedControlsLieAboveGraphicOnes) {
  // Qt puts a later sibling above an earlier one. The bar is made before the bevel and the label
  // on purpose, so creation order alone would leave it beneath them.
  TImage image(&parent, 0, 0, 200, 100);
  TScrollBar bar(&parent, 0, 90, 200, 17, TScrollBarKind::sbHorizontal, 0, 100, 0);
  TBevel bevel(&parent, 0, 90, 200, 9, TBevelShape::bsTopLine);
  TLabel label(&parent, 10, 92, 40, 13, "Vzdálenost:");
  parent.show();
  EXPECT_EQ(parent.childAt(5, 95), bar.Widget());
  EXPECT_EQ(parent.childAt(5, 50), image.Widget());
  // Graphic controls keep their creation order among themselves.
  bar.SetVisible(false);
  // The image, bevel and label all cover this point; the label was made last and is on top. Five
  // pixels in from the left there is no label, so the bevel shows.
  EXPECT_EQ(parent.childAt(15, 95), label.Widget());
  EXPECT_EQ(parent.childAt(5, 91), bevel.Widget());
  parent.hide();
}

// Where Tab goes from a control: the next one in the focus chain that takes focus by Tab and is
// not hidden.
QWidget* NextTabStop(QWidget* from) {
  // The focus chain is a ring, so the walk ends at the starting widget if there is no other stop.
  // isHidden() is used because the form is never shown: isVisible() would be false for every
  // control.
  QWidget* w = from->nextInFocusChain();
  while (w != from && (!(w->focusPolicy() & Qt::TabFocus) || w->isHidden())) {
    w = w->nextInFocusChain();
  }
  return w;
}

TEST_F(ControlsTest, TabOrderFollowsTheNumbersNotTheCreationOrder) {
  TForm form("Vysilmapa", 0, 0, 300, 200);
  TButton a(form.Client(), 0, 0, 75, 25, "A");
  TButton b(form.Client(), 0, 30, 75, 25, "B");
  TScrollBar bar(form.Client(), 0, 60, 97, 17, TScrollBarKind::sbHorizontal, 1, 3, 1);
  TLabel label(form.Client(), 0, 90, 10, 13, "m");
  TButton hidden(form.Client(), 0, 120, 75, 25, "C");
  a.SetTabOrder(3);
  b.SetTabOrder(0);
  bar.SetTabOrder(1);
  hidden.SetTabOrder(2);
  hidden.SetVisible(false);
  // The controls are passed in creation order; their numbers give b, bar, hidden, a. The label is
  // passed too, though it takes no focus.
  form.ApplyTabOrder({&a, &b, &bar, &label, &hidden});
  EXPECT_EQ(NextTabStop(b.Widget()), bar.Widget());
  EXPECT_EQ(NextTabStop(bar.Widget()), a.Widget()) << "a hidden control is left out";
  EXPECT_EQ(NextTabStop(a.Widget()), b.Widget());
  // The hidden button kept its place in the chain, so showing it is enough and the order need not
  // be applied again.
  hidden.SetVisible(true);
  EXPECT_EQ(NextTabStop(bar.Widget()), hidden.Widget()) << "and comes back when shown";
  EXPECT_EQ(bar.Widget()->focusPolicy(), Qt::StrongFocus) << "bars take part in the tab chain";
  EXPECT_EQ(label.Widget()->focusPolicy(), Qt::NoFocus);
  EXPECT_EQ(form.Widget()->focusWidget(), b.Widget()) << "the first tab stop starts with the focus";
}

TEST_F(ControlsTest, FormHasAFixedDialogFrame) {
  TForm form("Vysilmapa", 206, 166, 1066, 730);
  QWidget* w = form.Widget();
  EXPECT_EQ(form.Caption(), "Vysilmapa");
  EXPECT_EQ(w->windowTitle(), QStringLiteral("Vysilmapa"));
  EXPECT_EQ(form.ClientWidth(), 1066);
  EXPECT_EQ(form.ClientHeight(), 730);
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(w->minimumSize(), QSize(1066, 730));
  EXPECT_EQ(w->maximumSize(), QSize(1066, 730));
  EXPECT_EQ(w->pos(), QPoint(206, 166));
  const Qt::WindowFlags flags = w->windowFlags();
  EXPECT_TRUE(w->isWindow());
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
  EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
  EXPECT_TRUE(w->autoFillBackground());
}

TEST_F(ControlsTest, ShowModalBlocksTheOwnerUntilClosed) {
  TForm owner("Vysilmapa", 0, 0, 300, 200);
  owner.Show();
  TForm dialog("Výběr barev", 463, 142, 142, 465, owner.Widget());
  EXPECT_TRUE(dialog.Widget()->isWindow());
  EXPECT_EQ(dialog.Caption(), "Výběr barev");
  QWidget* modal_while_open = nullptr;
  // ShowModal() does not return until the form closes, so the close must be queued first. The
  // timer fires once the modal loop handles events, which is also when the active modal widget can
  // be seen.
  QTimer::singleShot(0, [&] {
    modal_while_open = QApplication::activeModalWidget();
    dialog.Close();
  });
  {
    // Should the timer's close not end it, the modal loop would run on.
    const Watchdog watchdog("a modal form closed by a timer");
    dialog.ShowModal();
  }
  EXPECT_EQ(modal_while_open, dialog.Widget());
  EXPECT_FALSE(dialog.Widget()->isVisible());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // It can be shown again.
  QTimer::singleShot(0, [&] { dialog.Close(); });
  {
    const Watchdog watchdog("the modal form shown again");
    // Closing only hides the form, so the same object can go through a second modal loop.
    dialog.ShowModal();
  }
  EXPECT_FALSE(dialog.Widget()->isVisible());
  owner.Close();
}

TEST_F(ControlsTest, OwnedFormSurvivesItsOwnerGoingFirst) {
  auto owner = std::make_unique<TForm>("Vysilmapa", 0, 0, 300, 200);
  TForm dialog("Výběr barev", 0, 0, 142, 465, owner->Widget());
  // The dialog's widget is a Qt child of the owner's and is destroyed with it. The TForm object
  // lives on and must notice this: Widget() then gives null, and its destructor at the end of the
  // test must not delete the widget again.
  owner.reset();
  EXPECT_EQ(dialog.Widget(), nullptr);
}

}  // namespace
