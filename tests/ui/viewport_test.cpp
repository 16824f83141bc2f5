// The map viewport: start-up, panning, zoom levels, load failures and the pointer readout.
#include <QFontMetricsF>
#include <QImage>
#include <QWidget>

#include "tests/support/c_messages.h"
#include "tests/ui/fixture.h"

namespace {

class Pohled : public OknoTest {
 protected:
  // Records every pan handler run with the position and the east step in force at that moment.
  void zaznamenavej(TForm1& f) {
    f.ScrollBar2.OnChange = [this, &f] {
      log.push_back("x=" + std::to_string(f.ScrollBar2.Position()) +
                    " krok=" + std::to_string(f.stav().kalibrace.krok_vychodne));
      f.ScrollBar2Change();
    };
    f.ScrollBar3.OnChange = [this, &f] {
      log.push_back("y=" + std::to_string(f.ScrollBar3.Position()) +
                    " krok=" + std::to_string(f.stav().kalibrace.krok_vychodne));
      f.ScrollBar3Change();
    };
  }
  std::vector<std::string> log;
};

// The viewport shows map pixel (x + ScrollBar2, y + ScrollBar3) at (x, y).
void ocekavej_pohled(TForm1& f, int x, int y) {
  const TColor want =
      PixelToColor(MapPixelAt(x + f.ScrollBar2.Position(), y + f.ScrollBar3.Position()));
  EXPECT_EQ(f.Image1.Bitmap().Pixel(x, y), want) << x << "," << y;
}

TEST_F(Pohled, StartUpCentresTheLevelOneMap) {
  mapy(2000, 1500);
  TForm1& f = start();
  EXPECT_EQ(f.ScrollBar2.Max(), 1126);
  EXPECT_EQ(f.ScrollBar3.Max(), 786);
  EXPECT_EQ(f.ScrollBar2.Position(), 563);
  EXPECT_EQ(f.ScrollBar3.Position(), 393);
  EXPECT_EQ(f.stav().x, 563);
  EXPECT_EQ(f.stav().y, 393);
  EXPECT_DOUBLE_EQ(f.stav().kalibrace.krok_vychodne, 702.477 / 2000);
  ocekavej_pohled(f, 0, 0);
  ocekavej_pohled(f, 872, 712);
  EXPECT_TRUE(chyby().empty());
}

TEST_F(Pohled, MapThatFitsTheViewportCannotPan) {
  mapy(873, 713);
  TForm1& f = start();
  zaznamenavej(f);
  EXPECT_EQ(f.ScrollBar2.Max(), 0);
  EXPECT_EQ(f.ScrollBar3.Max(), 0);
  EXPECT_EQ(f.ScrollBar2.Position(), 0);
  EXPECT_TRUE(log.empty());
}

TEST_F(Pohled, ZoomTransitions) {
  mapy(2000, 1500, 2000, 1500, 3126, 2286);
  TForm1& f = start();
  struct Krok {
    const char* co;
    std::function<void(TForm1&)> akce;
    int max_x, max_y, pos_x, pos_y, uroven;
  };
  const Krok kroky[] = {
      {"1 -> 2 centres", [](TForm1& f) { f.ScrollBar1.UserMove(2); }, 1126, 786, 563, 393, 2},
      {"2 -> 3 proportional", [](TForm1& f) { f.ScrollBar1.UserMove(3); }, 2252, 1572, 1126, 786,
       3},
      {"pan at level 3", [](TForm1& f) { f.ScrollBar2.UserMove(2000); }, 2252, 1572, 2000, 786,
       3},
      {"3 -> 2 clamps, then proportional", [](TForm1& f) { f.ScrollBar1.UserMove(2); }, 1126,
       786, 1000, 393, 2},
      {"2 -> 1 takes the level-1 ranges and goes to 0",
       [](TForm1& f) { f.ScrollBar1.UserMove(1); }, 1126, 786, 0, 0, 1},
      {"pan at level 1", [](TForm1& f) { f.ScrollBar2.UserMove(100); }, 1126, 786, 100, 0, 1},
      {"pan at level 1", [](TForm1& f) { f.ScrollBar3.UserMove(50); }, 1126, 786, 100, 50, 1},
      {"1 -> 3 at once", [](TForm1& f) { f.ScrollBar1.UserMove(3); }, 2252, 1572, 200, 100, 3},
      {"3 -> 1 at once", [](TForm1& f) { f.ScrollBar1.UserMove(1); }, 1126, 786, 0, 0, 1},
      {"1 -> 2 centres again", [](TForm1& f) { f.ScrollBar1.UserMove(2); }, 1126, 786, 563, 393,
       2},
  };
  for (const auto& k : kroky) {
    k.akce(f);
    EXPECT_EQ(f.ScrollBar2.Max(), k.max_x) << k.co;
    EXPECT_EQ(f.ScrollBar3.Max(), k.max_y) << k.co;
    EXPECT_EQ(f.ScrollBar2.Position(), k.pos_x) << k.co;
    EXPECT_EQ(f.ScrollBar3.Position(), k.pos_y) << k.co;
    EXPECT_EQ(f.stav().x, k.pos_x) << k.co;
    EXPECT_EQ(f.stav().y, k.pos_y) << k.co;
    EXPECT_EQ(f.stav().dokoncena_uroven, k.uroven) << k.co;
    EXPECT_EQ(f.Label17.Caption(), std::to_string(f.ScrollBar1.Position())) << k.co;
    ocekavej_pohled(f, 5, 7);
  }
  EXPECT_TRUE(chyby().empty());
}

// A zoom change is one transition: the bars show the new level's ranges and positions without
// running their handlers, and the one repaint composes at the new calibration.
TEST_F(Pohled, ZoomChangeMovesTheBarsWithoutRunningTheirHandlers) {
  mapy(2000, 1500, 2000, 1500, 3126, 2286);
  TForm1& f = start();
  f.ScrollBar1.UserMove(3);
  f.ScrollBar2.UserMove(2000);
  zaznamenavej(f);
  f.ScrollBar1.UserMove(2);
  EXPECT_EQ(log, std::vector<std::string>{});
  // The proportional rule from the position before the range clamped it: R(1126 x 2000 / 2252).
  EXPECT_EQ(f.ScrollBar2.Position(), 1000);
  EXPECT_EQ(f.stav().x, 1000);
  EXPECT_EQ(f.ScrollBar3.Position(), 393);
  EXPECT_DOUBLE_EQ(f.stav().kalibrace.krok_vychodne, 770.676 / 2000);
  EXPECT_EQ(f.pohled().kalibrace, f.stav().kalibrace);
}

TEST_F(Pohled, JumpFromAMapThatFitsKeepsPositionZero) {
  mapy(873, 713, 2000, 1500, 3126, 2286);
  TForm1& f = start();
  f.ScrollBar1.UserMove(3);
  EXPECT_EQ(f.ScrollBar2.Max(), 2252);
  EXPECT_EQ(f.ScrollBar2.Position(), 0);
  EXPECT_EQ(f.ScrollBar3.Position(), 0);
  EXPECT_EQ(f.stav().dokoncena_uroven, 3);
  EXPECT_TRUE(chyby().empty());
}

TEST_F(Pohled, ViewportOutsideASmallMapShowsTheWindowColour) {
  mapy(869, 693);
  TForm1& f = start();
  const QImage shot = f.Image1.Widget()->grab().toImage();
  EXPECT_EQ(shot.pixel(871, 711) & 0xFFFFFFu, 0xF0F0F0u);
  EXPECT_EQ(shot.pixel(868, 692) & 0xFFFFFFu, MapPixelAt(868, 692) & 0xFFFFFFu);
}

TEST_F(Pohled, MapLoadFailuresKeepThePreviousLevel) {
  // The system's part of the message compared in English: LC_MESSAGES=C for this test.
  const CMessages c_messages;
  struct Case {
    const char* co;
    std::string obsah;  // the level-2 file; "-" for no file
    std::string zprava;
  };
  const TBitmap maly(10, 10);
  const std::vector<uint8_t> bmp = EncodeBmp24(maly.Pixmap());
  const std::string hlavicka(bmp.begin(), bmp.end());
  const Case cases[] = {
      {"missing", "-",
       "Cannot open file \"" + dir.File(kMapaUrovne2) + "\". No such file or directory."},
      {"not a bitmap", "PK\x03\x04 not a bitmap at all", "Bitmap image is not valid."},
      {"truncated", hlavicka.substr(0, hlavicka.size() - 20), "Stream read error."},
  };
  for (const auto& c : cases) {
    napis_mapu(dir.File(kMapaUrovne1), 2000, 1500);
    std::filesystem::remove(dir.File(kMapaUrovne2));
    if (c.obsah != "-") dir.Write(kMapaUrovne2, c.obsah);
    TForm1& f = start();
    chyby();
    f.Image1.MouseMove(300, 200);
    const std::string pred = f.Label20.Caption() + " " + f.Label23.Caption();
    f.ScrollBar1.UserMove(2);
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back().caption, Application().Title());
    // One box: the bar's return to the level shown loads nothing.
    EXPECT_EQ(chyby(), std::vector<std::string>{c.zprava}) << c.co;
    EXPECT_EQ(f.Label17.Caption(), "1") << c.co;
    EXPECT_EQ(f.ScrollBar1.Position(), 1) << c.co;
    EXPECT_EQ(f.stav().uroven, 1) << c.co;
    // The readout still reads level 1's map.
    f.Image1.MouseMove(300, 200);
    EXPECT_EQ(f.Label20.Caption() + " " + f.Label23.Caption(), pred) << c.co;
    EXPECT_EQ(f.stav().dokoncena_uroven, 1) << c.co;
    EXPECT_EQ(f.ScrollBar2.Max(), 1126) << c.co;
    EXPECT_EQ(f.ScrollBar2.Position(), 563) << c.co;
    EXPECT_EQ(f.mapa().Width(), 2000) << c.co;
    ocekavej_pohled(f, 3, 3);
  }
}

// An empty map file loads as a map of no pixels, which cannot be calibrated: the window stays at
// the level it shows, as for a map that cannot be loaded.
TEST_F(Pohled, EmptyMapFileLoadsButCannotBeCalibrated) {
  mapy(2000, 1500);
  dir.Write(kMapaUrovne2, "");
  TForm1& f = start();
  f.ScrollBar1.UserMove(2);
  EXPECT_EQ(chyby(), std::vector<std::string>{"Floating point division by zero."});
  EXPECT_EQ(f.mapa().Width(), 2000);
  EXPECT_EQ(f.ScrollBar1.Position(), 1);
  EXPECT_EQ(f.Label17.Caption(), "1");
  EXPECT_EQ(f.ScrollBar2.Max(), 1126);
  EXPECT_EQ(f.ScrollBar2.Position(), 563);
  EXPECT_EQ(f.stav().x, 563);
  EXPECT_EQ(f.stav().uroven, 1);
  EXPECT_EQ(f.stav().dokoncena_uroven, 1);
}

TEST_F(Pohled, MissingLevelOneMapShowsTheStoredPictureUntilAZoomLoadsOne) {
  // The system's part of the message compared in English: LC_MESSAGES=C for this test.
  const CMessages c_messages;
  napis_mapu(dir.File(kMapaUrovne2), 2000, 1500);
  TForm1& f = start();
  EXPECT_EQ(chyby(), std::vector<std::string>{"Cannot open file \"" + dir.File(kMapaUrovne1) +
                                              "\". No such file or directory."});
  EXPECT_EQ(f.stav().dokoncena_uroven, 0);
  EXPECT_EQ(f.Image1.Bitmap().Width(), 873);
  EXPECT_EQ(f.Image1.Bitmap().Height(), 713);
  EXPECT_EQ(f.stav().barvy[1], 0u);
  const TColor stored = f.Image1.Bitmap().Pixel(400, 300);
  // Pointer moves and pans over the stored picture do nothing, and show no box.
  f.Image1.MouseMove(400, 300);
  f.ScrollBar2.UserMove(10);
  EXPECT_TRUE(chyby().empty());
  EXPECT_EQ(f.Label18.Caption(), "");
  EXPECT_EQ(f.Image1.Bitmap().Pixel(400, 300), stored);
  // Nor does "Vykresli", reached through cancelled dialogs.
  dialogs.QueueOpen(std::nullopt);
  f.Button1.Click();
  dialogs.QueueOpen(std::nullopt);
  f.Button3.Click();
  f.Edit1.SetText("3");
  f.Button4.Click();
  EXPECT_TRUE(chyby().empty());
  EXPECT_EQ(f.Image1.Bitmap().Pixel(400, 300), stored);
  // A zoom change that loads a map works normally from then on.
  f.ScrollBar1.UserMove(2);
  EXPECT_TRUE(chyby().empty());
  EXPECT_EQ(f.stav().dokoncena_uroven, 2);
  EXPECT_EQ(f.ScrollBar2.Position(), 563);
  f.Image1.MouseMove(0, 0);
  EXPECT_EQ(f.Label18.Caption(), "15");
  EXPECT_TRUE(chyby().empty());
}

TEST_F(Pohled, MissingMapInAFolderWithCzechLettersIsNamedCorrectly) {
  // The system's part of the message compared in English: LC_MESSAGES=C for this test.
  const CMessages c_messages;
  const auto slozka = dir.path() / "Stažené mapy";
  std::filesystem::create_directories(slozka);
  std::filesystem::current_path(slozka);
  start();
  EXPECT_EQ(chyby(), std::vector<std::string>{"Cannot open file \"" + (slozka / kMapaUrovne1).string() +
                                              "\". No such file or directory."});
}

TEST_F(Pohled, ReadoutNamesTheMapPointUnderThePointer) {
  mapy(2000, 1500);
  TForm1& f = start();
  struct Case {
    const char* co;
    int pan_x, pan_y, x, y;
    char oddelovac;
    const char* vychod[3];
    const char* sever[3];
  } cases[] = {
      {"top-left corner", 0, 0, 0, 0, '.', {"15", "40", "53.276"}, {"50", "5", "1.005"}},
      {"panned", 600, 200, 400, 300, '.', {"15", "46", "44.514"}, {"50", "3", "0.692"}},
      {"comma", 600, 200, 400, 300, ',', {"15", "46", "44,514"}, {"50", "3", "0,692"}},
      // With a button held the moves go on outside the viewport and convert the same way.
      {"outside", 0, 0, -160, -248, '.', {"15", "40", "-2.922"}, {"50", "5", "60.68"}},
  };
  for (const auto& c : cases) {
    SetDecimalSeparator(c.oddelovac);
    f.ScrollBar2.UserMove(c.pan_x);
    f.ScrollBar3.UserMove(c.pan_y);
    f.Image1.MouseMove(c.x, c.y);
    EXPECT_EQ(f.Label18.Caption(), c.vychod[0]) << c.co;
    EXPECT_EQ(f.Label19.Caption(), c.vychod[1]) << c.co;
    EXPECT_EQ(f.Label20.Caption(), c.vychod[2]) << c.co;
    EXPECT_EQ(f.Label21.Caption(), c.sever[0]) << c.co;
    EXPECT_EQ(f.Label22.Caption(), c.sever[1]) << c.co;
    EXPECT_EQ(f.Label23.Caption(), c.sever[2]) << c.co;
    ocekavej_pohled(f, 100, 100);
    // Every value is shown whole: a fixed label grows rather than cut its text.
    for (TLabel* l : {&f.Label18, &f.Label19, &f.Label20, &f.Label21, &f.Label22, &f.Label23}) {
      const QFontMetricsF fm(l->Widget()->font());
      EXPECT_GE(l->Width(), fm.horizontalAdvance(QString::fromStdString(l->Caption()))) << c.co;
      EXPECT_GE(l->Height(), fm.height() - 1) << c.co;
    }
  }
  EXPECT_TRUE(chyby().empty());
}

TEST_F(Pohled, WholeSecondsReadWithoutDecimals) {
  mapy(1359, 1077);
  TForm1& f = start();
  f.ScrollBar2.UserMove(0);
  f.ScrollBar3.UserMove(0);
  f.Image1.MouseMove(723, 3);
  EXPECT_EQ(f.Label20.Caption(), "7");
  EXPECT_EQ(f.Label22.Caption(), "5");
  EXPECT_EQ(f.Label23.Caption(), "0");
}

}  // namespace

namespace {

// The window's view carries what the repaint reads, as the controls and tables hold it now; the
// circles' inputs enter it once "Vykresli" has drawn them, the transmitters once they are loaded.
TEST_F(Pohled, TheViewCarriesWhatTheRepaintReads) {
  mapy(2000, 1500);
  TForm1& f = start();
  TPohled v = f.pohled();
  EXPECT_TRUE(v.kopie);
  EXPECT_EQ(v.uroven, 1);
  EXPECT_EQ(v.x, 563);
  EXPECT_EQ(v.y, 393);
  EXPECT_EQ(v.sirka, kSirkaPohledu);
  EXPECT_EQ(v.vyska, kVyskaPohledu);
  EXPECT_EQ(v.kalibrace, f.stav().kalibrace);
  EXPECT_FALSE(v.body_kresleny);
  EXPECT_TRUE(v.body.empty());

  dialogs.QueueOpen(std::string(VYSILMAPA_SOURCE_DIR) + "/samples/souradnice.dat");
  f.Button1.Click();
  dialogs.QueueOpen(std::string(VYSILMAPA_SOURCE_DIR) + "/samples/polomery.dat");
  f.Button3.Click();
  f.Edit1.SetText("4");
  v = f.pohled();
  ASSERT_EQ(static_cast<int>(v.body.size()), f.ListBox1.Count());
  EXPECT_EQ(v.body[2].x, bod(f, 3).x);
  EXPECT_EQ(v.body[2].profil, f.stav().vysilace[2].profil);
  EXPECT_EQ(v.pocet, 0);  // before "Vykresli" the count is no input

  f.Button4.Click();
  f.ScrollBar2.UserMove(600);
  v = f.pohled();
  EXPECT_TRUE(v.kruhy_kresleny);
  EXPECT_EQ(v.x, 600);
  EXPECT_EQ(v.pocet, 4);
  EXPECT_EQ(v.kruhy, f.stav().kruhy);
  // Level 1 draws a radius as that many pixels: the sample's first profile ("GSM 900 makro")
  // has 8 as its first radius.
  EXPECT_EQ(v.kruhy.pixely[TKruhy::index(1, 1)], 8);
  EXPECT_EQ(v.barvy[kPolomeruProfilu], f.stav().barvy[kPolomeruProfilu]);
  EXPECT_EQ(v.platno, TStavPlatna::z(f.Image1.Canvas()));
  EXPECT_TRUE(chyby().empty());
}

}  // namespace
