// The face standing in for "MS Sans Serif": every designed caption must fit its control.
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <cmath>

#include "platform/widgets/controls.h"
#include "tests/widgets/fixture.h"

namespace {

class FontTest : public WidgetTest {};

TEST_F(FontTest, TheDefaultFaceIsInstalledAndUsed) {
  const QFontInfo info(QApplication::font());
  EXPECT_EQ(info.family(), QString::fromLatin1(kDefaultFontFamily))
      << "install the face's package (scripts/install-deps.sh)";
  EXPECT_EQ(info.pixelSize(), 11);
  EXPECT_EQ(QFontInfo(DefaultFont(-16)).pixelSize(), 16);
}

enum class Kind { Button, CheckBox, Label };

struct Caption {
  const char* text;
  Kind kind;
  int width;      // the designed width of the control
  int room;       // labels: the space up to the next control on the row (0: none to spare)
  int fontHeight = kDefaultFontHeight;
};

// Labels size themselves to their caption, so a label at the default height may grow a little
// past its designed width (the old face's measure) as long as it stays clear of its neighbour;
// the one-character labels of the larger font may differ by a pixel.
constexpr int kLabelTolerance = 3;

const Caption kCaptions[] = {
    {"Načti vysílače", Kind::Button, 121, 0},
    {"Konec", Kind::Button, 75, 0},
    {"Načti poloměry", Kind::Button, 121, 0},
    {"Vykresli", Kind::Button, 121, 0},
    {"Zobraz údaje o signálu", Kind::Button, 121, 0},
    {"Skryj údaje o signálu", Kind::Button, 121, 0},
    {"Změň barvy", Kind::Button, 121, 0},
    {"Barva 10", Kind::Button, 75, 0},
    {"OK", Kind::Button, 75, 0},
    {"Zobrazení nejbližšího vysílače", Kind::CheckBox, 169, 0},
    {"Souřadnice: ", Kind::Label, 61, 170},      // nothing else on its row
    {"Severně:", Kind::Label, 43, 48},           // north degrees at 944
    {"Východně:", Kind::Label, 51, 0},           // the design already reaches the degrees at 944
    {"Délka zpoždění:", Kind::Label, 77, 80},    // delay value at 976
    {"Úroveň zvětšení:", Kind::Label, 81, 88},   // zoom level at 984
    {"Počet poloměrů:", Kind::Label, 77, 96},    // the edit box at 992
    {"Vzdálenost:", Kind::Label, 55, 80},        // distance value at 976
    {"m", Kind::Label, 8, 42},                   // nothing to its right
    {"ns", Kind::Label, 25, 25},                 // a fixed label
    {"°", Kind::Label, 7, 14, -16},              // right-aligned: north degrees end at 961
    {"'", Kind::Label, 4, 0, -16},               // the design already reaches the minutes
    {"\"", Kind::Label, 6, 12, -16},             // seconds end at 1042
};

TEST_F(FontTest, EveryCaptionFitsItsControl) {
  for (const Caption& c : kCaptions) {
    SCOPED_TRACE(c.text);
    const QString text = QString::fromUtf8(c.text);
    const QFontMetrics fm(DefaultFont(c.fontHeight));
    const int measured =
        static_cast<int>(std::ceil(QFontMetricsF(DefaultFont(c.fontHeight)).horizontalAdvance(text)));
    switch (c.kind) {
      case Kind::Button: {
        TButton button(&parent, 0, 0, c.width, 25, c.text);
        auto* w = static_cast<QPushButton*>(button.Widget());
        QStyleOptionButton opt;
        opt.initFrom(w);
        opt.rect = w->rect();
        opt.text = w->text();
        const QRect inside = w->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, w);
        EXPECT_LE(measured, inside.width());
        EXPECT_LE(fm.height(), inside.height());
        break;
      }
      case Kind::CheckBox: {
        TCheckBox check(&parent, 0, 0, c.width, 17, c.text);
        auto* w = static_cast<QCheckBox*>(check.Widget());
        QStyleOptionButton opt;
        opt.initFrom(w);
        opt.rect = w->rect();
        opt.text = w->text();
        const QRect inside = w->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, w);
        EXPECT_LE(measured, inside.width());
        break;
      }
      case Kind::Label: {
        TLabel label(&parent, 0, 0, c.width, 13, c.text, c.fontHeight);
        EXPECT_EQ(label.Width(), measured);
        if (c.room > 0) {
          EXPECT_LE(measured, c.room);
        }
        EXPECT_LE(measured, c.width + (c.fontHeight == kDefaultFontHeight ? kLabelTolerance : 1));
        break;
      }
    }
  }
}

}  // namespace
