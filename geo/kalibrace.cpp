#include "geo/kalibrace.h"

#include <cmath>
#include <initializer_list>

#include "geo/urovne.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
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

namespace {

constexpr int64_t kTisicinStupne = 3600 * 1000;

// The coordinate `tisiciny` thousandths of a second from 0 degrees, its seconds computed as
// StrToFloat computes them from the text "SS.sss": the digits as an integer over 1000, in
// extended precision, then stored.
TSouradnice z_tisicin(int64_t tisiciny) {
  TSouradnice s{};
  s.stupne = static_cast<int32_t>(tisiciny / kTisicinStupne);
  s.minuty = static_cast<int32_t>(tisiciny / 60000 % 60);
  s.vteriny = StoreDouble(static_cast<long double>(tisiciny % 60000) / 1000.0L);
  return s;
}

[[noreturn]] void nelze_zapsat() {
  throw Exception(Utf8ToCp1250(
      "Bod mapy leží mimo souřadnice, které soubor vysílačů pojme (severní šířka 0° až 89°, "
      "východní délka 0° až 99°)."));
}

// One axis: the coordinate `pocatek` + `posun` seconds of arc, in thousandths, of which
// `pixel_souradnice` gives `pixel`; at most `nejvyssi_stupne` degrees.
template <class Pixel>
TSouradnice souradnice_osy(const TSouradnice& pocatek, long double posun, int32_t nejvyssi_stupne,
                           int32_t pixel, Pixel pixel_souradnice) {
  const long double cil = (celkove_vteriny(pocatek) + posun) * 1000.0L;
  const int64_t konec = int64_t{nejvyssi_stupne + 1} * kTisicinStupne;
  // Past the reach with a margin for the neighbours tried below; NaN fails the test too.
  if (!(cil > -2 && cil < static_cast<long double>(konec) + 2)) nelze_zapsat();
  const auto nejblizsi = static_cast<int64_t>(std::llround(cil));
  bool v_dosahu = false;
  for (const int64_t t : {nejblizsi, nejblizsi - 1, nejblizsi + 1}) {
    if (t < 0 || t >= konec) continue;
    v_dosahu = true;
    const TSouradnice s = z_tisicin(t);
    try {
      if (pixel_souradnice(s) == pixel) return s;
    } catch (const EMathError&) {
      // A position mapovy_bod cannot take is no answer either.
    }
  }
  if (!v_dosahu) nelze_zapsat();
  throw Exception(Utf8ToCp1250(
      "Bod mapy nemá souřadnici v tisícinách vteřiny: krok mapy je jemnější než tisícina "
      "vteřiny."));
}

}  // namespace

TPolohaTextem souradnice_bodu(const TKalibrace& k, const TMapovyBod& bod) {
  // NaN fails these tests as well.
  if (!(k.krok_vychodne > 0 && k.krok_severne > 0 && std::isfinite(k.krok_vychodne) &&
        std::isfinite(k.krok_severne))) {
    throw Exception(Utf8ToCp1250("Mapa nemá kalibraci; souřadnici bodu nelze určit."));
  }
  // The offsets as the calibration's conversions compute them (vychodne_sloupce, severne_radku).
  double posun_x = 0, posun_y = 0;
  try {
    posun_x = StoreDouble(static_cast<long double>(bod.x) * k.krok_vychodne);
    posun_y = StoreDouble(static_cast<long double>(bod.y) * k.krok_severne);
  } catch (const EOverflow&) {
    nelze_zapsat();  // a step so large that no coordinate reaches the pixel
  }
  TPolohaTextem p;
  p.vychod = souradnice_osy(k.pocatek_vychodne, posun_x, kNejvyssiStupneVychodne, bod.x,
                            [&](const TSouradnice& s) {
                              return mapovy_bod(k, k.pocatek_severne, s).x;
                            });
  p.sever = souradnice_osy(k.pocatek_severne, -static_cast<long double>(posun_y),
                           kNejvyssiStupneSeverne, bod.y, [&](const TSouradnice& s) {
                             return mapovy_bod(k, s, k.pocatek_vychodne).y;
                           });
  return p;
}
