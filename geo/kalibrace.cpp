#include "geo/kalibrace.h"

#include "geo/urovne.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/wrap_int32.h"

namespace {

// Each level's own row of the table. A level outside it never comes here (the zoom bar allows
// only the table's levels); it takes level 2's rectangle, as it always has.
const TUroven& obdelnik(int32_t uroven) {
  const TUroven* u = najdi_uroven(uroven);
  return u != nullptr ? *u : kUrovne[1];
}

// The offset from the picture's edge split into whole degrees, whole minutes and seconds rounded
// to thousandths; each remainder is stored as a double before the next step.
struct TRozklad {
  int32_t dd;
  int32_t dm;
  double ds;
};

TRozklad rozloz(double posun_vterin) {
  TRozklad r{};
  r.dd = Trunc(static_cast<long double>(posun_vterin) / 3600.0L);
  const double o1 = StoreDouble(posun_vterin - static_cast<long double>(WrapInt32(int64_t{3600} * r.dd)));
  r.dm = Trunc(static_cast<long double>(o1) / 60.0L);
  const double o2 = StoreDouble(o1 - static_cast<long double>(WrapInt32(int64_t{60} * r.dm)));
  r.ds = RoundTo(o2, -3);
  return r;
}

}  // namespace

TSouradnice vypocti_mapa1_vychodne(TKalibrace& k, int32_t pixel, int32_t uroven,
                                   int32_t sirka_mapy, int32_t posun) {
  const TSouradnice& p = obdelnik(uroven).zapad;
  const TSouradnice& q = obdelnik(uroven).vychod;
  k.pocatek_vychodne = p;
  const TSouradnice rozpeti = vrat_rozdil(p, q);
  k.krok_vychodne = StoreDouble(Divide(celkove_vteriny(rozpeti), sirka_mapy));
  return vychodne_sloupce(k, WrapInt32(int64_t{pixel} + posun));
}

TSouradnice vychodne_sloupce(const TKalibrace& k, int32_t sloupec) {
  const TSouradnice& p = k.pocatek_vychodne;
  const double o = StoreDouble(static_cast<long double>(sloupec) * k.krok_vychodne);
  const TRozklad r = rozloz(o);

  TSouradnice v{};
  v.stupne = WrapInt32(int64_t{p.stupne} + r.dd);
  v.minuty = WrapInt32(int64_t{p.minuty} + r.dm);
  if (v.minuty >= 60) {
    v.minuty -= 60;
    v.stupne = WrapInt32(int64_t{v.stupne} + 1);
  }
  const long double s = static_cast<long double>(p.vteriny) + r.ds;
  if (s >= 60.0L) {
    v.vteriny = RoundTo(StoreDouble(s - 60.0L), -3);
    v.minuty = WrapInt32(int64_t{v.minuty} + 1);
    if (v.minuty == 60) {
      v.minuty = 0;
      v.stupne = WrapInt32(int64_t{v.stupne} + 1);
    }
  } else {
    v.vteriny = RoundTo(StoreDouble(s), -3);
  }
  return v;
}

TSouradnice vypocti_mapa1_severne(TKalibrace& k, int32_t pixel, int32_t uroven,
                                  int32_t vyska_mapy, int32_t posun) {
  const TSouradnice& p = obdelnik(uroven).sever;
  const TSouradnice& q = obdelnik(uroven).jih;
  k.pocatek_severne = p;
  const TSouradnice rozpeti = vrat_rozdil(q, p);
  k.krok_severne = StoreDouble(Divide(celkove_vteriny(rozpeti), vyska_mapy));
  return severne_radku(k, WrapInt32(int64_t{pixel} + posun));
}

TSouradnice severne_radku(const TKalibrace& k, int32_t radek) {
  const TSouradnice& p = k.pocatek_severne;
  const double o = StoreDouble(static_cast<long double>(radek) * k.krok_severne);
  const TRozklad r = rozloz(o);

  TSouradnice v{};
  v.stupne = WrapInt32(int64_t{p.stupne} - r.dd);
  const int32_t m = WrapInt32(int64_t{p.minuty} - r.dm);
  if (m > 0) {
    v.minuty = m;
  } else {
    // A difference of exactly 0 borrows too; the check below gives the degree back.
    v.minuty = WrapInt32(int64_t{m} + 60);
    v.stupne = WrapInt32(int64_t{v.stupne} - 1);
  }
  const double rozdil = RoundTo(StoreDouble(static_cast<long double>(p.vteriny) - r.ds), -3);
  if (rozdil >= 0) {
    v.vteriny = rozdil;
  } else {
    v.vteriny = StoreDouble(static_cast<long double>(rozdil) + 60.0L);
    v.minuty = WrapInt32(int64_t{v.minuty} - 1);
  }
  if (v.minuty == 60) {
    v.minuty = 0;
    v.stupne = WrapInt32(int64_t{v.stupne} + 1);
  }
  return v;
}

void init_jina_mapa(TKalibrace& k, int32_t uroven, int32_t sirka_mapy, int32_t vyska_mapy) {
  vypocti_mapa1_vychodne(k, 1, uroven, sirka_mapy, 0);
  vypocti_mapa1_severne(k, 1, uroven, vyska_mapy, 0);
}

TKalibrace kalibrace_urovne(int32_t uroven, int32_t sirka_mapy, int32_t vyska_mapy) {
  TKalibrace k;
  init_jina_mapa(k, uroven, sirka_mapy, vyska_mapy);
  return k;
}

TMapovyBod mapovy_bod(const TKalibrace& k, const TSouradnice& sever, const TSouradnice& vychod) {
  const TSouradnice d_vychod = vrat_rozdil(k.pocatek_vychodne, vychod);
  const TSouradnice d_sever = vrat_rozdil(sever, k.pocatek_severne);
  const double s_vychod = StoreDouble(celkove_vteriny(d_vychod));
  const double s_sever = StoreDouble(celkove_vteriny(d_sever));
  return TMapovyBod{Round(Divide(s_vychod, k.krok_vychodne)),
                    Round(Divide(s_sever, k.krok_severne))};
}
