// The scripted boxes, the application's title and its default exception handler.
#include <QEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QPoint>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"
#include "platform/widgets/application.h"
#include "tests/widgets/fixture.h"

namespace {

class DialogsTest : public WidgetTest {};

TEST_F(DialogsTest, ReplaysQueuedAnswersAndRecordsEveryBox) {
  dialogs.QueueOpen("/data/souradnice.dat");
  dialogs.QueueOpen(std::nullopt);
  dialogs.QueueColour(0x00123456);
  dialogs.QueueConfirm(true);
  dialogs.QueueConfirm(false);

  IDialogs& d = Application().Dialogs();
  EXPECT_EQ(d.OpenFile("souradnice.dat"), std::optional<std::string>("/data/souradnice.dat"));
  EXPECT_EQ(d.OpenFile("polomery.dat"), std::nullopt);
  EXPECT_EQ(d.ChooseColor(clRed), std::optional<TColor>(0x00123456));
  EXPECT_TRUE(d.ConfirmYesNo("Opravdu si přejete skončit?"));
  EXPECT_FALSE(d.ConfirmYesNo("Opravdu si přejete skončit?"));
  EXPECT_TRUE(dialogs.AllAnswersUsed());

  ASSERT_EQ(dialogs.boxes.size(), 5u);
  EXPECT_EQ(dialogs.boxes[0].kind, "open");
  EXPECT_EQ(dialogs.boxes[0].text, "souradnice.dat");
  EXPECT_EQ(dialogs.boxes[1].text, "polomery.dat");
  EXPECT_EQ(dialogs.boxes[2].kind, "colour");
  EXPECT_EQ(dialogs.boxes[2].initial, clRed);
  EXPECT_EQ(dialogs.boxes[3].kind, "confirm");
  EXPECT_EQ(dialogs.boxes[3].text, "Opravdu si přejete skončit?");
}

// A box with nothing queued is recorded as unexpected and answered with cancel or No.
TEST_F(DialogsTest, UnqueuedBoxesAreUnexpectedAndCancelled) {
  ScriptedDialogs local;
  EXPECT_EQ(local.OpenFile("x.dat"), std::nullopt);
  EXPECT_EQ(local.ChooseColor(clWhite), std::nullopt);
  EXPECT_FALSE(local.ConfirmYesNo("?"));
  local.ShowError("Vysilmapa", "File not found.");
  ASSERT_EQ(local.unexpected.size(), 3u);
  EXPECT_EQ(local.unexpected[0].kind, "open");
  EXPECT_EQ(local.unexpected[1].kind, "colour");
  EXPECT_EQ(local.unexpected[2].kind, "confirm");
  EXPECT_EQ(local.boxes.size(), 4u) << "error boxes need no answer";
}

// An answer left in the queue is a box that never came: named by kind, so the fixture's end can
// fail on it.
TEST_F(DialogsTest, AnswersLeftInTheQueueAreNamedByKind) {
  ScriptedDialogs local;
  EXPECT_EQ(local.UnusedAnswers(), "");
  local.QueueOpen("a.dat");
  local.QueueConfirm(true);
  local.QueueConfirm(false);
  local.QueuePrint(std::nullopt);
  EXPECT_EQ(local.UnusedAnswers(), "1 open, 2 confirm, 1 print");
  EXPECT_FALSE(local.AllAnswersUsed());
  local.OpenFile("a.dat");
  local.ConfirmYesNo("?");
  local.ConfirmYesNo("?");
  EXPECT_EQ(local.UnusedAnswers(), "1 print");
  local.PrintPreview("t", QPageLayout(), [](QPainter&, const QRectF&) {});
  EXPECT_TRUE(local.AllAnswersUsed());
  EXPECT_TRUE(local.unexpected.empty());
}

// The boxes of editing: answers as queued, a form's answer made from the values it opened with.
TEST_F(DialogsTest, ReplaysTheEditingBoxesAndRecordsWhatTheyShowed) {
  using Texts = std::vector<std::string>;
  dialogs.QueueAskSave(TSaveAnswer::Discard);
  dialogs.QueueSaveFile("/data/vysilace.dat");
  dialogs.QueueEditFields([](const Texts& values) {
    Texts changed = values;
    changed[1] = "Kleť";
    return std::optional<Texts>(changed);
  });
  dialogs.QueueEditFields(std::nullopt);
  dialogs.QueueEditFields(Texts{"a", "b"});
  dialogs.QueuePopupMenu(1);

  IDialogs& d = Application().Dialogs();
  EXPECT_EQ(d.AskSave("Uložit změny?"), TSaveAnswer::Discard);
  EXPECT_EQ(d.SaveFile("vysilace.dat"), std::optional<std::string>("/data/vysilace.dat"));
  const Texts labels{"Šířka", "Název"}, values{"50°02'", "Praha"};
  EXPECT_EQ(d.EditFields("Vysílač", labels, values), std::optional<Texts>({"50°02'", "Kleť"}));
  EXPECT_EQ(d.EditFields("Vysílač", labels, values), std::nullopt);
  EXPECT_EQ(d.EditFields("Vysílač", labels, values), std::optional<Texts>({"a", "b"}));
  EXPECT_EQ(d.PopupMenu({"Přidat vysílač", "Smazat"}), 1);
  EXPECT_TRUE(dialogs.AllAnswersUsed());

  ASSERT_EQ(dialogs.boxes.size(), 6u);
  EXPECT_EQ(dialogs.boxes[0].kind, "asksave");
  EXPECT_EQ(dialogs.boxes[0].caption, "Potvrzení");
  EXPECT_EQ(dialogs.boxes[0].text, "Uložit změny?");
  EXPECT_EQ(dialogs.boxes[1].kind, "save");
  EXPECT_EQ(dialogs.boxes[1].text, "vysilace.dat");
  EXPECT_EQ(dialogs.boxes[2].kind, "fields");
  EXPECT_EQ(dialogs.boxes[2].caption, "Vysílač");
  EXPECT_EQ(dialogs.boxes[2].labels, labels);
  EXPECT_EQ(dialogs.boxes[2].values, values);
  EXPECT_EQ(dialogs.boxes[5].kind, "menu");
  EXPECT_EQ(dialogs.boxes[5].labels, (Texts{"Přidat vysílač", "Smazat"}));
}

// Unqueued, each editing box gives the answer that loses and changes nothing.
TEST_F(DialogsTest, UnqueuedEditingBoxesAreUnexpectedAndCancelled) {
  ScriptedDialogs local;
  EXPECT_EQ(local.AskSave("?"), TSaveAnswer::Cancel);
  EXPECT_EQ(local.SaveFile("x.dat"), std::nullopt);
  EXPECT_EQ(local.EditFields("t", {"a"}, {"1"}), std::nullopt);
  EXPECT_EQ(local.PopupMenu({"a"}), -1);
  ASSERT_EQ(local.unexpected.size(), 4u);
  EXPECT_EQ(local.unexpected[0].kind, "asksave");
  EXPECT_EQ(local.unexpected[1].kind, "save");
  EXPECT_EQ(local.unexpected[2].kind, "fields");
  EXPECT_EQ(local.unexpected[3].kind, "menu");
}

// Values that do not match the labels are the caller's mistake: refused before any box, by the
// scripted form as by the real one.
TEST_F(DialogsTest, AFormWithValuesNotMatchingItsLabelsIsRefused) {
  EXPECT_THROW(Application().Dialogs().EditFields("t", {"a", "b"}, {"1"}), EInvalidOperation);
  EXPECT_THROW(QtDialogs().EditFields("t", {"a"}, {"1", "2"}), EInvalidOperation);
  EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(DialogsTest, TakeErrorsClearsOnlyTheErrors) {
  dialogs.QueueConfirm(false);
  dialogs.ShowError("t", "one.");
  Application().Dialogs().ConfirmYesNo("q");
  dialogs.ShowError("t", "two.");
  EXPECT_EQ(dialogs.TakeErrors(), (std::vector<std::string>{"one.", "two."}));
  EXPECT_TRUE(dialogs.TakeErrors().empty());
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].kind, "confirm");
}

TEST_F(DialogsTest, TitleIsTheProgramFileNameWithoutExtension) {
  EXPECT_EQ(Application().Title(), "test_widgets");
  Application().SetTitle("Vysilmapa");
  EXPECT_EQ(Application().Title(), "Vysilmapa");
  Application().SetTitle("");
  EXPECT_EQ(Application().Title(), "test_widgets");
}

// The message is windows-1250; the box shows it decoded, with a full stop appended after a
// character that sorts after '.'.
struct ErrorCase {
  const char* name;
  std::string message;
  std::string shown;
};

class ErrorBoxTest : public WidgetTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ErrorBoxTest, DefaultHandlerShowsTheMessageInOneBox) {
  const ErrorCase& c = GetParam();
  bool after = false;
  Application().Guard([&] {
    throw Exception(c.message);
    after = true;
  });
  EXPECT_FALSE(after);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].kind, "error");
  EXPECT_EQ(dialogs.boxes[0].caption, "test_widgets");
  EXPECT_EQ(dialogs.boxes[0].text, c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxTest,
    ::testing::Values(
        ErrorCase{"letter", "Floating point division by zero", "Floating point division by zero."},
        ErrorCase{"digit", "I/O error 103", "I/O error 103."},
        ErrorCase{"full_stop", "Cannot open file \"a.bmp\". File not found.",
                  "Cannot open file \"a.bmp\". File not found."},
        ErrorCase{"quote", "Cannot open 'a.bmp'", "Cannot open 'a.bmp'"},
        ErrorCase{"bracket", "List index out of bounds (5)", "List index out of bounds (5)"},
        ErrorCase{"czech_last_letter", "Chybn\xE1 \xE8\xE1st \x9F", "Chybná část ź."},
        ErrorCase{"empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DialogsTest, GuardPassesWithoutAnException) {
  int runs = 0;
  Application().Guard([&] { ++runs; });
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(dialogs.boxes.empty());
}

// Offscreen there is no real pointer, but the platform keeps its position: the move arrives,
// quietly. A second point shows that the first one was not there already.
TEST_F(DialogsTest, SetCursorPosMovesThePointerOffscreen) {
  for (const QPoint p : {QPoint(800, 500), QPoint(13, 7)}) {
    SetCursorPos(p.x(), p.y());
    EXPECT_EQ(QCursor::pos(), p);
  }
  EXPECT_TRUE(dialogs.boxes.empty());
}

// A locale change announced by Qt reads the separator again from the environment.
TEST_F(DialogsTest, LocaleChangeReadsTheDecimalSeparatorAgain) {
  InstallLocaleWatcher();
  InstallLocaleWatcher();  // once is enough; twice is harmless
  const char* old_all = getenv("LC_ALL");
  const std::string saved = old_all ? old_all : "";
  SetDecimalSeparator(',');
  setenv("LC_ALL", "C", 1);
  QEvent change(QEvent::LocaleChange);
  QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
  EXPECT_EQ(DecimalSeparator(), '.');
  if (old_all) {
    setenv("LC_ALL", saved.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
  ReadDecimalSeparatorFromLocale();
}

}  // namespace
