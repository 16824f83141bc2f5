// The coverage window: a non-modal window beside the main one, so that the main window's controls
// keep their places. It holds the analysis's controls (the ring, what the overlay shows, a places
// file) and shows what the analysis gives: the legend, the shares covered and overlapped, each
// transmitter's figures, the servers under the pointer and the places left out. It draws nothing
// on the map itself: the main window asks it what to analyse and hands it the analysis to show.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/analyza.h"
#include "platform/widgets/controls.h"
#include "platform/widgets/standard_dialogs.h"
#include "ui/pokryti.h"
#include "ui/stav_okna.h"

class QWidget;

class TOknoPokryti : public TForm {
 public:
  explicit TOknoPokryti(QWidget* owner);

  TLabel Label1;    // "Kruh (1–10):"
  TEdit Edit1;      // the ring; empty: the count drawn
  TLabel Label2;    // what an empty ring means now
  TLabel Label3;    // "Zobrazit:"
  TListBox ListBox1;  // nothing, uncovered, servers per pixel, best server
  TLabel Label4;    // the legend's title
  std::vector<std::unique_ptr<TLabel>> vzorky, popisky;  // the legend's swatches and texts
  std::vector<std::unique_ptr<TLabel>> souhrn;           // the figures, a line each
  TLabel Label5;    // the servers under the pointer
  TLabel Label6;    // "Vysílače:"
  TListBox ListBox2;  // each transmitter's figures
  TButton Button1;  // "Načti místa…"
  TLabel Label7;    // the places' summary
  TListBox ListBox3;  // the places left out and those off the map
  TButton Button2;  // "Zavřít"
  TOpenDialog OpenDialog1;

  // The user changed what is analysed: the ring or the overlay.
  std::function<void()> OnZmena;
  // The window was closed (by its button or its close box).
  std::function<void()> OnZavreno;

  // What the user chose: the ring (0 for the default, the count drawn; raises for a text that is
  // no ring), and the overlay.
  int32_t zvoleny_kruh() const;
  TZobrazeniPokryti zobrazeni() const;
  void nastav_zobrazeni(TZobrazeniPokryti z);

  // Shows the analysis `a` of ring `kruh` at `uroven` (null: none, with the reason `proc`), the
  // default ring `vychozi` (0: none), and the places of the places file looked up in it.
  void ukaz(const TAnalyzaPokryti* a, int32_t uroven, int32_t kruh, int32_t vychozi,
            const TStavOkna& s, const std::string& proc = "");
  // The servers at map pixel (x, y) under the pointer, or nothing off the map.
  void ukaz_pod_ukazatelem(const TAnalyzaPokryti* a, std::optional<TMapovyBod> bod);

  // Reads a places file chosen in the dialog: false when cancelled. Raises for a file that is
  // not one (the places loaded before stay).
  bool nacti_mista();
  const std::vector<TMistoSouboru>& mista() const { return mista_; }

 private:
  void ukaz_legendu();
  std::vector<TMistoSouboru> mista_;
  std::string soubor_mist_;
};
