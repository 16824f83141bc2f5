// Unit1: the main window. It carries the map viewport with its pan and zoom bars, the commands,
// the transmitter list and the read-outs, and holds the program's state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/standard_dialogs.h"
#include "ui/opakovana_chyba.h"
#include "ui/pamet_pohledu.h"
#include "ui/pohled.h"
#include "ui/stav_okna.h"

class TForm2;

class TForm1 : public TForm {
 public:
  // Creates every control with its design settings, then runs FormCreate; an exception there is
  // shown by the default handler and start-up goes on.
  TForm1();
  ~TForm1() override;

  // Controls, in field order.
  TImage Image1;
  TButton Button1;
  TButton Button2;
  TBevel Bevel1;
  TBevel Bevel2;
  TOpenDialog OpenDialog1;
  TLabel Label5;
  TLabel Label6;
  TLabel Label7;
  TLabel Label8;
  TLabel Label9;
  TLabel Label10;
  TLabel Label11;
  TLabel Label12;
  TLabel Label13;
  TLabel Label15;
  TScrollBar ScrollBar1;
  TLabel Label16;
  TLabel Label17;
  TLabel Label18;
  TLabel Label19;
  TLabel Label20;
  TLabel Label21;
  TLabel Label22;
  TLabel Label23;
  TEdit Edit1;
  TButton Button3;
  TLabel Label24;
  TButton Button4;
  TOpenDialog OpenDialog2;
  TListBox ListBox1;
  TScrollBar ScrollBar2;
  TScrollBar ScrollBar3;
  TLabel Label25;
  TLabel Label27;
  TLabel Label28;
  TLabel Label29;
  TCheckBox CheckBox1;
  TButton Button5;
  TButton Button6;
  TButton Button7;
  TLabel Label30;

  // Handlers: each reads its control, runs a transition of the state, binds the controls to the
  // new state and repaints.
  void Image1MouseMove(int32_t X, int32_t Y);
  void Button2Click();
  void ScrollBar1Change();
  void Button1Click();
  void Button3Click();
  void FormCreate();
  void ScrollBar3Change();
  void ScrollBar2Change();
  void Button4Click();
  void Edit1Change();
  void Button5Click();
  void Button6Click();
  void Button7Click();
  void prekresli();

  // The state, and what the viewport shows now: the view the next repaint composes, with the
  // transmitters' marks and circles as the flags say.
  const TStavOkna& stav() const { return stav_; }
  TPohled pohled() const;
  // The map picture of the level shown.
  const TBitmap& mapa() const { return mapa_; }

  // The colour dialog made last.
  std::unique_ptr<TForm2> Form2;

 private:
  TPohled pohled(bool body_kresleny, bool kruhy_kresleny) const;
  // The repaint of a view made just now.
  void prekresli(TPohled ted);
  // The state after a transition, and the controls that show it.
  void zmen_stav(TStavOkna novy);
  void zobraz_posuvniky();
  // The search around the pointer, in a viewport whose top-left corner shows map pixel `roh`.
  void Najdi_nejblizsi_bod(const TMapovyBod& roh, int32_t X, int32_t Y);

  TStavOkna stav_ = vychozi_stav();
  TBitmap mapa_;
  // The last composed viewport, reused while its view stays the same.
  TPametPohledu pamet_pohledu;
  TOpakovanaChyba chyby_;
};
