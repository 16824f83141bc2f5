// The main window's state as one value, and the transitions that change it. Each transition
// takes the state as it is and returns the next one, or raises and leaves it as it was; it
// computes once what every repaint and pointer move then only reads: the transmitters' positions
// at a load and at a zoom change, the radii in pixels at a radius load and at a zoom change, the
// radius count when it is typed. The window binds its controls to the value and shows what a
// transition raises; nothing of the state lives in a control.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "data/polomery.h"
#include "data/vysilace.h"
#include "geo/kalibrace.h"
#include "platform/graphics/color.h"
#include "platform/rtl/array.h"

// The circles' colours, circle k in colour k.
using TBarvy = TArray<TColor, 1, kPolomeruProfilu>;

// Every radius of the profile table in pixels at one zoom level. A radius whose scaling fails
// keeps the error instead, raised where that circle is drawn: a repaint reports it at the circle
// it reaches first, as drawing circle by circle would.
struct TKruhy {
  std::array<int32_t, kMaxProfilu * kPolomeruProfilu> pixely{};
  std::array<std::exception_ptr, kMaxProfilu * kPolomeruProfilu> chyby{};
  bool operator==(const TKruhy&) const = default;

  // Profile p's circle k (both 1-based).
  static size_t index(int32_t p, int32_t k) {
    return static_cast<size_t>((p - 1) * kPolomeruProfilu + (k - 1));
  }
};

struct TStavOkna {
  // ---- The map and the view onto it ----
  // True once a map has been loaded and calibrated. While start-up could not load one, the
  // viewport keeps its stored picture and pointer moves do nothing.
  bool mapa_nactena = false;
  // The zoom level shown (the zoom bar stands at it).
  int32_t uroven = 1;
  // The level whose zoom change last ran to its end, repaint included (0 before start-up ran to
  // its end). Only the way into level 2 reads it.
  int32_t dokoncena_uroven = 0;
  TKalibrace kalibrace;
  // The pan position (the map pixel at the viewport's top-left corner) and the pan ranges; the
  // ranges start as the bars' design ranges.
  int32_t x = 0, y = 0;
  int32_t max_x = 100, max_y = 100;

  // ---- Transmitters ----
  // Set by the first load, cancelled or not; never cleared.
  bool vysilace_nacteny = false;
  std::vector<TVysilac> vysilace;  // 1..count in file order, positions at `kalibrace`
  // The selected transmitter (1..count), 0 for none.
  int32_t vybrany = 0;
  // The file the transmitters were read from or saved to last (UTF-8), "" before a load, and
  // what writing it back as it was needs.
  std::string soubor_vysilacu;
  TFormatSouboru format_vysilacu;

  // ---- Radii and circles ----
  TTabulkaPolomeru polomery;
  bool polomery_nacteny = false;  // the count may be typed
  // The radius file read last (UTF-8), "" before one is read.
  std::string soubor_polomeru;
  // Whether a count has been typed, and what the text converts to (or the conversion error,
  // reported by the commands and repaints that draw circles, as long as the text stays).
  bool pocet_zadan = false;
  int32_t pocet_kruhu = 0;
  std::exception_ptr chyba_poctu;
  TKruhy kruhy;  // at `uroven` and `kalibrace`
  TBarvy barvy{};
  // Set once "Vykresli" has drawn the circles; never cleared.
  bool polomery_vykresleny = false;

  // ---- Signal data ----
  bool signal_zobrazen = false;

  bool operator==(const TStavOkna&) const = default;
};

// The state at program start: the count field empty, which is no number.
TStavOkna vychozi_stav();

// The colours the circles start with.
TBarvy vychozi_barvy();

// Start-up, with the level-1 map of this size loaded: calibrated for level 1, the range rule for
// both pans, centred, the default colours. Raises the calibration's error for an empty map.
TStavOkna po_startu(const TStavOkna& s, int32_t sirka_mapy, int32_t vyska_mapy);

// A pan to (x, y), each clamped into its range as a bar clamps its position.
TStavOkna posun(const TStavOkna& s, int32_t x, int32_t y);

// The change to zoom level `uroven` (1..3), whose map of this size is loaded: the level's way in
// from the level table (pan ranges, positions), its calibration, and the positions and radii at
// the new scale. A transmitter whose position cannot be converted at the new scale is left out
// there (umisten false; see neumistene). Raises the calibration's error for an empty map; the
// state is then the one before.
TStavOkna zmen_uroven(const TStavOkna& s, int32_t uroven, int32_t sirka_mapy, int32_t vyska_mapy);
// The transmitters (1..count) left out at the state's level.
std::vector<int32_t> neumistene(const TStavOkna& s);
// The zoom change has run to its end: its repaint succeeded.
TStavOkna dokonci_urovne(const TStavOkna& s);

// A transmitter file read whole at the state's calibration (see precti_soubor_vysilacu) from
// `cesta`: its transmitters replace the loaded ones, none selected. Without a file (the dialog
// cancelled) they stay. Either way the transmitters count as loaded.
TStavOkna nacti_vysilace(const TStavOkna& s, const TSouborVysilacu* soubor,
                         const std::string& cesta = "");

// Transmitter `cislo` selected (1..count), or none for 0 or a number out of that range.
TStavOkna vyber(const TStavOkna& s, int32_t cislo);

// The transmitters after an edit: their lines as edited, each placed at the state's calibration,
// and transmitter `vybrany` selected; a line left out at this level stays left out. Raises the
// conversion error of another line; the state is then the one before.
TStavOkna zmen_vysilace(const TStavOkna& s, std::vector<TVysilac> vysilace, int32_t vybrany);

// Transmitter `cislo` (1..count) replaced by `v`, which is placed at the state's calibration (a
// mark dragged: no other line is read again), and selected.
TStavOkna nahrad_vysilac(const TStavOkna& s, int32_t cislo, TVysilac v);

// The name of the file at `cesta` without its folders ("" for ""), and without its extension
// when `bez_pripony`.
std::string jmeno_souboru(const std::string& cesta, bool bez_pripony = false);

// The transmitters were written to `cesta`, which they now come from.
TStavOkna ulozeno(const TStavOkna& s, const std::string& cesta);

// A radius file read whole: its profiles replace the first ones of the table; profiles it does not
// reach keep what they held. Without a file the table stays. Either way the count may be typed.
// `cesta` names the file read (for the page of an export).
TStavOkna nacti_polomery(const TStavOkna& s, const TSouborPolomeru* soubor,
                         const std::string& cesta = "");

// The radius count typed (windows-1250): the commands that draw circles are offered. Never
// raises: a text that is no number keeps its conversion error for the circles to report.
TStavOkna nastav_pocet(const TStavOkna& s, const std::string& text);

// "Vykresli" has drawn the circles.
TStavOkna vykresli_kruhy(const TStavOkna& s);

// New colours for the circles: those picked replace the old ones.
TStavOkna nastav_barvy(const TStavOkna& s, const TBarvy& nove,
                        const TArray<bool, 1, kPolomeruProfilu>& vybrano);

TStavOkna zobraz_signal(const TStavOkna& s, bool zobrazen);

// The radii of the table in pixels at a level and calibration.
TKruhy kruhy_urovne(const TTabulkaPolomeru& polomery, int32_t uroven, const TKalibrace& k);
