/*
 * Keeps one ring's coverage analysis in step with the window's state and lays its result over a
 * copy of the map as the picture to compose from. obnov drives it: it builds the analysis input,
 * compares it with the input kept from the last call, then follows a single move, analyses again
 * or leaves the analysis alone. Only after that does it bring the picture up to date, because both
 * ways of laying read the analysis's current counts. The cached input, map count, level and ring
 * must describe the analysis held, or the next comparison would choose the wrong path. The
 * remaining functions turn the figures and colours into Czech text and legends.
 */
#include "ui/pokryti.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "data/tabulka_analyzy.h"
#include "geo/urovne.h"

// A drawn count above the table's rings is not cut down to the last ring: with nothing chosen, 3
// drawn circles give ring 3, but 12 give 0.
int32_t kruh_analyzy(const TStavOkna& s, int32_t zvoleny) {
  if (zvoleny >= 1 && zvoleny <= kPolomeruProfilu) return zvoleny;
  if (s.polomery_vykresleny && !s.chyba_poctu && s.pocet_kruhu >= 1 &&
      s.pocet_kruhu <= kPolomeruProfilu) {
    return s.pocet_kruhu;
  }
  return 0;
}

// The lambda gives a profile's radius in pixels. A ring or profile outside the table, or one whose
// radius conversion left an error, yields no radius instead of raising, so one bad profile does
// not stop the analysis of the others. The range check must precede TKruhy::index, whose result
// indexes the arrays directly.
std::vector<TVysilacAnalyzy> vstup_stavu(const TStavOkna& s, int32_t kruh) {
  return vstup_analyzy(s.vysilace, [&s, kruh](int32_t profil) -> std::optional<int32_t> {
    if (kruh < 1 || kruh > kPolomeruProfilu || profil < 1 || profil > kMaxProfilu) {
      return std::nullopt;
    }
    const size_t i = TKruhy::index(profil, kruh);
    if (s.kruhy.chyby[i]) return std::nullopt;
    return s.kruhy.pixely[i];
  });
}

TColor barva_serveru(int32_t serveru) {
  // Red where nothing covers, green where one does, then yellow, orange and violet as the
  // overlap grows: the common reading of a coverage map.
  static constexpr std::array<TColor, 5> kBarvy{
      static_cast<TColor>(0x2020E0), static_cast<TColor>(0x30B030),
      static_cast<TColor>(0x00D8F0), static_cast<TColor>(0x0080FF),
      static_cast<TColor>(0xC02090)};
  // The clamp makes every count from 4 up share the last colour, so 7 is shown like 4, and keeps
  // the index inside the table.
  return kBarvy[static_cast<size_t>(std::clamp(serveru, 0, 4))];
}

// Walks the six sectors of the hue circle, with one channel full, one at x and one at zero. Number
// 1 has hue 137.5, so h is 2.29 and x is 0.29: sector 2 gives green 240, blue 98 and red 40.
TColor barva_obsluhy(int32_t cislo) {
  // Hues a golden angle apart: neighbouring numbers never look alike.
  const double h = std::fmod(cislo * 137.507764, 360.0) / 60.0;
  const double x = 1.0 - std::fabs(std::fmod(h, 2.0) - 1.0);
  double r = 0, g = 0, b = 0;
  switch (static_cast<int>(h)) {
    case 0: r = 1, g = x; break;
    case 1: r = x, g = 1; break;
    case 2: g = 1, b = x; break;
    case 3: g = x, b = 1; break;
    case 4: r = x, b = 1; break;
    default: r = 1, b = x; break;
  }
  // Channels run from 40 to 240, so no area colour reaches pure black or pure white. Red goes into
  // the lowest byte, as TColor holds it.
  auto kanal = [](double v) { return static_cast<uint32_t>(40 + v * 200); };
  return static_cast<TColor>(kanal(r) | kanal(g) << 8 | kanal(b) << 16);
}

namespace {

// The map pixel `m` with colour pixel `c` laid over it at kKrytiPrekryvu.
uint32_t poloz(uint32_t m, uint32_t c) {
  // The weights 112 and 144 sum to 256, so the shift by 8 is the whole division. A map channel of
  // 255 under a colour channel of 32 gives (255 * 144 + 32 * 112) / 256 = 157.
  constexpr uint32_t a = kKrytiPrekryvu, b = 256 - kKrytiPrekryvu;
  // The two outer channels are blended in one multiplication: each product sum is at most 255 *
  // 256, which fits its 16 bits and cannot spill into its neighbour. The mask then drops the
  // fractions.
  const uint32_t rb = (((m & 0xFF00FF) * b + (c & 0xFF00FF) * a) >> 8) & 0xFF00FF;
  const uint32_t g = (((m & 0x00FF00) * b + (c & 0x00FF00) * a) >> 8) & 0x00FF00;
  return 0xFF000000u | rb | g;
}

}  // namespace

// The pointer is to the member picture, which the next obnov may redraw or vypni empty, so it is
// to be asked for again after either.
const TBitmap* TPokryti::podklad() const {
  return analyza_ && zobrazeni_ != TZobrazeniPokryti::nic && podklad_plati_ ? &podklad_ : nullptr;
}

// The ring, level and map count may stay as they are: obnov trusts them only while there is an
// analysis.
void TPokryti::vypni() {
  analyza_.reset();
  vstup_.clear();
  podklad_.SetSize(0, 0);
  podklad_plati_ = false;
  zobrazeni_ = polozeno_ = TZobrazeniPokryti::nic;
}

// The steps depend on their order: the old input is needed until the move has been laid, and
// zobrazeni_ must be set before poloz_cele reads it. With no change of state or overlay, neither
// the analysis nor the picture is touched.
void TPokryti::obnov(const TStavOkna& s, const TBitmap& mapa, int32_t kruh,
                     TZobrazeniPokryti zobrazeni, bool tah) {
  std::vector<TVysilacAnalyzy> vstup = vstup_stavu(s, kruh);
  const TUroven* u = najdi_uroven(s.uroven);
  // A level not found in the table is measured at one metre per pixel.
  const double metru = u != nullptr ? u->metru_na_pixel : 1.0;
  const bool stejna_mapa = analyza_ && mapa_ == mapa.ChangeCount() && uroven_ == s.uroven &&
                           kruh_ == kruh && analyza_->sirka() == mapa.Width() &&
                           analyza_->vyska() == mapa.Height();
  // One transmitter moved and nothing else changed: the move is followed pixel by pixel.
  size_t jiny = SIZE_MAX;
  bool presun = false;
  if (stejna_mapa && vstup.size() == vstup_.size()) {
    size_t jinych = 0;
    for (size_t i = 0; i < vstup.size(); ++i) {
      if (vstup[i] == vstup_[i]) continue;
      ++jinych;
      jiny = i;
    }
    // The radius and the placed flag must match as well, since only a change of position can be
    // followed. If either differs, jiny stays set and leads to a full analysis below.
    presun = jinych == 1 && vstup[jiny].polomer == vstup_[jiny].polomer &&
             vstup[jiny].umisten == vstup_[jiny].umisten;
    if (jinych == 0) jiny = SIZE_MAX;
  }
  try {
    if (presun) {
      // Transmitters are numbered from 1 here, while jiny is an index from 0. The analysis moves
      // first, because poloz_zmenu paints from the counts after the move.
      analyza_->presun(static_cast<int32_t>(jiny) + 1, vstup[jiny].x, vstup[jiny].y);
      // The nearest-transmitter picture is not patched: it stays as laid until the nearest search
      // runs again.
      if (podklad_plati_ && polozeno_ != TZobrazeniPokryti::obsluha) {
        poloz_zmenu(mapa, vstup_[jiny], vstup[jiny]);
      }
    } else if (!stejna_mapa || jiny != SIZE_MAX || vstup.size() != vstup_.size()) {
      // An edit, another ring or map of the same level: the whole analysis again, in the memory
      // it holds; another level's map has another size and scale.
      if (analyza_ && uroven_ == s.uroven && analyza_->sirka() == mapa.Width() &&
          analyza_->vyska() == mapa.Height()) {
        analyza_->analyzuj(vstup);
      } else {
        // The old analysis is released before the new one is built, so that the memory of both is
        // never held at once.
        analyza_.reset();
        analyza_ = std::make_unique<TAnalyzaPokryti>(mapa.Width(), mapa.Height(), metru, vstup);
      }
      podklad_plati_ = false;
    }
  } catch (...) {
    // A failed update may leave the analysis out of step with vstup_, which still describes the
    // previous input, so everything is dropped before the error goes on.
    vypni();
    throw;
  }
  vstup_ = std::move(vstup);
  mapa_ = mapa.ChangeCount();
  uroven_ = s.uroven;
  kruh_ = kruh;
  zobrazeni_ = zobrazeni;
  // During a drag the nearest search is put off. The first call with `tah` false makes it, and a
  // picture of the areas laid from the old search is then no longer valid.
  if (!tah && !analyza_->nejblizsi_plati()) {
    analyza_->prepocitej_nejblizsi();
    if (polozeno_ == TZobrazeniPokryti::obsluha) podklad_plati_ = false;
  }
  // polozeno_ keeps the overlay last laid even while none is shown, so switching the overlay off
  // and on again lays the picture anew.
  if (zobrazeni != polozeno_) podklad_plati_ = false;
  if (zobrazeni != TZobrazeniPokryti::nic && !podklad_plati_) poloz_cele(mapa);
}

// Needs an analysis of the same size as the map, and lays the overlay named by zobrazeni_. The
// colours are converted once before the loop instead of for each pixel.
void TPokryti::poloz_cele(const TBitmap& mapa) {
  const TAnalyzaPokryti& a = *analyza_;
  const int32_t w = a.sirka(), h = a.vyska();
  if (podklad_.Width() != w || podklad_.Height() != h) podklad_.SetSize(w, h);
  std::array<uint32_t, 5> barvy{};
  for (int32_t k = 0; k < 5; ++k) barvy[size_t(k)] = ColorToPixel(barva_serveru(k));
  const uint32_t hranice = ColorToPixel(kBarvaHranice);
  // Indexed by transmitter number, hence one entry more than there are transmitters. Entry 0
  // stands for no nearest transmitter and is never laid: such pixels keep the map.
  std::vector<uint32_t> obsluhy(a.vysilace().size() + 1);
  for (size_t k = 1; k < obsluhy.size(); ++k) {
    obsluhy[k] = ColorToPixel(barva_obsluhy(static_cast<int32_t>(k)));
  }
  for (int32_t y = 0; y < h; ++y) {
    const uint32_t* m = mapa.scanline(y);
    uint32_t* p = podklad_.scanline(y);
    const uint8_t* n = a.servery().data() + size_t(y) * size_t(w);
    const uint16_t* o = a.nejblizsi().data() + size_t(y) * size_t(w);
    switch (zobrazeni_) {
      case TZobrazeniPokryti::nic:
        std::copy(m, m + w, p);
        break;
      case TZobrazeniPokryti::nepokryto:
        for (int32_t x = 0; x < w; ++x) p[x] = n[x] == 0 ? poloz(m[x], barvy[0]) : m[x];
        break;
      case TZobrazeniPokryti::servery:
        for (int32_t x = 0; x < w; ++x) p[x] = poloz(m[x], barvy[std::min<uint8_t>(n[x], 4)]);
        break;
      case TZobrazeniPokryti::obsluha: {
        // A border where the pixel's area differs from the one right of it or below it.
        const uint16_t* pod = y + 1 < h ? o + w : nullptr;
        for (int32_t x = 0; x < w; ++x) {
          // Comparing only to the right and below makes the border one pixel wide: in a row of
          // areas 1 1 2 2 only the second pixel is marked. The last column and row have no such
          // neighbour and skip that test.
          const bool okraj = (x + 1 < w && o[x + 1] != o[x]) || (pod != nullptr && pod[x] != o[x]);
          if (okraj) {
            p[x] = hranice;
          } else {
            p[x] = o[x] == 0 ? m[x] : poloz(m[x], obsluhy[o[x]]);
          }
        }
        break;
      }
    }
  }
  polozeno_ = zobrazeni_;
  podklad_plati_ = true;
}

// Must run after the analysis has followed the move, with the same radius before and after, and
// only for the overlays that depend on the count alone.
void TPokryti::poloz_zmenu(const TBitmap& mapa, const TVysilacAnalyzy& stary,
                           const TVysilacAnalyzy& novy) {
  // Only the pixels in one disc and not the other changed their count.
  const int64_t r = stary.polomer ? *stary.polomer : 0;
  // A radius of 0 or a transmitter that has no place covers nothing, so moving it changes no
  // count.
  if (r == 0 || !stary.umisten) return;
  const int64_t w = analyza_->sirka(), h = analyza_->vyska();
  // The sign is dropped in 64 bits, where even the lowest 32-bit radius has a positive
  // counterpart.
  const int64_t ra = r < 0 ? -r : r;
  std::array<uint32_t, 5> barvy{};
  for (int32_t k = 0; k < 5; ++k) barvy[size_t(k)] = ColorToPixel(barva_serveru(k));
  const bool servery = polozeno_ == TZobrazeniPokryti::servery;
  const int64_t y0 = std::max<int64_t>(0, std::min<int64_t>(stary.y, novy.y) - ra - 1);
  const int64_t y1 = std::min<int64_t>(h - 1, std::max<int64_t>(stary.y, novy.y) + ra + 1);
  for (int64_t y = y0; y <= y1; ++y) {
    const TUsek a = usek_kruhu(stary.x, stary.y, r, y);
    const TUsek b = usek_kruhu(novy.x, novy.y, r, y);
    // The two spans' union less their intersection, clipped to the map.
    const bool ma = a.od <= a.po, mb = b.od <= b.po;
    if (!ma && !mb) continue;
    // Where only one disc crosses the row, both operands fall back to its ends.
    const int64_t od = std::max<int64_t>(0, std::min(ma ? a.od : b.od, mb ? b.od : a.od));
    const int64_t po = std::min<int64_t>(w - 1, std::max(ma ? a.po : b.po, mb ? b.po : a.po));
    // With spans 10 to 20 and 14 to 24 the shared part is 14 to 20, so 10 to 13 and 21 to 24 are
    // laid again. The default 1 to 0 is an empty range. Spans that do not meet also give an empty
    // one, and the gap between them is then repainted with the values it already had.
    const int64_t spol_od = ma && mb ? std::max(a.od, b.od) : 1;
    const int64_t spol_po = ma && mb ? std::min(a.po, b.po) : 0;
    if (od > po) continue;
    const uint32_t* m = mapa.scanline(static_cast<int32_t>(y));
    uint32_t* p = podklad_.scanline(static_cast<int32_t>(y));
    const uint8_t* n = analyza_->servery().data() + size_t(y) * size_t(w);
    for (int64_t x = od; x <= po; ++x) {
      if (x >= spol_od && x <= spol_po) {
        // Jumps to the end of the shared part; the loop's increment moves past it.
        x = spol_po;
        continue;
      }
      if (servery) {
        // Blends from the map's pixel, not from the picture's, which already holds an overlay and
        // would grow darker or tinted with each step of a drag.
        p[x] = poloz(m[x], barvy[std::min<uint8_t>(n[x], 4)]);
      } else {
        p[x] = n[x] == 0 ? poloz(m[x], barvy[0]) : m[x];
      }
    }
  }
}

// ---- What the figures and the legend say ----------------------------------------------------

std::string cislo_cesky(double hodnota, int32_t mist) {
  if (!std::isfinite(hodnota)) return "–";
  const std::string s = desetinne_carkou(hodnota, mist);
  // Thousands apart by a (non-breaking) space, from the whole part's end.
  const size_t konec = std::min(s.find(','), s.size());
  const size_t zacatek = s[0] == '-' ? 1 : 0;
  std::string cele;
  for (size_t i = zacatek; i < konec; ++i) {
    // For "-12345,6" the whole part ends at index 6, so the space goes in before index 3: "-12
    // 345,6". The first digit is left out of the test, or "123" would start with a space.
    if (i > zacatek && (konec - i) % 3 == 0) cele += "\u00A0";
    cele += s[i];
  }
  return s.substr(0, zacatek) + cele + s.substr(konec);
}

std::string popis_plochy(const TPlocha& p) {
  return cislo_cesky(static_cast<double>(p.pixelu), 0) + " px (" + cislo_cesky(p.procent, 1) +
         " %), " + cislo_cesky(p.km2, 2) + " km²";
}

std::string seznam_cisel(const std::vector<int32_t>& cisla) {
  if (cisla.empty()) return "žádné";
  std::string s;
  for (size_t i = 0; i < cisla.size(); ++i) {
    if (i > 0) s += ", ";
    // A long list names its first twenty and counts the rest.
    if (i == 20) return s + "… (celkem " + std::to_string(cisla.size()) + ")";
    s += std::to_string(cisla[i]);
  }
  return s;
}

// Gives seven lines in UTF-8. The window has a fixed number of labels for them, so lines beyond
// that number would not appear there.
std::vector<std::string> radky_souhrnu(const TSouhrnAnalyzy& s, int32_t uroven, int32_t kruh) {
  std::vector<std::string> r;
  r.push_back("Úroveň " + std::to_string(uroven) + ", kruh " +
              (kruh > 0 ? std::to_string(kruh) : std::string("žádný")) + ", mapa " +
              popis_plochy(s.mapa));
  r.push_back("Pokryto: " + popis_plochy(s.pokryto));
  r.push_back("2 a více vysílačů: " + popis_plochy(s.dva_a_vice));
  r.push_back("4 a více vysílačů: " + popis_plochy(s.ctyri_a_vice));
  r.push_back("Nic nepokrývají sami: " + seznam_cisel(s.zbytecne));
  r.push_back("Bez poloměru kruhu: " + seznam_cisel(s.bez_pokryti));
  r.push_back("Nelze umístit: " + seznam_cisel(s.neumistene));
  return r;
}

// The window has five swatches, so a legend of more entries would lose its end. The colours are
// given at full strength, while the map shows through them in the picture, except for the solid
// border.
std::vector<std::pair<TColor, std::string>> legenda_pokryti(TZobrazeniPokryti z) {
  switch (z) {
    case TZobrazeniPokryti::nic:
      return {};
    case TZobrazeniPokryti::nepokryto:
      return {{barva_serveru(0), "nepokryto"}};
    case TZobrazeniPokryti::servery:
      return {{barva_serveru(0), "0"},
              {barva_serveru(1), "1"},
              {barva_serveru(2), "2"},
              {barva_serveru(3), "3"},
              {barva_serveru(4), "4 a více"}};
    case TZobrazeniPokryti::obsluha:
      // Each area has its own colour, so transmitter 1's stands as a sample for all of them.
      return {{barva_obsluhy(1), "oblast vysílače"}, {kBarvaHranice, "hranice"}};
  }
  return {};
}

std::string nazev_zobrazeni(TZobrazeniPokryti z) {
  switch (z) {
    case TZobrazeniPokryti::nic:
      return "nic";
    case TZobrazeniPokryti::nepokryto:
      return "nepokrytá plocha";
    case TZobrazeniPokryti::servery:
      return "počet vysílačů v bodě";
    case TZobrazeniPokryti::obsluha:
      return "oblasti nejbližšího vysílače";
  }
  return "";
}
