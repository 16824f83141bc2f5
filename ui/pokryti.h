// The coverage analysis as the main window keeps it: the analysis of one ring (data/analyza.h)
// over the level shown, brought up to the window's state after every change, and the picture
// the viewport composes from while an overlay is shown: the map with the overlay laid over it.
//
// The overlay lies under the marks and circles because it is part of the picture they are drawn
// over, not a drawing step of its own: the composition copies it as it copies the map, so the
// canvas's pen and brush (which decide the marks' outlines) are left exactly as without it, and
// the repaint planner reuses what it can as for any other map picture (a picture whose change
// count moved is composed again). A drag changes only the crescents between a ring's old and new
// disc, and only those pixels of the picture are laid again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/analyza.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/color.h"
#include "ui/stav_okna.h"

// What the overlay shows.
enum class TZobrazeniPokryti : uint8_t {
  nic,        // no overlay: the map as it is
  nepokryto,  // the pixels no transmitter covers
  servery,    // how many transmitters cover each pixel: 0, 1, 2, 3, 4 or more
  obsluha,    // the area each transmitter is the nearest of, with the borders between them
};

// The ring analysed: the one chosen (1..10), else the count drawn with "Vykresli" when it is 1 to
// 10; 0 when neither.
int32_t kruh_analyzy(const TStavOkna& s, int32_t zvoleny);

// The analysis input of the state's transmitters for ring `kruh` (1..10) at the level shown.
std::vector<TVysilacAnalyzy> vstup_stavu(const TStavOkna& s, int32_t kruh);

// The colours of the overlay: laid over the map at kKrytiPrekryvu (out of 256), so that the map
// stays readable under them; the borders of the best-server areas are drawn solid.
inline constexpr uint32_t kKrytiPrekryvu = 112;
// Servers per pixel 0, 1, 2, 3, 4 or more.
TColor barva_serveru(int32_t serveru);
// The area of transmitter `cislo` (1-based): hues around the circle, neighbours far apart.
TColor barva_obsluhy(int32_t cislo);
inline constexpr TColor kBarvaHranice = static_cast<TColor>(0x202020);

// A number with `mist` decimals and a decimal comma, thousands apart by a space: "12 345,6".
std::string cislo_cesky(double hodnota, int32_t mist);
// An area as the figures show it: "1 234 px (12,3 %), 4,56 km²".
std::string popis_plochy(const TPlocha& p);
// The numbers of transmitters as a list: "3, 7, 12", or "žádné".
std::string seznam_cisel(const std::vector<int32_t>& cisla);
// The figure lines of an analysis of ring `kruh` at level `uroven` (also on an exported page).
std::vector<std::string> radky_souhrnu(const TSouhrnAnalyzy& s, int32_t uroven, int32_t kruh);
// The overlay's legend: each colour with what it means.
std::vector<std::pair<TColor, std::string>> legenda_pokryti(TZobrazeniPokryti z);
// The name of what the overlay shows, as the window lists it.
std::string nazev_zobrazeni(TZobrazeniPokryti z);

class TPokryti {
 public:
  // Brings the analysis and the overlaid picture up to state `s` shown over `mapa`: ring `kruh`
  // (1..10; 0 analyses no ring: nothing is covered), overlay `zobrazeni`. While `tah` (a mark is
  // being dragged), a change of one transmitter's place is followed exactly in the coverage and
  // its figures, the best server at the drag's end. Raises Exception when the analysis cannot be
  // made (a map too large, too many transmitters); the analysis is then dropped.
  void obnov(const TStavOkna& s, const TBitmap& mapa, int32_t kruh, TZobrazeniPokryti zobrazeni,
             bool tah);
  // Drops the analysis and the picture (the analysis turned off).
  void vypni();

  // The analysis made last, null while there is none.
  const TAnalyzaPokryti* analyza() const { return analyza_.get(); }
  int32_t kruh() const { return kruh_; }
  int32_t uroven() const { return uroven_; }
  TZobrazeniPokryti zobrazeni() const { return zobrazeni_; }
  // The picture to compose the viewport from: the map with the overlay, or null while none is
  // shown (the map itself is then).
  const TBitmap* podklad() const;

 private:
  // The overlay laid over the whole map; over the pixels whose count a move of one disc from
  // `stary` to `novy` changed.
  void poloz_cele(const TBitmap& mapa);
  void poloz_zmenu(const TBitmap& mapa, const TVysilacAnalyzy& stary, const TVysilacAnalyzy& novy);

  std::unique_ptr<TAnalyzaPokryti> analyza_;
  std::vector<TVysilacAnalyzy> vstup_;
  uint64_t mapa_ = 0;  // the change count of the map analysed
  int32_t uroven_ = 0, kruh_ = 0;
  TZobrazeniPokryti zobrazeni_ = TZobrazeniPokryti::nic;
  // What the picture holds: the overlay `polozeno_` over map `mapa_`, valid while
  // `podklad_plati_` (best-server areas: those of the analysis's last nearest search).
  TBitmap podklad_;
  bool podklad_plati_ = false;
  TZobrazeniPokryti polozeno_ = TZobrazeniPokryti::nic;
};
