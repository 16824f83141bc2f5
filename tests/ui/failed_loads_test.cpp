// Wrong files and bad values in real hands: a load that fails changes nothing, and a repaint
// error that comes back at every pointer move shows one box, not a storm of them.
#include <QListWidget>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "data/polomery.h"
#include "data/vysilace.h"
#include "platform/graphics/bmp.h"
#include "platform/rtl/textfile.h"
#include "tests/support/c_messages.h"
#include "tests/support/trap_files.h"
#include "tests/support/station_files.h"
#include "tests/support/watchdog.h"
#include "tests/ui/fixture.h"

namespace {

std::string radek(const Dms& sever, const Dms& vychod, std::string_view typ = "GSM1") {
  return TransmitterLine(sever, vychod, typ, "Pardubice");
}

const std::string kDobry = radek({"50", "02", "00.000"}, {"15", "46", "00.000"});
const std::string kDruhy = radek({"50", "03", "00.000"}, {"15", "47", "00.000"}, "LTE2");

// `pocet` good lines with `spatny` in place of line `kde` (1-based).
std::vector<std::string> s_chybou(int pocet, int kde, const std::string& spatny) {
  std::vector<std::string> radky(static_cast<size_t>(pocet), kDobry);
  radky[static_cast<size_t>(kde - 1)] = spatny;
  return radky;
}

// Lines of a radius file; profile j, named "Profil j", has radii 10 * k + j.
std::vector<std::string> zaznamy(int pocet) {
  std::vector<std::string> r;
  for (int j = 1; j <= pocet; ++j) {
    const auto zaznam = RadiusRecordLines("Profil " + std::to_string(j),
                                          Radii([j](int k) { return 10 * k + j; }));
    r.insert(r.end(), zaznam.begin(), zaznam.end());
  }
  return r;
}

// Everything a transmitter load may change.
struct TStavVysilacu {
  std::vector<std::string> seznam;
  std::vector<std::string> radky;
  std::vector<std::tuple<int32_t, int32_t, std::string>> body;
  bool nacteny;
  bool button3;
  bool operator==(const TStavVysilacu&) const = default;
};

TStavVysilacu stav(TForm1& f) {
  TStavVysilacu s{};
  for (int i = 0; i < f.ListBox1.Count(); ++i) s.seznam.push_back(f.ListBox1.Item(i));
  for (const TVysilac& v : f.stav().vysilace) {
    s.radky.push_back(v.radek);
    s.body.emplace_back(v.poloha.x, v.poloha.y, v.typ);
  }
  s.nacteny = f.stav().vysilace_nacteny;
  s.button3 = f.Button3.Visible();
  return s;
}

std::vector<std::pair<std::string, std::vector<int32_t>>> profily(TForm1& f) {
  std::vector<std::pair<std::string, std::vector<int32_t>>> p;
  for (int j = 1; j <= 10; ++j) {
    std::vector<int32_t> r;
    for (int k = 1; k <= 10; ++k) r.push_back(f.stav().polomery[j].polomer[k]);
    p.emplace_back(f.stav().polomery[j].nazev, r);
  }
  return p;
}

class ChybneSoubory : public OknoTest {
 protected:
  void nacti_vysilace(TForm1& f, const std::string& cesta) {
    dialogs.QueueOpen(cesta);
    f.Button1.Click();
  }
  void nacti_polomery(TForm1& f, const std::string& cesta) {
    dialogs.QueueOpen(cesta);
    f.Button3.Click();
  }
  std::string zapis(const std::string& jmeno, const std::vector<std::string>& radky) {
    return dir.Write(jmeno, JoinLines(radky));
  }
};

TEST_F(ChybneSoubory, AFailedTransmitterLoadKeepsWhatWasLoaded) {
  mapy(2000, 1500);
  std::filesystem::create_directory(dir.File("slozka"));
  napis_mapu(dir.File("mapa.bmp"), 300, 200);
  const std::string stupne = radek({"5x", "02", "00.000"}, {"15", "46", "00.000"});
  const std::string minuty = radek({"50", "0y", "00.000"}, {"15", "46", "00.000"});
  const std::string vteriny = radek({"50", "02", "00.000"}, {"15", "46", "00.0z0"});
  struct Case {
    const char* co;
    std::string cesta;
    std::optional<std::string> zprava;  // none: whatever the file's first bad text says
  } cases[] = {
      {"no such file", dir.File("neni.dat"), "File not found."},
      {"a read that fails", "/proc/self/mem", "I/O error 5."},
      {"a folder", dir.File("slozka"),
       "Cannot open file \"" + dir.File("slozka") + "\". Is a folder."},
      {"bad degrees in line 1", zapis("a.dat", s_chybou(3, 1, stupne)),
       "'5x' is not a valid integer value\na.dat, řádek 1."},
      {"bad minutes in line 7", zapis("b.dat", s_chybou(9, 7, minuty)),
       "'0y' is not a valid integer value\nb.dat, řádek 7."},
      {"bad seconds in line 100", zapis("c.dat", s_chybou(100, 100, vteriny)),
       "'00.0z0' is not a valid floating point value\nc.dat, řádek 100."},
      {"an empty line", zapis("d.dat", s_chybou(5, 4, "")),
       "'' is not a valid integer value\nd.dat, řádek 4."},
      {"a picture picked by mistake", dir.File("mapa.bmp"), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    TForm1& f = start();
    nacti_vysilace(f, zapis("dobry.dat", {kDobry, kDruhy}));
    ASSERT_TRUE(chyby().empty());
    const TStavVysilacu pred = stav(f);

    nacti_vysilace(f, c.cesta);
    const std::vector<std::string> boxy = chyby();
    ASSERT_EQ(boxy.size(), 1u);
    if (c.zprava) {
      EXPECT_EQ(boxy[0], *c.zprava);
    }
    EXPECT_EQ(stav(f), pred);

    // Nothing unconvertible was kept, so nothing fails later.
    for (int i = 0; i < 5; ++i) f.Image1.MouseMove(100 + 10 * i, 100);
    f.ScrollBar1.UserMove(2);
    f.Image1.MouseMove(50, 50);
    EXPECT_TRUE(chyby().empty());
    EXPECT_EQ(f.ListBox1.Count(), 2);
  }
}

TEST_F(ChybneSoubory, WithoutACalibrationTheLoadIsRefused) {
  // Start-up could not load the level-1 map, so there is no calibration to place transmitters by.
  TForm1& f = start();
  ASSERT_EQ(chyby().size(), 1u);
  nacti_vysilace(f, zapis("dobry.dat", {kDobry}));
  EXPECT_EQ(chyby(), std::vector<std::string>{"Floating point division by zero."});
  EXPECT_EQ(f.ListBox1.Count(), 0);
  EXPECT_FALSE(f.stav().vysilace_nacteny);
  EXPECT_FALSE(f.Button3.Visible());
}

TEST_F(ChybneSoubory, AFailedRadiusLoadKeepsEveryProfile) {
  mapy(2000, 1500);
  auto spatny_prvni = zaznamy(2);
  spatny_prvni[3] = "Polom\xECr 3:   3x";
  auto kratky_treti = zaznamy(3);
  kratky_treti.resize(22 + 5);  // record 3 ends after its radius 4
  struct Case {
    const char* co;
    std::vector<std::string> radky;
    std::string zprava;
  } cases[] = {
      {"a bad radius in record 1", spatny_prvni,
       "'3x' is not a valid integer value\nspatne.dat, řádek 4."},
      {"record 3 cut short", kratky_treti, "'' is not a valid integer value\nspatne.dat, řádek 28."},
      {"an empty record after the ninth", [] {
         auto r = zaznamy(9);
         r.push_back("");
         return r;
       }(),
       "'' is not a valid integer value\nspatne.dat, řádek 101."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.co);
    // After a good load, and as the first load (the count field stays hidden then).
    for (const bool po_dobrem : {true, false}) {
      TForm1& f = start();
      nacti_vysilace(f, zapis("v.dat", {kDobry}));
      if (po_dobrem) nacti_polomery(f, zapis("dobre.dat", zaznamy(10)));
      ASSERT_TRUE(chyby().empty());
      const auto pred = profily(f);

      nacti_polomery(f, zapis("spatne.dat", c.radky));
      EXPECT_EQ(chyby(), std::vector<std::string>{c.zprava});
      EXPECT_EQ(profily(f), pred);
      EXPECT_EQ(f.Label24.Visible(), po_dobrem);
      EXPECT_EQ(f.Edit1.Visible(), po_dobrem);
    }
  }
}

TEST_F(ChybneSoubory, AShorterGoodRadiusFileKeepsTheLaterProfiles) {
  mapy(2000, 1500);
  TForm1& f = start();
  nacti_vysilace(f, zapis("v.dat", {kDobry}));
  nacti_polomery(f, zapis("deset.dat", zaznamy(10)));
  auto dva = zaznamy(2);
  dva[0] += " nov\xFD";
  nacti_polomery(f, zapis("dva.dat", dva));
  EXPECT_TRUE(chyby().empty());
  EXPECT_EQ(f.stav().polomery[1].nazev, "Profil 1 nov\xFD");
  EXPECT_EQ(f.stav().polomery[3].nazev, "Profil 3");
  EXPECT_EQ(f.stav().polomery[10].polomer[10], 110);
}

// The list draws the start of a very long entry; the entry itself stays whole, up to the
// longest line the reader takes.
TEST_F(ChybneSoubory, AVeryLongLineIsKeptWholeButDrawnShort) {
  mapy(2000, 1500);
  TForm1& f = start();
  const std::string dlouhy = kDobry + std::string(kMaxLineLength - kDobry.size(), 'x');
  nacti_vysilace(f, zapis("dlouhy.dat", {dlouhy}));
  EXPECT_TRUE(chyby().empty());
  EXPECT_EQ(radek(f, 1), dlouhy);
  EXPECT_EQ(f.ListBox1.Item(0), polozka_seznamu(dlouhy));
  auto* list = static_cast<QListWidget*>(f.ListBox1.Widget());
  EXPECT_EQ(list->item(0)->text().size(), static_cast<qsizetype>(TListBox::kMaxShownChars + 1));
  EXPECT_TRUE(list->item(0)->text().endsWith(QChar(0x2026)));
}

// Files that are no station files or maps at all, picked in either dialog or standing as the
// level-2 map: each gives one box at once and changes nothing, and the window goes on working. A
// file with the old line ends, CR alone, loads whole.
TEST_F(ChybneSoubory, WhatCannotBeReadShowsOneBoxAtOnce) {
  // The system's part of the message compared in English: LC_MESSAGES=C for this test.
  const CMessages c_messages;
  enum Cil { kVysilace, kPolomery, kMapa };
  const char* const kCile[] = {"transmitter dialog", "radius dialog", "level-2 map"};
  // Boxes; "%s" stands for the path. "" for a file that loads, nullptr where a case does not apply.
  const char* const kNeni = "Cannot open file \"%s\". Not a regular file.";
  const char* const kVelky = "Cannot open file \"%s\". File too large.";
  const char* const kPrvni = "Cannot read file \"%s\". Line 1 is longer than 1048576 characters.";
  const std::vector<std::string> pet = {kDobry, kDruhy, kDobry, kDruhy, kDobry};
  const std::string prilis_dlouhy(kMaxLineLength + 1, 'x');
  std::vector<std::unique_ptr<FifoWithWriter>> pisari;
  struct Pripad {
    const char* co;
    // Makes the case's file at the path given, or names another one to pick.
    std::function<std::string(Cil, const std::string&)> vyrob;
    std::array<const char*, 3> zprava;
  } pripady[] = {
      {"/dev/zero", [](Cil, const std::string&) { return std::string("/dev/zero"); },
       {kNeni, kNeni, nullptr}},
      {"a link to /dev/zero",
       [](Cil, const std::string& cesta) {
         std::filesystem::create_symlink("/dev/zero", cesta);
         return cesta;
       },
       {kNeni, kNeni, kNeni}},
      {"a FIFO without a writer", [](Cil, const std::string& cesta) { return MakeFifo(cesta); },
       {kNeni, kNeni, kNeni}},
      {"a FIFO whose writer sent 5 lines and stays",
       [&](Cil, const std::string& cesta) {
         pisari.push_back(std::make_unique<FifoWithWriter>(cesta, JoinLines(pet)));
         return cesta;
       },
       {kNeni, kNeni, kNeni}},
      {"a sparse file of 4 GiB without a line end",
       [](Cil, const std::string& cesta) { return MakeSparseFile(cesta, uint64_t{4} << 30); },
       {kPrvni, kPrvni, kVelky}},
      {"a line over the bound, or a map over it",
       [&](Cil cil, const std::string& cesta) {
         if (cil == kMapa) return MakeSparseFile(cesta, kMaxBmpFileSize + 1, "BM");
         std::vector<std::string> radky = cil == kVysilace ? pet : zaznamy(2);
         radky.push_back(prilis_dlouhy);
         return dir.Write("dlouhy.dat", JoinLines(radky));
       },
       {"Cannot read file \"%s\". Line 6 is longer than 1048576 characters.",
        "Cannot read file \"%s\". Line 23 is longer than 1048576 characters.", kVelky}},
      {"lines ended by CR alone",
       [&](Cil cil, const std::string&) {
         return dir.Write("cr.dat", JoinLines(cil == kVysilace ? pet : zaznamy(2), "\r"));
       },
       {"", "", nullptr}},
  };
  mapy(2000, 1500);
  const std::string mapa2 = dir.File(kMapaUrovne2);
  int n = 0;
  for (const auto& p : pripady) {
    for (const Cil cil : {kVysilace, kPolomery, kMapa}) {
      if (p.zprava[cil] == nullptr) continue;
      SCOPED_TRACE(std::string(p.co) + " as the " + kCile[cil]);
      TForm1& f = start();
      nacti_vysilace(f, zapis("v.dat", {kDobry, kDruhy}));
      nacti_polomery(f, zapis("p.dat", zaznamy(10)));
      ASSERT_TRUE(chyby().empty());
      const TStavVysilacu vysilace = stav(f);
      const auto polomery = profily(f);
      const TColor pohled = f.Image1.Bitmap().Pixel(5, 5);

      if (cil == kMapa) std::filesystem::rename(mapa2, dir.File("schovana.bmp"));
      const std::string cesta =
          p.vyrob(cil, cil == kMapa ? mapa2 : dir.File("pripad" + std::to_string(++n) + ".dat"));
      const uint64_t precteno = BytesReadSoFar();
      {
        Watchdog hlidac(std::string(p.co) + " as the " + kCile[cil]);
        if (cil == kVysilace) nacti_vysilace(f, cesta);
        if (cil == kPolomery) nacti_polomery(f, cesta);
        if (cil == kMapa) f.ScrollBar1.UserMove(2);
      }
      // Not the file: at most the bound of a line and a block more.
      EXPECT_LT(BytesReadSoFar() - precteno, uint64_t{4} << 20);
      std::string zprava = p.zprava[cil];
      if (const size_t kde = zprava.find("%s"); kde != std::string::npos) {
        zprava.replace(kde, 2, cesta);
      }
      EXPECT_EQ(chyby(), zprava.empty() ? std::vector<std::string>{}
                                        : std::vector<std::string>{zprava});
      if (zprava.empty() && cil == kVysilace) {
        EXPECT_EQ(f.ListBox1.Count(), 5);
        for (int k = 0; k < 5; ++k) EXPECT_EQ(radek(f, k + 1), pet[static_cast<size_t>(k)]);
      } else if (zprava.empty()) {
        EXPECT_EQ(f.stav().polomery[2].nazev, "Profil 2");
        EXPECT_EQ(f.stav().polomery[2].polomer[10], 102);
        EXPECT_EQ(f.stav().polomery[3].polomer[10], 103);
      } else {
        EXPECT_EQ(stav(f), vysilace);
        EXPECT_EQ(profily(f), polomery);
      }
      // The map stays as it was: a failed zoom change keeps the previous level on view.
      EXPECT_EQ(f.mapa().Width(), 2000);
      EXPECT_EQ(f.stav().dokoncena_uroven, 1);
      EXPECT_EQ(f.Image1.Bitmap().Pixel(5, 5), pohled);
      EXPECT_TRUE(f.Label24.Visible());

      // The window goes on working.
      for (int i = 0; i < 5; ++i) f.Image1.MouseMove(100 + 10 * i, 100);
      f.ScrollBar2.UserMove(f.ScrollBar2.Position() + 7);
      EXPECT_TRUE(chyby().empty());
      EXPECT_EQ(f.Label18.Caption(), "15");

      pisari.clear();
      if (cil == kMapa) {
        std::filesystem::remove(mapa2);
        std::filesystem::rename(dir.File("schovana.bmp"), mapa2);
      }
    }
  }
}

// The same at start-up: a level-1 map that is no file of a picture's size gives one box at once,
// and the window comes up with its stored picture, as for a missing map.
TEST_F(ChybneSoubory, StartUpWithAMapThatCannotBeReadShowsOneBoxAtOnce) {
  // The system's part of the message compared in English: LC_MESSAGES=C for this test.
  const CMessages c_messages;
  const std::string mapa1 = dir.File(kMapaUrovne1);
  struct Pripad {
    const char* co;
    std::function<void()> vyrob;
    const char* duvod;
  } pripady[] = {
      {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", mapa1); },
       "Not a regular file"},
      {"a FIFO without a writer", [&] { MakeFifo(mapa1); }, "Not a regular file"},
      {"a map over the bound",
       [&] { MakeSparseFile(mapa1, kMaxBmpFileSize + 1, "BM"); }, "File too large"},
  };
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.co);
    std::filesystem::remove(mapa1);
    p.vyrob();
    {
      Watchdog hlidac(std::string("start-up with ") + p.co);
      start();
    }
    TForm1& f = *form;
    EXPECT_EQ(chyby(), std::vector<std::string>{"Cannot open file \"" + mapa1 + "\". " + p.duvod +
                                                "."});
    EXPECT_EQ(f.stav().dokoncena_uroven, 0);
    EXPECT_EQ(f.Image1.Bitmap().Width(), 873);
    EXPECT_EQ(f.Image1.Bitmap().Height(), 713);
    f.Image1.MouseMove(400, 300);
    EXPECT_TRUE(chyby().empty());
  }
}

class OpakovaneChyby : public ChybneSoubory {
 protected:
  // Transmitters with their circles drawn at level 1.
  TForm1& s_kruhy(const std::vector<std::string>& vysilace, const char* pocet = "3") {
    TForm1& f = start();
    nacti_vysilace(f, zapis("v.dat", vysilace));
    nacti_polomery(f, zapis("p.dat", zaznamy(3)));
    f.Edit1.SetText(pocet);
    f.Button4.Click();
    f.Button5.Click();
    return f;
  }
  // 50 pointer moves over the map, then a pan.
  void pohyby(TForm1& f) {
    for (int i = 0; i < 50; ++i) f.Image1.MouseMove(200 + i, 300 - i);
    f.ScrollBar2.UserMove(f.ScrollBar2.Position() + 7);
  }
  static bool kruh(TForm1& f, int r) {
    const int x = bod(f, 1).x - f.ScrollBar2.Position() - r;
    const int y = bod(f, 1).y - f.ScrollBar3.Position();
    return f.Image1.Bitmap().Pixel(x, y) == f.stav().barvy[1];
  }
};

TEST_F(OpakovaneChyby, AnEmptiedCountShowsOneBoxUntilItIsTypedAgain) {
  mapy(2000, 1500);
  TForm1& f = s_kruhy({kDobry, kDruhy});
  ASSERT_TRUE(chyby().empty());
  ASSERT_TRUE(kruh(f, 11));
  f.Image1.MouseMove(10, 10);
  const std::string metry = f.Label28.Caption();

  f.Edit1.SetText("");
  pohyby(f);
  EXPECT_EQ(chyby(), std::vector<std::string>{"'' is not a valid integer value."});
  // Every repaint still stopped where it failed: no circles, the search not reached.
  EXPECT_FALSE(kruh(f, 11));
  EXPECT_EQ(f.Label28.Caption(), metry);

  // A command shows the error again, and the repaints after it stay quiet.
  f.ScrollBar1.UserMove(2);
  EXPECT_EQ(chyby(), std::vector<std::string>{"'' is not a valid integer value."});
  pohyby(f);
  EXPECT_TRUE(chyby().empty());
  f.ScrollBar1.UserMove(1);
  chyby();

  // A different text is a different error; a valid count brings the circles back.
  f.Edit1.SetText("x");
  pohyby(f);
  EXPECT_EQ(chyby(), std::vector<std::string>{"'x' is not a valid integer value."});
  f.Edit1.SetText("3");
  // Back at level 1 the view stands at (0, 0); the first transmitter comes into view again.
  f.ScrollBar3.UserMove(bod(f, 1).y - 300);
  f.Image1.MouseMove(10, 10);
  EXPECT_TRUE(chyby().empty());
  EXPECT_TRUE(kruh(f, 11));
  EXPECT_NE(f.Label28.Caption(), metry);

  // Once a repaint has succeeded, the same error is news again.
  f.Edit1.SetText("");
  f.Image1.MouseMove(20, 20);
  f.Image1.MouseMove(21, 20);
  EXPECT_EQ(chyby(), std::vector<std::string>{"'' is not a valid integer value."});
}

TEST_F(OpakovaneChyby, ATypeCodeThatIsNoNumberShowsOneBox) {
  mapy(2000, 1500);
  const std::string pismeno = radek({"50", "02", "30.000"}, {"15", "46", "30.000"}, "GSMx");
  TForm1& f = s_kruhy({kDobry, kDruhy});
  // The type code is read when circles are drawn, not when the file is read: the load's own
  // repaint draws them and shows the box; the moves after it show it no more.
  nacti_vysilace(f, zapis("x.dat", {kDobry, pismeno}));
  EXPECT_EQ(chyby(), std::vector<std::string>{"'x' is not a valid integer value."});
  EXPECT_EQ(f.ListBox1.Count(), 2) << "the file is loaded all the same";
  EXPECT_TRUE(f.Button3.Visible());
  pohyby(f);
  EXPECT_TRUE(chyby().empty());
  // The first transmitter's circles are drawn before the second one's code fails.
  EXPECT_TRUE(kruh(f, 11));
}

}  // namespace
