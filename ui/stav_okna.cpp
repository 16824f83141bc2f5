/*
 * Builds each next window state by copying the one given, changing the copy and returning it, so
 * an exception on the way leaves the caller's state as it was. Pixel radii follow the calibration
 * and the radius table: start-up, a zoom change and a radius load recompute them, while a zoom
 * change or an edit places the transmitters anew. A count that does not convert and a radius that
 * does not scale are kept in the state as exceptions. A zoom takes two calls: zmen_uroven, then
 * dokonci_urovne after the repaint.
 */
#include "ui/stav_okna.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "geo/posun.h"
#include "geo/urovne.h"
#include "platform/rtl/numbers.h"

namespace {

// Needs max of at least 0, as std::clamp is undefined for crossed bounds. With max 100, -5 gives 0
// and 130 gives 100.
int32_t omez(int32_t hodnota, int32_t max) { return std::clamp(hodnota, 0, max); }

// The count a text gives, or its conversion error.
void preved_pocet(TStavOkna& s, const std::string& text) {
  // Both fields are cleared first, so an earlier text's error does not outlive it and a failed
  // conversion leaves the count at 0.
  s.pocet_kruhu = 0;
  s.chyba_poctu = nullptr;
  try {
    s.pocet_kruhu = StrToInt(text);
  } catch (...) {
    s.chyba_poctu = std::current_exception();
  }
}

}  // namespace

TStavOkna vychozi_stav() {
  TStavOkna s;
  preved_pocet(s, "");
  return s;
}

TBarvy vychozi_barvy() {
  TBarvy b;
  b[1] = 0x000D0DF3;
  b[2] = 0x00FB0606;
  b[3] = 0x00187F04;
  b[4] = 0x00A0763B;
  b[5] = 0x002231FF;
  b[6] = 0x00076F7D;
  b[7] = 0x0029BC66;
  b[8] = 0x00F305F6;
  b[9] = 0x00F9CB72;
  b[10] = 0x0068AD00;
  return b;
}

TKruhy kruhy_urovne(const TTabulkaPolomeru& polomery, int32_t uroven, const TKalibrace& k) {
  TKruhy kruhy;
  for (int32_t p = 1; p <= kMaxProfilu; ++p) {
    for (int32_t j = 1; j <= kPolomeruProfilu; ++j) {
      try {
        // Each radius has its own try, so a failure costs one slot: its pixel value stays 0 and
        // the exception goes to the same index in chyby.
        kruhy.pixely[TKruhy::index(p, j)] = polomer_v_pixelech(polomery[p].polomer[j], uroven, k);
      } catch (...) {
        kruhy.chyby[TKruhy::index(p, j)] = std::current_exception();
      }
    }
  }
  return kruhy;
}

TStavOkna po_startu(const TStavOkna& s, int32_t sirka_mapy, int32_t vyska_mapy) {
  const TUroven& u = kUrovne[0];
  TStavOkna n = s;
  n.kalibrace = kalibrace_urovne(u.cislo, sirka_mapy, vyska_mapy);
  n.mapa_nactena = true;
  n.max_x = rozsah_posunu(sirka_mapy, kSirkaPohledu);
  n.max_y = rozsah_posunu(vyska_mapy, kVyskaPohledu);
  n.x = na_stred(n.max_x);
  n.y = na_stred(n.max_y);
  n.uroven = u.cislo;
  // No zoom change has run yet, so start-up itself names the completed level that the next zoom
  // change reads.
  n.dokoncena_uroven = u.cislo;
  n.kruhy = kruhy_urovne(n.polomery, n.uroven, n.kalibrace);
  n.barvy = vychozi_barvy();
  return n;
}

TStavOkna posun(const TStavOkna& s, int32_t x, int32_t y) {
  TStavOkna n = s;
  n.x = omez(x, s.max_x);
  n.y = omez(y, s.max_y);
  return n;
}

TStavOkna zmen_uroven(const TStavOkna& s, int32_t uroven, int32_t sirka_mapy, int32_t vyska_mapy) {
  const TUroven* radek = najdi_uroven(uroven);
  if (radek == nullptr) return s;
  TStavOkna n = s;
  n.uroven = uroven;
  n.kalibrace = kalibrace_urovne(uroven, sirka_mapy, vyska_mapy);
  n.mapa_nactena = true;
  // The range rule clamps a position that the smaller range no longer holds; the way into the
  // level then reads the position from before the clamp or after it, as the level table says.
  n.max_x = rozsah_posunu(sirka_mapy, kSirkaPohledu);
  n.max_y = rozsah_posunu(vyska_mapy, kVyskaPohledu);
  // A position of 500 entering a range of 300 gives po_x 300; both numbers are passed on below,
  // since the clamped one alone would lose the 500.
  const int32_t po_x = omez(s.x, n.max_x);
  const int32_t po_y = omez(s.y, n.max_y);
  // Reads the level last completed, not s.uroven: the two differ when a zoom change did not get
  // through its repaint. The outer clamp keeps the result in range whatever the level's rule
  // gives.
  n.x = omez(pozice_pri_vstupu(*radek, s.dokoncena_uroven, s.x, po_x, s.max_x, n.max_x), n.max_x);
  n.y = omez(pozice_pri_vstupu(*radek, s.dokoncena_uroven, s.y, po_y, s.max_y, n.max_y), n.max_y);
  // A transmitter that cannot be placed at the new level is left out there; the level stays.
  n.vysilace = umisti_vysilace(s.vysilace, n.kalibrace, [](const TVysilac&) { return true; });
  n.kruhy = kruhy_urovne(n.polomery, n.uroven, n.kalibrace);
  return n;
}

std::vector<int32_t> neumistene(const TStavOkna& s) {
  std::vector<int32_t> r;
  for (size_t i = 0; i < s.vysilace.size(); ++i) {
    if (!s.vysilace[i].umisten) r.push_back(static_cast<int32_t>(i) + 1);
  }
  return r;
}

TStavOkna dokonci_urovne(const TStavOkna& s) {
  TStavOkna n = s;
  n.dokoncena_uroven = s.uroven;
  return n;
}

TStavOkna nacti_vysilace(const TStavOkna& s, const TSouborVysilacu* soubor,
                         const std::string& cesta) {
  TStavOkna n = s;
  // Without a file the transmitters stay where they are: the calibration has not changed since
  // they were placed.
  if (soubor != nullptr) {
    n.vysilace = soubor->vysilace;
    // The old number would point at an unrelated transmitter in the new list.
    n.vybrany = 0;
    n.soubor_vysilacu = cesta;
    n.format_vysilacu = soubor->format;
  }
  n.vysilace_nacteny = true;
  return n;
}

TStavOkna vyber(const TStavOkna& s, int32_t cislo) {
  TStavOkna n = s;
  n.vybrany = cislo >= 1 && cislo <= static_cast<int32_t>(s.vysilace.size()) ? cislo : 0;
  return n;
}

TStavOkna zmen_vysilace(const TStavOkna& s, std::vector<TVysilac> vysilace, int32_t vybrany) {
  TStavOkna n = s;
  // Lines left out at this level stay left out; a line edited or added must be placeable.
  n.vysilace = umisti_vysilace(std::move(vysilace), s.kalibrace, [&s](const TVysilac& v) {
    // Lines are matched by their text because adding or deleting shifts the numbers. An edited
    // line no longer matches its old text, so it loses the exemption.
    return std::any_of(s.vysilace.begin(), s.vysilace.end(),
                       [&v](const TVysilac& w) { return !w.umisten && w.radek == v.radek; });
  });
  // Checks the number against the new list, so a transmitter just added can be selected.
  return vyber(n, vybrany);
}

TStavOkna nahrad_vysilac(const TStavOkna& s, int32_t cislo, TVysilac v) {
  if (cislo < 1 || cislo > static_cast<int32_t>(s.vysilace.size())) return s;
  TStavOkna n = s;
  // Stored as given, without placing it again: the caller must have read it at s.kalibrace.
  n.vysilace[static_cast<size_t>(cislo - 1)] = std::move(v);
  n.vybrany = cislo;
  return n;
}

TStavOkna nacti_polomery(const TStavOkna& s, const TSouborPolomeru* soubor,
                         const std::string& cesta) {
  TStavOkna n = s;
  if (soubor != nullptr) {
    n.soubor_polomeru = cesta;
    // A file with 2 profiles replaces profiles 1 and 2 and leaves the others. The pixel radii are
    // computed after this loop because they read the merged table.
    for (int32_t j = 1; j <= soubor->pocet; ++j) n.polomery[j] = soubor->profily[j];
    n.kruhy = kruhy_urovne(n.polomery, n.uroven, n.kalibrace);
  }
  n.polomery_nacteny = true;
  return n;
}

TStavOkna nastav_pocet(const TStavOkna& s, const std::string& text) {
  TStavOkna n = s;
  n.pocet_zadan = true;
  preved_pocet(n, text);
  return n;
}

TStavOkna vykresli_kruhy(const TStavOkna& s) {
  TStavOkna n = s;
  n.polomery_vykresleny = true;
  return n;
}

TStavOkna nastav_barvy(const TStavOkna& s, const TBarvy& nove,
                       const TArray<bool, 1, kPolomeruProfilu>& vybrano) {
  TStavOkna n = s;
  for (int32_t k = 1; k <= kPolomeruProfilu; ++k) {
    if (vybrano[k]) n.barvy[k] = nove[k];
  }
  return n;
}

TStavOkna zobraz_signal(const TStavOkna& s, bool zobrazen) {
  TStavOkna n = s;
  n.signal_zobrazen = zobrazen;
  return n;
}

TStavOkna ulozeno(const TStavOkna& s, const std::string& cesta) {
  TStavOkna n = s;
  n.soubor_vysilacu = cesta;
  return n;
}

std::string jmeno_souboru(const std::string& cesta, bool bez_pripony) {
  if (cesta.empty()) return {};
  const std::filesystem::path p(cesta);
  // Only the last extension goes: "a/b.c.dat" gives "b.c" without it and "b.c.dat" with it.
  return (bez_pripony ? p.stem() : p.filename()).string();
}
