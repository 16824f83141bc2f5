// Unit1: the main window. It carries the map viewport with its pan and zoom bars, the commands,
// the transmitter list and the read-outs, and holds the program's state: its handlers read their
// controls, run a transition of the state, bind the controls to the new state and hand the view
// to the viewport (ui/vyrez.h); editing is ui/uprava.h's.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/standard_dialogs.h"
#include "ui/napoveda.h"
#include "ui/obnova.h"
#include "ui/opakovana_chyba.h"
#include "ui/pokryti.h"
#include "ui/pokryti_okno.h"
#include "ui/pohled.h"
#include "ui/stav_okna.h"
#include "ui/uprava.h"
#include "ui/vyrez.h"
#include "ui/vystup.h"

class TForm2;

class TForm1 : public TForm {
 public:
  // Creates every control with its design settings, then starts (spust); with `odlozit_start`
  // it leaves the start to the caller, who runs spust once the window is on screen, so that the
  // window shows without waiting for the map.
  explicit TForm1(bool odlozit_start = false);
  // The start: FormCreate (the level-1 map in the viewport; where it cannot be loaded, the stored
  // design picture); an exception there is shown by the default handler and start-up goes on.
  // Once only.
  void spust();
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
  // Editing the transmitters: add, delete, undo, redo, save, save as.
  TButton Button8;
  TButton Button9;
  TButton Button10;
  TButton Button11;
  TButton Button12;
  TButton Button13;
  // The picture out of the program: export to a file, print.
  TButton Button14;
  TButton Button15;
  // Help: the user's guide (also F1) and the About box (ui/napoveda.h).
  TButton Button16;
  TButton Button17;
  // The coverage analysis: opens its window (ui/pokryti_okno.h).
  TButton Button18;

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
  void Button14Click();  // Export…
  void Button15Click();  // Tisk…
  void Button18Click();  // Pokrytí…
  // Shows the view of the state now (from a pan: see TVyrez::ukaz_posun).
  void prekresli();

  // Whether the window may close: asks first while edits are unsaved.
  bool FormCloseQuery();
  // Whether there are edits since the last load or save.
  bool upraveno() const { return upravy_.upraveno(); }
  // The transmitter whose mark lies within reach of viewport pixel (X, Y), 0 for none.
  int32_t vysilac_u(int32_t X, int32_t Y) const { return ::vysilac_u(stav_, X, Y); }

  // The state, and what the viewport shows now: the view the next repaint composes, with the
  // transmitters' marks and circles as the flags say.
  const TStavOkna& stav() const { return stav_; }
  TPohled pohled() const;
  // The map picture of the level shown.
  const TBitmap& mapa() const { return vyrez_.mapa(); }

  // The colour dialog made last.
  std::unique_ptr<TForm2> Form2;
  // The coverage window, made when first opened; the analysis runs while it is open.
  std::unique_ptr<TOknoPokryti> Form3;
  const TPokryti& pokryti() const { return pokryti_; }
  // The guide's window and the About box.
  TNapoveda Napoveda{Widget()};

 private:
  // The state after a transition, and the controls that show it.
  void zmen_stav(TStavOkna novy);
  void zobraz_posuvniky();
  // The search around the pointer, in a viewport whose top-left corner shows map pixel `roh`.
  void Najdi_nejblizsi_bod(const TMapovyBod& roh, int32_t X, int32_t Y);
  // The coverage analysis brought up to state `s`, and its window with it.
  void obnov_pokryti(const TStavOkna& s);

  // What an editing command makes the window show, and the undo step it records then.
  // `udaje`: the readout follows it, as after a pointer move (a drag step's own pointer move,
  // which follows it, does that for it).
  void ukaz(std::optional<TUprava> uprava, bool udaje = true);
  // Saves (elsewhere: `jinam`); false when cancelled.
  bool uloz(bool jinam);
  // Asks about unsaved edits; false when they are kept (see TUpravy::ulozit_zmeny).
  bool ulozit_zmeny();
  // Loads the transmitter file agreed on (none: the load was cancelled; `cesta` is still what
  // the dialog names), restoring the edits of its journal when the user chose that.
  void nacti(const std::optional<TObnova::TNacteni>& nacteni, const std::string& cesta);
  // Nothing lost (Unit1_obnova.cpp): a journal's edits made the window's unsaved edits, one undo
  // step back to the file as loaded; the journals offered at start; the file loaded again when
  // the window is active again and it changed on disk.
  void obnov(const TDenik& d);
  void obnov_pri_startu();
  void pri_aktivaci();
  // The readout of the pointer's last place over the map, as a pointer move makes it.
  void obnov_udaje();
  // The list, a row of it (1..count); the title and the edit buttons.
  void zobraz_seznam();
  void zobraz_radek(int32_t cislo);
  void zobraz_upravy();

  bool konec_potvrzen_ = false;
  bool spusteno_ = false;

  TStavOkna stav_ = vychozi_stav();
  TVyrez vyrez_{Image1};
  TUpravy upravy_;
  TObnova obnova_;
  // The pointer's last place over the map, for the readout after an edit.
  std::optional<std::pair<int32_t, int32_t>> ukazatel_;
  TOpakovanaChyba chyby_;
  TPokryti pokryti_;
  bool pokryti_zapnuto_ = false;
};
