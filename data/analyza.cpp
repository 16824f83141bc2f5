#include "data/analyza.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "data/nejblizsi.h"
#include "geo/mrizka.h"
#include "geo/urovne.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/textfile.h"
#include "platform/rtl/translations.h"

namespace {

using u128 = unsigned __int128;

// floor(sqrt(n)) for n below 2^66: the double's root, then mended to the exact one.
int64_t odmocnina(u128 n) {
  auto s = static_cast<int64_t>(std::sqrt(static_cast<double>(n)));
  while (s > 0 && static_cast<u128>(s) * static_cast<u128>(s) > n) --s;
  while (static_cast<u128>(s + 1) * static_cast<u128>(s + 1) <= n) ++s;
  return s;
}

// floor(a / b) for b > 0.
int64_t dolu(int64_t a, int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Squared distances from here on never make a transmitter the nearest.
constexpr int64_t kMez2 = static_cast<int64_t>(kMezHledani) * static_cast<int64_t>(kMezHledani);
constexpr int64_t kMez = static_cast<int64_t>(kMezHledani);
static_assert(static_cast<double>(kMez) == kMezHledani);

bool pokryva(const TVysilacAnalyzy& v) { return v.umisten && v.polomer && *v.polomer != 0; }

}  // namespace

TUsek usek_kruhu(int64_t x, int64_t y, int64_t polomer, int64_t radek) {
  const __int128 v = 2 * (static_cast<__int128>(radek) - y) + 1;
  const u128 r = static_cast<u128>(polomer < 0 ? -static_cast<__int128>(polomer) : polomer);
  const u128 r2 = 4 * r * r;
  const u128 v2 = static_cast<u128>(v * v);
  if (v2 > r2) return {0, -1};
  const int64_t s = odmocnina(r2 - v2);
  // The odd u with u^2 <= r2 - v2 are -h..h, u = 2(px - x) + 1.
  const int64_t h = (s & 1) != 0 ? s : s - 1;
  if (h < 0) return {0, -1};
  return {x - (h + 1) / 2, x + (h - 1) / 2};
}

std::vector<TVysilacAnalyzy> vstup_analyzy(
    std::span<const TVysilac> vysilace,
    const std::function<std::optional<int32_t>(int32_t profil)>& polomer) {
  std::vector<TVysilacAnalyzy> vstup;
  vstup.reserve(vysilace.size());
  for (const TVysilac& v : vysilace) {
    TVysilacAnalyzy a{v.poloha.x, v.poloha.y, std::nullopt, v.umisten};
    if (!v.chyba_profilu) a.polomer = polomer(v.profil);
    vstup.push_back(a);
  }
  return vstup;
}

TAnalyzaPokryti::TAnalyzaPokryti(int32_t sirka, int32_t vyska, double metru_na_pixel,
                                 std::span<const TVysilacAnalyzy> vysilace)
    : sirka_(sirka), vyska_(vyska), metru_na_pixel_(metru_na_pixel), pixelu_(0) {
  if (sirka < 1 || vyska < 1 || sirka > kMaxStranaAnalyzy || vyska > kMaxStranaAnalyzy) {
    throw Exception(
        TrFormat("The coverage analysis needs a map of 1 to 16384 pixels each way, "
                 "not %s x %s",
                 {std::to_string(sirka), std::to_string(vyska)}));
  }
  pixelu_ = static_cast<size_t>(sirka) * static_cast<size_t>(vyska);
  servery_ = std::make_unique_for_overwrite<uint8_t[]>(pixelu_);
  xor_cisel_ = std::make_unique_for_overwrite<uint8_t[]>(pixelu_);
  nejblizsi_ = std::make_unique_for_overwrite<uint16_t[]>(pixelu_);
  analyzuj(vysilace);
}

void TAnalyzaPokryti::analyzuj(std::span<const TVysilacAnalyzy> vysilace) {
  if (vysilace.size() > static_cast<size_t>(kMaxVysilacuAnalyzy)) {
    throw Exception(
        TrFormat("The coverage analysis takes at most %s transmitters, not %s",
                 {std::to_string(kMaxVysilacuAnalyzy), std::to_string(vysilace.size())}));
  }
  vysilace_.assign(vysilace.begin(), vysilace.end());
  podle_poctu_.assign(kMaxVysilacuAnalyzy + 1, 0);
  // Index 0 unused: transmitters count from 1, as the XOR plane does.
  pokryto_.assign(vysilace_.size() + 1, 0);
  jen_on_.assign(vysilace_.size() + 1, 0);
  nejblizsi_pixelu_.assign(vysilace_.size() + 1, 0);
  spocitej_servery();
  prepocitej_nejblizsi();
}

void TAnalyzaPokryti::spocitej_servery() {
  // A row at a time: each disc's span gives two events (its first pixel and the one past its
  // last); between events the count and the XOR are constant, so the row is filled by runs and
  // the figures grow by run lengths.
  struct TUdalost {
    int64_t x;
    int32_t zmena;
    uint8_t cislo;
  };
  std::vector<TUdalost> udalosti;
  udalosti.reserve(2 * vysilace_.size() + 2);
  const int64_t w = sirka_;
  for (int32_t y = 0; y < vyska_; ++y) {
    udalosti.clear();
    for (size_t i = 0; i < vysilace_.size(); ++i) {
      const TVysilacAnalyzy& v = vysilace_[i];
      if (!pokryva(v)) continue;
      const TUsek u = usek_kruhu(v.x, v.y, *v.polomer, y);
      const int64_t a = std::max<int64_t>(u.od, 0), b = std::min<int64_t>(u.po, w - 1);
      if (a > b) continue;
      const auto cislo = static_cast<uint8_t>(i + 1);
      udalosti.push_back({a, 1, cislo});
      udalosti.push_back({b + 1, -1, cislo});
      pokryto_[i + 1] += b - a + 1;
    }
    std::sort(udalosti.begin(), udalosti.end(),
              [](const TUdalost& p, const TUdalost& q) { return p.x < q.x; });
    uint8_t* pocty = servery_.get() + index(0, y);
    uint8_t* xory = xor_cisel_.get() + index(0, y);
    int32_t c = 0;
    uint8_t xr = 0;
    int64_t x = 0;
    size_t e = 0;
    while (x < w) {
      while (e < udalosti.size() && udalosti[e].x == x) {
        c += udalosti[e].zmena;
        xr ^= udalosti[e].cislo;
        ++e;
      }
      const int64_t konec = e < udalosti.size() ? std::min(udalosti[e].x, w) : w;
      std::fill(pocty + x, pocty + konec, static_cast<uint8_t>(c));
      std::fill(xory + x, xory + konec, xr);
      podle_poctu_[static_cast<size_t>(c)] += konec - x;
      if (c == 1) jen_on_[xr] += konec - x;
      x = konec;
    }
  }
}

void TAnalyzaPokryti::prepocitej_nejblizsi() {
  // The transmitters that can be the nearest somewhere: placed, and closer than the limit to some
  // map pixel. Sorted by column (then number): each column's sites give one parabola a row.
  struct TStanice {
    int64_t x, y;
    int32_t cislo;
  };
  std::vector<TStanice> mista;
  for (size_t i = 0; i < vysilace_.size(); ++i) {
    const TVysilacAnalyzy& v = vysilace_[i];
    if (!v.umisten) continue;
    if (v.x <= -kMez || v.x >= sirka_ - 1 + kMez || v.y <= -kMez || v.y >= vyska_ - 1 + kMez) {
      continue;
    }
    mista.push_back({v.x, v.y, static_cast<int32_t>(i + 1)});
  }
  std::sort(mista.begin(), mista.end(), [](const TStanice& p, const TStanice& q) {
    return p.x != q.x ? p.x < q.x : p.cislo < q.cislo;
  });
  std::vector<size_t> sloupce;  // where each column's sites begin in `mista`
  for (size_t k = 0; k < mista.size(); ++k) {
    if (k == 0 || mista[k].x != mista[k - 1].x) sloupce.push_back(k);
  }
  sloupce.push_back(mista.size());

  // One row's parabolas (x - c)^2 + f, c ascending, and their lower envelope: parabola v[k]
  // owns the integer columns z[k] .. z[k + 1] - 1.
  struct TParabola {
    int64_t c, f;
    int32_t cislo;
  };
  std::vector<TParabola> parabolky, obalka;
  std::vector<int64_t> z;
  parabolky.reserve(sloupce.size());
  obalka.reserve(sloupce.size());
  z.reserve(sloupce.size() + 1);
  std::fill(nejblizsi_pixelu_.begin(), nejblizsi_pixelu_.end(), 0);
  const int64_t w = sirka_;
  for (int32_t y = 0; y < vyska_; ++y) {
    // The column pass: the site of each column nearest this row, the lowest number of equals.
    parabolky.clear();
    for (size_t s = 0; s + 1 < sloupce.size(); ++s) {
      TParabola p{mista[sloupce[s]].x, std::numeric_limits<int64_t>::max(), 0};
      for (size_t k = sloupce[s]; k < sloupce[s + 1]; ++k) {
        const int64_t d = y - mista[k].y, f = d * d;
        // Sites of a column are in number order: only a strictly nearer one replaces.
        if (f < p.f) {
          p.f = f;
          p.cislo = mista[k].cislo;
        }
      }
      // A parabola that is nowhere below the limit is never the nearest.
      if (p.f < kMez2) parabolky.push_back(p);
    }
    // The row pass: the lower envelope, each comparison (value, number) in that order, so that
    // at an integer column where two are equal the lower number owns it.
    obalka.clear();
    z.clear();
    for (const TParabola& q : parabolky) {
      int64_t zz = std::numeric_limits<int64_t>::min();
      while (!obalka.empty()) {
        const TParabola& a = obalka.back();
        // q beats a at x when 2(q.c - a.c) x > (q.c^2 + q.f) - (a.c^2 + a.f), or at equality
        // when q's number is the lower one: from column zz on.
        const int64_t citatel = (q.c * q.c + q.f) - (a.c * a.c + a.f);
        const int64_t jmenovatel = 2 * (q.c - a.c);
        zz = a.cislo < q.cislo ? dolu(citatel, jmenovatel) + 1 : dolu(citatel - 1, jmenovatel) + 1;
        if (zz > z.back()) break;
        obalka.pop_back();
        z.pop_back();
        zz = std::numeric_limits<int64_t>::min();
      }
      obalka.push_back(q);
      z.push_back(zz);
    }
    uint16_t* radek = nejblizsi_.get() + index(0, y);
    int64_t x = 0;
    for (size_t k = 0; k < obalka.size() && x < w; ++k) {
      const int64_t konec = k + 1 < obalka.size() ? std::min(z[k + 1], w) : w;
      if (konec <= x) continue;
      // Within the piece, the pixels nearer than the limit: |x - c| <= t.
      const TParabola& p = obalka[k];
      const int64_t t = odmocnina(static_cast<u128>(kMez2 - p.f - 1));
      const int64_t a = std::clamp(p.c - t, x, konec), b = std::clamp(p.c + t + 1, x, konec);
      std::fill(radek + x, radek + a, uint16_t{0});
      std::fill(radek + a, radek + b, static_cast<uint16_t>(p.cislo));
      std::fill(radek + b, radek + konec, uint16_t{0});
      nejblizsi_pixelu_[static_cast<size_t>(p.cislo)] += b - a;
      x = konec;
    }
    std::fill(radek + x, radek + w, uint16_t{0});
  }
  nejblizsi_plati_ = true;
}

void TAnalyzaPokryti::zmen_usek(int32_t i, int32_t y, int64_t from, int64_t to, int znamenko) {
  from = std::max<int64_t>(from, 0);
  to = std::min<int64_t>(to, sirka_ - 1);
  if (from > to) return;
  const auto cislo = static_cast<uint8_t>(i + 1);
  uint8_t* pocty = servery_.get() + index(0, y);
  uint8_t* xory = xor_cisel_.get() + index(0, y);
  for (int64_t x = from; x <= to; ++x) {
    const int32_t pred = pocty[x];
    if (pred == 1) --jen_on_[xory[x]];
    --podle_poctu_[static_cast<size_t>(pred)];
    const int32_t po = pred + znamenko;
    pocty[x] = static_cast<uint8_t>(po);
    xory[x] ^= cislo;
    ++podle_poctu_[static_cast<size_t>(po)];
    if (po == 1) ++jen_on_[xory[x]];
  }
  pokryto_[static_cast<size_t>(i) + 1] += znamenko * (to - from + 1);
}

void TAnalyzaPokryti::presun(int32_t cislo, int32_t x, int32_t y) {
  if (cislo < 1 || cislo > static_cast<int32_t>(vysilace_.size())) {
    throw Exception(TrFormat("There is no transmitter %s to move", {std::to_string(cislo)}));
  }
  const int32_t i = cislo - 1;
  TVysilacAnalyzy& v = vysilace_[static_cast<size_t>(i)];
  const TVysilacAnalyzy stary = v;
  v.x = x;
  v.y = y;
  if (stary.x == x && stary.y == y) return;
  if (v.umisten) nejblizsi_plati_ = false;
  if (!pokryva(v)) return;
  // The rows either disc can reach (|2(row - y) + 1| <= 2|r|), within the map.
  const int64_t r = std::abs(static_cast<int64_t>(*v.polomer));
  const int64_t od = std::max<int64_t>(0, std::min<int64_t>(stary.y, y) - r);
  const int64_t po = std::min<int64_t>(vyska_ - 1, std::max<int64_t>(stary.y, y) + r);
  for (int64_t row = od; row <= po; ++row) {
    const auto ry = static_cast<int32_t>(row);
    const TUsek a = usek_kruhu(stary.x, stary.y, r, row), b = usek_kruhu(x, y, r, row);
    const bool ma = a.od <= a.po, mb = b.od <= b.po;
    if (!ma && !mb) continue;
    if (!mb) {
      zmen_usek(i, ry, a.od, a.po, -1);
    } else if (!ma) {
      zmen_usek(i, ry, b.od, b.po, +1);
    } else if (a.po < b.od || b.po < a.od) {
      zmen_usek(i, ry, a.od, a.po, -1);
      zmen_usek(i, ry, b.od, b.po, +1);
    } else {
      // Overlapping spans: only the ends differ.
      if (a.od < b.od) zmen_usek(i, ry, a.od, b.od - 1, -1);
      if (b.od < a.od) zmen_usek(i, ry, b.od, a.od - 1, +1);
      if (a.po > b.po) zmen_usek(i, ry, b.po + 1, a.po, -1);
      if (b.po > a.po) zmen_usek(i, ry, a.po + 1, b.po, +1);
    }
  }
}

TSouhrnAnalyzy TAnalyzaPokryti::souhrn() const {
  const int64_t celkem = static_cast<int64_t>(sirka_) * vyska_;
  auto plocha = [&](int64_t pixelu) {
    return TPlocha{pixelu, 100.0 * static_cast<double>(pixelu) / static_cast<double>(celkem),
                   static_cast<double>(pixelu) * metru_na_pixel_ * metru_na_pixel_ / 1e6};
  };
  int64_t aspon[5] = {};  // pixels with at least 1, 2, 3, 4 servers (index 1..4)
  for (size_t c = 1; c < podle_poctu_.size(); ++c) {
    for (size_t k = 1; k <= 4 && k <= c; ++k) aspon[k] += podle_poctu_[c];
  }
  TSouhrnAnalyzy s;
  s.mapa = plocha(celkem);
  s.pokryto = plocha(aspon[1]);
  s.dva_a_vice = plocha(aspon[2]);
  s.ctyri_a_vice = plocha(aspon[4]);
  s.nejblizsi_plati = nejblizsi_plati_;
  for (size_t i = 0; i < vysilace_.size(); ++i) {
    const TVysilacAnalyzy& v = vysilace_[i];
    const auto cislo = static_cast<int32_t>(i + 1);
    TSouhrnVysilace t;
    t.stav = !v.umisten        ? TStavVysilace::neumisten
             : !v.polomer      ? TStavVysilace::bez_polomeru
             : *v.polomer == 0 ? TStavVysilace::nulovy_polomer
                               : TStavVysilace::pokryva;
    t.pokryto = pokryto_[i + 1];
    t.jen_on = jen_on_[i + 1];
    t.nejblizsi = nejblizsi_pixelu_[i + 1];
    if (t.stav == TStavVysilace::neumisten) {
      s.neumistene.push_back(cislo);
    } else if (t.stav != TStavVysilace::pokryva) {
      s.bez_pokryti.push_back(cislo);
    } else if (t.jen_on == 0) {
      s.zbytecne.push_back(cislo);
    }
    s.vysilace.push_back(t);
  }
  return s;
}

// ---- Places ----

namespace {

// More than live on Earth: a population this large is a mistake, and sums stay far from overflow.
constexpr int64_t kMaxObyvatel = 100'000'000'000;

[[noreturn]] void spatne_misto(const std::string& cesta, int64_t radek) {
  throw Exception(
      TrFormat("File \"%s\", line %s is no place: it must read name,latitude,"
               "longitude or name,latitude,longitude,population, the latitude "
               "-90 to 90 and the longitude -180 to 180 in decimal degrees with a "
               "point, the population a whole number from 0 to 100000000000",
               {cesta, std::to_string(radek)}));
}

std::string_view orez(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) {
    s.remove_suffix(1);
  }
  return s;
}

template <class T>
bool cislo(std::string_view s, T& out) {
  s = orez(s);
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  const auto [konec, chyba] = std::from_chars(s.data(), s.data() + s.size(), out);
  return chyba == std::errc() && konec == s.data() + s.size();
}

}  // namespace

std::vector<TMistoSouboru> nacti_mista(const std::string& cesta) {
  TTextFile soubor(cesta);
  std::vector<TMistoSouboru> mista;
  int64_t cislo_radku = 0;
  bool prvni = true;
  while (!soubor.Eof()) {
    std::string radek = soubor.ReadLine();
    ++cislo_radku;
    std::string_view r = radek;
    if (prvni && r.starts_with("\xEF\xBB\xBF")) r.remove_prefix(3);
    prvni = false;
    if (orez(r).empty() || r.starts_with('#')) continue;
    // The column header, as the places file of the map generator has it.
    if (mista.empty() && orez(r).starts_with("name,")) continue;
    std::vector<std::string_view> pole;
    size_t od = 0;
    for (;;) {
      const size_t carka = r.find(',', od);
      pole.push_back(r.substr(od, carka == std::string_view::npos ? r.npos : carka - od));
      if (carka == std::string_view::npos) break;
      od = carka + 1;
    }
    TMistoSouboru m;
    m.radek = cislo_radku;
    if (pole.size() < 3 || pole.size() > 4 || orez(pole[0]).empty() || !cislo(pole[1], m.sirka) ||
        !cislo(pole[2], m.delka) || !std::isfinite(m.sirka) || !std::isfinite(m.delka) ||
        std::abs(m.sirka) > 90 || std::abs(m.delka) > 180) {
      spatne_misto(cesta, cislo_radku);
    }
    if (pole.size() == 4 && !orez(pole[3]).empty()) {
      int64_t n = 0;
      if (!cislo(pole[3], n) || n < 0 || n > kMaxObyvatel) spatne_misto(cesta, cislo_radku);
      m.obyvatel = n;
    }
    m.jmeno = std::string(orez(pole[0]));
    mista.push_back(std::move(m));
  }
  return mista;
}

std::vector<int32_t> pokryvajici(const TAnalyzaPokryti& a, int64_t x, int64_t y) {
  std::vector<int32_t> kdo;
  for (size_t i = 0; i < a.vysilace().size(); ++i) {
    const TVysilacAnalyzy& v = a.vysilace()[i];
    if (!pokryva(v)) continue;
    const TUsek s = usek_kruhu(v.x, v.y, *v.polomer, y);
    if (s.od <= x && x <= s.po) kdo.push_back(static_cast<int32_t>(i + 1));
  }
  return kdo;
}

TMistaVAnalyze mista_v_analyze(const TAnalyzaPokryti& a, std::span<const TMistoSouboru> mista,
                               int32_t uroven) {
  const TUroven* u = najdi_uroven(uroven);
  if (u == nullptr || u->sirka != a.sirka() || u->vyska != a.vyska()) {
    throw Exception(
        TrFormat("The places cannot be looked up: the analysis is not of level %s's "
                 "map",
                 {std::to_string(uroven)}));
  }
  const TMrizka m = mrizka_urovne(*u);
  TMistaVAnalyze vysledek;
  for (const TMistoSouboru& misto : mista) {
    TMistoVAnalyze t;
    t.misto = misto;
    t.x = std::llround(sloupec(m, misto.delka));
    t.y = std::llround(radek(m, misto.sirka));
    t.na_mape = t.x >= 0 && t.x < a.sirka() && t.y >= 0 && t.y < a.vyska();
    if (t.na_mape) {
      const auto x = static_cast<int32_t>(t.x), y = static_cast<int32_t>(t.y);
      t.servery = a.servery(x, y);
      t.nejblizsi = a.nejblizsi(x, y);
      t.pokryvajici = pokryvajici(a, t.x, t.y);
      if (misto.obyvatel) {
        vysledek.obyvatel_celkem += *misto.obyvatel;
        if (t.servery > 0) vysledek.obyvatel_pokryto += *misto.obyvatel;
      }
    }
    vysledek.mista.push_back(std::move(t));
  }
  return vysledek;
}
