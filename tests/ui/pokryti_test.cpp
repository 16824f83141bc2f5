// The coverage analysis in the window: the analysis the window keeps, and the overlaid picture it
// composes the viewport from, equal a fresh analysis and a freshly laid overlay after every step
// of a drag, every edit, undo, zoom and count change; the coverage window's figures and read-out.
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/nejblizsi.h"
#include "platform/rtl/cp1250.h"
#include "tests/support/station_files.h"
#include "tests/ui/fixture.h"
#include "ui/pokryti.h"
#include "ui/pokryti_okno.h"

namespace {

class Pokryti : public OknoTest {
 protected:
  void SetUp() override {
    OknoTest::SetUp();
    mapy(kUrovne[0].sirka, kUrovne[0].vyska, kUrovne[1].sirka, kUrovne[1].vyska,
         kUrovne[2].sirka, kUrovne[2].vyska);
    const std::string zdroje = std::string(VYSILMAPA_SOURCE_DIR) + "/samples/";
    dir.Write("souradnice.dat", ReadFileBytes(zdroje + "souradnice.dat"));
    dir.Write("polomery.dat", ReadFileBytes(zdroje + "polomery.dat"));
    TForm1& f = start();
    f.Show();
    dialogs.QueueOpen(dir.File("souradnice.dat"));
    f.Button1.Click();
    dialogs.QueueOpen(dir.File("polomery.dat"));
    f.Button3.Click();
    f.Edit1.SetText("3");
    f.Button4.Click();
    f.Button18.Click();
    ASSERT_TRUE(chyby().empty());
    ASSERT_NE(f.Form3, nullptr);
  }

  void zobraz(TZobrazeniPokryti z) {
    form->Form3->nastav_zobrazeni(z);
    form->Form3->ListBox1.OnSelect();
  }

  // The first difference between what the window keeps and a fresh analysis of its state, with
  // the overlay laid afresh: the counts, the coverage figures, and (`nejblizsi`) the best server
  // and its figures; empty when none.
  std::string proti_cerstve(bool nejblizsi) {
    const TForm1& f = *form;
    const TAnalyzaPokryti* a = f.pokryti().analyza();
    if (a == nullptr) return "no analysis";
    TPokryti cerstva;
    cerstva.obnov(f.stav(), f.mapa(), f.pokryti().kruh(), f.pokryti().zobrazeni(), false);
    const TAnalyzaPokryti& b = *cerstva.analyza();
    if (a->sirka() != b.sirka() || a->vyska() != b.vyska()) return "map sizes differ";
    if (!std::equal(a->servery().begin(), a->servery().end(), b.servery().begin())) {
      return "servers per pixel differ";
    }
    TSouhrnAnalyzy sa = a->souhrn(), sb = b.souhrn();
    if (!nejblizsi) {
      for (auto* s : {&sa, &sb}) {
        s->nejblizsi_plati = true;
        for (TSouhrnVysilace& v : s->vysilace) v.nejblizsi = 0;
      }
    } else if (!std::equal(a->nejblizsi().begin(), a->nejblizsi().end(),
                           b.nejblizsi().begin())) {
      return "best servers differ";
    }
    if (!(sa == sb)) return "figures differ";
    const TBitmap* pa = f.pokryti().podklad();
    const TBitmap* pb = cerstva.podklad();
    if ((pa == nullptr) != (pb == nullptr)) return "one overlay is missing";
    // The best-server areas follow at the release.
    if (pa == nullptr || (!nejblizsi && f.pokryti().zobrazeni() == TZobrazeniPokryti::obsluha)) {
      return "";
    }
    for (int32_t y = 0; y < pa->Height(); ++y) {
      const uint32_t* ra = pa->scanline(y);
      const uint32_t* rb = pb->scanline(y);
      if (std::memcmp(ra, rb, size_t(pa->Width()) * 4) == 0) continue;
      int32_t x = 0;
      while (ra[x] == rb[x]) ++x;
      std::ostringstream s;
      s << "overlay pixel (" << x << ", " << y << ") is " << std::hex << ra[x] << ", not "
        << rb[x];
      return s.str();
    }
    return "";
  }

  // The marks in view (viewport pixels).
  std::vector<std::pair<int32_t, int32_t>> znacky() const {
    std::vector<std::pair<int32_t, int32_t>> z;
    for (const TVysilac& v : form->stav().vysilace) {
      const int64_t vx = int64_t{v.poloha.x} - form->stav().x;
      const int64_t vy = int64_t{v.poloha.y} - form->stav().y;
      if (vx > 10 && vy > 10 && vx < 860 && vy < 700) z.emplace_back(vx, vy);
    }
    return z;
  }
};

// Seeded drags at every level with each overlay: after every step the counts, the coverage
// figures and the overlay equal a fresh analysis's; after the release the best server too.
TEST_F(Pokryti, DragsKeepExactlyWhatAFreshAnalysisGives) {
  TForm1& f = *form;
  std::mt19937 g(7);
  for (const TZobrazeniPokryti z : {TZobrazeniPokryti::servery, TZobrazeniPokryti::nepokryto,
                                    TZobrazeniPokryti::obsluha}) {
    zobraz(z);
    for (const int32_t uroven : {1, 2, 3}) {
      f.ScrollBar1.UserMove(uroven);
      ASSERT_EQ(proti_cerstve(true), "");
      for (int tah = 0; tah < 3; ++tah) {
        // Marks dragged far off come back by undo.
        while (znacky().empty() && f.Button10.Enabled()) f.Button10.Click();
        const auto z = znacky();
        ASSERT_FALSE(z.empty());
        auto [x, y] = z[g() % z.size()];
        SCOPED_TRACE("level " + std::to_string(uroven) + ", drag from " + std::to_string(x) +
                     "," + std::to_string(y));
        f.Image1.MouseDown(x, y);
        for (int krok = 0; krok < 12; ++krok) {
          // Short steps, and now and then a jump far off the map.
          if (g() % 8 == 0) {
            x = static_cast<int32_t>(g() % 3000) - 1000;
            y = static_cast<int32_t>(g() % 3000) - 1000;
          } else {
            x += static_cast<int32_t>(g() % 31) - 15;
            y += static_cast<int32_t>(g() % 31) - 15;
          }
          f.Image1.MouseDrag(x, y);
          ASSERT_EQ(proti_cerstve(false), "") << "step " << krok;
        }
        f.Image1.MouseUp(x, y);
        ASSERT_EQ(proti_cerstve(true), "");
      }
    }
  }
  EXPECT_TRUE(chyby().empty());
}

// Every other change of the plan: add, delete, undo, redo, a count typed and drawn, a ring chosen,
// another radius file, a zoom; the analysis follows each.
TEST_F(Pokryti, EditsZoomsAndCountsAreFollowed) {
  TForm1& f = *form;
  struct Krok {
    const char* popis;
    std::function<void()> akce;
  };
  const std::vector<Krok> kroky{
      {"add", [&] {
         dialogs.QueueEditFields([](const std::vector<std::string>& v) {
           std::vector<std::string> t = v;
           t.at(0) = "NOVY";
           return std::optional<std::vector<std::string>>(t);
         });
         f.Button8.Click();
       }},
      {"delete", [&] { f.Button9.Click(); }},
      {"undo", [&] { f.Button10.Click(); }},
      {"undo", [&] { f.Button10.Click(); }},
      {"redo", [&] { f.Button11.Click(); }},
      {"count 7 drawn", [&] {
         f.Edit1.SetText("7");
         f.Button4.Click();
       }},
      {"ring 2", [&] { f.Form3->Edit1.SetText("2"); }},
      {"ring default", [&] { f.Form3->Edit1.SetText(""); }},
      {"zoom 3", [&] { f.ScrollBar1.UserMove(3); }},
      {"pan", [&] { f.ScrollBar2.UserMove(f.ScrollBar2.Position() + 37); }},
      {"zoom 2", [&] { f.ScrollBar1.UserMove(2); }},
  };
  for (const Krok& k : kroky) {
    SCOPED_TRACE(k.popis);
    k.akce();
    ASSERT_EQ(proti_cerstve(true), "");
  }
  EXPECT_EQ(f.pokryti().kruh(), 7) << "the default ring is the count drawn";
  EXPECT_TRUE(chyby().empty());
}

// The ring typed into the coverage window: a text that is no ring is said there, not in a box at
// every keystroke, and the overlay goes until the ring is one again.
TEST_F(Pokryti, ARingThatIsNoRingIsSaidInTheWindow) {
  TForm1& f = *form;
  for (const char* text : {"0", "11", "-3", "x", "1.5"}) {
    SCOPED_TRACE(text);
    f.Form3->Edit1.SetText(text);
    EXPECT_EQ(f.pokryti().analyza(), nullptr);
    EXPECT_FALSE(f.Form3->souhrn[0]->Caption().empty());
    EXPECT_EQ(f.pokryti().podklad(), nullptr);
  }
  f.Form3->Edit1.SetText("10");
  ASSERT_NE(f.pokryti().analyza(), nullptr);
  EXPECT_EQ(f.pokryti().kruh(), 10);
  EXPECT_TRUE(chyby().empty());
}

// The read-out under the pointer names the transmitters whose ring covers the pixel, as the rule
// of the ring's disc gives them, and the nearest one as the distance read-out does.
TEST_F(Pokryti, TheReadoutNamesTheServersUnderThePointer) {
  TForm1& f = *form;
  f.Button5.Click();  // the distance read-out on
  const TAnalyzaPokryti& a = *f.pokryti().analyza();
  int videno_vice = 0;
  for (int32_t vy = 5; vy < 700; vy += 23) {
    for (int32_t vx = 5; vx < 860; vx += 29) {
      f.Image1.MouseMove(vx, vy);
      const TMapovyBod m = f.pohled().na_mape(vx, vy);
      if (m.x >= a.sirka() || m.y >= a.vyska()) {
        EXPECT_EQ(f.Form3->Label5.Caption(), "") << "off the map";
        continue;
      }
      std::vector<int32_t> kdo;
      for (size_t i = 0; i < a.vysilace().size(); ++i) {
        const TVysilacAnalyzy& v = a.vysilace()[i];
        if (!v.polomer) continue;
        const int64_t dx = 2 * (int64_t{m.x} - v.x) + 1, dy = 2 * (int64_t{m.y} - v.y) + 1;
        if (dx * dx + dy * dy <= 4 * int64_t{*v.polomer} * *v.polomer) {
          kdo.push_back(static_cast<int32_t>(i) + 1);
        }
      }
      videno_vice += kdo.size() >= 2;
      const std::string t = f.Form3->Label5.Caption();
      ASSERT_NE(t.find("vysílače " + seznam_cisel(kdo)), std::string::npos)
          << "'" << t << "' at " << vx << "," << vy << " map " << m.x << "," << m.y;
      // The nearest the distance read-out names.
      const TNejblizsi nej = najdi_nejblizsi(f.stav().vysilace, f.stav().x, f.stav().y, vx, vy);
      const std::string cekam =
          nej.cislo > 0 ? "nejbližší " + std::to_string(nej.cislo) : "nejbližší žádný";
      ASSERT_NE(t.find(cekam), std::string::npos) << t;
    }
  }
  EXPECT_GT(videno_vice, 0) << "no overlap met: the read-out's list was never tested";
}

// A transmitter's row in the coverage window selects it, as a row of the list of lines does.
TEST_F(Pokryti, ARowOfFiguresSelectsItsTransmitter) {
  TForm1& f = *form;
  ASSERT_GE(f.Form3->ListBox2.Count(), 5);
  f.Form3->ListBox2.SetItemIndex(4);
  f.Form3->ListBox2.OnSelect();
  EXPECT_EQ(f.stav().vybrany, 5);
  EXPECT_EQ(f.ListBox1.ItemIndex(), 4);
}

// Closed, the window takes the overlay with it: the viewport shows the bare map with the marks.
TEST_F(Pokryti, ClosingTheWindowShowsTheMapBare) {
  TForm1& f = *form;
  ASSERT_NE(f.pokryti().podklad(), nullptr);
  TBitmap s_prekryvem;
  ukazany_obraz(f, s_prekryvem);
  f.Form3->Button2.Click();
  EXPECT_EQ(f.pokryti().analyza(), nullptr);
  TBitmap holy;
  ukazany_obraz(f, holy);
  // A pixel far from every ring and mark shows the map's own pattern again.
  int32_t mapy = 0;
  for (int32_t y = 0; y < holy.Height(); y += 7) {
    for (int32_t x = 0; x < holy.Width(); x += 7) {
      const uint32_t m = MapPixelAt(x + f.stav().x, y + f.stav().y);
      mapy += holy.scanline(y)[x] == m;
      EXPECT_TRUE(s_prekryvem.scanline(y)[x] != m || holy.scanline(y)[x] != m);
    }
  }
  EXPECT_GT(mapy, holy.Width() * holy.Height() / 49 / 2);
  // Opened again, it analyses again.
  f.Button18.Click();
  EXPECT_EQ(proti_cerstve(true), "");
}

TEST(CisloCesky, WritesNumbersAsACzechReaderExpects) {
  const struct {
    double v;
    int32_t mist;
    const char* cekam;
  } pripady[] = {
      {0, 1, "0,0"},
      {12.345, 1, "12,3"},
      {1234567, 0, "1\u00A0234\u00A0567"},
      {-1234.5, 2, "-1\u00A0234,50"},
      {999, 0, "999"},
      {1000, 0, "1\u00A0000"},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.cekam);
    EXPECT_EQ(cislo_cesky(p.v, p.mist), p.cekam);
  }
}

}  // namespace

namespace {

// A line whose seconds read "9E8": a valid number, drawn nowhere at level 1, whose position at
// levels 2 and 3 cannot be converted. It is left out there, in one box naming its file and line,
// and the zoom goes on; the rest of the plan is drawn, analysed and edited as usual.
class NeumistenyVysilac : public OknoTest {};

TEST_F(NeumistenyVysilac, IsLeftOutOfTheLevelAndTheZoomGoesOn) {
  mapy(kUrovne[0].sirka, kUrovne[0].vyska, kUrovne[1].sirka, kUrovne[1].vyska, kUrovne[2].sirka,
       kUrovne[2].vyska);
  const std::string daleko =
      TransmitterLine({"50", "02", "9E8"}, {"15", "46", "00.000"}, "GSM1", "Daleko");
  dir.Write("plan.dat", kA + "\r\n" + daleko + "\r\n" + kB + "\r\n");
  TForm1& f = start();
  f.Show();
  dialogs.QueueOpen(dir.File("plan.dat"));
  f.Button1.Click();
  ASSERT_TRUE(chyby().empty());
  f.Button18.Click();
  for (const int32_t uroven : {2, 3, 1, 2}) {
    SCOPED_TRACE("level " + std::to_string(uroven));
    f.ScrollBar1.UserMove(uroven);
    EXPECT_EQ(f.stav().uroven, uroven);
    EXPECT_EQ(f.ScrollBar1.Position(), uroven);
    const std::vector<std::string> boxy = chyby();
    if (uroven == 1) {
      EXPECT_TRUE(boxy.empty());
      EXPECT_TRUE(f.stav().vysilace[1].umisten);
      continue;
    }
    ASSERT_EQ(boxy.size(), 1u);
    const std::string zprava = Cp1250ToUtf8(boxy[0]);
    EXPECT_NE(zprava.find("plan.dat"), std::string::npos) << zprava;
    EXPECT_NE(zprava.find(" 2 "), std::string::npos) << zprava;
    EXPECT_EQ(neumistene(f.stav()), std::vector<int32_t>{2});
    EXPECT_EQ(bod(f, 2).x, kNeumisten.x);
    EXPECT_TRUE(f.stav().vysilace[0].umisten && f.stav().vysilace[2].umisten);
    EXPECT_EQ(f.pokryti().analyza()->souhrn().neumistene, std::vector<int32_t>{2});
    // Another transmitter's mark can still be dragged, and the edit goes through.
    f.ListBox1.SetItemIndex(0);
    f.ListBox1.OnSelect();
    const int32_t x = bod(f, 1).x - f.stav().x, y = bod(f, 1).y - f.stav().y;
    f.Image1.MouseDown(x, y);
    f.Image1.MouseDrag(x + 20, y + 15);
    f.Image1.MouseDrag(x + 40, y + 30);
    f.Image1.MouseUp(x + 40, y + 30);
    EXPECT_TRUE(chyby().empty());
    EXPECT_NEAR(bod(f, 1).x - f.stav().x, x + 40, 1);
    EXPECT_FALSE(f.stav().vysilace[1].umisten);
    // Undo places the list again: the line left out stays out, and no box comes.
    f.Button10.Click();
    EXPECT_TRUE(chyby().empty());
    EXPECT_EQ(bod(f, 1).x - f.stav().x, x);
  }
}

}  // namespace
