// The main window as it starts: controls, places, captions, fonts, visibility; quitting.
#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPushButton>
#include <QRect>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

#include <cmath>

#include "tests/ui/fixture.h"
#include "ui/colours/Unit2.h"

namespace {

struct Ovladac {
  const char* jmeno;
  TControl* (*najdi)(TForm1&);
  int left, top, width, height;
  const char* popis;  // caption, or nullptr for controls without one
  bool viditelny;
  bool pevna_velikost;  // false for labels that size themselves to their caption
};

#define C(name) #name, [](TForm1& f) -> TControl* { return &f.name; }

const Ovladac kOvladace[] = {
    {C(Image1), 0, 0, 873, 713, nullptr, true, true},
    {C(Button1), 896, 8, 121, 25, "Načti vysílače", true, true},
    {C(Button2), 896, 696, 75, 25, "Konec", true, true},
    {C(Bevel1), 872, 0, 1, 713, nullptr, true, true},
    {C(Bevel2), -32, 712, 873, 9, nullptr, true, true},
    {C(Label5), 896, 616, 61, 13, "Souřadnice: ", true, false},
    {C(Label6), 896, 640, 43, 13, "Severně:", true, false},
    {C(Label7), 896, 664, 51, 13, "Východně:", true, false},
    {C(Label8), 968, 640, 7, 20, "°", true, false},
    {C(Label9), 992, 640, 4, 20, "'", true, false},
    {C(Label10), 1048, 640, 6, 20, "\"", true, false},
    {C(Label11), 968, 664, 7, 20, "°", true, false},
    {C(Label12), 992, 664, 4, 20, "'", true, false},
    {C(Label13), 1048, 664, 6, 20, "\"", true, false},
    {C(Label15), 896, 200, 77, 13, "Délka zpoždění:", false, false},
    {C(ScrollBar1), 896, 304, 97, 17, nullptr, true, true},
    {C(Label16), 896, 280, 81, 13, "Úroveň zvětšení:", true, false},
    {C(Label17), 984, 280, 6, 13, "1", true, false},
    {C(Label18), 944, 664, 17, 13, "", true, true},
    {C(Label19), 976, 664, 17, 16, "", true, true},
    {C(Label20), 1000, 664, 42, 17, "", true, true},
    {C(Label21), 944, 640, 17, 13, "", true, true},
    {C(Label22), 976, 640, 17, 16, "", true, true},
    {C(Label23), 1000, 640, 42, 17, "", true, true},
    {C(Edit1), 992, 72, 25, 21, nullptr, false, true},
    {C(Button3), 896, 40, 121, 25, "Načti poloměry", false, true},
    {C(Label24), 896, 72, 77, 13, "Počet poloměrů:", false, false},
    {C(Button4), 896, 128, 121, 25, "Vykresli", false, true},
    {C(ListBox1), 896, 440, 161, 161, nullptr, true, true},
    {C(ScrollBar2), 0, 712, 873, 17, nullptr, true, true},
    {C(ScrollBar3), 872, 0, 17, 713, nullptr, true, true},
    {C(Label25), 896, 224, 55, 13, "Vzdálenost:", false, false},
    {C(Label27), 976, 200, 49, 25, "", false, true},
    {C(Label28), 976, 224, 49, 25, "", false, true},
    {C(Label29), 1024, 224, 8, 13, "m", false, false},
    {C(CheckBox1), 896, 248, 169, 17, "Zobrazení nejbližšího vysílače", true, true},
    {C(Button5), 896, 160, 121, 25, "Zobraz údaje o signálu", true, true},
    {C(Button6), 896, 160, 121, 25, "Skryj údaje o signálu", false, true},
    {C(Button7), 896, 96, 121, 25, "Změň barvy", false, true},
    {C(Label30), 1024, 200, 25, 25, "ns", false, true},
    {C(Button8), 896, 328, 80, 25, "Přidat vysílač", false, true},
    {C(Button9), 980, 328, 77, 25, "Smazat", false, true},
    {C(Button10), 896, 356, 80, 25, "Zpět", false, true},
    {C(Button11), 980, 356, 77, 25, "Znovu", false, true},
    {C(Button12), 896, 384, 80, 25, "Ulož vysílače", false, true},
    {C(Button13), 980, 384, 77, 25, "Ulož jako", false, true},
    {C(Button14), 896, 412, 80, 25, "Export…", true, true},
    {C(Button15), 980, 412, 77, 25, "Tisk…", true, true},
    // Not in the design: help, in the panel's free space beside "Konec" and above the read-out.
    {C(Button16), 980, 696, 77, 25, "Nápověda", true, true},
    {C(Button17), 980, 612, 77, 25, "O programu", true, true},
};

#undef C

std::string popisek(TControl* c) {
  if (auto* b = dynamic_cast<TButton*>(c)) return b->Caption();
  if (auto* l = dynamic_cast<TLabel*>(c)) return l->Caption();
  if (auto* x = dynamic_cast<TCheckBox*>(c)) return x->Caption();
  return "";
}

class HlavniOkno : public OknoTest {};

TEST_F(HlavniOkno, StartsWithEveryControlAtItsPlace) {
  mapy(873, 713);
  TForm1& f = start();
  EXPECT_EQ(f.Caption(), "Vysilmapa");
  EXPECT_EQ(f.Widget()->width(), 1066);
  EXPECT_EQ(f.Widget()->height(), 730);
  for (const auto& o : kOvladace) {
    TControl* c = o.najdi(f);
    // A right-aligned label that sizes itself keeps its right edge.
    auto* l = dynamic_cast<TLabel*>(c);
    if (l && !o.pevna_velikost && l->Alignment() == TAlignment::taRightJustify) {
      EXPECT_EQ(c->Left() + c->Width(), o.left + o.width) << o.jmeno;
    } else {
      EXPECT_EQ(c->Left(), o.left) << o.jmeno;
    }
    EXPECT_EQ(c->Top(), o.top) << o.jmeno;
    if (o.pevna_velikost) {
      EXPECT_EQ(c->Width(), o.width) << o.jmeno;
      EXPECT_EQ(c->Height(), o.height) << o.jmeno;
    }
    if (o.popis) {
      EXPECT_EQ(popisek(c), o.popis) << o.jmeno;
    }
    EXPECT_EQ(c->Visible(), o.viditelny) << o.jmeno;
  }
  EXPECT_EQ(f.ScrollBar1.Min(), 1);
  EXPECT_EQ(f.ScrollBar1.Max(), 3);
  EXPECT_EQ(f.ScrollBar1.Position(), 1);
  EXPECT_FALSE(f.CheckBox1.Checked());
  EXPECT_EQ(f.ListBox1.Count(), 0);
  EXPECT_EQ(f.OpenDialog1.FileName, "souradnice.dat");
  EXPECT_EQ(f.OpenDialog2.FileName, "polomery.dat");
  EXPECT_EQ(f.stav().dokoncena_uroven, 1);
  EXPECT_FALSE(f.stav().vysilace_nacteny);
  EXPECT_FALSE(f.stav().polomery_vykresleny);
  EXPECT_EQ(f.stav().barvy[1], 0x000D0DF3u);
  EXPECT_EQ(f.stav().barvy[10], 0x0068AD00u);
  EXPECT_TRUE(chyby().empty());
}

// The one caption-fit check, for every caption of both windows in the face standing in for
// "MS Sans Serif". Captions are measured as the widgets draw them (the advance rounded up).
// Labels that size themselves may grow past their designed width, which is the old face's
// measure, by at most kPresah; 1 px is the most any caption needs in this face ("m", the
// seconds sign of the larger font), the stricter of the two tolerances once used here (3 and 4
// were only slack). The same pixel bounds a caption's height against its control's.
constexpr int kPresah = 1;

QRect obdelnik(const TControl* c) { return QRect(c->Left(), c->Top(), c->Width(), c->Height()); }

TEST_F(HlavniOkno, EveryCaptionFitsItsControl) {
  mapy(873, 713);
  TForm1& f = start();
  TForm2 barvy(f.Widget());
  struct Mira {
    TControl* c;
    QRect navrh;  // the designed rectangle
  };
  std::vector<Mira> mira;
  for (const auto& o : kOvladace) {
    mira.push_back({o.najdi(f), QRect(o.left, o.top, o.width, o.height)});
  }
  const size_t v_hlavnim = mira.size();
  for (int k = 1; k <= 10; ++k) mira.push_back({&barvy.Button(k), obdelnik(&barvy.Button(k))});
  mira.push_back({&barvy.Button11, obdelnik(&barvy.Button11)});
  int popisku = 0;
  for (size_t i = 0; i < mira.size(); ++i) {
    TControl* c = mira[i].c;
    const std::string popis = popisek(c);
    if (popis.empty()) continue;
    ++popisku;
    SCOPED_TRACE(popis);
    const QString text = QString::fromStdString(popis);
    const QFont font = c->Widget()->font();
    const int sirka = static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
    const int vyska = QFontMetrics(font).height();
    const int navrh = mira[i].navrh.width();
    QStyleOptionButton opt;
    opt.initFrom(c->Widget());
    opt.rect = c->Widget()->rect();
    opt.text = text;
    if (auto* b = qobject_cast<QPushButton*>(c->Widget())) {
      // Inside the style's contents rectangle, and clear of a 3-pixel frame on each side.
      const QRect uvnitr = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
      EXPECT_LE(sirka, uvnitr.width());
      EXPECT_LE(vyska, uvnitr.height());
      EXPECT_LE(sirka + 6, navrh);
    } else if (auto* x = qobject_cast<QCheckBox*>(c->Widget())) {
      // Beside the box, which takes 20 pixels.
      const QRect uvnitr = x->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, x);
      EXPECT_LE(sirka, uvnitr.width());
      EXPECT_LE(sirka + 20, navrh);
      EXPECT_LE(vyska, c->Height() + kPresah);
    } else {
      auto* l = dynamic_cast<TLabel*>(c);
      ASSERT_NE(l, nullptr);
      EXPECT_LE(vyska, c->Height() + kPresah);
      if (!l->AutoSize()) {
        EXPECT_LE(sirka, navrh);
        continue;
      }
      EXPECT_EQ(c->Width(), sirka);
      EXPECT_LE(sirka, navrh + kPresah);
      // What the label grew by overlaps no control that its designed rectangle kept clear of.
      for (size_t j = 0; j < v_hlavnim; ++j) {
        if (j == i) continue;
        const QRect& jiny = mira[j].navrh;
        if (!mira[i].navrh.intersects(jiny)) {
          EXPECT_FALSE(obdelnik(c).intersects(jiny)) << "grows into " << kOvladace[j].jmeno;
        }
      }
    }
  }
  EXPECT_EQ(popisku, 45);  // every caption of both windows was measured
}

TEST_F(HlavniOkno, KonecAsksAndQuitsOnlyOnYes) {
  mapy(873, 713);
  TForm1& f = start();
  f.Show();
  for (bool ano : {false, true}) {
    dialogs.QueueConfirm(ano);
    f.Button2.Click();
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back().kind, "confirm");
    EXPECT_EQ(dialogs.boxes.back().text, "Opravdu si přejete skončit?");
    EXPECT_EQ(f.Widget()->isVisible(), !ano);
  }
}

TEST_F(HlavniOkno, SignalButtonsAlternateWithTheirLabels) {
  mapy(873, 713);
  TForm1& f = start();
  TControl* skupina[] = {&f.Label15, &f.Label25, &f.Label27, &f.Label28, &f.Label29, &f.Label30};
  for (int i = 0; i < 5; ++i) {
    const bool zobrazit = i % 2 == 0;
    (zobrazit ? f.Button5 : f.Button6).Click();
    EXPECT_NE(f.Button5.Visible(), f.Button6.Visible());
    EXPECT_EQ(f.Button6.Visible(), zobrazit);
    for (TControl* c : skupina) EXPECT_EQ(c->Visible(), zobrazit);
  }
}

TEST_F(HlavniOkno, TypingIntoEdit1ShowsDrawAndColoursForGood) {
  mapy(873, 713);
  TForm1& f = start();
  f.Edit1.SetText("5");
  EXPECT_TRUE(f.Button4.Visible());
  EXPECT_TRUE(f.Button7.Visible());
  f.Edit1.SetText("");
  EXPECT_TRUE(f.Button4.Visible());
  EXPECT_TRUE(f.Button7.Visible());
}

}  // namespace
