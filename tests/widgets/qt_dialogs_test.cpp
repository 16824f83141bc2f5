// The real Qt boxes behind IDialogs, answered from a timer while they run modally.
#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <tuple>

#include "platform/rtl/exceptions.h"
#include "platform/widgets/dialogs.h"
#include "tests/support/temp_dir.h"
#include "tests/support/watchdog.h"
#include "tests/widgets/fixture.h"

namespace {

// Opens real Qt dialogs through QtDialogs and checks both how they look and what they return.
// Those calls block in a modal loop, so a test first queues its actions with WhenOpen, then makes
// the call, and compares the results after it returns. The queued action copies what it sees of
// the box into locals of the test and must also close the box. seen_box tells whether a box of the
// expected type came up, and a watchdog guards the wait. The popup menu is not modal in this sense
// and gets a timer of its own.
class QtDialogsTest : public WidgetTest {
 protected:
  // Runs `act` on the modal box once it is up. Should the box not close, its modal loop would
  // never end: a watchdog, armed until the next box is scripted or the test ends, ends the run.
  template <class Box>
  void WhenOpen(std::function<void(Box*)> act) {
    // Ends the old watchdog first; the assignment alone would build the new one while the old was
    // still armed.
    watchdog_.reset();
    watchdog_ = std::make_unique<Watchdog>("a modal box scripted to close");
    // A zero timer fires once an event loop runs, here the loop of the box, so WhenOpen must come
    // before the call that opens it. act is copied because WhenOpen has returned by then.
    QTimer::singleShot(0, [this, act] {
      // Null both when no modal window is up and when it is of another type.
      auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
      if (box == nullptr) {
        seen_box = false;
        // A box of the wrong type is closed too, so that its call can return and the test can fail
        // on seen_box.
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      seen_box = true;
      act(box);
    });
  }

  // Qt's file dialogs open in the folder of the last one; the open dialog's tests expect the
  // working folder, where they start.
  void BackToTheWorkingFolder() {
    WhenOpen<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
    // The answer is of no interest; the dialog is opened on a path in the current folder just to
    // move Qt back there. This goes through WhenOpen and so sets seen_box again: call it after the
    // checks of that flag.
    qt.SaveFile(QDir::current().filePath("nonexistent_vysilace.dat").toStdString());
  }

  void TearDown() override {
    // Disarmed before the base class makes its own checks, as no box is awaited any more.
    watchdog_.reset();
    WidgetTest::TearDown();
  }

  // Called directly by the tests; Application() keeps the scripted dialogs that the base fixture
  // set.
  QtDialogs qt;
  // Set by the timer of WhenOpen. It keeps its value from one box to the next, so a test that
  // opens several in a loop resets it.
  bool seen_box = false;

 private:
  std::unique_ptr<Watchdog> watchdog_;
};

// Compares the whole text, mnemonic included: "&Yes" finds the button and "Yes" would not. Null
// when no button matches.
QAbstractButton* ButtonWithText(QMessageBox* box, const char* text) {
  for (QAbstractButton* b : box->buttons()) {
    if (b->text() == QString::fromUtf8(text)) return b;
  }
  return nullptr;
}

// The same search in a form's button box, cast to QPushButton because isDefault() is declared
// there. Null when nothing matches or the match is another kind of button.
QPushButton* ButtonWithText(QDialogButtonBox* box, const char* text) {
  for (QAbstractButton* b : box->buttons()) {
    if (b->text() == QString::fromUtf8(text)) return qobject_cast<QPushButton*>(b);
  }
  return nullptr;
}

TEST_F(QtDialogsTest, ConfirmationBoxHasYesAsDefaultAndNoAsEscape) {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool yes_is_default = false, no_is_escape = false;
  // Everything is copied out while the box is up, because the box is out of reach once
  // ConfirmYesNo has returned.
  WhenOpen<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    QAbstractButton* yes = ButtonWithText(box, "&Yes");
    QAbstractButton* no = ButtonWithText(box, "&No");
    yes_is_default = yes != nullptr && box->defaultButton() == yes;
    no_is_escape = no != nullptr && box->escapeButton() == no;
    if (yes != nullptr) yes->click();
  });
  EXPECT_TRUE(qt.ConfirmYesNo("Opravdu si přejete skončit?"));
  // Fatal, since the locals below hold only their starting values if no box was seen.
  ASSERT_TRUE(seen_box);
  EXPECT_EQ(title, QStringLiteral("Confirm"));
  EXPECT_EQ(text, QString::fromUtf8("Opravdu si přejete skončit?"));
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_TRUE(yes_is_default);
  EXPECT_TRUE(no_is_escape);
}

// One way to leave the confirmation box without pressing Yes.
struct Refusal {
  const char* name;
  std::function<void(QMessageBox*)> act;
};

class ConfirmRefusalTest : public QtDialogsTest, public ::testing::WithParamInterface<Refusal> {};

// The action closes the box by itself, so it goes to WhenOpen unwrapped; No, Esc and the close box
// must all come back as false.
TEST_P(ConfirmRefusalTest, AnythingButYesMeansNo) {
  WhenOpen<QMessageBox>(GetParam().act);
  EXPECT_FALSE(qt.ConfirmYesNo("Opravdu si přejete skončit?"));
  EXPECT_TRUE(seen_box);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConfirmRefusalTest,
    ::testing::Values(
        Refusal{"no", [](QMessageBox* box) { ButtonWithText(box, "&No")->click(); }},
        Refusal{"esc", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }},
        Refusal{"close_box", [](QMessageBox* box) { box->close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QtDialogsTest, ErrorBoxHasTheErrorIconAnOkButtonAndTheCaption) {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  int buttons = 0;
  WhenOpen<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    // Counts every button, so a Cancel or Help beside OK would show.
    buttons = static_cast<int>(box->buttons().size());
    box->button(QMessageBox::Ok)->click();
  });
  qt.ShowError("Vysilmapa", "Bitmap image is not valid.");
  ASSERT_TRUE(seen_box);
  EXPECT_EQ(title, QStringLiteral("Vysilmapa"));
  EXPECT_EQ(text, QStringLiteral("Bitmap image is not valid."));
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(buttons, 1);
}

// The proposed name need not exist; the answer is the full path.
TEST_F(QtDialogsTest, OpenDialogAcceptsANameThatDoesNotExist) {
  // The name passed to OpenFile is relative, and the expected answer is this folder joined with
  // it.
  const QString dir = QDir::currentPath();
  bool filterless = false;
  WhenOpen<QFileDialog>([&](QFileDialog* dialog) {
    // A dialog without filters may report an empty list or one catch-all entry, and both pass. The
    // size is tested before the first entry is read.
    filterless = dialog->nameFilters().size() <= 1 &&
                 (dialog->nameFilters().isEmpty() || dialog->nameFilters()[0].contains("*"));
    // accept() is protected in QFileDialog but public in QDialog; the call through the base is
    // virtual and still reaches the override.
    static_cast<QDialog*>(dialog)->accept();  // QFileDialog's own check of the name runs
  });
  const auto chosen = qt.OpenFile("nonexistent_souradnice.dat");
  ASSERT_TRUE(seen_box);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(QString::fromStdString(*chosen), dir + QStringLiteral("/nonexistent_souradnice.dat"));
  EXPECT_TRUE(filterless);
}

TEST_F(QtDialogsTest, OpenDialogCancelledGivesNothing) {
  WhenOpen<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
  EXPECT_EQ(qt.OpenFile("polomery.dat"), std::nullopt);
  EXPECT_TRUE(seen_box);
}

TEST_F(QtDialogsTest, ColourDialogOpensOnTheColourAndReturnsTheChoice) {
  QColor opened_on;
  WhenOpen<QColorDialog>([&](QColorDialog* dialog) {
    opened_on = dialog->currentColor();
    dialog->setCurrentColor(QColor(0x12, 0x34, 0x56));
    dialog->accept();
  });
  // TColor is 0x00BBGGRR. 0x000000FF opens the dialog on pure red, and the choice of red 0x12,
  // green 0x34, blue 0x56 comes back as 0x00563412.
  EXPECT_EQ(qt.ChooseColor(0x000000FF), std::optional<TColor>(0x00563412));
  ASSERT_TRUE(seen_box);
  EXPECT_EQ(opened_on, QColor(255, 0, 0));

  // Each WhenOpen serves one box, so the second dialog needs a new one.
  WhenOpen<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
  EXPECT_EQ(qt.ChooseColor(clWhite), std::nullopt);
  EXPECT_TRUE(seen_box);
}

TEST_F(QtDialogsTest, SaveQuestionHasSaveAsDefaultAndCancelAsEscape) {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool save_is_default = false, cancel_is_escape = false;
  int buttons = 0;
  WhenOpen<QMessageBox>([&](QMessageBox* box) {
    title = box->windowTitle();
    text = box->text();
    icon = box->icon();
    buttons = static_cast<int>(box->buttons().size());
    save_is_default = box->defaultButton() == ButtonWithText(box, "Uložit");
    cancel_is_escape = box->escapeButton() == ButtonWithText(box, "Zrušit");
    // Return goes to the box and not to a button, so the Save answer also shows the default button
    // at work.
    QTest::keyClick(box, Qt::Key_Return);
  });
  EXPECT_EQ(qt.AskSave("Seznam vysílačů byl změněn. Uložit změny?"), TSaveAnswer::Save);
  ASSERT_TRUE(seen_box);
  EXPECT_EQ(title, QString::fromUtf8("Potvrzení"));
  EXPECT_EQ(text, QString::fromUtf8("Seznam vysílačů byl změněn. Uložit změny?"));
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_EQ(buttons, 3);
  EXPECT_TRUE(save_is_default);
  EXPECT_TRUE(cancel_is_escape);
}

// One way out of the save question and the answer it must give.
struct SaveAnswerCase {
  const char* name;
  std::function<void(QMessageBox*)> act;
  TSaveAnswer answer;
};

class SaveAnswerTest : public QtDialogsTest,
                       public ::testing::WithParamInterface<SaveAnswerCase> {};

TEST_P(SaveAnswerTest, EachWayOutGivesItsAnswer) {
  WhenOpen<QMessageBox>(GetParam().act);
  EXPECT_EQ(qt.AskSave("Uložit změny?"), GetParam().answer);
  EXPECT_TRUE(seen_box);
}

// Esc and the close box count as Cancel, not Discard, so leaving the question never reads as
// consent to lose the changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, SaveAnswerTest,
    ::testing::Values(
        SaveAnswerCase{"save", [](QMessageBox* box) { ButtonWithText(box, "Uložit")->click(); },
                       TSaveAnswer::Save},
        SaveAnswerCase{"discard",
                       [](QMessageBox* box) { ButtonWithText(box, "Neukládat")->click(); },
                       TSaveAnswer::Discard},
        SaveAnswerCase{"cancel", [](QMessageBox* box) { ButtonWithText(box, "Zrušit")->click(); },
                       TSaveAnswer::Cancel},
        SaveAnswerCase{"esc", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); },
                       TSaveAnswer::Cancel},
        SaveAnswerCase{"close_box", [](QMessageBox* box) { box->close(); }, TSaveAnswer::Cancel}),
    [](const auto& info) { return std::string(info.param.name); });

// A question with buttons of its own: the first is the default (Enter), the last the cancel
// (Esc, the close box); each button gives its index.
TEST_F(QtDialogsTest, AQuestionGivesTheButtonChosen) {
  // The position in this list is the answer: 0 for the first label, 2 for the last.
  const std::vector<std::string> tlacitka = {"Přepsat", "Uložit jako…", "Zrušit"};
  const struct {
    const char* name;
    std::function<void(QMessageBox*)> act;
    int answer;
  } cases[] = {
      {"enter", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); }, 0},
      {"second", [](QMessageBox* box) { ButtonWithText(box, "Uložit jako…")->click(); }, 1},
      {"esc", [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); }, 2},
      {"close_box", [](QMessageBox* box) { box->close(); }, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Without the reset, a box seen in one round would vouch for a later round where none opened.
    seen_box = false;
    QString title;
    int buttons = 0;
    // Wraps the action of the case so that the title and the button count are read before the box
    // closes.
    WhenOpen<QMessageBox>([&](QMessageBox* box) {
      title = box->windowTitle();
      buttons = static_cast<int>(box->buttons().size());
      c.act(box);
    });
    EXPECT_EQ(qt.Ask("Soubor se mezitím změnil.", tlacitka), c.answer);
    EXPECT_TRUE(seen_box);
    EXPECT_EQ(title, QString::fromUtf8("Potvrzení"));
    EXPECT_EQ(buttons, 3);
  }
}

TEST_F(QtDialogsTest, SaveDialogGivesTheFullPathOfANewName) {
  TempDir dir;
  const std::string proposed = dir.File("vysilace.dat");
  // Starts at the opposite value, so the check below passes only if the dialog really reported
  // AcceptSave.
  QFileDialog::AcceptMode mode = QFileDialog::AcceptOpen;
  WhenOpen<QFileDialog>([&](QFileDialog* dialog) {
    mode = dialog->acceptMode();
    static_cast<QDialog*>(dialog)->accept();
  });
  EXPECT_EQ(qt.SaveFile(proposed), std::optional<std::string>(proposed));
  ASSERT_TRUE(seen_box);
  EXPECT_EQ(mode, QFileDialog::AcceptSave);

  WhenOpen<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
  EXPECT_EQ(qt.SaveFile(proposed), std::nullopt);
  EXPECT_TRUE(seen_box);
  // The last dialog stood in the temporary folder, and a later open test expects the working
  // folder.
  BackToTheWorkingFolder();
}

// An existing file is overwritten only after a Yes; a No leaves the dialog open.
TEST_F(QtDialogsTest, SaveDialogAsksBeforeOverwriting) {
  TempDir dir;
  // The file must exist before the dialog opens, or there is nothing to ask about.
  const std::string existing = dir.Write("vysilace.dat", "50 02 00.000\n");
  for (const bool yes : {false, true}) {
    SCOPED_TRACE(yes ? "yes" : "no");
    bool asked = false, still_open = false;
    WhenOpen<QFileDialog>([&](QFileDialog* dialog) {
      // The question opens inside accept(): answered from a timer of its own.
      QTimer::singleShot(0, [&, dialog] {
        auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // If no question came up, asked stays false and the expectation below reports it.
        if (question == nullptr) return;
        asked = true;
        question->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
      });
      static_cast<QDialog*>(dialog)->accept();
      still_open = dialog->isVisible();
      // After a No the dialog is still running, and SaveFile would not return until something
      // closed it. Rejecting it gives the nullopt expected for that round.
      if (still_open) dialog->reject();
    });
    EXPECT_EQ(qt.SaveFile(existing), yes ? std::optional<std::string>(existing) : std::nullopt);
    EXPECT_TRUE(seen_box);
    EXPECT_TRUE(asked);
    EXPECT_EQ(still_open, !yes);
  }
  BackToTheWorkingFolder();
}

// The form: a title, a label and a prefilled line edit a field, OK as default and "Zrušit".
TEST_F(QtDialogsTest, FieldFormShowsTheFieldsAndReturnsWhatWasTyped) {
  QString title;
  std::vector<QString> labels, values;
  bool ok_is_default = false, has_cancel = false, wide_enough = false;
  // The form is looked up as a plain QDialog, and its parts are found by type among its children.
  WhenOpen<QDialog>([&](QDialog* dialog) {
    title = dialog->windowTitle();
    auto* form = dialog->findChild<QFormLayout*>();
    ASSERT_NE(form, nullptr);
    for (int row = 0; row < form->rowCount(); ++row) {
      auto* label = qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
      auto* edit = qobject_cast<QLineEdit*>(form->itemAt(row, QFormLayout::FieldRole)->widget());
      ASSERT_NE(label, nullptr);
      ASSERT_NE(edit, nullptr);
      labels.push_back(label->text());
      values.push_back(edit->text());
      wide_enough = edit->width() >= QFontMetrics(edit->font()).averageCharWidth() * 30;
    }
    auto* buttons = dialog->findChild<QDialogButtonBox*>();
    QPushButton* ok = ButtonWithText(buttons, "OK");
    ok_is_default = ok != nullptr && ok->isDefault();
    has_cancel = ButtonWithText(buttons, "Zrušit") != nullptr;
    // Rows count from 0, so this is the second field, "Název:", which opens with "Praha".
    auto* name = qobject_cast<QLineEdit*>(form->itemAt(1, QFormLayout::FieldRole)->widget());
    // Selected whole, so the typed word replaces "Praha" and is not added to it.
    name->selectAll();
    // One key press carries the whole word as its text; the line edit inserts that text whatever
    // the key code.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("Kleť"));
    QApplication::sendEvent(name, &typed);
    QTest::keyClick(name, Qt::Key_Return);  // the default button
  });
  const auto texts = qt.EditFields("Vysílač", {"Šířka:", "Název:", "Poznámka:"},
                                   {"50°02'00.000\"", "Praha", ""});
  ASSERT_TRUE(seen_box);
  EXPECT_EQ(title, QString::fromUtf8("Vysílač"));
  EXPECT_EQ(labels, (std::vector<QString>{QString::fromUtf8("Šířka:"), "Název:", "Poznámka:"}));
  EXPECT_EQ(values, (std::vector<QString>{QString::fromUtf8("50°02'00.000\""), "Praha", ""}));
  EXPECT_TRUE(ok_is_default);
  EXPECT_TRUE(has_cancel);
  EXPECT_TRUE(wide_enough);
  // Only the second value changes. The first keeps its degree sign and quotes, and the empty third
  // comes back as an empty string, not left out.
  EXPECT_EQ(texts, std::optional<std::vector<std::string>>({"50°02'00.000\"", "Kleť", ""}));
}

// The form can open with the cursor in a field other than the first, its text selected to be
// typed over.
TEST_F(QtDialogsTest, EditFieldsStartsInTheFieldAskedFor) {
  QString focused_text, selected;
  WhenOpen<QDialog>([&](QDialog* dialog) {
    // The focus widget of the dialog itself is read, which does not depend on the window being
    // active on the screen.
    if (auto* edit = qobject_cast<QLineEdit*>(dialog->focusWidget())) {
      focused_text = edit->text();
      selected = edit->selectedText();
    }
    dialog->reject();
  });
  // The last argument counts from 0: 1 is field "b:" with the text "22". The form is rejected,
  // hence the nullopt.
  EXPECT_EQ(qt.EditFields("t", {"a:", "b:", "c:"}, {"1", "22", "333"}, 1), std::nullopt);
  ASSERT_TRUE(seen_box);
  EXPECT_EQ(focused_text, "22");
  EXPECT_EQ(selected, "22");
}

// One way to leave the field form without accepting it.
struct FormWayOut {
  const char* name;
  std::function<void(QDialog*)> act;
};

class FieldFormCancelTest : public QtDialogsTest,
                            public ::testing::WithParamInterface<FormWayOut> {};

TEST_P(FieldFormCancelTest, CancelledGivesNothing) {
  WhenOpen<QDialog>([](QDialog* dialog) {
    // Changes the field first, so the test shows that an edit is dropped on the way out and not
    // returned.
    dialog->findChild<QLineEdit*>()->setText("x");
    GetParam().act(dialog);
  });
  EXPECT_EQ(qt.EditFields("t", {"a:"}, {"1"}), std::nullopt);
  EXPECT_TRUE(seen_box);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldFormCancelTest,
    ::testing::Values(
        FormWayOut{"cancel",
                   [](QDialog* dialog) {
                     ButtonWithText(dialog->findChild<QDialogButtonBox*>(), "Zrušit")->click();
                   }},
        FormWayOut{"esc",
                   [](QDialog* dialog) {
                     // Sent to the line edit, where the focus would be; it has no use for Esc and
                     // passes it up to the dialog.
                     QTest::keyClick(dialog->findChild<QLineEdit*>(), Qt::Key_Escape);
                   }},
        FormWayOut{"close_box", [](QDialog* dialog) { dialog->close(); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A value longer than a line edit takes by default comes back whole.
TEST_F(QtDialogsTest, FieldFormKeepsALongValueWhole) {
  // QLineEdit cuts its text at 32767 characters unless told otherwise, so 40000 shows that the
  // form raises the limit.
  const std::string long_value(40000, 'x');
  WhenOpen<QDialog>([](QDialog* dialog) { dialog->accept(); });
  const auto texts = qt.EditFields("t", {"a:"}, {long_value});
  ASSERT_TRUE(seen_box);
  ASSERT_TRUE(texts.has_value());
  EXPECT_EQ((*texts)[0], long_value);
}

// The menu opens at the pointer; the keys choose in it.
TEST_F(QtDialogsTest, PopupMenuGivesTheIndexChosenOrMinusOne) {
  const struct {
    const char* name;
    // The menu opens with nothing selected: the first Down reaches item 0 and the second item 1,
    // so two of them and Return give 1.
    std::vector<Qt::Key> keys;
    int chosen;
  } cases[] = {
      {"second", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 1},
      {"first", {Qt::Key_Down, Qt::Key_Return}, 0},
      {"dismissed", {Qt::Key_Escape}, -1},
  };
  // Fixes the pointer, so that the position of the menu can be compared with an exact point.
  QCursor::setPos(QPoint(200, 150));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QStringList items;
    QPoint at;
    // A popup menu is found through activePopupWidget, not activeModalWidget, so WhenOpen would
    // miss it.
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* action : menu->actions()) items.push_back(action->text());
      // Read before the keys are sent, since the last of them closes the menu.
      at = menu->pos();
      for (Qt::Key key : c.keys) QTest::keyClick(menu, key);
    });
    EXPECT_EQ(qt.PopupMenu({"Přidat vysílač", "Upravit", "Smazat"}), c.chosen);
    EXPECT_EQ(items, QStringList({QString::fromUtf8("Přidat vysílač"), "Upravit", "Smazat"}));
    EXPECT_EQ(at, QPoint(200, 150));
  }
  // No timer is queued for this call: it has to return by itself, with the same -1 as a dismissed
  // menu.
  EXPECT_EQ(qt.PopupMenu({}), -1) << "no items, no menu";
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

}  // namespace

// A field with choices is a drop-down list opened on its value (the first choice for a value it
// does not offer) and gives back the choice made; the others stay line edits.
TEST_F(QtDialogsTest, ChoiceFormGivesTheChoiceMade) {
  std::vector<QString> opened_on;
  int lists = 0, edits = 0;
  WhenOpen<QDialog>([&](QDialog* dialog) {
    const auto combos = dialog->findChildren<QComboBox*>();
    lists = static_cast<int>(combos.size());
    // An editable drop-down would hold a line edit of its own and be counted here; 1 means that
    // only "Nadpis:" is typed.
    edits = static_cast<int>(dialog->findChildren<QLineEdit*>().size());
    for (QComboBox* c : combos) opened_on.push_back(c->currentText());
    ASSERT_EQ(combos.size(), 2);
    // The second list belongs to "Papír:", and index 2 in it is "Letter".
    combos[1]->setCurrentIndex(2);
    dialog->accept();
  });
  // "Celá mapa" is among its choices and stays selected, "B5" is not and falls back to "A4", and
  // the empty list leaves "Plán" in a line edit.
  const auto texts = qt.ChooseFields("Export", {"Rozsah:", "Nadpis:", "Papír:"},
                                     {"Celá mapa", "Plán", "B5"},
                                     {{"Pohled", "Celá mapa"}, {}, {"A4", "A3", "Letter"}});
  ASSERT_TRUE(seen_box);
  EXPECT_EQ(lists, 2);
  EXPECT_EQ(edits, 1);
  EXPECT_EQ(opened_on, (std::vector<QString>{QString::fromUtf8("Celá mapa"), "A4"}));
  EXPECT_EQ(texts, std::optional<std::vector<std::string>>({"Celá mapa", "Plán", "Letter"}));
  // More lists than fields is the caller's mistake, refused before anything shows.
  seen_box = false;
  // Two lists of choices for a single field.
  EXPECT_THROW(qt.ChooseFields("t", {"a:"}, {"1"}, {{"1"}, {"2"}}), EInvalidOperation);
  EXPECT_FALSE(seen_box);
}

// The typed save dialog offers its types, starts on the proposed name's, and gives a name typed
// bare the chosen type's extension.
TEST_F(QtDialogsTest, TypedSaveDialogAddsTheChosenTypesExtension) {
  TempDir dir;
  const std::vector<std::string> filters{"Obrázek PNG (*.png)", "Dokument PDF (*.pdf)"};
  // A pick of -1 keeps the type the dialog opened on. "plan.pdf" opens on PDF; "plan.png" opens on
  // PNG, is switched to filter 1 and retyped as "plan", giving "plan.pdf"; "plan" has no
  // extension, opens on the first type and gets ".png".
  for (const auto& [proposed, pick, expected] :
       {std::tuple{"plan.pdf", -1, "plan.pdf"}, std::tuple{"plan.png", 1, "plan.pdf"},
        std::tuple{"plan", -1, "plan.png"}}) {
    SCOPED_TRACE(proposed);
    QString selected;
    // pick = pick gives the lambda a variable of its own, as not every compiler lets a lambda
    // capture a structured binding.
    WhenOpen<QFileDialog>([&, pick = pick](QFileDialog* dialog) {
      selected = dialog->selectedNameFilter();
      if (pick >= 0) {
        dialog->selectNameFilter(dialog->nameFilters()[pick]);
        // Choosing a filter in code does not send the signal that a user's choice sends, so it is
        // sent by hand.
        emit dialog->filterSelected(dialog->nameFilters()[pick]);
        dialog->selectFile(QStringLiteral("plan"));
      }
      static_cast<QDialog*>(dialog)->accept();
    });
    EXPECT_EQ(qt.SaveFileOfType(dir.File(proposed), filters),
              std::optional<std::string>(dir.File(expected)));
    EXPECT_TRUE(seen_box);
    // The type shown at opening follows the proposed name: PDF for ".pdf", otherwise the first
    // filter.
    EXPECT_EQ(selected, QString::fromUtf8(std::string(proposed).ends_with(".pdf")
                                              ? "Dokument PDF (*.pdf)"
                                              : "Obrázek PNG (*.png)"));
  }
  BackToTheWorkingFolder();
}

// The print preview shows the page the caller paints, on a printer set up as asked.
TEST_F(QtDialogsTest, PrintPreviewPaintsThePageOnTheLayoutGiven) {
  int painted = 0;
  QSizeF page;
  QPageLayout layout;
  WhenOpen<QPrintPreviewDialog>([&](QPrintPreviewDialog* dialog) {
    // Taken from the printer behind the preview, which shows that the layout passed in reached it.
    layout = dialog->printer()->pageLayout();
    dialog->reject();
  });
  const QPageLayout a3(QPageSize(QPageSize::A3), QPageLayout::Portrait, QMarginsF());
  // False, because the preview is rejected and nothing is printed.
  EXPECT_FALSE(qt.PrintPreview("Plán", a3, [&](QPainter& p, const QRectF& r) {
    ++painted;
    page = r.size();
    p.drawText(r, QStringLiteral("x"));
  }));
  ASSERT_TRUE(seen_box);
  // The preview may paint its page more than once, so only a lower bound holds.
  EXPECT_GE(painted, 1);
  EXPECT_EQ(layout.pageSize().id(), QPageSize::A3);
  EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
  // Upright: taller than wide.
  EXPECT_GT(page.height(), page.width());
}

// What the page's painting raises closes the preview and comes out of the call, not through Qt.
TEST_F(QtDialogsTest, APageThatCannotBePaintedClosesThePreview) {
  const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
  // Nothing is scripted to close this preview: the call has to end by itself once the page throws.
  EXPECT_THROW(qt.PrintPreview("Plán", a4,
                               [](QPainter&, const QRectF&) { throw Exception("no page"); }),
               Exception);
  // The exception must not leave a modal preview behind.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
