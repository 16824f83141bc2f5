// Unit1: the main window. It carries the map viewport with its pan and zoom bars, the commands,
// the transmitter list and the read-outs, and holds the program's state.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/bitmap.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/standard_dialogs.h"
#include "platform/widgets/undo.h"
#include "data/uprava_vysilacu.h"
#include "ui/opakovana_chyba.h"
#include "ui/pamet_pohledu.h"
#include "ui/pohled.h"
#include "ui/stav_okna.h"
#include "ui/vystup.h"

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

  // Editing: selection from the map and the list, a mark dragged, add, edit, delete, undo, redo,
  // save. Each edit is one transition of the state and one step of the undo stack.
  void ListBox1Select();
  bool Image1Grab(int32_t X, int32_t Y);
  void Image1GrabMove(int32_t X, int32_t Y);
  void Image1GrabRelease(int32_t X, int32_t Y);
  void Image1GrabCancel();
  void Image1Click(int32_t X, int32_t Y);
  void Image1DblClick(int32_t X, int32_t Y);
  void Image1ContextMenu(int32_t X, int32_t Y);
  void Button8Click();   // Přidat vysílač
  void Button9Click();   // Smazat
  void Button10Click();  // Zpět
  void Button11Click();  // Znovu
  void Button12Click();  // Ulož vysílače
  void Button13Click();  // Ulož jako
  void Button14Click();  // Export…
  void Button15Click();  // Tisk…
  // Whether the window may close: asks first while edits are unsaved.
  bool FormCloseQuery();
  // Whether there are edits since the last load or save.
  bool upraveno() const { return !zpet_.IsClean(); }
  // The transmitter whose mark lies within reach of viewport pixel (X, Y), 0 for none.
  int32_t vysilac_u(int32_t X, int32_t Y) const;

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

  // Export and print: the options asked for (false when cancelled), and the picture and page
  // they choose.
  struct TVolbyVystupu {
    bool cela_mapa = false;
    std::string nadpis;
    bool a3 = false, na_sirku = true, ram = false;
  };
  bool volby_vystupu(const std::string& titulek, bool png);
  void obraz_vystupu(TBitmap& obraz) const;
  TObsahStrany obsah_vystupu() const;
  TVolbyVystupu volby_;
  // The transmitter the nearest-transmitter marker is drawn around now (0 while none is), and
  // the canvas state the picture on view was composed from (what decides its marks' outlines).
  int32_t znacka_ = 0;
  TStavPlatna platno_obrazu_;
  // A drag step moves both bars: the first bar's repaint waits for the second's, which starts
  // from the canvas state the first would have left (its picture is never shown). Pending while
  // `odlozeno_`, with the canvas state it would have started from.
  bool skupina_posunu_ = false, odlozeno_ = false;
  TStavPlatna platno_odlozene_;
  bool nadpis_vlastni_ = false;

  // Editing.
  // An edit: the transmitters as they become and the one selected, recorded for undo.
  void uprav(const std::string& popis, std::vector<TVysilac> vysilace, int32_t vybrany);
  // Records the step from `pred` (with `vybrany_pred` selected) to the transmitters shown now.
  void zaznamenej(const std::string& popis, std::vector<TVysilac> pred, int32_t vybrany_pred);
  // The transmitters of an undo or redo step.
  void obnov_vysilace(const std::vector<TVysilac>& vysilace, int32_t vybrany);
  // The list shows the transmitters, its selection the selected one.
  void zobraz_seznam();
  void zobraz_titulek();
  void zobraz_tlacitka_upravy();
  // The add/edit dialog until its values convert or it is cancelled.
  std::optional<TUdajeVysilace> dialog_vysilace(const std::string& titulek, TUdajeVysilace u);
  // Adds a transmitter at map pixel `bod` (the dialog prefilled with its coordinate).
  void pridej_vysilac(const TMapovyBod& bod);
  void uprav_vysilac(int32_t cislo);
  void smaz_vysilac(int32_t cislo);
  // Writes the transmitters to `path`; true when written.
  void uloz(const std::string& path);
  bool uloz_jako();
  // Asks "Uložit změny?" while edits are unsaved; false when the user keeps them (Zrušit) or
  // saving them failed.
  bool ulozit_zmeny();
  // A mark being dragged: the transmitter, where the button went down, the mark's map pixel then,
  // and the transmitters before the drag.
  struct TTah {
    int32_t cislo = 0;
    int32_t x0 = 0, y0 = 0;
    TMapovyBod bod0;
    std::vector<TVysilac> pred;
  };
  std::optional<TTah> tah_;
  TUndoStack zpet_;
  // Files whose old version was kept as .bak in this session: once is enough.
  std::vector<std::string> zalohovano_;
  bool konec_potvrzen_ = false;

  TStavOkna stav_ = vychozi_stav();
  TBitmap mapa_;
  // The last composed viewport, reused while its view stays the same.
  TPametPohledu pamet_pohledu;
  TOpakovanaChyba chyby_;
};
