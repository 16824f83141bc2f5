// The real Qt boxes behind IDialogs, answered from a timer while they run modally.
#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>

#include "platform/widgets/dialogs.h"
#include "tests/widgets/fixture.h"

namespace {

class QtDialogsTest : public WidgetTest {
 protected:
  // Runs `act` on the modal box once it is up.
  template <class Box>
  void WhenOpen(std::function<void(Box*)> act) {
    QTimer::singleShot(0, [this, act] {
      auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
      if (box == nullptr) {
        seen_box = false;
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      seen_box = true;
      act(box);
    });
  }

  QtDialogs qt;
  bool seen_box = false;
};

QAbstractButton* ButtonWithText(QMessageBox* box, const char* text) {
  for (QAbstractButton* b : box->buttons()) {
    if (b->text() == QString::fromLatin1(text)) return b;
  }
  return nullptr;
}

TEST_F(QtDialogsTest, ConfirmationBoxHasYesAsDefaultAndNoAsEscape) {
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  bool yes_is_default = false, no_is_escape = false;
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
  ASSERT_TRUE(seen_box);
  EXPECT_EQ(title, QStringLiteral("Confirm"));
  EXPECT_EQ(text, QString::fromUtf8("Opravdu si přejete skončit?"));
  EXPECT_EQ(icon, QMessageBox::Question);
  EXPECT_TRUE(yes_is_default);
  EXPECT_TRUE(no_is_escape);
}

struct Refusal {
  const char* name;
  std::function<void(QMessageBox*)> act;
};

class ConfirmRefusalTest : public QtDialogsTest, public ::testing::WithParamInterface<Refusal> {};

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
  const QString dir = QDir::currentPath();
  bool filterless = false;
  WhenOpen<QFileDialog>([&](QFileDialog* dialog) {
    filterless = dialog->nameFilters().size() <= 1 &&
                 (dialog->nameFilters().isEmpty() || dialog->nameFilters()[0].contains("*"));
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
  EXPECT_EQ(qt.ChooseColor(0x000000FF), std::optional<TColor>(0x00563412));
  ASSERT_TRUE(seen_box);
  EXPECT_EQ(opened_on, QColor(255, 0, 0));

  WhenOpen<QColorDialog>([](QColorDialog* dialog) { dialog->reject(); });
  EXPECT_EQ(qt.ChooseColor(clWhite), std::nullopt);
  EXPECT_TRUE(seen_box);
}

}  // namespace
