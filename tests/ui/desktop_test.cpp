// The window as a Czech desktop user meets it: system texts in error boxes, one arrow click one
// step also when a box opens, the repaints after a load and a colour change, the emptied signal
// labels, panning with the wheel and by dragging, the list's tooltips.
#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QMouseEvent>
#include <QTextDocument>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <optional>

#include "data/vysilace.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textfile.h"
#include "tests/support/ci.h"
#include "tests/support/colour_dialog.h"
#include "tests/support/czech_locale.h"
#include "tests/support/station_files.h"
#include "tests/support/watchdog.h"
#include "tests/ui/fixture.h"

namespace {

const std::string kDaleko =
    TransmitterLine({"10", "00", "00.000"}, {"80", "00", "00.000"}, "GSM1", "daleko");

std::string polomery_soubor() {
  std::vector<RadiusProfile> profily;
  for (int j = 1; j <= 3; ++j) {
    profily.push_back({"Profil " + std::to_string(j), Radii([j](int k) { return 300 * k + j; })});
  }
  return RadiusFile(profily);
}

std::vector<uint32_t> obraz(TForm1& f) { return f.Image1.Bitmap().Pixmap().pixels; }

class Desktop : public OknoTest {
 protected:
  void nacti_vysilace(TForm1& f, std::optional<std::vector<std::string>> radky) {
    dialogs.QueueOpen(radky ? std::optional(dir.Write("souradnice.dat", JoinLines(*radky)))
                            : std::nullopt);
    f.Button1.Click();
  }
  // Transmitters, three circles each, drawn.
  void s_kruhy(TForm1& f) {
    nacti_vysilace(f, std::vector<std::string>{kA, kB, kC});
    dialogs.QueueOpen(dir.Write("polomery.dat", polomery_soubor()));
    f.Button3.Click();
    f.Edit1.SetText("3");
    f.Button4.Click();
  }
  // The picture a pan composes at the current place: one pixel away and back.
  std::vector<uint32_t> jako_po_posunu(TForm1& f) {
    const int32_t x = f.ScrollBar2.Position();
    f.ScrollBar2.UserMove(x + 1);
    f.ScrollBar2.UserMove(x);
    return obraz(f);
  }
  static int vx(TForm1& f, int i) { return bod(f, i).x - f.ScrollBar2.Position(); }
  static int vy(TForm1& f, int i) { return bod(f, i).y - f.ScrollBar3.Position(); }
};

TEST_F(Desktop, SystemTextInAnErrorBoxIsCzechUnderCzechSettings) {
  const CzechProcessLocale czech;
  if (!czech.ok()) SKIP_UNLESS_CI("no Czech locale can be had on this machine (package locales)");
  start();
  const std::vector<std::string> boxes = chyby();
  ASSERT_EQ(boxes.size(), 1u);
  if (boxes[0].find("No such file") != std::string::npos) {
    SKIP_UNLESS_CI("the C library's Czech messages are missing (package libc-l10n)");
  }
  EXPECT_EQ(boxes[0], "Cannot open file \"" + dir.File(kMapaUrovne1) +
                          "\". Adresář nebo soubor neexistuje.");
}

TEST_F(Desktop, ATransmitterLoadRepaintsAtOnce) {
  struct Case {
    const char* co;
    std::optional<std::vector<std::string>> radky;  // nothing: the dialog is cancelled
    bool c_zmizi;                                   // transmitter 3's mark goes
  };
  const std::vector<Case> cases = {
      {"a shorter file", std::vector<std::string>{kB}, true},
      {"an empty file", std::vector<std::string>{}, true},
      {"a cancelled dialog", std::nullopt, false},
  };
  mapy(2000, 1500);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    form.reset();
    TForm1& f = start();
    s_kruhy(f);
    f.Image1.MouseMove(vx(f, 1) + 3, vy(f, 1) + 4);
    const int x3 = vx(f, 3), y3 = vy(f, 3);
    ASSERT_EQ(f.Image1.Bitmap().Pixel(x3, y3), clRed);
    nacti_vysilace(f, c.radky);
    const std::vector<uint32_t> po_nacteni = obraz(f);
    EXPECT_EQ(f.Image1.Bitmap().Pixel(x3, y3) == clRed, !c.c_zmizi);
    EXPECT_TRUE(po_nacteni == jako_po_posunu(f)) << "the picture is not what a pan composes";
    EXPECT_TRUE(chyby().empty());
  }
}

TEST_F(Desktop, AFailingRepaintDoesNotHideAFileCutShort) {
  mapy(2000, 1500);
  TForm1& f = start();
  s_kruhy(f);
  f.Edit1.SetText("x");
  chyby();
  nacti_vysilace(f, std::vector<std::string>(101, kA));
  EXPECT_EQ(chyby(), (std::vector<std::string>{
                         "'x' is not a valid integer value.",
                         Cp1250ToUtf8(ErrorBoxText(zprava_prilis_mnoho_vysilacu()))}));
  EXPECT_EQ(f.ListBox1.Count(), 100);
}

TEST_F(Desktop, ACancelledLoadTakesTheNearestMarkerAway) {
  mapy(2000, 1500);
  TForm1& f = start();
  s_kruhy(f);
  f.CheckBox1.SetChecked(true);
  f.Image1.MouseMove(vx(f, 1) + 3, vy(f, 1) + 4);
  // The marker's ring, clear of the mark (radius 2) and of the circles (18 pixels and more).
  const int x = vx(f, 1) - 5, y = vy(f, 1);
  ASSERT_EQ(f.Image1.Bitmap().Pixel(x, y), clRed);
  nacti_vysilace(f, std::nullopt);
  EXPECT_EQ(f.Image1.Bitmap().Pixel(x, y),
            PixelToColor(MapPixelAt(x + f.ScrollBar2.Position(), y + f.ScrollBar3.Position())));
  EXPECT_TRUE(chyby().empty());
}

TEST_F(Desktop, NewColoursShowAtOnceAfterTheColourDialog) {
  mapy(2000, 1500);
  TForm1& f = start();
  s_kruhy(f);
  const std::vector<uint32_t> predtim = obraz(f);
  ASSERT_TRUE(ChangeColours(f, dialogs, {{1, 0x0000FF00}, {2, 0x00FF00FF}}, CloseBy::Ok));
  const std::vector<uint32_t> po_zmene = obraz(f);
  EXPECT_TRUE(po_zmene != predtim) << "the circles kept their old colours";
  EXPECT_TRUE(po_zmene == jako_po_posunu(f)) << "the picture is not what a pan composes";
  EXPECT_TRUE(chyby().empty());
}

TEST_F(Desktop, NoTransmitterSelectedEmptiesTheSignalLabels) {
  struct Case {
    const char* co;
    std::vector<std::string> radky;
  };
  const std::vector<Case> cases = {
      {"none loaded", {}},
      {"none within the bound", {kDaleko}},
  };
  mapy(2000, 1500);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    form.reset();
    TForm1& f = start();
    f.Button5.Click();
    nacti_vysilace(f, std::vector<std::string>{kA});
    f.Image1.MouseMove(vx(f, 1) + 3, vy(f, 1) + 4);
    ASSERT_EQ(f.Label28.Caption(), "80.46");
    ASSERT_EQ(f.Label27.Caption(), "268.385");
    nacti_vysilace(f, c.radky);
    f.Image1.MouseMove(100, 100);
    EXPECT_EQ(f.Label28.Caption(), "");
    EXPECT_EQ(f.Label27.Caption(), "");
    // The rest of the group stays as it was.
    EXPECT_TRUE(f.Label27.Visible());
    EXPECT_EQ(f.Label29.Caption(), "m");
    EXPECT_TRUE(chyby().empty());
  }
}

// Two windows with the same data: the first is panned by the wheel or a drag, the second by the
// bars; both must end the same, picture, positions and labels.
class Pan : public Desktop {
 protected:
  void SetUp() override {
    Desktop::SetUp();
    mapy(2000, 1500);
    for (auto* okno : {&a, &b}) {
      *okno = std::make_unique<TForm1>();
      s_kruhy(**okno);
      (*okno)->CheckBox1.SetChecked(true);
    }
  }
  void TearDown() override {
    a.reset();
    b.reset();
    Desktop::TearDown();
  }
  void stejne() {
    EXPECT_EQ(a->ScrollBar2.Position(), b->ScrollBar2.Position());
    EXPECT_EQ(a->ScrollBar3.Position(), b->ScrollBar3.Position());
    EXPECT_EQ(a->stav().x, b->stav().x);
    EXPECT_EQ(a->stav().y, b->stav().y);
    EXPECT_TRUE(obraz(*a) == obraz(*b)) << "the pictures differ";
    for (auto label : {&TForm1::Label18, &TForm1::Label19, &TForm1::Label20, &TForm1::Label21,
                       &TForm1::Label22, &TForm1::Label23, &TForm1::Label27, &TForm1::Label28}) {
      EXPECT_EQ(((*a).*label).Caption(), ((*b).*label).Caption());
    }
  }
  static void kolecko(TForm1& f, QPoint angle, Qt::KeyboardModifiers modifiers) {
    QWidget* w = f.Image1.Widget();
    const QPointF pos(400, 300);
    QWheelEvent e(pos, w->mapToGlobal(pos), QPoint(), angle, Qt::NoButton, modifiers,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
  }
  static void mys(TForm1& f, QEvent::Type type, QPoint pos, Qt::MouseButton button,
                  Qt::MouseButtons buttons) {
    QWidget* w = f.Image1.Widget();
    QMouseEvent e(type, QPointF(pos), QPointF(w->mapToGlobal(pos)), button, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
  }
  std::unique_ptr<TForm1> a, b;
};

TEST_F(Pan, TheWheelMovesTheBarsByATenthOfTheViewPerNotch) {
  struct Case {
    const char* co;
    std::vector<QPoint> otoceni;  // Qt's angle deltas, one event each
    Qt::KeyboardModifiers modifiers;
    int32_t dx, dy;  // the same move of the bars
  };
  const std::vector<Case> cases = {
      {"one notch towards the user", {{0, -120}}, Qt::NoModifier, 0, 71},
      {"two notches away", {{0, 240}}, Qt::NoModifier, 0, -142},
      {"Shift: sideways", {{0, -120}}, Qt::ShiftModifier, 87, 0},
      {"Shift, away: to the left", {{0, 120}}, Qt::ShiftModifier, -87, 0},
      {"a sideways wheel", {{-120, 0}}, Qt::NoModifier, 87, 0},
      {"half notches add up", {{0, -60}, {0, -60}}, Qt::NoModifier, 0, 71},
      {"a half notch alone does nothing", {{0, -60}}, Qt::NoModifier, 0, 0},
      {"past the end: clamped", {{0, -120 * 20}}, Qt::NoModifier, 0, 786 - 393},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    a->ScrollBar2.UserMove(563);
    a->ScrollBar3.UserMove(393);
    b->ScrollBar2.UserMove(563);
    b->ScrollBar3.UserMove(393);
    for (const QPoint& angle : c.otoceni) kolecko(*a, angle, c.modifiers);
    // The half notch left over must not count towards the next case.
    if (c.otoceni.size() == 1 && c.otoceni[0].y() == -60) kolecko(*a, {0, 60}, c.modifiers);
    b->ScrollBar2.UserMove(563 + c.dx);
    b->ScrollBar3.UserMove(393 + c.dy);
    // The map moved under the still pointer: the readout and the signal follow, as a move there.
    if (c.dx != 0 || c.dy != 0) b->Image1.MouseMove(400, 300);
    stejne();
    EXPECT_EQ(a->ScrollBar2.Position(), 563 + c.dx);
    EXPECT_EQ(a->ScrollBar3.Position(), 393 + c.dy);
  }
  EXPECT_TRUE(chyby().empty());
}

TEST_F(Pan, DraggingMovesTheMapWithThePointer) {
  // Pressed at (400, 300), dragged left and up in two steps, released.
  mys(*a, QEvent::MouseButtonPress, {400, 300}, Qt::LeftButton, Qt::LeftButton);
  EXPECT_EQ(a->Image1.Widget()->cursor().shape(), Qt::ClosedHandCursor);
  mys(*a, QEvent::MouseMove, {380, 290}, Qt::NoButton, Qt::LeftButton);
  b->ScrollBar2.UserMove(563 + 20);
  b->ScrollBar3.UserMove(393 + 10);
  b->Image1.MouseMove(380, 290);
  stejne();
  mys(*a, QEvent::MouseMove, {350, 260}, Qt::NoButton, Qt::LeftButton);
  b->ScrollBar2.UserMove(563 + 50);
  b->ScrollBar3.UserMove(393 + 40);
  b->Image1.MouseMove(350, 260);
  stejne();
  mys(*a, QEvent::MouseButtonRelease, {350, 260}, Qt::LeftButton, Qt::NoButton);
  EXPECT_FALSE(a->Image1.Widget()->testAttribute(Qt::WA_SetCursor));
  // Without the button a move only reads out.
  mys(*a, QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton);
  b->Image1.MouseMove(100, 100);
  stejne();
  // A drag far past the map's corner stops at the bars' ends.
  mys(*a, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
  mys(*a, QEvent::MouseMove, {860, 700}, Qt::NoButton, Qt::LeftButton);
  mys(*a, QEvent::MouseButtonRelease, {860, 700}, Qt::LeftButton, Qt::NoButton);
  b->ScrollBar2.UserMove(0);
  b->ScrollBar3.UserMove(0);
  b->Image1.MouseMove(860, 700);
  stejne();
  EXPECT_EQ(a->ScrollBar2.Position(), 0);
  EXPECT_TRUE(chyby().empty());
}

TEST_F(Desktop, EachListEntryShowsItsWholeLineAsATooltip) {
  mapy(2000, 1500);
  TForm1& f = start();
  const std::string znacky = TransmitterLine({"50", "02", "00.000"}, {"15", "46", "00.000"},
                                             "GSM1", "<b>tu\xE8n\xE9</b> & \"spol.\"   konec");
  nacti_vysilace(f, std::vector<std::string>{kA, znacky});
  auto* list = static_cast<QListWidget*>(f.ListBox1.Widget());
  for (int i = 0; i < 2; ++i) {
    const std::string& radek = i == 0 ? kA : znacky;
    SCOPED_TRACE(radek);
    EXPECT_EQ(f.ListBox1.Hint(i), radek);
    QTextDocument shown;
    shown.setHtml(list->item(i)->toolTip());
    EXPECT_EQ(shown.toPlainText().toStdString(), Cp1250ToUtf8(radek));
  }
  EXPECT_NE(f.ListBox1.Item(0), kA) << "the entry itself stays shortened";

  // A damaged line as long as a line may be: the entry keeps it whole, the tooltip shows its
  // beginning.
  std::string dlouhy = TransmitterLine({"50", "02", "00.000"}, {"15", "46", "00.000"}, "GSM1", "");
  dlouhy.resize(kMaxLineLength, 'x');
  nacti_vysilace(f, std::vector<std::string>{dlouhy});
  EXPECT_EQ(f.ListBox1.Hint(0), dlouhy);
  QTextDocument shown;
  shown.setHtml(list->item(0)->toolTip());
  EXPECT_EQ(shown.toPlainText().toStdString(),
            Cp1250ToUtf8(dlouhy.substr(0, TListBox::kMaxHintChars)) + "\u2026");
  EXPECT_TRUE(chyby().empty());
}

// A box that is really shown, modally, and closed after a while; the boxes are counted.
class CloseLater : public IDialogs {
 public:
  std::optional<std::string> OpenFile(const std::string&) override { return std::nullopt; }
  std::optional<TColor> ChooseColor(TColor) override { return std::nullopt; }
  bool ConfirmYesNo(const std::string&) override { return false; }
  void ShowAbout(const std::string&, const std::string&) override {}
  int Ask(const std::string&, const std::vector<std::string>& buttons) override {
    return static_cast<int>(buttons.size()) - 1;
  }
  TSaveAnswer AskSave(const std::string&) override { return TSaveAnswer::Cancel; }
  std::optional<std::string> SaveFile(const std::string&) override { return std::nullopt; }
  std::optional<std::vector<std::string>> EditFields(const std::string&,
                                                     const std::vector<std::string>&,
                                                     const std::vector<std::string>&,
                                                     size_t) override {
    return std::nullopt;
  }
  int PopupMenu(const std::vector<std::string>&) override { return -1; }
  std::optional<std::vector<std::string>> ChooseFields(
      const std::string&, const std::vector<std::string>&, const std::vector<std::string>&,
      const std::vector<std::vector<std::string>>&) override {
    return std::nullopt;
  }
  std::optional<std::string> SaveFileOfType(const std::string&,
                                            const std::vector<std::string>&) override {
    return std::nullopt;
  }
  bool PrintPreview(const std::string&, const QPageLayout&, const PagePainter&) override {
    return false;
  }
  void ShowError(const std::string& caption, const std::string& text) override {
    ++shown;
    QtDialogs().ShowError(caption, text);
  }
  int shown = 0;
};

TEST_F(Desktop, OneArrowClickIsOneStepWhenTheLevelsMapIsMissing) {
  napis_mapu(dir.File(kMapaUrovne1), 2000, 1500);
  TForm1& f = start();
  f.Show();
  CloseLater boxes;
  Application().SetDialogs(&boxes);
  QWidget* bar = f.ScrollBar1.Widget();
  // The box stays open well past the bar's auto-repeat delay (0.5 s), with the arrow held; any
  // box is closed after 1.5 s. Boxes that keep coming (or one that does not close) hang the
  // press: the watchdog ends that.
  const Watchdog watchdog("the arrow press and its error boxes");
  QElapsedTimer since;
  since.start();
  QTimer closer;
  QObject::connect(&closer, &QTimer::timeout, [&since] {
    QWidget* box = QApplication::activeModalWidget();
    if (box != nullptr && since.elapsed() > 1500) box->close();
  });
  closer.start(50);
  QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() - 4, bar->height() / 2));
  QTest::qWait(200);
  QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier,
                      QPoint(bar->width() - 4, bar->height() / 2));
  QTest::qWait(300);
  closer.stop();
  Application().SetDialogs(&dialogs);
  // One box, and the bar back at the level the window shows: its return loads nothing.
  EXPECT_EQ(boxes.shown, 1);
  EXPECT_EQ(f.Label17.Caption(), "1");
  EXPECT_EQ(f.ScrollBar1.Position(), 1);
  EXPECT_EQ(f.stav().dokoncena_uroven, 1);
}

}  // namespace
