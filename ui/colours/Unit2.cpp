/*
 * Handles ten like rows by number, so that one click handler serves them all. The constructor
 * places row k from k and binds its button to ButtonClick(k); Button, Label and ColorDialog turn
 * the number back into the member. An accepted colour goes into nove_barvy and vybrano and onto
 * the row, and applying it to the circles is left to whoever reads those arrays.
 */
#include "ui/colours/Unit2.h"

#include <string>

namespace {

// Rows are 40 pixels apart, counted from 1: row 1 starts at 16 and row 10 at 16 + 40 * 9 = 376,
// which leaves it clear of the OK button at 424.
constexpr int32_t horni_okraj(int32_t k) { return 16 + 40 * (k - 1); }

std::string popis(int32_t k) { return "Barva " + std::to_string(k); }

}  // namespace

TForm2::TForm2(QWidget* owner)
    : TForm("Výběr barev", 463, 142, kSirka, 465, owner),
      Button1(Client(), 8, horni_okraj(1), 75, 25, popis(1)),
      Button2(Client(), 8, horni_okraj(2), 75, 25, popis(2)),
      Button3(Client(), 8, horni_okraj(3), 75, 25, popis(3)),
      Button4(Client(), 8, horni_okraj(4), 75, 25, popis(4)),
      Button5(Client(), 8, horni_okraj(5), 75, 25, popis(5)),
      Button6(Client(), 8, horni_okraj(6), 75, 25, popis(6)),
      Button7(Client(), 8, horni_okraj(7), 75, 25, popis(7)),
      Button8(Client(), 8, horni_okraj(8), 75, 25, popis(8)),
      Button9(Client(), 8, horni_okraj(9), 75, 25, popis(9)),
      Button10(Client(), 8, horni_okraj(10), 75, 25, popis(10)),
      Button11(Client(), 8, 424, 75, 25, "OK"),
      Label1(Client(), 104, horni_okraj(1), 25, 25, "", kDefaultFontHeight,
             TAlignment::taLeftJustify, false),
      Label2(Client(), 104, horni_okraj(2), 25, 25, "", kDefaultFontHeight,
             TAlignment::taLeftJustify, false),
      Label3(Client(), 104, horni_okraj(3), 25, 25, "", kDefaultFontHeight,
             TAlignment::taLeftJustify, false),
      Label4(Client(), 104, horni_okraj(4), 25, 25, "", kDefaultFontHeight,
             TAlignment::taLeftJustify, false),
      Label5(Client(), 104, horni_okraj(5), 25, 25, "", kDefaultFontHeight,
             TAlignment::taLeftJustify, false),
      Label6(Client(), 104, horni_okraj(6), 25, 25, "", kDefaultFontHeight,
             TAlignment::taLeftJustify, false),
      Label7(Client(), 104, horni_okraj(7), 25, 25, "", kDefaultFontHeight,
             TAlignment::taLeftJustify, false),
      Label8(Client(), 104, horni_okraj(8), 25, 25, "", kDefaultFontHeight,
             TAlignment::taLeftJustify, false),
      Label9(Client(), 104, horni_okraj(9), 25, 25, "", kDefaultFontHeight,
             TAlignment::taLeftJustify, false),
      Label10(Client(), 104, horni_okraj(10), 25, 25, "", kDefaultFontHeight,
              TAlignment::taLeftJustify, false) {
  std::vector<TControl*> poradi;
  // The tables behind Button, Label and ColorDialog have ten entries, so kPolomeruProfilu must not
  // exceed 10.
  for (int32_t k = 1; k <= kPolomeruProfilu; ++k) {
    Button(k).SetTabOrder(k - 1);
    // k is captured by value, so each handler keeps its own row number after the loop has moved
    // on.
    Button(k).OnClick = [this, k] { ButtonClick(k); };
    poradi.push_back(&Button(k));
  }
  // Follows the rows, whose positions run from 0 to 9 for ten rows.
  Button11.SetTabOrder(10);
  Button11.OnClick = [this] { Button11Click(); };
  poradi.push_back(&Button11);
  ApplyTabOrder(poradi);
}

// k must be 1 to 10; the table's order is what ties a row number to its dialog, so row 1 is entry
// 0.
TColorDialog& TForm2::ColorDialog(int32_t k) {
  TColorDialog* d[] = {&ColorDialog1, &ColorDialog2, &ColorDialog3, &ColorDialog4, &ColorDialog5,
                       &ColorDialog6, &ColorDialog7, &ColorDialog8, &ColorDialog9, &ColorDialog10};
  return *d[k - 1];
}

TButton& TForm2::Button(int32_t k) {
  TButton* b[] = {&Button1, &Button2, &Button3, &Button4, &Button5,
                  &Button6, &Button7, &Button8, &Button9, &Button10};
  return *b[k - 1];
}

TLabel& TForm2::Label(int32_t k) {
  TLabel* l[] = {&Label1, &Label2, &Label3, &Label4, &Label5,
                 &Label6, &Label7, &Label8, &Label9, &Label10};
  return *l[k - 1];
}

void TForm2::ButtonClick(int32_t k) {
  TColorDialog& dialog = ColorDialog(k);
  // A cancelled dialog changes nothing: the row keeps the colour it had picked, if any.
  if (!dialog.Execute()) return;
  // A second pick in the same row replaces the first, and the flag stays set.
  nove_barvy[k] = dialog.Color;
  vybrano[k] = true;
  Label(k).SetColor(dialog.Color);
  Button(k).SetSwatch(dialog.Color);
}

// Touches only the buttons: nove_barvy and vybrano stay as they are, so a colour shown this way
// does not count as picked.
void TForm2::ukaz_barvy(const TArray<TColor, 1, kPolomeruProfilu>& barvy) {
  for (int32_t k = 1; k <= kPolomeruProfilu; ++k) Button(k).SetSwatch(barvy[k]);
}

void TForm2::Button11Click() { Close(); }
