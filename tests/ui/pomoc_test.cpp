// Help, the About box, and what the window proposes: the user's guide in its window (F1 and
// "Nápověda"), the About box's texts, the colour form's title and swatches, the open dialog's
// proposal after "Ulož jako", the print preview printer's file for a print to a file.
#include <QApplication>
#include <QFontMetrics>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QtGlobal>
#include <filesystem>

#include "platform/widgets/dialogs.h"
#include "tests/support/colour_dialog.h"
#include "tests/support/pristup_okna.h"
#include "tests/support/station_files.h"
#include "tests/ui/fixture.h"
#include "ui/colours/Unit2.h"

namespace {

class Pomoc : public OknoTest {
 protected:
  void SetUp() override {
    OknoTest::SetUp();
    mapy(2000, 1500);
  }
  // The last box of a kind.
  const ScriptedDialogs::Box* posledni(const std::string& druh) const {
    for (auto it = dialogs.boxes.rbegin(); it != dialogs.boxes.rend(); ++it) {
      if (it->kind == druh) return &*it;
    }
    return nullptr;
  }
};

// The guide the build put beside the program (share/vysilmapa) opens in a window of its own,
// not modal, from the button and from F1; every picture it names is found.
TEST_F(Pomoc, TheGuideOpensFromTheButtonAndFromF1) {
  for (const bool f1 : {false, true}) {
    SCOPED_TRACE(f1 ? "F1" : "Nápověda");
    TForm1& f = start();
    f.Show();
    ASSERT_TRUE(std::filesystem::is_regular_file(f.Napoveda.soubor)) << f.Napoveda.soubor;
    EXPECT_FALSE(f.Napoveda.okno.Visible());
    if (f1) {
      ASSERT_TRUE(TriggerShortcut(f, "F1"));
    } else {
      f.Button16.Click();
    }
    EXPECT_TRUE(chyby().empty());
    ASSERT_TRUE(f.Napoveda.okno.Visible());
    EXPECT_EQ(f.Napoveda.okno.Title(), "Nápověda – Vysilmapa");
    EXPECT_TRUE(f.Napoveda.okno.Widget()->isWindow());
    EXPECT_FALSE(f.Napoveda.okno.Widget()->isModal());
    EXPECT_TRUE(f.Widget()->isEnabled()) << "the main window stays usable beside the guide";
    const std::string text = f.Napoveda.okno.PlainText();
    for (const char* kapitola : {"První spuštění", "vysilmapa-import", "souradnice.dat",
                                 "polomery.dat"}) {
      EXPECT_NE(text.find(kapitola), std::string::npos) << kapitola;
    }
    const auto obrazky = f.Napoveda.okno.Pictures();
    EXPECT_FALSE(obrazky.empty()) << "the guide shows no picture";
    for (const auto& o : obrazky) EXPECT_TRUE(o.loaded) << o.name;
    form.reset();
  }
}

// A guide that is not there says where it was looked for, in one box; no window opens.
TEST_F(Pomoc, AMissingGuideIsOneBoxNamingTheFile) {
  TForm1& f = start();
  f.Napoveda.soubor = dir.File("navod.md");
  f.Button16.Click();
  const std::vector<std::string> e = chyby();
  ASSERT_EQ(e.size(), 1u);
  EXPECT_NE(e[0].find(dir.File("navod.md")), std::string::npos) << e[0];
  EXPECT_FALSE(f.Napoveda.okno.Visible());
}

TEST_F(Pomoc, TheAboutBoxNamesVersionLicenceDataAndQt) {
  TForm1& f = start();
  f.Button17.Click();
  const ScriptedDialogs::Box* box = posledni("about");
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->caption, "O programu");
  for (const std::string& kus :
       {std::string("Vysilmapa ") + VYSILMAPA_VERSION, std::string("GPL-3.0-or-later"),
        std::string("GNU General Public License"), std::string("GeoNames"),
        std::string("https://www.geonames.org"), std::string("CC BY 4.0"),
        std::string("https://creativecommons.org/licenses/by/4.0/"),
        std::string("Qt ") + qVersion()}) {
    EXPECT_NE(box->text.find(kus), std::string::npos) << kus << " in " << box->text;
  }
  EXPECT_TRUE(chyby().empty());
}

// The title of the colour form fits its title bar beside the frame's buttons (a close box and
// two more, each as wide as the bar is high, and the window's icon); the original 142 pixels
// showed "V… v".
TEST_F(Pomoc, TheColourFormsTitleFitsItsTitleBar) {
  TForm1& f = start();
  TForm2 barvy(f.Widget());
  const QFont pismo = QApplication::font("QMdiSubWindowTitleBar");
  const int titulek = QFontMetrics(pismo).horizontalAdvance(QString::fromStdString(barvy.Caption()));
  const int lista = QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight);
  EXPECT_GE(barvy.ClientWidth(), titulek + 4 * lista)
      << "title " << titulek << " px, title bar " << lista << " px high";
}

// Each row's button shows the colour its circles have, and once a colour is accepted, that one.
TEST_F(Pomoc, TheColourButtonsShowTheCirclesColours) {
  TForm1& f = start();
  constexpr TColor kModra = 0x00FF0000;
  std::vector<TColor> pred(11), po(11);
  ASSERT_TRUE(ChangeColours(f, dialogs, {{3, kModra}}, CloseBy::Ok, [&](TForm2& d) {
    for (int k = 1; k <= 10; ++k) {
      po[k] = d.Button(k).Swatch().value_or(0xFFFFFFFFu);
      // The swatch and the caption fit inside the button's frame together (an icon and its
      // text stand 4 pixels apart in Qt's styles).
      auto* b = qobject_cast<QPushButton*>(d.Button(k).Widget());
      ASSERT_NE(b, nullptr);
      QStyleOptionButton opt;
      opt.initFrom(b);
      opt.rect = b->rect();
      const QRect uvnitr = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
      const int potreba =
          b->iconSize().width() + 4 + QFontMetrics(b->font()).horizontalAdvance(b->text());
      EXPECT_LE(potreba, uvnitr.width()) << k;
    }
  }));
  const TBarvy puvodni = vychozi_barvy();
  for (int k = 1; k <= 10; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(po[k], k == 3 ? kModra : puvodni[k]);
  }
  // The next opening starts from the colours now in force.
  ASSERT_TRUE(ChangeColours(f, dialogs, {}, CloseBy::Ok, [&](TForm2& d) {
    for (int k = 1; k <= 10; ++k) pred[k] = d.Button(k).Swatch().value_or(0xFFFFFFFFu);
  }));
  EXPECT_EQ(pred[3], kModra);
  EXPECT_EQ(pred[4], puvodni[4]);
}

// After "Ulož jako" the next load proposes the file saved; a cancelled one leaves the proposal.
TEST_F(Pomoc, TheOpenDialogProposesTheFileSavedLast) {
  struct Pripad {
    const char* jmeno;
    bool ulozit;  // "Ulož jako" accepted to plan2.dat, or cancelled
    const char* navrh;
  };
  for (const Pripad& p : {Pripad{"saved as plan2.dat", true, "plan2.dat"},
                          Pripad{"save as cancelled", false, "souradnice.dat"}}) {
    SCOPED_TRACE(p.jmeno);
    dir.Write("souradnice.dat", JoinLines({kA, kB}));
    TForm1& f = start();
    dialogs.QueueOpen(dir.File("souradnice.dat"));
    f.Button1.Click();
    ASSERT_TRUE(f.stav().vysilace_nacteny);
    dialogs.QueueSaveFile(p.ulozit ? std::optional(dir.File("plan2.dat")) : std::nullopt);
    f.Button13.Click();
    dialogs.QueueOpen(std::nullopt);
    f.Button1.Click();
    ASSERT_NE(posledni("open"), nullptr);
    EXPECT_EQ(posledni("open")->text, dir.File(p.navrh));
    EXPECT_TRUE(chyby().empty());
    form.reset();
  }
}

// A print to a file proposes the working folder and the title's name, whatever the home folder;
// the printer stays the system's own where there is one.
TEST_F(Pomoc, PrintToAFileProposesTheWorkingFolder) {
  struct Pripad {
    const char* nadpis;
    const char* soubor;
  };
  const Pripad pripady[] = {
      {"souradnice.dat", "souradnice.pdf"},
      {"Plán sítě", "Plán sítě.pdf"},
      {"a/b.dat", "a_b.pdf"},
      {"", "tisk.pdf"},
  };
  for (const Pripad& p : pripady) {
    SCOPED_TRACE(p.nadpis);
    QPrinter printer(QPrinter::HighResolution);
    QtDialogs::SetUpPrinter(printer, p.nadpis,
                            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                        QMarginsF()));
    EXPECT_EQ(printer.outputFileName().toStdString(), dir.File(p.soubor));
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    const bool tiskarna = !QPrinterInfo::defaultPrinterName().isEmpty();
    EXPECT_EQ(printer.outputFormat(), tiskarna ? QPrinter::NativeFormat : QPrinter::PdfFormat);
  }
}

}  // namespace
