// Unit2: the colour selection dialog. Ten rows of a button that opens a colour dialog and a
// swatch that shows the colour accepted; "OK" closes the window. Unlike the original form, each
// button also shows the colour its circles have (ukaz_barvy), then the one accepted, and the
// form is wide enough for its title to be read in the title bar (kSirka).
#pragma once

#include <cstdint>

#include "data/polomery.h"
#include "platform/rtl/array.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/standard_dialogs.h"

class QWidget;

class TForm2 : public TForm {
 public:
  // The client width: the original 142 left the title bar room for "V… v" only.
  static constexpr int kSirka = 220;

  explicit TForm2(QWidget* owner);
  // The circles' colours now, on the rows' buttons.
  void ukaz_barvy(const TArray<TColor, 1, kPolomeruProfilu>& barvy);

  TColorDialog ColorDialog1, ColorDialog2, ColorDialog3, ColorDialog4, ColorDialog5,
      ColorDialog6, ColorDialog7, ColorDialog8, ColorDialog9, ColorDialog10;
  TButton Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8, Button9,
      Button10, Button11;
  TLabel Label1, Label2, Label3, Label4, Label5, Label6, Label7, Label8, Label9, Label10;

  // The colour accepted for circle k in this instance, and whether one was accepted at all:
  // black is a colour like any other.
  TArray<TColor, 1, kPolomeruProfilu> nove_barvy;
  TArray<bool, 1, kPolomeruProfilu> vybrano;

  // Button k: the colour dialog of row k.
  void ButtonClick(int32_t k);
  void Button11Click();

  TColorDialog& ColorDialog(int32_t k);
  TButton& Button(int32_t k);
  TLabel& Label(int32_t k);
};
