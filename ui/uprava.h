// Editing the transmitters: selection on the map and in the list, a mark dragged to a new place,
// add, edit and delete through a small dialog, undo and redo, and saving the file. Every edit is
// one transition of the state (zmen_vysilace) and one step of the undo stack, which keeps the
// transmitters before and after it: undo and redo place them again at the level shown then, from
// their lines. Each command takes the state as it is and returns what the window then shows (the
// next state, and what of the list and the view follows it); the window binds it to its controls.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/uprava_vysilacu.h"
#include "geo/kalibrace.h"
#include "platform/widgets/undo.h"
#include "ui/obnova.h"
#include "ui/stav_okna.h"

// An undo step: the transmitters before and after an edit, and the one selected then.
struct TKrokUpravy {
  std::string popis;
  std::vector<TVysilac> pred;
  int32_t vybrany_pred = 0;
  std::vector<TVysilac> po;
  int32_t vybrany_po = 0;
};

// What a command makes the window show: the next state; the list whole again, one row of it
// again, or only its selection; the pan that brings the selected transmitter into view; and the
// undo step to record once all that is shown.
struct TUprava {
  enum class TSeznam : uint8_t { nic, vyber, radek, cely };
  explicit TUprava(TStavOkna s, TSeznam z = TSeznam::nic) : stav(std::move(s)), seznam(z) {}
  TStavOkna stav;
  TSeznam seznam = TSeznam::nic;
  int32_t radek = 0;  // TSeznam::radek: the transmitter (1..count)
  std::optional<TMapovyBod> posun;
  std::optional<TKrokUpravy> krok;
};

class TUpravy {
 public:
  TUpravy();

  // An undo or redo step puts these transmitters back, with this one selected.
  std::function<void(const std::vector<TVysilac>&, int32_t)> OnObnov;
  // The history changed: what undo and redo can do, or whether edits are unsaved.
  std::function<void()> OnHistorie;
  // Asked before the transmitters are written to a file: write, ask for another name, or cancel
  // (ui/obnova.h). None: write.
  std::function<TPredUlozenim(const std::string&)> PredUlozenim;
  // The transmitters of this state were written to this file.
  std::function<void(const TStavOkna&, const std::string&)> PoUlozeni;

  // Whether there are edits since the last load or save, what undo and redo can do, and the
  // names of the edits they would take back or make again ("" for none).
  bool upraveno() const { return !zpet_.IsClean(); }
  bool lze_zpet() const { return zpet_.CanUndo(); }
  bool lze_znovu() const { return zpet_.CanRedo(); }
  std::string co_zpet() const { return zpet_.UndoText(); }
  std::string co_znovu() const { return zpet_.RedoText(); }
  // A file loaded: editing starts again from it.
  void nacteno() { zpet_.Clear(); }
  void zpet() { zpet_.Undo(); }
  void znovu() { zpet_.Redo(); }
  // Records a step, once the window shows it.
  void zaznamenej(TKrokUpravy krok);

  // Transmitter `cislo` selected (0: none), brought into view when out of sight.
  TUprava vyber(const TStavOkna& s, int32_t cislo) const;
  // A click on empty map clears the selection.
  std::optional<TUprava> zrus_vyber(const TStavOkna& s) const;

  // A mark taken at viewport pixel (X, Y): false when none lies there; else the selection it
  // makes, if any.
  bool vezmi(const TStavOkna& s, int32_t X, int32_t Y, std::optional<TUprava>& uprava);
  // The mark carried to (X, Y), released (the move recorded), or the drag cancelled by a box
  // that took the release: nothing half moved is kept.
  std::optional<TUprava> tahni(const TStavOkna& s, int32_t X, int32_t Y) const;
  void pust(const TStavOkna& s);
  // Whether a mark is being dragged.
  bool tahne() const { return tah_.has_value(); }
  std::optional<TUprava> zrus_tah(const TStavOkna& s);

  // Adds a transmitter at map pixel `bod` (the dialog prefilled with its coordinate); edits or
  // deletes transmitter `cislo` (1..count; another number does nothing). Nothing when the dialog
  // was cancelled or nothing changed.
  std::optional<TUprava> pridej(const TStavOkna& s, const TMapovyBod& bod) const;
  std::optional<TUprava> uprav(const TStavOkna& s, int32_t cislo) const;
  std::optional<TUprava> smaz(const TStavOkna& s, int32_t cislo) const;
  // The map's context menu at viewport pixel (X, Y), over map pixel `bod`.
  std::optional<TUprava> nabidka(const TStavOkna& s, int32_t X, int32_t Y,
                                 const TMapovyBod& bod) const;

  // Writes the transmitters to the file they came from, or to another (`jinam`, or while there
  // is none, or when PredUlozenim wants one) that a dialog asks for: the state after it, nothing
  // when the dialog or the question was cancelled. The file as it was on disk just before is
  // kept as its .bak at every save, so that what another program wrote between two saves stays.
  std::optional<TStavOkna> uloz(const TStavOkna& s, bool jinam);
  // Asks "Uložit změny?" while edits are unsaved: false when the user keeps them (Zrušit) or
  // saving them failed (reported); `ulozeno` is the state after a save.
  bool ulozit_zmeny(const TStavOkna& s, std::optional<TStavOkna>& ulozeno);

 private:
  // An edit to these transmitters, with this one selected.
  TUprava uprav_na(const TStavOkna& s, const std::string& popis, std::vector<TVysilac> vysilace,
                   int32_t vybrany) const;
  TStavOkna uloz_do(const TStavOkna& s, const std::string& path);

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
};

// The add/edit dialog until its values convert or it is cancelled.
std::optional<TUdajeVysilace> dialog_vysilace(const std::string& titulek, TUdajeVysilace u);
