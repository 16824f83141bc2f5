// Transmitters, radius profiles, coverage circles and the nearest transmitter, on the window.
#include <QListWidget>

#include "data/nejblizsi.h"
#include "data/vysilace.h"
#include "tests/support/station_files.h"
#include "tests/ui/fixture.h"

namespace {


// Profile j has radii 10*k + j for circle k, so that circles can be told apart.
std::string polomery_soubor(int profilu) {
  std::vector<RadiusProfile> profily;
  // Profiles count from 1. With three of them, circle 2 has radius 21, 22 or 23, so a radius
  // measured on the picture tells both the circle and the profile it came from.
  for (int j = 1; j <= profilu; ++j) {
    profily.push_back({"Profil " + std::to_string(j), Radii([j](int k) { return 10 * k + j; })});
  }
  return RadiusFile(profily);
}

// Each load writes its file into the test's folder and queues the path before the click, because
// the dialog takes its answer from the queue. The pixel helpers take viewport coordinates, while
// bod() gives map positions, so the scroll bars' positions stand between the two.
class Vysilace : public OknoTest {
 protected:
  // Returns the form it was given, so that a test can start a window and load it in one
  // expression.
  TForm1& nacti_vysilace(TForm1& f, const std::vector<std::string>& radky,
                         const std::string& jmeno = "souradnice.dat") {
    dialogs.QueueOpen(dir.Write(jmeno, JoinLines(radky)));
    f.Button1.Click();
    return f;
  }
  void nacti_polomery(TForm1& f, int profilu = 3) {
    dialogs.QueueOpen(dir.Write("polomery.dat", polomery_soubor(profilu)));
    f.Button3.Click();
  }
  // The viewport position of transmitter i.
  static int vx(TForm1& f, int i) { return bod(f, i).x - f.ScrollBar2.Position(); }
  static int vy(TForm1& f, int i) { return bod(f, i).y - f.ScrollBar3.Position(); }
  static TColor px(TForm1& f, int x, int y) { return f.Image1.Bitmap().Pixel(x, y); }
  // The scroll positions turn the viewport pixel back into a map pixel, whose colour the test
  // map's pattern gives. A match means that nothing is drawn over the map there.
  static bool je_mapa(TForm1& f, int x, int y) {
    return px(f, x, y) ==
           PixelToColor(MapPixelAt(x + f.ScrollBar2.Position(), y + f.ScrollBar3.Position()));
  }
};

TEST_F(Vysilace, LoadListsMarksAndRevealsTheRadiusCommand) {
  mapy(2000, 1500);
  TForm1& f = nacti_vysilace(start(), {kA, kB, kC});
  EXPECT_TRUE(chyby().empty());
  // The first dialog is opened before any file has been chosen, so its text is the default
  // proposal.
  EXPECT_EQ(dialogs.boxes.front().text, "souradnice.dat");
  ASSERT_EQ(f.ListBox1.Count(), 3);
  EXPECT_EQ(f.ListBox1.Item(1), polozka_seznamu(kB));
  EXPECT_EQ(radek(f, 3), kC);
  auto* list = static_cast<QListWidget*>(f.ListBox1.Widget());
  EXPECT_EQ(list->item(0)->text().toStdString(),
            "50°02'00.000   15°46'00.000Pardubice – Zelené Předměstí");
  EXPECT_TRUE(f.stav().vysilace_nacteny);
  EXPECT_TRUE(f.Button3.Visible());
  // The proposed name follows the file chosen.
  EXPECT_EQ(f.OpenDialog1.FileName, dir.File("souradnice.dat"));
  for (int i = 1; i <= 3; ++i) {
    // The next check reads one pixel left of the position and one above it, which must lie inside
    // the viewport.
    ASSERT_GT(vx(f, i), 2);
    EXPECT_EQ(px(f, vx(f, i) - 1, vy(f, i) - 1), clRed) << i;
  }
}

TEST_F(Vysilace, CancelAndOpenFailuresKeepTheLoadedTransmitters) {
  mapy(2000, 1500);
  TForm1& f = start();
  dialogs.QueueOpen(std::nullopt);
  f.Button1.Click();
  EXPECT_EQ(f.ListBox1.Count(), 0);
  // A cancelled dialog still counts as loaded: the flag is set and the radius command appears,
  // though the list is empty. A refused file, by contrast, leaves both off.
  EXPECT_TRUE(f.stav().vysilace_nacteny);
  EXPECT_TRUE(f.Button3.Visible());

  nacti_vysilace(f, {kA, kB});
  dialogs.QueueOpen(std::nullopt);
  f.Button1.Click();
  EXPECT_EQ(f.ListBox1.Count(), 2);
  dialogs.QueueOpen(dir.File("neni.dat"));
  f.Button1.Click();
  EXPECT_EQ(chyby(), std::vector<std::string>{"File not found."});
  EXPECT_EQ(f.ListBox1.Count(), 2);
  EXPECT_EQ(radek(f, 2), kB);
  // The move makes the window repaint, so the mark checked next is drawn from the list that was
  // kept and is not left over from the earlier picture.
  f.Image1.MouseMove(10, 10);
  EXPECT_EQ(px(f, vx(f, 2) - 1, vy(f, 2) - 1), clRed);
}

TEST_F(Vysilace, ShorterFileLeavesNoMarksOfTheLongerOne) {
  mapy(2000, 1500);
  TForm1& f = nacti_vysilace(start(), {kA, kB, kC});
  // The third mark's place is taken before the reload, since afterwards the list has one
  // transmitter and number 3 no longer exists.
  const int x3 = vx(f, 3), y3 = vy(f, 3);
  nacti_vysilace(f, {kB});
  f.Image1.MouseMove(10, 10);
  EXPECT_EQ(f.ListBox1.Count(), 1);
  EXPECT_EQ(f.stav().vysilace.size(), 1u);
  EXPECT_TRUE(je_mapa(f, x3 - 1, y3 - 1));
  EXPECT_EQ(px(f, vx(f, 1) - 1, vy(f, 1) - 1), clRed);
}

TEST_F(Vysilace, MoreThanAHundredLinesLoadsTheFirstHundred) {
  mapy(2000, 1500);
  // Index 99 is the hundredth line and differs from the rest. Finding kB in row 100 shows that the
  // first hundred were kept in order and that the line dropped is the last.
  std::vector<std::string> radky(101, kA);
  radky[99] = kB;
  TForm1& f = nacti_vysilace(start(), radky);
  EXPECT_EQ(chyby(), std::vector<std::string>{
                         "Soubor obsahuje více než 100 vysílačů; načteno prvních 100."});
  EXPECT_EQ(f.ListBox1.Count(), 100);
  EXPECT_EQ(radek(f, 100), kB);
  EXPECT_TRUE(f.stav().vysilace_nacteny);
  EXPECT_TRUE(f.Button3.Visible());
}

TEST_F(Vysilace, BadCoordinateRefusesTheFileAndKeepsTheLoadedOne) {
  mapy(2000, 1500);
  const std::string spatny =
      TransmitterLine({"5x", "02", "00.000"}, {"15", "46", "00.000"}, "GSM1");
  // The bad line stands between two good ones. The list stays empty afterwards, so a file is taken
  // whole or not at all, and the good first line is not kept.
  TForm1& f = nacti_vysilace(start(), {kA, spatny, kB});
  EXPECT_EQ(chyby(), std::vector<std::string>{
                         "'5x' is not a valid integer value\nsouradnice.dat, řádek 2."});
  EXPECT_EQ(f.ListBox1.Count(), 0);
  EXPECT_FALSE(f.stav().vysilace_nacteny);
  EXPECT_FALSE(f.Button3.Visible());

  TForm1& g = nacti_vysilace(start(), {kA});
  nacti_vysilace(g, {kA, spatny});
  EXPECT_EQ(chyby(), std::vector<std::string>{
                         "'5x' is not a valid integer value\nsouradnice.dat, řádek 2."});
  g.Image1.MouseMove(10, 10);
  // chyby() gives only the boxes since its previous call, so this one covers the repaint alone: a
  // refused file must leave nothing behind that fails later.
  EXPECT_TRUE(chyby().empty());
  EXPECT_EQ(g.ListBox1.Count(), 1);
  EXPECT_EQ(g.Label18.Caption(), "15");
}

TEST_F(Vysilace, RadiusFileRevealsTheCountAndReportsTooManyProfiles) {
  mapy(2000, 1500);
  TForm1& f = nacti_vysilace(start(), {kA});
  dialogs.QueueOpen(std::nullopt);
  f.Button3.Click();
  EXPECT_TRUE(f.Label24.Visible());
  EXPECT_TRUE(f.Edit1.Visible());
  EXPECT_EQ(dialogs.boxes.back().text, "polomery.dat");

  TForm1& g = nacti_vysilace(start(), {kA});
  // Eleven profiles are one too many. Profiles are indexed from 1, so the last one kept is
  // polomery[10].
  nacti_polomery(g, 11);
  EXPECT_EQ(chyby(), std::vector<std::string>{
                         "Soubor obsahuje více než 10 profilů; načteno prvních 10."});
  EXPECT_EQ(g.stav().polomery[10].nazev, "Profil 10");
  EXPECT_TRUE(g.Label24.Visible());
  EXPECT_TRUE(g.Edit1.Visible());

  TForm1& h = nacti_vysilace(start(), {kA});
  // The bytes E1 and EC are á and ě in code page 1250, the encoding of the file. The value fails
  // because of the space after the digit; the error names the second line.
  dialogs.QueueOpen(dir.Write("zly.dat", "N\xE1zev profilu:      X\r\nPolom\xECr 1:   1 \r\n"));
  h.Button3.Click();
  EXPECT_EQ(chyby(),
            std::vector<std::string>{"'1 ' is not a valid integer value\nzly.dat, řádek 2."});
  EXPECT_FALSE(h.Edit1.Visible());
  EXPECT_EQ(h.stav().polomery[1].nazev, "");  // a file that fails changes no profile
}

// Pixels on the left end of circle k's outline around transmitter 1, at its row.
bool kruh_nakreslen(TForm1& f, int r, int k) {
  const int x = bod(f, 1).x - f.ScrollBar2.Position() - r;
  const int y = bod(f, 1).y - f.ScrollBar3.Position();
  // A circle whose left end is out of view cannot be judged. The expectation fails the test by
  // itself, so a caller expecting no circle cannot pass merely because false is returned.
  EXPECT_GE(x, 0);
  if (x < 0) return false;
  return f.Image1.Bitmap().Pixel(x, y) == f.stav().barvy[k];
}

TEST_F(Vysilace, CountInEdit1DecidesHowManyCirclesAreDrawn) {
  mapy(2000, 1500);
  struct Case {
    const char* text;
    int kruhu;           // circles drawn; -1: the text is refused
  } cases[] = {{"3", 3}, {"0", 0}, {"-3", 0}, {"25", 10}, {" 10", 10}, {"", -1}, {"abc", -1}};
  // Each case gets a new window, so a drawn flag set by an earlier count cannot hide that a
  // refused text leaves it unset.
  for (const auto& c : cases) {
    TForm1& f = nacti_vysilace(start(), {kA});
    nacti_polomery(f);
    f.Edit1.SetText(c.text);
    f.Button4.Click();
    if (c.kruhu < 0) {
      EXPECT_EQ(chyby(), std::vector<std::string>{"'" + std::string(c.text) +
                                                  "' is not a valid integer value."});
      EXPECT_FALSE(f.stav().polomery_vykresleny);
      continue;
    }
    EXPECT_TRUE(chyby().empty()) << c.text;
    EXPECT_TRUE(f.stav().polomery_vykresleny);
    // All ten circles are tried, so those beyond the count are shown to be absent. kA uses profile
    // 1, hence the radii 11 to 101; a count of 25 is cut to 10 and -3 draws none.
    for (int k = 1; k <= 10; ++k) {
      EXPECT_EQ(kruh_nakreslen(f, 10 * k + 1, k), k <= c.kruhu) << c.text << " circle " << k;
    }
  }
}

TEST_F(Vysilace, CirclesFollowTheZoomLevelAndEveryRepaint) {
  mapy(2000, 1500, 2000, 1500, 3126, 2286);
  TForm1& f = nacti_vysilace(start(), {kA});
  nacti_polomery(f);
  f.Edit1.SetText("10");
  f.Button4.Click();
  f.ScrollBar1.UserMove(2);
  // At level 2 a radius of 11 is Round(11 / s) and one of 101 Round(101 / s), where s is the
  // diagonal of a level-2 pixel in seconds: 0.42524838...
  f.ScrollBar2.UserMove(bod(f, 1).x - 400);
  // The transmitter now stands at (400, 300) in the viewport, so even the largest circle's left
  // end, at 400 - 238 = 162, is in view.
  f.ScrollBar3.UserMove(bod(f, 1).y - 300);
  // 11 / 0.42524838 is 25.87, rounded to 26, and 101 / 0.42524838 is 237.51, rounded to 238.
  EXPECT_TRUE(kruh_nakreslen(f, 26, 1));
  EXPECT_TRUE(kruh_nakreslen(f, 238, 10));
  // A new count shows at the next repaint without another "Vykresli".
  f.Edit1.SetText("1");
  f.Image1.MouseMove(20, 20);
  EXPECT_TRUE(kruh_nakreslen(f, 26, 1));
  EXPECT_FALSE(kruh_nakreslen(f, 238, 10));
  // An invalid count makes every repaint fail before the nearest-transmitter search.
  f.Button5.Click();
  const std::string metry = f.Label28.Caption();
  f.Edit1.SetText("x");
  // The pointer goes to a new place, where a finished search would write another distance. The
  // unchanged label shows that the repaint stopped before it.
  f.Image1.MouseMove(321, 20);
  EXPECT_EQ(chyby(), std::vector<std::string>{"'x' is not a valid integer value."});
  EXPECT_EQ(f.Label28.Caption(), metry);
}

TEST_F(Vysilace, TypeCodesOutsideTheTableDrawNothingButNonNumbersRaise) {
  mapy(2000, 1500);
  const std::string nula = TransmitterLine({"50", "02", "00.000"}, {"15", "46", "00.000"}, "GSM0");
  const std::string pismeno =
      TransmitterLine({"50", "02", "00.000"}, {"15", "46", "00.000"}, "GSMx");
  TForm1& f = nacti_vysilace(start(), {nula});
  nacti_polomery(f);
  f.Edit1.SetText("10");
  f.Button4.Click();
  EXPECT_TRUE(chyby().empty());
  EXPECT_FALSE(kruh_nakreslen(f, 11, 1));

  TForm1& g = nacti_vysilace(start(), {kA, pismeno});
  nacti_polomery(g);
  // A count of 0 asks for no circles, yet the letter still raises: the type code is converted
  // whatever the count is.
  g.Edit1.SetText("0");
  g.Button4.Click();
  EXPECT_EQ(chyby(), std::vector<std::string>{"'x' is not a valid integer value."});
}

TEST_F(Vysilace, CanvasStateCarriesFromOneDrawingToTheNext) {
  mapy(2000, 1500);
  TForm1& f = nacti_vysilace(start(), {kA});
  f.CheckBox1.SetChecked(true);
  // Marks but no circles: the marker is filled with the marks' red brush.
  f.Image1.MouseMove(vx(f, 1) + 30, vy(f, 1));
  EXPECT_EQ(px(f, vx(f, 1) - 5, vy(f, 1)), clRed);
  // Three pixels to the right lies between the mark and the marker's outline, so this pixel shows
  // the marker's fill, while the one five to the left shows its outline.
  EXPECT_EQ(px(f, vx(f, 1) + 3, vy(f, 1)), clRed);

  nacti_polomery(f);
  f.Edit1.SetText("2");
  f.Button4.Click();
  // After circles the brush is white, and the next marks are outlined with the last circle's pen.
  f.Image1.MouseMove(vx(f, 1) + 30, vy(f, 1));
  EXPECT_EQ(px(f, vx(f, 1) + 3, vy(f, 1)), clWhite);
  EXPECT_EQ(px(f, vx(f, 1) - 5, vy(f, 1)), clRed);
  // A repaint draws marks, then circles, then the marker, and the marks take the pen the previous
  // repaint ended with. Without the marker, two repaints are needed before the marks show the
  // circles' pen.
  f.CheckBox1.SetChecked(false);
  f.Image1.MouseMove(vx(f, 1) + 30, vy(f, 1));
  EXPECT_EQ(px(f, vx(f, 1) - 2, vy(f, 1)), clRed);  // the marker's red pen is still set
  // The repaint before this one ended with circle 2, the last of the two asked for, so its colour
  // now outlines the mark.
  f.Image1.MouseMove(vx(f, 1) + 30, vy(f, 1));
  EXPECT_EQ(px(f, vx(f, 1) - 2, vy(f, 1)), f.stav().barvy[2]);
}

TEST_F(Vysilace, NearestTransmitterDistanceAndDelayAtEveryLevel) {
  mapy(2000, 1500, 2000, 1500, 3126, 2286);
  // At level 1 a pixel is 16.092 m: offsets of 3 and 4 make 5 pixels, or 80.46 m, and 87 pixels
  // make 1400 m. At about 0.2998 m per nanosecond, 80.46 m takes some 268.4 ns.
  struct Case {
    int uroven, dx, dy;
    char oddelovac;
    const char* metry;
    const char* ns;
  } cases[] = {
      {1, 3, 4, '.', "80.46", "268.385"},      {1, 87, 0, '.', "1400", "4669.897"},
      {1, 3, 4, ',', "80,46", "268,385"},      {2, 0, 47, '.', "362", "1207.502"},
      {3, 363, 0, '.', "1448", "4830.008"},   {1, 0, 0, '.', "0", "0"},
  };
  for (const auto& c : cases) {
    // Under a comma separator the file writes its seconds with a comma too.
    SetDecimalSeparator(c.oddelovac);
    std::string a = kA;
    // Positions 20 and 35, counted from zero, hold the decimal separators of the two seconds
    // fields. Overwriting them in place shifts nothing else in the line.
    if (c.oddelovac == ',') a[20] = a[35] = ',';
    TForm1& f = nacti_vysilace(start(), {a});
    f.ScrollBar1.UserMove(c.uroven);
    // The scroll follows the zoom because a transmitter's map position depends on the level. From
    // x = 400 the largest offset, 363, still ends inside the viewport.
    f.ScrollBar2.UserMove(bod(f, 1).x - 400);
    f.ScrollBar3.UserMove(bod(f, 1).y - 300);
    f.Image1.MouseMove(vx(f, 1) + c.dx, vy(f, 1) + c.dy);
    EXPECT_EQ(f.Label28.Caption(), c.metry) << c.uroven << " " << c.dx;
    EXPECT_EQ(f.Label27.Caption(), c.ns) << c.uroven << " " << c.dx;
    EXPECT_EQ(chyby(), std::vector<std::string>{}) << c.uroven << " " << c.dx;
  }
}

TEST_F(Vysilace, TiesGoToTheFirstAndTheBoundEmptiesTheLabels) {
  mapy(2000, 1500);
  // Transmitters far off the map (hundreds of thousands of pixels) neither overflow nor win.
  const std::string daleko =
      TransmitterLine({"10", "00", "00.000"}, {"80", "00", "00.000"}, "GSM1");
  const std::string vedle = TransmitterLine({"50", "02", "00.000"}, {"15", "46", "07.000"}, "GSM1");
  // The far transmitter comes first, so a distance that wrapped round to a small value would make
  // number 1 win. kA is therefore number 2 and its neighbour number 3.
  TForm1& f = nacti_vysilace(start(), {daleko, kA, vedle});
  // Seven seconds of longitude are 20 pixels here, so a pointer 10 pixels to the right of kA is
  // exactly as far from both.
  ASSERT_EQ(bod(f, 3).x - bod(f, 2).x, 20);
  ASSERT_EQ(bod(f, 3).y, bod(f, 2).y);
  f.CheckBox1.SetChecked(true);
  f.Image1.MouseMove(vx(f, 2) + 10, vy(f, 2));
  const TNejblizsi nej = najdi_nejblizsi(f.stav().vysilace, f.stav().x, f.stav().y,
                                        vx(f, 2) + 10, vy(f, 2));
  EXPECT_EQ(nej.cislo, 2);
  EXPECT_EQ(nej.vzdalenost, 10.0);
  EXPECT_EQ(f.Label28.Caption(), "160.92");
  // The marker stands around the first of the two.
  EXPECT_EQ(px(f, vx(f, 2) - 5, vy(f, 2)), clRed);
  EXPECT_TRUE(je_mapa(f, vx(f, 3) + 4, vy(f, 3)));

  // Beyond the bound nothing is selected: both labels are emptied and no marker is drawn.
  f.ScrollBar2.UserMove(0);
  f.ScrollBar3.UserMove(0);
  // The pointer is 2000 pixels from the third transmitter, 2020 from the second and much farther
  // from the first, so none is within the bound.
  f.Image1.MouseMove(vx(f, 3) + 2000, vy(f, 3));
  EXPECT_EQ(f.Label28.Caption(), "");
  EXPECT_EQ(f.Label27.Caption(), "");
  EXPECT_TRUE(je_mapa(f, vx(f, 2) - 5, vy(f, 2)));
  EXPECT_TRUE(chyby().empty());
}

}  // namespace
