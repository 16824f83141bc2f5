// TForm: its caption, the question before it closes and the window's shortcuts.
#include <QApplication>
#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTimer>
#include <QWindow>
#include <QtTest/QTest>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/pristup_okna.h"
#include "platform/rtl/exceptions.h"
#include "platform/widgets/controls.h"
#include "tests/support/watchdog.h"
#include "tests/widgets/fixture.h"

namespace {

// Drives a TForm by its own methods and by window and key events, with the fixture's scripted
// boxes standing in for real ones. The close tests set OnCloseQuery, then check whether the window
// stays visible and which errors were shown. The shortcut tests put two controls on the form and
// collect the names of the handlers that ran in one vector, which they compare whole.
class FormTest : public WidgetTest {
 protected:
  // Built with the fixture, before SetUp, and destroyed after TearDown, so it outlives the locals
  // of a test body.
  TForm form{"Vysilmapa", 0, 0, 300, 200};
};

TEST_F(FormTest, SetCaptionTakesUtf8) {
  form.SetCaption("Vysilmapa – vysílače.dat*");
  EXPECT_EQ(form.Caption(), "Vysilmapa – vysílače.dat*");
  // Caption() alone could agree with a wrongly decoded title; the widget's own title shows that
  // the bytes were read as UTF-8.
  EXPECT_EQ(form.Widget()->windowTitle(), QString::fromUtf8("Vysilmapa – vysílače.dat*"));
}

// Whatever closes the window asks first; only a true answer closes it.
struct CloseCase {
  const char* name;
  std::function<bool()> query;  // empty: no handler
  bool closes;
  std::vector<std::string> errors;
};

class CloseQueryTest : public FormTest, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseQueryTest, OnlyATrueAnswerCloses) {
  const CloseCase& c = GetParam();
  int asked = 0;
  if (c.query) {
    form.OnCloseQuery = [&] {
      // Counted before the query runs, so a query that throws has still been asked once.
      ++asked;
      return c.query();
    };
  }
  const struct {
    const char* way;
    std::function<void()> close;
  } ways[] = {
      {"Close", [&] { form.Close(); }},
      {"close box", [&] { form.Widget()->windowHandle()->close(); }},
  };
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    form.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.Widget()));
    // Each way of closing is counted alone; without the reset the second would find 2.
    asked = 0;
    w.close();
    EXPECT_EQ(form.Widget()->isVisible(), !c.closes);
    EXPECT_EQ(asked, c.query ? 1 : 0);
    // In the "failed" case the exception counts as a refusal and its message goes to the error
    // box: EInOutError(101) gives "Disk full.".
    EXPECT_EQ(dialogs.TakeErrors(), c.errors);
  }
  // The handler refers to locals of this test, and a refusing one would keep the window open, so
  // it goes before the last close.
  form.OnCloseQuery = nullptr;
  form.Close();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CloseQueryTest,
    ::testing::Values(CloseCase{"no_handler", {}, true, {}},
                      CloseCase{"yes", [] { return true; }, true, {}},
                      CloseCase{"no", [] { return false; }, false, {}},
                      CloseCase{"failed",
                                []() -> bool { throw EInOutError(101); },
                                false,
                                {"Disk full."}}),
    [](const auto& info) { return std::string(info.param.name); });

// A modal window whose close is refused stays modal until it is allowed.
TEST_F(FormTest, ARefusedCloseKeepsAModalWindowRunning) {
  TForm dialog("Vysílač", 0, 0, 100, 80, form.Widget());
  bool allow = false;
  dialog.OnCloseQuery = [&] { return allow; };
  bool open_after_refusal = false;
  // Queued before ShowModal, so it runs inside the modal loop; ShowModal returns only after the
  // second Close.
  QTimer::singleShot(0, [&] {
    dialog.Close();
    open_after_refusal = QApplication::activeModalWidget() == dialog.Widget();
    allow = true;
    dialog.Close();
  });
  {
    // A close that is refused twice would leave the modal loop running.
    const Watchdog watchdog("a modal form closed once allowed");
    dialog.ShowModal();
  }
  EXPECT_TRUE(open_after_refusal);
  EXPECT_FALSE(dialog.Widget()->isVisible());
}

// The window's shortcuts, shown and active, with the keys typed where the focus is.
class ShortcutTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    for (const char* keys : {"Ctrl+Z", "Ctrl+Shift+Z", "Ctrl+Y", "Ctrl+S", "Ctrl+Shift+S",
                             "Delete"}) {
      // Capturing the bare pointer is enough, since string literals live as long as the program.
      form.AddShortcut(keys, [this, keys] { ran.push_back(keys); });
    }
    edit.SetText("abc");
    edit.SetTabOrder(0);
    list.SetTabOrder(1);
    list.Add("a");
    form.ApplyTabOrder({&edit, &list});
    form.Show();
    QApplication::setActiveWindow(form.Widget());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.Widget()));
  }
  void TearDown() override {
    form.Close();
    FormTest::TearDown();
  }

  // These members go before the form in the base class, on whose client area they sit.
  TEdit edit{form.Client(), 10, 10, 100, 21};
  TListBox list{form.Client(), 10, 40, 100, 100, 13};
  std::vector<std::string> ran;
};

TEST_F(ShortcutTest, KeysRunTheirHandlerWhereNoControlUsesThem) {
  list.Widget()->setFocus();
  const struct {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* runs;
  } keys[] = {
      {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
      {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z"},
      {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y"},
      {Qt::Key_S, Qt::ControlModifier, "Ctrl+S"},
      {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+S"},
      {Qt::Key_Delete, Qt::NoModifier, "Delete"},
  };
  for (const auto& k : keys) {
    SCOPED_TRACE(k.runs);
    ran.clear();
    QTest::keyClick(list.Widget(), k.key, k.modifiers);
    // Comparing the whole vector also shows that Ctrl+Shift+Z does not run the Ctrl+Z handler as
    // well.
    EXPECT_EQ(ran, std::vector<std::string>{k.runs});
  }
}

// A line edit with the focus keeps its own Delete and Ctrl+Z; Ctrl+S is nothing of its own.
TEST_F(ShortcutTest, AFocusedLineEditKeepsItsOwnKeys) {
  auto* line = static_cast<QLineEdit*>(edit.Widget());
  line->setFocus();
  line->setCursorPosition(0);
  // With the cursor at 0, Delete takes the "a" of "abc" and leaves "bc"; the form's own Delete
  // handler must not run.
  QTest::keyClick(line, Qt::Key_Delete);
  EXPECT_EQ(line->text(), "bc");
  QTest::keyClick(line, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(line->text(), "abc") << "the line edit's own undo";
  EXPECT_TRUE(ran.empty());
  QTest::keyClick(line, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ran, std::vector<std::string>{"Ctrl+S"});
}

TEST_F(ShortcutTest, TheSameKeysAgainReplaceTheHandler) {
  // SetUp has already bound Ctrl+S. One entry in the log means the old handler is gone, not run
  // alongside the new one.
  form.AddShortcut("Ctrl+S", [this] { ran.push_back("again"); });
  list.Widget()->setFocus();
  QTest::keyClick(list.Widget(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(ran, std::vector<std::string>{"again"});
}

TEST_F(ShortcutTest, TriggerShortcutRunsTheHandlerWhereverTheFocusIs) {
  edit.Widget()->setFocus();
  EXPECT_TRUE(TriggerShortcut(form, "Delete"));
  // Case does not matter in the lookup; the log shows the spelling given to AddShortcut. Unbound
  // keys such as Ctrl+Q give false.
  EXPECT_TRUE(TriggerShortcut(form, "ctrl+shift+z"));
  EXPECT_FALSE(TriggerShortcut(form, "Ctrl+Q"));
  EXPECT_EQ(ran, (std::vector<std::string>{"Delete", "Ctrl+Shift+Z"}));
}

TEST_F(ShortcutTest, AFailingHandlerShowsItsBox) {
  form.AddShortcut("Ctrl+Z", [] { throw EZeroDivide(); });
  list.Widget()->setFocus();
  QTest::keyClick(list.Widget(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(dialogs.TakeErrors(), std::vector<std::string>{"Floating point division by zero."});
}

TEST_F(FormTest, KeysQtCannotReadAreRefused) {
  // Nothing at all, a modifier without a key, an unknown key and an unknown modifier.
  for (const char* keys : {"", "Ctrl+", "Ctrl+Foo", "Strg+Z"}) {
    SCOPED_TRACE(keys);
    EXPECT_THROW(form.AddShortcut(keys, [] {}), EInvalidOperation);
  }
}

}  // namespace
