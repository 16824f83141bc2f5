// The window's messages in the user's language: under Czech settings from the build's catalogue
// (found beside this test as the program finds the installed one), under C in English as always.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/rtl/translations.h"
#include "tests/support/saved_environment.h"
#include "tests/support/station_files.h"
#include "tests/support/watchdog.h"
#include "tests/ui/fixture.h"

namespace {

struct Jazyk {
  const char* lang;
  // What the boxes say for: a transmitter file that is not there, a folder picked as one, a
  // degree that is no number; the quit box's title and buttons.
  std::string neni, slozka, cislo;
  QString titulek, ano, ne;
};

class Zpravy : public OknoTest {
 protected:
  void TearDown() override {
    SetMessageCatalogue({});
    OknoTest::TearDown();
  }
  // The settings of `lang` for the whole test, with the catalogue the program loads at start.
  void nastav(const char* lang) {
    env_.Set("LANG", lang);
    LoadMessageCatalogue();
  }
  std::string nacti_vysilace(TForm1& f, const std::string& cesta) {
    dialogs.QueueOpen(cesta);
    f.Button1.Click();
    const std::vector<std::string> boxy = chyby();
    return boxy.size() == 1 ? boxy[0] : "(" + std::to_string(boxy.size()) + " boxes)";
  }

 private:
  SavedEnvironment env_{"LC_ALL", "LC_MESSAGES", "LANG"};
};

std::vector<Jazyk> jazyky(const TempDir& dir) {
  return {
      {"C", "File not found.",
       "Cannot open file \"" + dir.File("slozka") + "\". Is a folder.",
       "'5x' is not a valid integer value\nzly.dat, řádek 1.", "Confirm", "&Yes", "&No"},
      {"cs_CZ.UTF-8", "Soubor nenalezen.",
       "Soubor „" + dir.File("slozka") + "“ nelze otevřít. Je to složka.",
       "'5x' není platné celé číslo\nzly.dat, řádek 1.", QString::fromUtf8("Potvrzení"),
       "&Ano", "&Ne"},
  };
}

TEST_F(Zpravy, ErrorBoxesSpeakTheSettingsLanguage) {
  mapy(873, 713);
  std::filesystem::create_directory(dir.File("slozka"));
  const std::string zly = dir.Write(
      "zly.dat", JoinLines({TransmitterLine({"5x", "02", "00.000"}, {"15", "46", "00.000"},
                                            "GSM1", "Dukla")}));
  for (const Jazyk& j : jazyky(dir)) {
    SCOPED_TRACE(j.lang);
    nastav(j.lang);
    TForm1& f = start();
    EXPECT_EQ(nacti_vysilace(f, dir.File("neni.dat")), j.neni);
    EXPECT_EQ(nacti_vysilace(f, dir.File("slozka")), j.slozka);
    EXPECT_EQ(nacti_vysilace(f, zly), j.cislo);
  }
}

// The real quit box (Qt's, not the scripted one): its title and buttons, answered with No.
TEST_F(Zpravy, TheQuitBoxSpeaksTheSettingsLanguage) {
  mapy(873, 713);
  for (const Jazyk& j : jazyky(dir)) {
    SCOPED_TRACE(j.lang);
    nastav(j.lang);
    TForm1& f = start();
    f.Show();
    QString titulek;
    QStringList tlacitka;
    QTimer hledani;
    hledani.setInterval(10);
    QObject::connect(&hledani, &QTimer::timeout, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (box == nullptr) return;
      hledani.stop();
      titulek = box->windowTitle();
      for (QAbstractButton* b : box->buttons()) {
        tlacitka << b->text();
        if (b->text() == j.ne) b->click();
      }
    });
    hledani.start();
    Application().SetDialogs(nullptr);
    {
      const Watchdog watchdog("the quit box");
      f.Button2.Click();
    }
    Application().SetDialogs(&dialogs);
    EXPECT_EQ(titulek, j.titulek);
    EXPECT_EQ(tlacitka, (QStringList{j.ano, j.ne}));
    EXPECT_TRUE(f.Widget()->isVisible()) << "No keeps the window open";
  }
}

}  // namespace
