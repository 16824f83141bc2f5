// Unit1: the main window. It carries the map viewport with its pan and zoom bars, the commands,
// the transmitter list and the read-outs, and holds the program's state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "data/polomery.h"
#include "data/vysilace.h"
#include "geo/kalibrace.h"
#include "geo/urovne.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/array.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/standard_dialogs.h"
#include "ui/opakovana_chyba.h"
#include "ui/pamet_pohledu.h"
#include "ui/pohled.h"

class TForm2;

// The map files, one per zoom level, opened by bare name in the current folder.
inline constexpr const char* kMapaUrovne1 = kUrovne[0].soubor;
inline constexpr const char* kMapaUrovne2 = kUrovne[1].soubor;
inline constexpr const char* kMapaUrovne3 = kUrovne[2].soubor;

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

  // Handlers and methods.
  void Image1MouseMove(int32_t X, int32_t Y);
  void Button2Click();
  void ScrollBar1Change();
  void Button1Click();
  void Button3Click();
  void FormCreate();
  void ScrollBar3Change();
  TSouradnice vypocti_mapa1_vychodne(int32_t pixel, int32_t level);
  TSouradnice vypocti_mapa1_severne(int32_t pixel, int32_t level);
  void ScrollBar2Change();
  void nacti_obrazek(const std::string& jmeno);
  void vypocti_vzdalenosti_bodu();
  void vykresli_polomery();
  void Button4Click();
  void vykresli_body();
  void prekresli();
  void Edit1Change();
  void Button5Click();
  void Button6Click();
  void Najdi_nejblizsi_bod(int32_t X, int32_t Y);
  void Button7Click();
  void nastav_barvy();
  // Reads the radius file into polomery; true when it holds more profiles than the table.
  bool nacti_polomery(const std::string& path);

  // What the viewport shows now: the view the next repaint composes, with the transmitters'
  // marks and circles as the flags say (their positions as last computed).
  TPohled pohled() const;

  // The colour dialog made last.
  std::unique_ptr<TForm2> Form2;

 private:
  // Tests look at the state through tests/support/pristup_okna.h.
  friend struct TPristupOkna;

  // The view with the marks and the circles as asked.
  TPohled pohled(bool body_kresleny, bool kruhy_kresleny) const;
  void pouzij_rozsah(TScrollBar& bar, int32_t velikost_mapy, int32_t velikost_pohledu);
  void init_jina_mapa();

  // What the old program kept in module-level globals.
  TBitmap mapa;
  TKalibrace kalibrace;
  TRadky radky;
  TTabulkaBodu body;
  TTabulkaPolomeru polomery;
  TBarvy barvy;
  bool vysilace_nacteny = false;
  bool polomery_vykresleny = false;
  int32_t uroven = 0;
  int32_t pozice_x = 0;
  int32_t pozice_y = 0;
  // True once a map has been loaded and calibrated. While start-up could not load one, the
  // viewport keeps its stored picture and pointer moves do nothing.
  bool mapa_nactena = false;
  // The last composed viewport, reused while its view stays the same.
  TPametPohledu pamet_pohledu;
  TOpakovanaChyba chyby_;
};
