// The colour selection dialog: picks per row, what "Změň barvy" copies, the next repaint.
#include "tests/support/colour_dialog.h"
#include "tests/support/station_files.h"
#include "tests/ui/fixture.h"
#include "ui/colours/Unit2.h"

namespace {

constexpr TColor kModra = 0x00FF0000;
constexpr TColor kZluta = 0x0000FFFF;

struct Volba {
  bool prijmout;
  TColor barva;
};

struct Radek {
  const char* co;
  std::vector<Volba> volby;      // one press of the row's button each
  bool zmenit;                   // barvy[k] changes
  TColor barva;                  // ... to this colour
  TColor vzorek;                 // the swatch afterwards
  std::vector<TColor> otevreno;  // the colour each dialog opened on
};

const Radek kRadky[] = {
    {"accept", {{true, kModra}}, true, kModra, kModra, {clBlack}},
    {"accept twice", {{true, kModra}, {true, kZluta}}, true, kZluta, kZluta, {clBlack, kModra}},
    {"accept then cancel", {{true, kModra}, {false, 0}}, true, kModra, kModra, {clBlack, kModra}},
    {"cancel first", {{false, 0}}, false, 0, clBtnFace, {clBlack}},
    {"black", {{true, clBlack}}, true, clBlack, clBlack, {clBlack}},
    {"no pick", {}, false, 0, clBtnFace, {}},
};

class Barvy : public OknoTest {
 protected:
  // Presses the buttons of row k as the case says inside the modal dialog, then closes it with
  // "OK" or the title-bar box.
  void zmen_barvy(TForm1& f, int k, const Radek& r, bool krizkem) {
    std::vector<ColourPress> stisky;
    for (const auto& v : r.volby) {
      stisky.push_back({k, v.prijmout ? std::optional(v.barva) : std::nullopt});
    }
    const bool probehlo =
        ChangeColours(f, dialogs, stisky, krizkem ? CloseBy::TitleBarBox : CloseBy::Ok,
                      [this, k](TForm2& d) { vzorek = d.Label(k).Color(); });
    EXPECT_TRUE(probehlo) << "the colour dialog never ran its modal loop";
  }
  TColor vzorek = 0;
};

TEST_F(Barvy, PickSequencesPerRow) {
  mapy(2000, 1500);
  for (bool krizkem : {false, true}) {
    for (const auto& r : kRadky) {
      for (int k : {1, 7, 10}) {
        TForm1& f = start();
        const TColor puvodni = f.stav().barvy[k];
        dialogs.boxes.clear();
        zmen_barvy(f, k, r, krizkem);
        EXPECT_EQ(f.stav().barvy[k], r.zmenit ? r.barva : puvodni) << r.co << " row " << k;
        EXPECT_EQ(vzorek, r.vzorek) << r.co << " row " << k;
        std::vector<TColor> otevreno;
        for (const auto& b : dialogs.boxes) {
          if (b.kind == "colour") otevreno.push_back(b.initial);
        }
        EXPECT_EQ(otevreno, r.otevreno) << r.co << " row " << k;
        EXPECT_EQ(f.Form2, nullptr) << "the instance is released once its colours are copied";
      }
    }
  }
}

TEST_F(Barvy, OtherRowsKeepTheirColoursAndEachOpeningStartsAfresh) {
  mapy(2000, 1500);
  TForm1& f = start();
  TArray<TColor, 1, 10> pred = f.stav().barvy;
  zmen_barvy(f, 3, kRadky[0], false);
  for (int j = 1; j <= 10; ++j) {
    if (j != 3) {
      EXPECT_EQ(f.stav().barvy[j], pred[j]) << j;
    }
  }
  // A second opening starts from black again, not from the colour accepted before.
  dialogs.boxes.clear();
  zmen_barvy(f, 3, kRadky[3], false);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].initial, clBlack);
  EXPECT_EQ(f.stav().barvy[3], kModra);
}

TEST_F(Barvy, NewColoursShowInTheCirclesAtOnce) {
  mapy(2000, 1500);
  TForm1& f = start();
  const std::string line =
      TransmitterLine({"50", "02", "00.000"}, {"15", "46", "00.000"}, "GSM1", "A");
  dialogs.QueueOpen(dir.Write("s.dat", line + "\r\n"));
  f.Button1.Click();
  dialogs.QueueOpen(dir.Write("p.dat", RadiusFile({{"P", Radii([](int k) { return 10 * k; })}})));
  f.Button3.Click();
  f.Edit1.SetText("1");
  f.Button4.Click();
  const int x = bod(f, 1).x - f.ScrollBar2.Position() - 10;
  const int y = bod(f, 1).y - f.ScrollBar3.Position();
  ASSERT_EQ(f.Image1.Bitmap().Pixel(x, y), 0x000D0DF3u);
  zmen_barvy(f, 1, kRadky[0], false);
  // The viewport is repainted when the dialog closes, as by a pan.
  EXPECT_EQ(f.Image1.Bitmap().Pixel(x, y), kModra);
  f.Image1.MouseMove(5, 5);
  EXPECT_EQ(f.Image1.Bitmap().Pixel(x, y), kModra);
  EXPECT_TRUE(chyby().empty());
}

}  // namespace
