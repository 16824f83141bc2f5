// The coverage analysis of one ring over the whole map of a level: how many transmitters cover
// each map pixel, which transmitter the nearest-transmitter readout names there, the figures
// made of both, and the places of a places file looked up in them. No window code: the window,
// the export page and the command line build its input and show what it gives.
//
// Coverage: transmitter i at map pixel (x_i, y_i) with ring radius r_i covers pixel (px, py)
// when (2(px - x_i) + 1)^2 + (2(py - y_i) + 1)^2 <= 4 r_i^2: the pixels on and inside the outline
// the canvas draws for the box (x - r, y - r, x + r, y + r) (platform/graphics/circle_runs.h).
// A negative radius covers as its absolute value; 0 or none covers nothing. Each row of a disc is
// one span of pixels, found with an integer square root, so a map costs its rows times the
// transmitters plus its pixels, whatever the radii.
//
// Nearest: the rule of najdi_nejblizsi (data/nejblizsi.h) for every map pixel: the least
// Euclidean distance, the lowest number among equals, none at kMezHledani pixels or more. Found
// by an exact distance transform (lower envelopes of parabolas, column by column, then row by
// row) over integer squared distances, the tie rule kept in the envelope's comparisons.
//
// Memory, per map pixel, in three row-major planes of sirka * vyska entries:
//   uint8_t  servery     how many transmitters cover it (exact: at most kMaxVysilacuAnalyzy)
//   uint8_t  xor_cisel   the XOR of the covering transmitters' numbers: where one covers, its
//                        number, so "only it covers" needs no list; kept by a move as the count is
//   uint16_t nejblizsi   the number (1-based) the readout names, 0 for none
// 4 bytes a pixel; the rest is a row of scratch and per-transmitter figures.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/vysilace.h"

// More transmitters than this are refused: counts and numbers fit a byte (the table holds 100).
inline constexpr int32_t kMaxVysilacuAnalyzy = 255;
// The largest map side: 1 GiB of planes at most (the largest level's map is 3845 x 2090).
inline constexpr int32_t kMaxStranaAnalyzy = 16384;

// One transmitter as the analysis takes it, in list order (its number is its place + 1).
struct TVysilacAnalyzy {
  int32_t x = 0, y = 0;            // its map pixel at the level (may lie off the map)
  std::optional<int32_t> polomer;  // the ring's radius in pixels; none: no such ring, or an error
  bool umisten = true;             // false: not placeable at the level; counts nowhere
  bool operator==(const TVysilacAnalyzy&) const = default;
};

// The input for a list of transmitters: `polomer(profil)` gives the ring's radius in pixels of a
// profile, or nullopt where the profile lacks the ring or its radius could not be computed. A
// transmitter whose profile number is no number (chyba_profilu) gets no radius.
std::vector<TVysilacAnalyzy> vstup_analyzy(
    std::span<const TVysilac> vysilace,
    const std::function<std::optional<int32_t>(int32_t profil)>& polomer);

// Why a transmitter covers what it covers.
enum class TStavVysilace : uint8_t {
  pokryva,         // a radius other than 0 (it may still cover no map pixel, lying far off)
  nulovy_polomer,  // radius 0: covers nothing
  bez_polomeru,    // no radius: covers nothing
  neumisten,       // not placeable: counts nowhere, neither covers nor is the nearest
};

// An area of the map: pixels, their share of the map's pixels in per cent, square kilometres at
// the level's metres per pixel.
struct TPlocha {
  int64_t pixelu = 0;
  double procent = 0;
  double km2 = 0;
  bool operator==(const TPlocha&) const = default;
};

struct TSouhrnVysilace {
  TStavVysilace stav = TStavVysilace::pokryva;
  int64_t pokryto = 0;    // map pixels it covers
  int64_t jen_on = 0;     // map pixels it alone covers
  int64_t nejblizsi = 0;  // map pixels where it is the nearest
  bool operator==(const TSouhrnVysilace&) const = default;
};

struct TSouhrnAnalyzy {
  TPlocha mapa, pokryto, dva_a_vice, ctyri_a_vice;  // all pixels; covered by >= 1, 2, 4
  std::vector<TSouhrnVysilace> vysilace;            // in list order
  // Numbers (1-based): transmitters with a radius that cover no pixel alone (redundant at the
  // ring, those covering nothing at all included), those with radius 0 or none, the unplaceable.
  std::vector<int32_t> zbytecne, bez_pokryti, neumistene;
  // False after a move until prepocitej_nejblizsi: the `nejblizsi` figures are of before it.
  bool nejblizsi_plati = true;
  bool operator==(const TSouhrnAnalyzy&) const = default;
};

class TAnalyzaPokryti {
 public:
  // The analysis of a map sirka x vyska (each 1 to kMaxStranaAnalyzy pixels) at metru_na_pixel
  // metres per pixel. Raises Exception for a size outside that or more than kMaxVysilacuAnalyzy
  // transmitters.
  TAnalyzaPokryti(int32_t sirka, int32_t vyska, double metru_na_pixel,
                  std::span<const TVysilacAnalyzy> vysilace);

  int32_t sirka() const { return sirka_; }
  int32_t vyska() const { return vyska_; }
  const std::vector<TVysilacAnalyzy>& vysilace() const { return vysilace_; }

  // Per pixel (x, y on the map): the number of transmitters covering it, the number (1-based) of
  // the nearest one or 0. The planes, row-major, for a picture of either.
  uint8_t servery(int32_t x, int32_t y) const { return servery_[index(x, y)]; }
  uint16_t nejblizsi(int32_t x, int32_t y) const { return nejblizsi_[index(x, y)]; }
  std::span<const uint8_t> servery() const { return {servery_.get(), pixelu_}; }
  std::span<const uint16_t> nejblizsi() const { return {nejblizsi_.get(), pixelu_}; }
  // The one transmitter (1-based) covering the pixel where exactly one does, else 0.
  int32_t jediny_server(int32_t x, int32_t y) const {
    return servery_[index(x, y)] == 1 ? xor_cisel_[index(x, y)] : 0;
  }

  TSouhrnAnalyzy souhrn() const;

  // The whole analysis again for other transmitters (another ring, a list edited) on the same
  // map, in the memory it holds. Raises as the constructor does; unchanged then.
  void analyzuj(std::span<const TVysilacAnalyzy> vysilace);

  // Transmitter `cislo` (1-based) moved to (x, y), as a drag does step by step: the counts and
  // the coverage figures are updated exactly by the pixels that changed (the rows of either disc,
  // only the pixels between the old and the new span of each). The nearest transmitter is not:
  // it stays as it was, marked stale, until prepocitej_nejblizsi (at the drag's release).
  // Raises Exception for a number out of range.
  void presun(int32_t cislo, int32_t x, int32_t y);
  bool nejblizsi_plati() const { return nejblizsi_plati_; }
  void prepocitej_nejblizsi();

 private:
  size_t index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(sirka_) + static_cast<size_t>(x);
  }
  void spocitej_servery();
  // Adds (+1) or takes away (-1) transmitter i's pixels in row y from..to.
  void zmen_usek(int32_t i, int32_t y, int64_t from, int64_t to, int znamenko);

  int32_t sirka_, vyska_;
  double metru_na_pixel_;
  std::vector<TVysilacAnalyzy> vysilace_;
  // Left uninitialised when made: every pixel is written by the first count and transform, and
  // zeroing first would cost as much again.
  size_t pixelu_;
  std::unique_ptr<uint8_t[]> servery_, xor_cisel_;
  std::unique_ptr<uint16_t[]> nejblizsi_;
  // Figures kept up to date by a move: pixels by count, per transmitter covered and alone.
  std::vector<int64_t> podle_poctu_;  // index: count 0..kMaxVysilacuAnalyzy
  std::vector<int64_t> pokryto_, jen_on_, nejblizsi_pixelu_;
  bool nejblizsi_plati_ = true;
};

// The span of pixels of row `y` that a disc covers (radius as given: negative as its absolute
// value), as columns from..to (to < from: none), before clipping to the map. 64-bit results with
// 128-bit intermediates: no overflow for any int32 centre, row and radius.
struct TUsek {
  int64_t od, po;
};
TUsek usek_kruhu(int64_t x, int64_t y, int64_t polomer, int64_t radek);

// The transmitters (1-based, in order) whose ring covers map pixel (x, y) of the analysis.
std::vector<int32_t> pokryvajici(const TAnalyzaPokryti& a, int64_t x, int64_t y);

// ---- Places ----

// A place of a places file (UTF-8 CSV "name,latitude,longitude[,population]" in decimal
// degrees; lines starting with '#' and a first line "name,..." are skipped).
struct TMistoSouboru {
  std::string jmeno;  // UTF-8, as in the file
  double sirka = 0, delka = 0;
  std::optional<int64_t> obyvatel;
  int64_t radek = 0;  // its line in the file
  bool operator==(const TMistoSouboru&) const = default;
};

// Reads a places file. Raises Exception naming the file and the line for a line that is not a
// place (missing fields, a number that is none, a latitude or longitude out of range, a negative
// population), EInOutError for a file that cannot be read.
std::vector<TMistoSouboru> nacti_mista(const std::string& cesta);

// A place looked up in an analysis at level `uroven`: its pixel on the level's grid
// (geo/mrizka.h), whether that lies on the map, and there its count, the covering transmitters
// (1-based, in order) and the nearest one (0: none).
struct TMistoVAnalyze {
  TMistoSouboru misto;
  int64_t x = 0, y = 0;
  bool na_mape = false;
  int32_t servery = 0;
  std::vector<int32_t> pokryvajici;
  int32_t nejblizsi = 0;
};

struct TMistaVAnalyze {
  std::vector<TMistoVAnalyze> mista;  // in file order, those off the map included (na_mape false)
  int64_t obyvatel_pokryto = 0;       // population of the covered places that give one
  int64_t obyvatel_celkem = 0;        // population of the places on the map that give one
};

// The places at level `uroven` (1 to 3) in the analysis, whose map must be that level's size.
// Raises Exception for another level or size.
TMistaVAnalyze mista_v_analyze(const TAnalyzaPokryti& a, std::span<const TMistoSouboru> mista,
                               int32_t uroven);
