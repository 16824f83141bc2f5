#include "ui/plan_prekresleni.h"

#include <algorithm>
#include <optional>

#include "ui/vlastnici_pixelu.h"

namespace {

using enum TDruhKroku;

TKrokPlanu krok(TDruhKroku druh) { return TKrokPlanu(druh); }

// What a view draws of transmitter i (0-based): nothing, or its place, and with the circles its
// profile's radii and colours up to the count. Equal descriptions draw equal pixels.
struct TObrazBodu {
  bool kresli = false;
  bool vybran = false;
  int32_t x = 0, y = 0;
  std::vector<std::pair<int32_t, TColor>> kruhy;
  bool operator==(const TObrazBodu&) const = default;
};

TObrazBodu obraz_bodu(const TPohled& p, size_t i) {
  TObrazBodu k;
  if (i >= p.body.size() || !(p.body_kresleny || p.kruhy_kresleny)) return k;
  const TBodPohledu& bod = p.body[i];
  k.kresli = kresli_bod(p, bod);
  if (!k.kresli) return k;
  k.vybran = p.vybrany == static_cast<int32_t>(i) + 1;
  k.x = bod.x;
  k.y = bod.y;
  for (int32_t j = 1; j <= kruhu_bodu(p, bod); ++j) {
    k.kruhy.emplace_back(p.kruhy.pixely[TKruhy::index(bod.profil, j)], p.barvy[j]);
  }
  return k;
}

int64_t plocha_obdelniku(const TRect& r) { return int64_t{r.Right - r.Left} * (r.Bottom - r.Top); }

// Whether the picture can take the pen `chceny` starts with: the same pen, or outlines known.
bool lze_prebarvit(const TPohled& drzeny, const TZnalostObrazu& z, const TPohled& chceny) {
  return z.obrysy_zname || chceny.platno.pero == drzeny.platno.pero;
}

// A pan: the views differ in their pan position alone, by less than the viewport.
std::optional<TPlan> plan_posunu(const TPohled& drzeny, const TZnalostObrazu& z,
                                 const TPohled& chceny) {
  if ((chceny.x == drzeny.x && chceny.y == drzeny.y) ||
      !stejne_krome(chceny, drzeny, TRozdil{.posun = true}) ||
      !lze_prebarvit(drzeny, z, chceny)) {
    return std::nullopt;
  }
  const TRect oblast = oblast_pohledu(chceny, z.plocha);
  const int64_t dx = int64_t{chceny.x} - drzeny.x, dy = int64_t{chceny.y} - drzeny.y;
  const int64_t w = oblast.Right - oblast.Left, h = oblast.Bottom - oblast.Top;
  if (prazdny(oblast) || dx >= w || -dx >= w || dy >= h || -dy >= h) return std::nullopt;
  const int32_t ix = static_cast<int32_t>(dx), iy = static_cast<int32_t>(dy);
  const bool se_zaznamem = TVlastniciPixelu::lze(chceny) && TVlastniciPixelu::lze(drzeny);

  TPlan plan;
  if (se_zaznamem && !(z.zaznam && z.zaznam_oblast == oblast)) {
    TKrokPlanu s = krok(sestav_zaznam);
    s.oblast = oblast;
    plan.kroky.push_back(s);
  }
  if (!se_zaznamem) plan.kroky.push_back(krok(zrus_zaznam));
  plan.kroky.push_back(krok(vrat));
  TKrokPlanu p = krok(posun);
  p.dx = ix;
  p.dy = iy;
  p.oblast = oblast;
  p.se_zaznamem = se_zaznamem;
  plan.kroky.push_back(p);
  plan.kroky.push_back(krok(prebarvi));

  // The strips that came into view.
  std::vector<TRect> nove;
  if (ix > 0) nove.push_back({oblast.Right - ix, oblast.Top, oblast.Right, oblast.Bottom});
  if (ix < 0) nove.push_back({oblast.Left, oblast.Top, oblast.Left - ix, oblast.Bottom});
  if (iy > 0) nove.push_back({oblast.Left, oblast.Bottom - iy, oblast.Right, oblast.Bottom});
  if (iy < 0) nove.push_back({oblast.Left, oblast.Top, oblast.Right, oblast.Top - iy});
  // The transmitters the pan brought across the first column or row, which the picture drew or
  // left out the other way.
  std::vector<size_t> pryc, pribyly;
  for (size_t i = 0; i < chceny.body.size(); ++i) {
    const bool ted = kresli_bod(chceny, chceny.body[i]);
    if (ted != kresli_bod(drzeny, chceny.body[i])) (ted ? pribyly : pryc).push_back(i);
  }
  TKrokPlanu s = krok(sloz);
  s.se_zaznamem = se_zaznamem;
  if (se_zaznamem) {
    // They come out of the pixels they held, or go in under what was drawn after them, pixel
    // by pixel, without composing what lies around them.
    s.obdelniky = bez_prekryvu(nove);
    plan.kroky.push_back(s);
    TKrokPlanu v = krok(vymen);
    v.pryc = std::move(pryc);
    v.pribyly = std::move(pribyly);
    v.oblast = TRect{oblast.Left + std::max(-ix, 0), oblast.Top + std::max(-iy, 0),
                     oblast.Right - std::max(ix, 0), oblast.Bottom - std::max(iy, 0)};
    plan.kroky.push_back(v);
  } else {
    // Their places composed anew.
    if (chceny.body_kresleny || chceny.kruhy_kresleny) {
      for (const size_t i : pryc) nove.push_back(prunik(box_bodu(chceny, i), oblast));
      for (const size_t i : pribyly) nove.push_back(prunik(box_bodu(chceny, i), oblast));
    }
    s.obdelniky = bez_prekryvu(nove);
    plan.kroky.push_back(s);
  }
  plan.kroky.push_back(krok(ukaz));
  return plan;
}

// A drag: the views differ in the place of one transmitter at most (none: the pen alone changed,
// while a drag's layers are kept for the transmitter standing still).
std::optional<TPlan> plan_tahu(const TPohled& drzeny, const TZnalostObrazu& z,
                               const TPohled& chceny) {
  const size_t n = chceny.body.size();
  if (n != drzeny.body.size() || n == 0) return std::nullopt;
  if (!(chceny.body_kresleny || chceny.kruhy_kresleny)) return std::nullopt;
  size_t i = n;
  for (size_t j = 0; j < n; ++j) {
    if (chceny.body[j] == drzeny.body[j]) continue;
    if (i != n) return std::nullopt;
    i = j;
  }
  const bool stoji = i == n;
  if (stoji) {
    if (z.vrstvy_bez == nullptr || z.vrstvy_bod >= n) return std::nullopt;
    i = z.vrstvy_bod;
  }
  if (!stejne_krome(chceny, drzeny, i) || ma_chybu(chceny) || ma_chybu(drzeny)) {
    return std::nullopt;
  }
  // Only when the composition draws nowhere outside the viewport's rectangle.
  const TRect oblast = oblast_pohledu(chceny, z.plocha);
  if (prazdny(oblast) || !(z.plocha == oblast)) return std::nullopt;
  std::vector<std::pair<TRect, TColor>> kruhy;
  if (!kruhy_bodu(drzeny, i, kruhy) || !kruhy_bodu(chceny, i, kruhy)) return std::nullopt;

  TPlan plan;
  // The layers stay while nothing but the transmitter's place and the pen changes.
  if (z.vrstvy_bez == nullptr || z.vrstvy_bod != i || !(z.vrstvy_oblast == oblast) ||
      !stejne_krome(*z.vrstvy_bez, chceny, i)) {
    // Layers are made for a drag, not for a pen change alone: one composition costs less.
    if (stoji) return std::nullopt;
    TKrokPlanu p = krok(priprav_vrstvy);
    p.bod = i;
    p.oblast = oblast;
    plan.kroky.push_back(p);
  }
  plan.kroky.push_back(krok(vrat));
  plan.kroky.push_back(krok(zrus_zaznam));
  TKrokPlanu p = krok(presun_bod);
  p.bod = i;
  p.oblast = oblast;
  p.stoji = stoji;
  plan.kroky.push_back(p);
  return plan;
}

// An overlay change: the views differ in their transmitters, selection or circles alone, and
// neither stops at an error.
std::optional<TPlan> plan_prekryti(const TPohled& drzeny, const TZnalostObrazu& z,
                                   const TPohled& chceny) {
  if (!stejne_krome(chceny, drzeny, TRozdil{.prekryti = true}) || ma_chybu(chceny) ||
      ma_chybu(drzeny) || !lze_prebarvit(drzeny, z, chceny)) {
    return std::nullopt;
  }
  const TRect oblast = oblast_pohledu(chceny, z.plocha);
  if (prazdny(oblast)) return std::nullopt;
  std::vector<size_t> zmenene;
  std::vector<TRect> zmeny;
  int64_t plocha = 0;
  const size_t n = std::max(chceny.body.size(), drzeny.body.size());
  for (size_t i = 0; i < n; ++i) {
    const TObrazBodu stary = obraz_bodu(drzeny, i), novy = obraz_bodu(chceny, i);
    if (stary == novy) continue;
    zmenene.push_back(i);
    for (const auto& [p, k] : {std::pair{&drzeny, &stary}, std::pair{&chceny, &novy}}) {
      if (!k->kresli) continue;
      const TRect r = prunik(box_bodu(*p, i), oblast);
      if (prazdny(r)) continue;
      zmeny.push_back(r);
      plocha += plocha_obdelniku(r);
    }
  }
  // With the record of who drew each pixel, the changed transmitters come out of the pixels they
  // held and go in at their new drawing, as a pan takes them across the edge: a cost of their
  // pixels, whatever their boxes cover (a selection's ring changes the whole drawing of two).
  // A few of them: many cost as much as a composition.
  constexpr size_t kNejvicZmenenych = 4;
  const bool se_zaznamem = z.zaznam && z.zaznam_oblast == oblast &&
                           chceny.body.size() == drzeny.body.size() &&
                           zmenene.size() <= kNejvicZmenenych && TVlastniciPixelu::lze(chceny) &&
                           TVlastniciPixelu::lze(drzeny);
  // Otherwise past half the viewport a whole composition costs no more.
  if (!se_zaznamem && plocha * 2 > plocha_obdelniku(oblast)) return std::nullopt;

  TPlan plan;
  plan.kroky.push_back(krok(vrat));
  plan.kroky.push_back(krok(prebarvi));
  if (se_zaznamem) {
    TKrokPlanu v = krok(vymen);
    v.drzi_stary = true;
    for (const size_t i : zmenene) {
      if (kresli_bod(drzeny, drzeny.body[i])) v.pryc.push_back(i);
      if (kresli_bod(chceny, chceny.body[i])) v.pribyly.push_back(i);
    }
    v.oblast = oblast;
    plan.kroky.push_back(v);
  } else {
    plan.kroky.push_back(krok(zrus_zaznam));
    TKrokPlanu s = krok(sloz);
    s.obdelniky = bez_prekryvu(zmeny);
    plan.kroky.push_back(s);
  }
  TKrokPlanu u = krok(ukaz);
  u.obdelniky = std::move(zmeny);
  plan.kroky.push_back(u);
  return plan;
}

}  // namespace

TRect oblast_pohledu(const TPohled& p, const TRect& plocha) {
  return prunik(TRect{0, 0, p.sirka, p.vyska}, plocha);
}

TPlan naplanuj(const TPohled& drzeny, const TZnalostObrazu& z, const TPohled& chceny) {
  if (z.platny) {
    if (chceny == drzeny) return TPlan{{krok(vrat), krok(platno_drzene)}};
    // Another canvas state to start from: the marks' outlines take its pen, nothing else changes
    // but the state the composition leaves.
    if (lze_prebarvit(drzeny, z, chceny) &&
        stejne_krome(chceny, drzeny, TRozdil{.bod = chceny.body.size()})) {
      return TPlan{{krok(vrat), krok(prebarvi), krok(platno_konec)}};
    }
    if (auto p = plan_posunu(drzeny, z, chceny)) return *p;
    if (auto p = plan_tahu(drzeny, z, chceny)) return *p;
    if (auto p = plan_prekryti(drzeny, z, chceny)) return *p;
  }
  return TPlan{{krok(sloz_cele)}};
}

// Bands between the rectangles' edges, each band's runs merged, and a band like the one above it
// joined to it: the boxes of the transmitters a pan shows or hides lie over one another and over
// the strips, and a pixel composed twice costs twice.
std::vector<TRect> bez_prekryvu(const std::vector<TRect>& obdelniky) {
  std::vector<int32_t> hrany;
  for (const TRect& r : obdelniky) {
    if (prazdny(r)) continue;
    hrany.push_back(r.Top);
    hrany.push_back(r.Bottom);
  }
  std::sort(hrany.begin(), hrany.end());
  hrany.erase(std::unique(hrany.begin(), hrany.end()), hrany.end());
  std::vector<TRect> vysledek;
  std::vector<std::pair<int32_t, int32_t>> useky, predchozi;
  size_t od_predchozich = 0;
  for (size_t i = 0; i + 1 < hrany.size(); ++i) {
    const int32_t y0 = hrany[i], y1 = hrany[i + 1];
    useky.clear();
    for (const TRect& r : obdelniky) {
      if (!prazdny(r) && r.Top <= y0 && r.Bottom >= y1) useky.emplace_back(r.Left, r.Right);
    }
    std::sort(useky.begin(), useky.end());
    size_t n = 0;
    for (const auto& u : useky) {
      if (n > 0 && u.first <= useky[n - 1].second) {
        useky[n - 1].second = std::max(useky[n - 1].second, u.second);
      } else {
        useky[n++] = u;
      }
    }
    useky.resize(n);
    if (!useky.empty() && useky == predchozi && vysledek.size() > od_predchozich &&
        vysledek.back().Bottom == y0) {
      for (size_t k = od_predchozich; k < vysledek.size(); ++k) vysledek[k].Bottom = y1;
      continue;
    }
    od_predchozich = vysledek.size();
    for (const auto& [x0, x1] : useky) vysledek.push_back(TRect{x0, y0, x1, y1});
    predchozi = useky;
  }
  return vysledek;
}
