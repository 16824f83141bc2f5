// The platform's desktop behaviour: where a window opens, its title-bar buttons, Qt's own
// translations under the user's settings.
#include <QAbstractButton>
#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QtTest/QTest>
#include <QMouseEvent>
#include <QTimer>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/translations.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/dialogs.h"
#include "platform/widgets/form.h"
#include "tests/support/ci.h"
#include "tests/support/saved_environment.h"
#include "tests/support/watchdog.h"
#include "tests/widgets/fixture.h"

namespace {

TEST(PlaceInArea, TheDesignedPlaceWhenItFitsElseMovedIn) {
  struct Case {
    const char* co;
    QRect designed, area, placed;
  };
  const QRect laptop(0, 0, 1280, 800);  // 2560 x 1600 at scale 2
  const std::vector<Case> cases = {
      {"fits", {206, 166, 1066, 760}, {0, 0, 1280, 1024}, {206, 166, 1066, 760}},
      {"too low: moved up", {206, 166, 1066, 760}, laptop, {206, 40, 1066, 760}},
      {"too far right", {300, 10, 1066, 760}, laptop, {214, 10, 1066, 760}},
      {"larger than the area: top-left kept", {206, 166, 1066, 760}, {0, 0, 800, 600},
       {0, 0, 1066, 760}},
      {"a panel on top and left", {206, 166, 1066, 760}, {64, 32, 1216, 768}, {206, 40, 1066, 760}},
      {"a panel on top, a narrow area", {30, 166, 1066, 760}, {64, 32, 1100, 768}, {64, 40, 1066, 760}},
      {"left of the area", {-50, 100, 300, 200}, laptop, {0, 100, 300, 200}},
      {"a second screen", {206, 166, 300, 200}, {1280, 0, 1920, 1080}, {1280, 166, 300, 200}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    EXPECT_EQ(TForm::PlaceInArea(c.designed, c.area), c.placed);
  }
}

TEST(FrameInLogicalPixels, EachSideRoundedUpSoThatTheFramePlacedWithItFits) {
  struct Case {
    const char* co;
    QMargins device;
    qreal ratio;
    QMargins logical;
  };
  const std::vector<Case> cases = {
      {"scale 1", {1, 20, 1, 1}, 1, {1, 20, 1, 1}},
      {"scale 2, openbox's frame", {1, 20, 1, 1}, 2, {1, 10, 1, 1}},
      {"scale 1.5", {1, 20, 3, 4}, 1.5, {1, 14, 2, 3}},
      {"no frame", {}, 2, {}},
      {"a negative side counts as none", {-3, 10, 0, -1}, 1, {0, 10, 0, 0}},
      {"no ratio counts as 1", {2, 3, 4, 5}, 0, {2, 3, 4, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    EXPECT_EQ(TForm::FrameInLogicalPixels(c.device, c.ratio), c.logical);
  }
}

TEST(FormOnScreen, OpensAtItsPlaceWhenItFitsOtherwiseOnTheScreen) {
  // The offscreen platform's screen is small (800 x 800): the main window is too wide for it.
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  const QRect area = screen->availableGeometry();
  ASSERT_LT(area.width(), 1066);
  struct Case {
    const char* co;
    int left, top, width, height;
    bool fits_across, fits_down;  // whether the designed place fits, each way
  };
  const std::vector<Case> cases = {
      {"the main window on a small screen", 206, 166, 1066, 730, false, false},
      {"a small window that fits", 206, 166, 142, 465, true, true},
      {"near the bottom-right corner", area.right() - 100, area.bottom() - 50, 300, 200, false,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    TForm form("Vysilmapa", c.left, c.top, c.width, c.height);
    form.Show();
    const QRect frame = form.Widget()->frameGeometry();
    EXPECT_EQ(form.Widget()->size(), QSize(c.width, c.height)) << "the size stays fixed";
    if (c.fits_across) {
      EXPECT_EQ(frame.left(), c.left);
    } else if (frame.width() > area.width()) {
      EXPECT_EQ(frame.left(), area.left()) << "the left edge stays on the screen first";
    } else {
      EXPECT_EQ(frame.right(), area.right());
    }
    if (c.fits_down) {
      EXPECT_EQ(frame.top(), c.top);
    } else {
      EXPECT_EQ(frame.bottom(), area.bottom());
    }
    const Qt::WindowFlags flags = form.Widget()->windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  }
}

// The variables of the messages rule, unset for the test and restored after it, and Qt's
// translations removed.
class MessagesEnvironment : public SavedEnvironment {
 public:
  MessagesEnvironment() : SavedEnvironment({"LC_ALL", "LC_MESSAGES", "LANG"}) {}
  ~MessagesEnvironment() { RemoveQtTranslations(); }
};

TEST(MessagesLocale, TheFirstOfLcAllLcMessagesLangThatIsSet) {
  struct Case {
    const char *lc_all, *lc_messages, *lang;
    std::string name;
  };
  const std::vector<Case> cases = {
      {nullptr, nullptr, nullptr, ""},
      {nullptr, nullptr, "cs_CZ.UTF-8", "cs_CZ"},
      {nullptr, "cs_CZ.UTF-8", "en_GB.UTF-8", "cs_CZ"},
      {"C", "cs_CZ.UTF-8", "cs_CZ.UTF-8", ""},
      {"", "", "cs_CZ.ISO-8859-2", "cs_CZ"},
      {nullptr, nullptr, "cs", "cs"},
      {nullptr, nullptr, "cs_CZ@euro", "cs_CZ"},
      {nullptr, nullptr, "POSIX", ""},
      {nullptr, nullptr, "C.UTF-8", ""},
      {nullptr, nullptr, "../../etc/passwd", ""},
      {nullptr, nullptr, "cs_CZ/../x", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("LC_ALL=") + (c.lc_all ? c.lc_all : "-") +
                 " LC_MESSAGES=" + (c.lc_messages ? c.lc_messages : "-") +
                 " LANG=" + (c.lang ? c.lang : "-"));
    MessagesEnvironment env;
    if (c.lc_all) env.Set("LC_ALL", c.lc_all);
    if (c.lc_messages) env.Set("LC_MESSAGES", c.lc_messages);
    if (c.lang) env.Set("LANG", c.lang);
    EXPECT_EQ(MessagesLocaleName(), c.name);
  }
}

class Translations : public WidgetTest {
 protected:
  // The title and button texts of the modal dialog that `open` shows, which is then cancelled.
  template <class F>
  std::pair<QString, QStringList> DialogTexts(F&& open) {
    QString title;
    QStringList buttons;
    QTimer::singleShot(0, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr) return;
      title = box->windowTitle();
      for (QAbstractButton* b : box->findChildren<QAbstractButton*>()) buttons << b->text();
      box->close();
    });
    // A box that did not come or close would keep the modal loop running.
    const Watchdog watchdog("a modal dialog closed by the test");
    open();
    return {title, buttons};
  }
  QtDialogs qt;
};

TEST_F(Translations, CzechSettingsMakeQtsDialogsCzech) {
  MessagesEnvironment env;
  env.Set("LANG", "cs_CZ.UTF-8");
  if (!InstallQtTranslations()) {
    SKIP_UNLESS_CI("Qt's Czech translations are missing (package qt6-translations-l10n)");
  }
  const auto open = DialogTexts([&] { qt.OpenFile("souradnice.dat"); });
  EXPECT_EQ(open.first, QStringLiteral("Otevřít"));
  EXPECT_TRUE(open.second.contains(QStringLiteral("Zrušit"))) << open.second.join("|").toStdString();
  const auto colour = DialogTexts([&] { qt.ChooseColor(clRed); });
  EXPECT_EQ(colour.first, QStringLiteral("Vybrat barvu"));
  EXPECT_TRUE(colour.second.contains(QStringLiteral("Zrušit")));
}

// The program's own boxes take their texts from its catalogue, which the program loads at start
// beside Qt's translations: the quit box in Czech under Czech settings, in English otherwise.
TEST_F(Translations, TheQuitBoxFollowsTheCatalogue) {
  struct Case {
    const char* lang;
    QString title, yes, no;
  };
  const std::vector<Case> cases = {
      {"cs_CZ.UTF-8", QString::fromUtf8("Potvrzení"), "&Ano", "&Ne"},
      {"C", "Confirm", "&Yes", "&No"},
      {"de_DE.UTF-8", "Confirm", "&Yes", "&No"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang);
    MessagesEnvironment env;
    env.Set("LANG", c.lang);
    LoadMessageCatalogue();
    const auto confirm = DialogTexts([&] { qt.ConfirmYesNo("Opravdu si přejete skončit?"); });
    SetMessageCatalogue({});
    EXPECT_EQ(confirm.first, c.title);
    EXPECT_TRUE(confirm.second.contains(c.yes)) << confirm.second.join("|").toStdString();
    EXPECT_TRUE(confirm.second.contains(c.no)) << confirm.second.join("|").toStdString();
  }
}

TEST_F(Translations, OtherSettingsKeepQtsEnglish) {
  for (const char* lang : {"C", "en_US.UTF-8"}) {
    SCOPED_TRACE(lang);
    MessagesEnvironment env;
    env.Set("LANG", lang);
    InstallQtTranslations();
    const auto open = DialogTexts([&] { qt.OpenFile("souradnice.dat"); });
    EXPECT_EQ(open.first, QStringLiteral("Open"));
    EXPECT_TRUE(open.second.contains(QStringLiteral("Cancel")));
  }
}

// A modal window that a bar's change handler opens ends the press that moved the bar: the
// arrow's and the track's auto-repeat stop, and so does a drag of the thumb.
class ModalEndsPress : public WidgetTest {
 protected:
  static QPoint Centre(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.subControls = QStyle::SC_All;
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar).center();
  }
  // Makes the bar's handler count its runs and open a modal box that closes itself after `ms`.
  void BoxFromHandler(TScrollBar& bar, int& calls, int ms) {
    bar.OnChange = [this, &calls, ms] {
      ++calls;
      TForm box("box", 10, 10, 100, 50, &parent);
      QTimer::singleShot(ms, box.Widget(), [&box] { box.Close(); });
      box.ShowModal();
    };
  }
};

TEST_F(ModalEndsPress, OnePressIsOneStepWhateverTheHandlerShows) {
  struct Case {
    const char* co;
    QStyle::SubControl part;
    int32_t after;  // the position after the one step
  };
  const std::vector<Case> cases = {
      {"the right arrow", QStyle::SC_ScrollBarAddLine, 101},
      {"the left arrow", QStyle::SC_ScrollBarSubLine, 99},
      {"the track right of the thumb", QStyle::SC_ScrollBarAddPage, 101},
  };
  parent.show();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    TScrollBar bar(&parent, 0, 0, 300, 17, TScrollBarKind::sbHorizontal, 0, 200, 100);
    bar.Widget()->show();
    auto* qbar = static_cast<QScrollBar*>(bar.Widget());
    const QPoint at = Centre(qbar, c.part);
    // The same press held as long without a box repeats: the hold gives the auto-repeat (0.5 s,
    // then every 50 ms) its time, so a single step below is the box's doing and no race's.
    int plain_calls = 0;
    bar.OnChange = [&plain_calls] { ++plain_calls; };
    QTest::mousePress(qbar, Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(1100);
    QTest::mouseRelease(qbar, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_GT(plain_calls, 1) << "a press held 1.1 s did not repeat";
    bar.SetPosition(100);
    int calls = 0;
    // A modal window, open well past the auto-repeat delay (0.5 s) while the button is held; the
    // press returns when it closes and is held a while more.
    BoxFromHandler(bar, calls, 900);
    {
      const Watchdog watchdog(std::string("the press on ") + c.co);
      QTest::mousePress(qbar, Qt::LeftButton, Qt::NoModifier, at);
    }
    QTest::qWait(200);
    QTest::mouseRelease(qbar, Qt::LeftButton, Qt::NoModifier, at);
    QTest::qWait(100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(bar.Position(), c.after);
  }
}

TEST_F(ModalEndsPress, ADragOfTheThumbEndsWhenABoxOpens) {
  parent.show();
  TScrollBar bar(&parent, 0, 0, 300, 17, TScrollBarKind::sbHorizontal, 0, 200, 100);
  bar.Widget()->show();
  auto* qbar = static_cast<QScrollBar*>(bar.Widget());
  int calls = 0;
  BoxFromHandler(bar, calls, 300);
  const QPoint thumb = Centre(qbar, QStyle::SC_ScrollBarSlider);
  QTest::mousePress(qbar, Qt::LeftButton, Qt::NoModifier, thumb);
  QMouseEvent move(QEvent::MouseMove, QPointF(thumb + QPoint(20, 0)),
                   QPointF(qbar->mapToGlobal(thumb + QPoint(20, 0))), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(qbar, &move);
  ASSERT_EQ(calls, 1);
  EXPECT_FALSE(qbar->isSliderDown());
  const int32_t after = bar.Position();
  // The button still held, the pointer goes on: the drag is over.
  QMouseEvent further(QEvent::MouseMove, QPointF(thumb + QPoint(60, 0)),
                      QPointF(qbar->mapToGlobal(thumb + QPoint(60, 0))), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(qbar, &further);
  QTest::mouseRelease(qbar, Qt::LeftButton, Qt::NoModifier, thumb + QPoint(60, 0));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(bar.Position(), after);
}

}  // namespace
