// Sample maps of Pardubice for the three zoom levels, and the picture the window shows while no
// map is loaded.
//
//   mapgen <output folder> [places.csv]          pardubice_1.bmp, _2.bmp and _3.bmp
//   mapgen --design-picture <out.jpg> [places.csv]
//
// The pictures cover exactly the geographic rectangles the window calibrates with, so the
// coordinate readout, the transmitter marks and the place names agree.

#include <QByteArray>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "geo/mrizka.h"
#include "geo/urovne.h"

#ifndef MAPGEN_PLACES
#define MAPGEN_PLACES "places.csv"
#endif

namespace {

constexpr double kPi = 3.14159265358979323846;

// One level's map as drawn: its grid (geo/mrizka.h), its rectangle in seconds of arc and its size
// in pixels.
struct TMapaUrovne {
  int cislo;
  TMrizka mrizka;
  double zapad, vychod, sever, jih;
  double metru_na_pixel;  // what the window reports distances with
  const char* soubor;
  int sirka = 0;
  int vyska = 0;
};

std::vector<TMapaUrovne> urovne() {
  std::vector<TMapaUrovne> mapy;
  for (const TUroven& u : kUrovne) {
    const TMrizka m = mrizka_urovne(u);
    const TObdelnik r = rohy(m);
    // The level table's sizes, which the window's distances assume.
    mapy.push_back({u.cislo, m, r.zapad * 3600.0, r.vychod * 3600.0, r.sever * 3600.0,
                    r.jih * 3600.0, u.metru_na_pixel, u.soubor, u.sirka, u.vyska});
  }
  return mapy;
}

struct TMisto {
  QString nazev;
  double sirka;  // decimal degrees
  double delka;
  long populace;
};

bool nacti_mista(const QString& cesta, std::vector<TMisto>& mista, QString& chyba) {
  QFile f(cesta);
  if (!f.open(QIODevice::ReadOnly)) {
    chyba = cesta + ": " + f.errorString();
    return false;
  }
  bool hlavicka = true;
  int radek = 0;
  while (!f.atEnd()) {
    const QString r = QString::fromUtf8(f.readLine()).trimmed();
    ++radek;
    if (r.isEmpty() || r.startsWith('#')) continue;
    if (hlavicka) {  // name,latitude,longitude,population
      hlavicka = false;
      continue;
    }
    const QStringList pole = r.split(',');
    bool ok1 = false, ok2 = false, ok3 = true;
    TMisto m;
    if (pole.size() >= 3) {
      m.nazev = pole[0].trimmed();
      m.sirka = pole[1].toDouble(&ok1);
      m.delka = pole[2].toDouble(&ok2);
      m.populace = pole.size() >= 4 ? pole[3].toLong(&ok3) : 0;
    }
    if (pole.size() < 3 || !ok1 || !ok2 || !ok3 || m.nazev.isEmpty()) {
      chyba = QString("%1:%2: expected name,latitude,longitude[,population]").arg(cesta).arg(radek);
      return false;
    }
    mista.push_back(m);
  }
  return true;
}

struct TBod {
  double sirka, delka;  // decimal degrees
};

// Rough outlines of the land cover, in decimal degrees: only meant to make the sample map
// readable, not to survey anything.
const std::vector<TBod> kLabe = {
    {50.092, 15.828}, {50.078, 15.822}, {50.066, 15.815}, {50.056, 15.808}, {50.049, 15.797},
    {50.0455, 15.785}, {50.0445, 15.772}, {50.046, 15.758}, {50.049, 15.742}, {50.0505, 15.726},
    {50.0475, 15.712}, {50.0445, 15.700}, {50.047, 15.688}, {50.052, 15.674}};
const std::vector<TBod> kChrudimka = {
    {49.975, 15.801}, {49.988, 15.797}, {49.999, 15.794}, {50.010, 15.789}, {50.019, 15.784},
    {50.028, 15.778}, {50.036, 15.775}, {50.0445, 15.772}};
const std::vector<TBod> kLoucna = {
    {50.058, 15.885}, {50.063, 15.867}, {50.0665, 15.852}, {50.068, 15.836}, {50.0675, 15.824},
    {50.066, 15.815}};
const std::vector<TBod> kMesto = {
    {50.057, 15.737}, {50.059, 15.762}, {50.056, 15.792}, {50.047, 15.812}, {50.031, 15.822},
    {50.016, 15.806}, {50.011, 15.776}, {50.018, 15.745}, {50.031, 15.716}, {50.047, 15.713}};
struct TLes {
  TBod stred;
  double polosa_v, polosa_s;  // half axes, metres
  double natoceni;            // degrees
};
const std::vector<TLes> kLesy = {
    {{50.012, 15.822}, 1500, 900, -20}, {{49.995, 15.835}, 1300, 800, 10},
    {{49.992, 15.742}, 1600, 700, 5},   {{50.074, 15.700}, 1100, 650, 30},
    {{50.078, 15.790}, 700, 500, 0},    {{50.024, 15.862}, 900, 1200, 15},
    {{50.003, 15.700}, 1000, 800, -10}};

class TKreslic {
 public:
  TKreslic(QImage& obraz, const TMapaUrovne& u) : p_(&obraz), u_(u) {
    p_.setRenderHint(QPainter::Antialiasing, true);
    p_.setRenderHint(QPainter::TextAntialiasing, true);
  }

  // The map column and row whose centres are at a longitude and a latitude in seconds of arc:
  // a graticule line is drawn through the centres of the nearest ones.
  double x(double delka_vteriny) const { return sloupec(u_.mrizka, delka_vteriny / 3600.0); }
  double y(double sirka_vteriny) const { return radek(u_.mrizka, sirka_vteriny / 3600.0); }
  // Where a point is drawn. The painter counts from the picture's edge, column c spanning c to
  // c + 1, so the point the window reads at column c is drawn at c + 0.5 (geo/mrizka.h).
  QPointF bod(const TBod& b) const {
    return {x_od_okraje(u_.mrizka, b.delka), y_od_okraje(u_.mrizka, b.sirka)};
  }
  double px(double metru) const { return metru / u_.metru_na_pixel; }
  // Sizes of symbols and text grow a little with the zoom, not as fast as the map.
  double velikost(double zaklad) const {
    static const double kNasobek[] = {1.0, 1.0, 1.15, 1.3};
    return zaklad * kNasobek[u_.cislo];
  }

  void kresli_vse(const std::vector<TMisto>& mista) {
    pozadi();
    vodstvo();
    sit();
    popisy_site();
    mista_na_mape(mista);
    meritko();
    sever();
    zdroj();
  }

 private:
  void pozadi() {
    p_.fillRect(QRectF(0, 0, u_.sirka, u_.vyska), QColor(0xF4, 0xF1, 0xE3));
    p_.setPen(Qt::NoPen);
    p_.setBrush(QColor(0xDC, 0xE8, 0xC6));
    // Woods as wobbly ovals; the wobble is fixed per wood so every level draws the same shape.
    int semeno = 1;
    for (const TLes& les : kLesy) {
      const QPointF stred = bod(les.stred);
      const double natoceni = les.natoceni * kPi / 180.0;
      std::vector<QPointF> obrys;
      for (int i = 0; i < 12; ++i) {
        const double t = 2.0 * kPi * i / 12.0;
        const double k = 1.0 + 0.12 * std::sin(3.0 * t + semeno) + 0.07 * std::cos(5.0 * t + 2 * semeno);
        const double ex = px(les.polosa_v) * k * std::cos(t), ey = px(les.polosa_s) * k * std::sin(t);
        obrys.push_back(stred + QPointF(ex * std::cos(natoceni) - ey * std::sin(natoceni),
                                        ex * std::sin(natoceni) + ey * std::cos(natoceni)));
      }
      p_.drawPath(hladka_cesta(obrys, true));
      ++semeno;
    }
    p_.setBrush(QColor(0xEC, 0xE2, 0xD5));
    p_.drawPath(hladka_cesta(kMesto, true));
  }

  // A Catmull-Rom curve through the points, as cubic Béziers.
  QPainterPath hladka_cesta(const std::vector<TBod>& body, bool uzavrena) const {
    std::vector<QPointF> b;
    for (const TBod& t : body) b.push_back(bod(t));
    return hladka_cesta(b, uzavrena);
  }
  static QPainterPath hladka_cesta(const std::vector<QPointF>& b, bool uzavrena) {
    const size_t n = b.size();
    QPainterPath cesta(b[0]);
    const size_t useku = uzavrena ? n : n - 1;
    auto at = [&](long i) {
      if (uzavrena) return b[static_cast<size_t>((i % static_cast<long>(n) + n) % n)];
      return b[static_cast<size_t>(std::clamp<long>(i, 0, static_cast<long>(n) - 1))];
    };
    for (size_t i = 0; i < useku; ++i) {
      const long k = static_cast<long>(i);
      const QPointF p0 = at(k - 1), p1 = at(k), p2 = at(k + 1), p3 = at(k + 2);
      cesta.cubicTo(p1 + (p2 - p0) / 6.0, p2 - (p3 - p1) / 6.0, p2);
    }
    if (uzavrena) cesta.closeSubpath();
    return cesta;
  }

  void reka(const std::vector<TBod>& body, double sirka_m) {
    const QPainterPath cesta = hladka_cesta(body, false);
    p_.setBrush(Qt::NoBrush);
    const double w = std::max(1.6, px(sirka_m));
    p_.setPen(QPen(QColor(0x96, 0xBC, 0xDE), w + 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p_.drawPath(cesta);
    p_.setPen(QPen(QColor(0xB0, 0xD0, 0xEC), w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p_.drawPath(cesta);
  }

  void vodstvo() {
    reka(kLoucna, 18);
    reka(kChrudimka, 26);
    reka(kLabe, 70);
  }

  // Minute lines everywhere; at the larger scales also every 15 seconds.
  void sit() {
    const bool ctvrtky = u_.cislo >= 2;
    const double krok = ctvrtky ? 15.0 : 60.0;
    const QPen tenka(QColor(0x9A, 0xA0, 0xAC, 110), 0.7);
    const QPen minutova(QColor(0x6E, 0x74, 0x80, 190), 1.0);
    for (double v = std::ceil(u_.zapad / krok) * krok; v <= u_.vychod; v += krok) {
      const bool minuta = std::fmod(v, 60.0) == 0.0;
      p_.setPen(minuta ? minutova : tenka);
      const double xx = std::round(x(v)) + 0.5;
      p_.drawLine(QPointF(xx, 0), QPointF(xx, u_.vyska));
    }
    for (double s = std::ceil(u_.jih / krok) * krok; s <= u_.sever; s += krok) {
      const bool minuta = std::fmod(s, 60.0) == 0.0;
      p_.setPen(minuta ? minutova : tenka);
      const double yy = std::round(y(s)) + 0.5;
      p_.drawLine(QPointF(0, yy), QPointF(u_.sirka, yy));
    }
  }

  static QString uhel(double vteriny_celkem) {
    const int minut = static_cast<int>(std::lround(vteriny_celkem / 60.0));
    return QString("%1°%2′").arg(minut / 60).arg(minut % 60, 2, 10, QChar('0'));
  }

  // Text with a pale halo so it stays legible over lines and water.
  void text(const QPointF& kde, const QString& t, const QFont& pismo, const QColor& barva,
            double halo = 3.0) {
    QPainterPath cesta;
    cesta.addText(kde, pismo, t);
    p_.setBrush(Qt::NoBrush);
    p_.setPen(QPen(QColor(0xFF, 0xFE, 0xF8, 230), halo, Qt::SolidLine, Qt::RoundCap,
                   Qt::RoundJoin));
    p_.drawPath(cesta);
    p_.setPen(Qt::NoPen);
    p_.setBrush(barva);
    p_.drawPath(cesta);
  }

  QFont pismo(double velikost_px, bool tucne = false) const {
    QFont f("DejaVu Sans");
    f.setPixelSize(static_cast<int>(std::lround(velikost(velikost_px))));
    f.setBold(tucne);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
  }

  void popisy_site() {
    const QFont f = pismo(10);
    const QFontMetricsF fm(f);
    const QColor barva(0x4A, 0x50, 0x5C);
    const double okraj = 3;
    std::vector<double> delky, sirky;
    for (double v = std::ceil(u_.zapad / 60.0) * 60.0; v <= u_.vychod; v += 60.0) delky.push_back(v);
    for (double s = std::ceil(u_.jih / 60.0) * 60.0; s <= u_.sever; s += 60.0) sirky.push_back(s);

    for (double v : delky) {
      const QString t = uhel(v);
      const double xx = std::round(x(v)) + okraj;
      if (xx + fm.horizontalAdvance(t) > u_.sirka - 2) continue;
      text({xx, okraj + fm.ascent()}, t, f, barva);
      text({xx, u_.vyska - okraj - fm.descent()}, t, f, barva);
    }
    for (double s : sirky) {
      const QString t = uhel(s);
      const double yy = std::round(y(s)) - okraj - fm.descent();
      if (yy - fm.ascent() < 2) continue;
      text({okraj, yy}, t, f, barva);
      text({u_.sirka - okraj - fm.horizontalAdvance(t), yy}, t, f, barva);
    }
    // The larger maps are seen through the viewport a part at a time: label every crossing.
    if (u_.cislo < 2) return;
    const QFont mala = pismo(9);
    const QFontMetricsF mm(mala);
    const QColor sediva(0x5E, 0x64, 0x70);
    for (double v : delky) {
      for (double s : sirky) {
        const double xx = std::round(x(v)), yy = std::round(y(s));
        if (xx < 60 || xx > u_.sirka - 90 || yy < 40 || yy > u_.vyska - 40) continue;
        text({xx + okraj, yy - okraj - mm.descent()}, uhel(s), mala, sediva);
        p_.save();
        p_.translate(xx + okraj + mm.ascent(), yy + okraj);
        p_.rotate(90);
        text({0, 0}, uhel(v), mala, sediva);
        p_.restore();
      }
    }
  }

  void mista_na_mape(const std::vector<TMisto>& mista) {
    for (const TMisto& m : mista) {
      const QPointF b = bod({m.sirka, m.delka});
      if (b.x() < 0 || b.x() >= u_.sirka || b.y() < 0 || b.y() >= u_.vyska) continue;
      const bool mesto = m.populace >= 10000;
      const double r = velikost(mesto ? 5.5 : 3.8);
      // A square in dark slate, a town's with a white centre: the program marks transmitters with
      // small red dots, and a place must never be taken for one.
      p_.setPen(QPen(Qt::white, 1.5));
      p_.setBrush(QColor(0x2E, 0x3A, 0x4F));
      p_.drawRect(QRectF(b.x() - r, b.y() - r, 2 * r, 2 * r));
      if (mesto) {
        p_.setPen(Qt::NoPen);
        p_.setBrush(Qt::white);
        p_.drawRect(QRectF(b.x() - r / 2.5, b.y() - r / 2.5, 2 * r / 2.5, 2 * r / 2.5));
      }
      const QFont f = pismo(mesto ? 17 : 12, true);
      const QFontMetricsF fm(f);
      const double w = fm.horizontalAdvance(m.nazev);
      double tx = b.x() + r + 4;
      double ty = b.y() + (fm.ascent() - fm.descent()) / 2;
      if (tx + w > u_.sirka - 4) tx = b.x() - r - 4 - w;
      text({tx, ty}, m.nazev, f, QColor(0x2A, 0x22, 0x1E), 3.5);
    }
  }

  // A black-and-white bar in the bottom left corner, above the longitude labels.
  void meritko() {
    const double metru = u_.cislo == 1 ? 2000.0 : 1000.0;
    const int dilu = 4;
    const double delka = px(metru);
    const QFont f = pismo(10);
    const QFont ft = pismo(10, true);
    const QFontMetricsF fm(f);
    const double vyska_pruhu = velikost(5);
    const QString titul = QString("Pardubice – úroveň %1").arg(u_.cislo);
    const QString mpp = QString("1 px = %1 m").arg(u_.metru_na_pixel, 0, 'f', 2);

    const double x0 = 16;
    const double dole = u_.vyska - 22;  // clear of the bottom graticule labels
    const double radek = fm.height();
    const QRectF panel(x0 - 8, dole - (3 * radek + vyska_pruhu + 18),
                       std::max(delka + 36, QFontMetricsF(ft).horizontalAdvance(titul) + 16),
                       3 * radek + vyska_pruhu + 18);
    p_.setPen(QPen(QColor(0x80, 0x80, 0x80, 120), 1));
    p_.setBrush(QColor(0xFF, 0xFF, 0xFF, 210));
    p_.drawRoundedRect(panel, 4, 4);

    const QColor tmava(0x30, 0x30, 0x30);
    double y = panel.top() + 5 + fm.ascent();
    text({x0, y}, titul, ft, tmava, 0.5);
    y += radek + 2;
    auto popis = [&](double kde, const QString& t) {
      text({kde - fm.horizontalAdvance(t) / 2, y}, t, f, tmava, 0.5);
    };
    popis(x0 + 3, "0");
    popis(x0 + delka / 2, u_.cislo == 1 ? "1 km" : "500 m");
    popis(x0 + delka, u_.cislo == 1 ? "2 km" : "1 km");
    const double pruh = y + fm.descent() + 3;
    p_.setPen(QPen(tmava, 1));
    for (int i = 0; i < dilu; ++i) {
      p_.setBrush(i % 2 ? QColor(0xFF, 0xFF, 0xFF) : tmava);
      p_.drawRect(QRectF(x0 + delka * i / dilu, pruh, delka / dilu, vyska_pruhu));
    }
    text({x0, pruh + vyska_pruhu + 4 + fm.ascent()}, mpp, f, QColor(0x50, 0x50, 0x50), 0.5);
  }

  // North arrow in the top right corner, marked S as on Czech maps.
  void sever() {
    const double v = velikost(34);
    const QPointF stred(u_.sirka - 36, 58);
    p_.setPen(QPen(QColor(0x80, 0x80, 0x80, 120), 1));
    p_.setBrush(QColor(0xFF, 0xFF, 0xFF, 200));
    p_.drawEllipse(stred, v * 0.72, v * 0.72);
    const QPointF spicka = stred + QPointF(0, -v * 0.55), pata = stred + QPointF(0, v * 0.45);
    const QPointF levy = stred + QPointF(-v * 0.22, v * 0.12);
    const QPointF pravy = stred + QPointF(v * 0.22, v * 0.12);
    p_.setPen(QPen(QColor(0x30, 0x30, 0x30), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p_.setBrush(QColor(0x30, 0x30, 0x30));
    p_.drawPolygon(QPolygonF({spicka, pata, levy}));
    p_.setBrush(Qt::white);
    p_.drawPolygon(QPolygonF({spicka, pata, pravy}));
    const QFont f = pismo(13, true);
    const QFontMetricsF fm(f);
    text({stred.x() - fm.horizontalAdvance("S") / 2, stred.y() - v * 0.72 - 4}, "S", f,
         QColor(0x30, 0x30, 0x30));
  }

  void zdroj() {
    const QFont f = pismo(9);
    const QFontMetricsF fm(f);
    const QString t = "Data: GeoNames (CC BY 4.0)";
    text({u_.sirka - 6 - fm.horizontalAdvance(t), u_.vyska - 6 - fm.descent() - fm.height()}, t,
         f, QColor(0x55, 0x55, 0x55));
  }

  QPainter p_;
  const TMapaUrovne& u_;
};

QImage nakresli_mapu(const TMapaUrovne& u, const std::vector<TMisto>& mista) {
  QImage obraz(u.sirka, u.vyska, QImage::Format_RGB32);
  {
    TKreslic k(obraz, u);
    k.kresli_vse(mista);
  }
  return obraz;
}

int vytvor_mapy(const QString& slozka, const std::vector<TMisto>& mista) {
  if (!QDir().mkpath(slozka)) {
    std::fprintf(stderr, "mapgen: cannot create %s\n", qUtf8Printable(slozka));
    return 1;
  }
  for (const TMapaUrovne& u : urovne()) {
    const QString cesta = QDir(slozka).filePath(QString(u.soubor));
    const QImage obraz = nakresli_mapu(u, mista).convertToFormat(QImage::Format_RGB888);
    if (!obraz.save(cesta, "BMP")) {
      std::fprintf(stderr, "mapgen: cannot write %s\n", qUtf8Printable(cesta));
      return 1;
    }
    std::printf("%s: %d x %d, %.4f m per pixel\n", qUtf8Printable(cesta), u.sirka, u.vyska,
                u.metru_na_pixel);
  }
  return 0;
}

int vytvor_navrhovy_obrazek(const QString& cesta, const std::vector<TMisto>& mista) {
  const TMapaUrovne u = urovne()[0];
  const QImage mapa = nakresli_mapu(u, mista);
  QImage obraz(kSirkaPohledu, kVyskaPohledu, QImage::Format_RGB32);
  obraz.fill(QColor(0xF4, 0xF1, 0xE3));
  QPainter p(&obraz);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  p.drawImage((kSirkaPohledu - mapa.width()) / 2, (kVyskaPohledu - mapa.height()) / 2, mapa);
  // Wash the map out so that it reads as a placeholder, not as the map itself.
  p.fillRect(obraz.rect(), QColor(0xFF, 0xFF, 0xFF, 120));

  QFont f("DejaVu Sans");
  f.setPixelSize(54);
  f.setBold(true);
  const QString t = QString::fromUtf8("Mapa nebyla načtena");
  const QFontMetricsF fm(f);
  const double w = fm.horizontalAdvance(t);
  const QRectF pas(0, kVyskaPohledu / 2.0 - 60, kSirkaPohledu, 120);
  p.fillRect(pas, QColor(0xFF, 0xFF, 0xFF, 190));
  p.setPen(QPen(QColor(0xA8, 0x2A, 0x1E, 160), 2));
  p.drawLine(pas.topLeft(), pas.topRight());
  p.drawLine(pas.bottomLeft(), pas.bottomRight());
  QPainterPath napis;
  napis.addText(QPointF((kSirkaPohledu - w) / 2, pas.center().y() + (fm.ascent() - fm.descent()) / 2),
                f, t);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x8E, 0x22, 0x18));
  p.drawPath(napis);
  p.end();

  if (!obraz.convertToFormat(QImage::Format_RGB888).save(cesta, "JPG", 85)) {
    std::fprintf(stderr, "mapgen: cannot write %s\n", qUtf8Printable(cesta));
    return 1;
  }
  std::printf("%s: %d x %d\n", qUtf8Printable(cesta), obraz.width(), obraz.height());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Drawing needs no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication aplikace(argc, argv);
  const QStringList a = QCoreApplication::arguments();

  // The map files' names, one a line, for scripts that must not keep a copy of them.
  if (a.size() == 2 && a[1] == "--map-files") {
    for (const TUroven& u : kUrovne) std::printf("%s\n", u.soubor);
    return 0;
  }
  const bool navrh = a.size() >= 2 && a[1] == "--design-picture";
  if (a.size() < 2 || a.size() > 4 || (navrh && a.size() < 3) || (!navrh && a.size() > 3) ||
      (!navrh && a[1].startsWith("-"))) {
    std::fprintf(stderr,
                 "usage: mapgen <output folder> [places.csv]\n"
                 "       mapgen --design-picture <out.jpg> [places.csv]\n"
                 "       mapgen --map-files\n");
    return 2;
  }
  const QString soubor_mist =
      navrh ? (a.size() == 4 ? a[3] : QString(MAPGEN_PLACES)) : (a.size() == 3 ? a[2] : QString(MAPGEN_PLACES));
  std::vector<TMisto> mista;
  QString chyba;
  if (!nacti_mista(soubor_mist, mista, chyba)) {
    std::fprintf(stderr, "mapgen: %s\n", qUtf8Printable(chyba));
    return 1;
  }
  return navrh ? vytvor_navrhovy_obrazek(a[2], mista) : vytvor_mapy(a[1], mista);
}
