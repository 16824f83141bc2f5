// Editing the transmitters: selection on the map and in the list, a mark dragged to a new place,
// add, edit and delete through a small dialog, undo and redo, and saving the file. Every edit is
// one transition of the state (zmen_vysilace) and one step of the undo stack, which keeps the
// transmitters before and after it: undo and redo place them again at the level shown then, from
// their lines. The window it edits in binds the results to its controls (TOknoUprav).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/uprava_vysilacu.h"
#include "geo/kalibrace.h"
#include "platform/widgets/undo.h"
#include "ui/stav_okna.h"

// What editing asks of its window.
class TOknoUprav {
 public:
  virtual const TStavOkna& stav() const = 0;
  // The state after a transition, and the controls that show it.
  virtual void zmen_stav(TStavOkna novy) = 0;
  virtual void prekresli() = 0;
  // The list shows every transmitter, or row `cislo`'s again, and the selection.
  virtual void zobraz_seznam() = 0;
  virtual void zobraz_radek(int32_t cislo) = 0;
  virtual void zobraz_vyber() = 0;
  // The pan bars moved by the user's own move to map pixel `roh` at the top-left corner.
  virtual void posun_na(const TMapovyBod& roh) = 0;
  // The title and the editing buttons show whether there are unsaved edits and what can be undone.
  virtual void zobraz_upravy() = 0;

 protected:
  ~TOknoUprav() = default;
};

class TUpravy {
 public:
  explicit TUpravy(TOknoUprav& okno);

  // Whether there are edits since the last load or save, and what undo and redo can do.
  bool upraveno() const { return !zpet_.IsClean(); }
  bool lze_zpet() const { return zpet_.CanUndo(); }
  bool lze_znovu() const { return zpet_.CanRedo(); }
  // The names of the edits undo and redo would take back or make again ("" for none).
  std::string co_zpet() const { return zpet_.UndoText(); }
  std::string co_znovu() const { return zpet_.RedoText(); }
  // A file loaded: editing starts again from it.
  void nacteno() { zpet_.Clear(); }

  // Transmitter `cislo` selected (0: none), brought into view when out of sight.
  void vyber(int32_t cislo);
  // A click on empty map clears the selection.
  void zrus_vyber();

  // A mark taken at viewport pixel (X, Y) (false: none lies there), dragged, released, or the
  // drag cancelled (by a box that took the release): nothing half moved is kept.
  bool vezmi(int32_t X, int32_t Y);
  void tahni(int32_t X, int32_t Y);
  void pust();
  void zrus_tah();

  // Adds a transmitter at map pixel `bod` (the dialog prefilled with its coordinate); edits or
  // deletes transmitter `cislo` (1..count; another number does nothing).
  void pridej(const TMapovyBod& bod);
  void uprav(int32_t cislo);
  void smaz(int32_t cislo);
  // The map's context menu at viewport pixel (X, Y), over map pixel `bod`.
  void nabidka(int32_t X, int32_t Y, const TMapovyBod& bod);
  void zpet() { zpet_.Undo(); }
  void znovu() { zpet_.Redo(); }

  // Writes the file the list came from (asks for a name while there is none), or another.
  void uloz();
  bool uloz_jako();
  // Asks "Uložit změny?" while edits are unsaved; false when the user keeps them (Zrušit) or
  // saving them failed.
  bool ulozit_zmeny();

 private:
  // An edit: the transmitters as they become and the one selected, recorded for undo.
  void proved(const std::string& popis, std::vector<TVysilac> vysilace, int32_t vybrany);
  // Records the step from `pred` (with `vybrany_pred` selected) to the transmitters shown now.
  void zaznamenej(const std::string& popis, std::vector<TVysilac> pred, int32_t vybrany_pred);
  // The transmitters of an undo or redo step.
  void obnov(const std::vector<TVysilac>& vysilace, int32_t vybrany);
  void uloz_do(const std::string& path);

  TOknoUprav& okno_;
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
};

// The add/edit dialog until its values convert or it is cancelled.
std::optional<TUdajeVysilace> dialog_vysilace(const std::string& titulek, TUdajeVysilace u);
