/*
 * Turns a view of the map into a finished picture and writes it out as a PNG, or as a PDF page
 * with title, legend, scale bar and foot. The view is first cut or widened to the range asked for,
 * composed into a bitmap and wrapped as a QImage, while the legend and corner coordinates are
 * gathered from the same range. Page layout is worked out by measuring text on the target device,
 * and drawing repeats those measurements, so both must use the same device, fonts and legend.
 * Encoding happens in memory, and the file is written only once the bytes are complete.
 */
#include "ui/vystup.h"

#include <QBuffer>
#include <QByteArray>
#include <QDate>
#include <QFont>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QRectF>
#include <QString>
#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <string_view>

#include "geo/urovne.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_writer.h"
#include "platform/rtl/numbers.h"
#include "platform/rtl/translations.h"
#include "platform/rtl/wrap_int32.h"
#include "platform/widgets/application.h"

// ---- The picture --------------------------------------------------------------------------------

TPohled rozsah_vystupu(const TPohled& p, const TBitmap& mapa, bool cela_mapa) {
  // Starts from a copy, so marks, circles, colours and level carry over; only the origin and the
  // four sizes may change.
  TPohled r = p;
  if (cela_mapa) {
    r.x = 0;
    r.y = 0;
    r.sirka = r.obraz_sirka = mapa.Width();
    r.vyska = r.obraz_vyska = mapa.Height();
  } else {
    // Only the part the viewport shows: the rasteriser clips every drawing to the picture, so the
    // pixels inside are those of the window's larger one.
    r.sirka = r.obraz_sirka = std::clamp(p.sirka, 0, p.obraz_sirka);
    // Viewport and picture sizes come out equal, so no empty border is exported: a viewport 800
    // high over a picture 500 high gives 500, over one 1200 high it gives 800. std::clamp needs
    // obraz_vyska to be at least 0.
    r.vyska = r.obraz_vyska = std::clamp(p.vyska, 0, p.obraz_vyska);
  }
  return r;
}

// Composes the range into `obraz`, which is resized to it first, then adds the marker. An error
// returned by sloz_pohled is rethrown, so a partly composed picture never goes on as a result.
// `ukazatel` counts transmitters from 1; 0, or a number past the end of the list, draws no marker.
void sloz_vystup(const TPohled& p, const TBitmap& mapa, bool cela_mapa, int32_t ukazatel,
                 TBitmap& obraz) {
  const TPohled r = rozsah_vystupu(p, mapa, cela_mapa);
  obraz.SetSize(r.sirka, r.vyska);
  if (std::exception_ptr chyba = sloz_pohled(r, mapa, obraz)) std::rethrow_exception(chyba);
  if (ukazatel >= 1 && ukazatel <= static_cast<int32_t>(r.body.size())) {
    // The marker as the window draws it over the picture of its view: from the canvas state that
    // view's composition leaves (its brush fills the marker), which a larger one's may not leave.
    konec_slozeni(p).nastav(obraz.Canvas());
    // The marker's place is taken relative to r's origin, not p's: for the whole map that origin
    // is 0, 0, whatever the window was scrolled to.
    const TBodPohledu& bod = r.body[static_cast<size_t>(ukazatel - 1)];
    vykresli_ukazatel(obraz.Canvas(), v_pohledu(bod.x, r.x), v_pohledu(bod.y, r.y));
  }
}

// Wraps the bitmap's own pixels without copying them, so the bitmap must outlive the image and
// must not be resized while the image is in use. Rows are taken as packed, four bytes a pixel: a
// width of 100 gives a stride of 400. An empty bitmap gives a null QImage, which kresli_stranu
// checks for.
QImage jako_qimage(const TBitmap& b) {
  if (b.Width() <= 0 || b.Height() <= 0) return QImage();
  return QImage(reinterpret_cast<const uchar*>(b.bits()), b.Width(), b.Height(),
                static_cast<qsizetype>(b.Width()) * 4, QImage::Format_RGB32);
}

// ---- What the page says -------------------------------------------------------------------------

TLegenda legenda_pohledu(const TPohled& p) {
  // Two passes: the first collects the profiles in use and the largest number of circles at any
  // transmitter, the second fills one row of radii per circle.
  TLegenda l;
  int32_t n = 0;
  for (const TBodPohledu& bod : p.body) {
    // A transmitter whose profile is in error counts as having no circles, so it adds neither a
    // column nor rows to the legend.
    const int32_t kruhu = bod.chyba_profilu ? 0 : kruhu_bodu(p, bod);
    if (kruhu == 0) continue;
    n = std::max(n, kruhu);
    if (std::find(l.profily.begin(), l.profily.end(), bod.profil) == l.profily.end()) {
      l.profily.push_back(bod.profil);
    }
  }
  // Columns go by profile number, not by the order in which the transmitters happen to use them.
  // The sort must come before the rows are filled, since each row follows this order.
  std::sort(l.profily.begin(), l.profily.end());
  const TUroven* u = najdi_uroven(p.uroven);
  const double metru = u != nullptr ? u->metru_na_pixel : 1.0;
  for (int32_t k = 1; k <= n; ++k) {
    // p.barvy is indexed from 1 but l.barvy from 0, so the colour of circle k ends up at k - 1,
    // beside its row in l.metry.
    l.barvy.push_back(p.barvy[k]);
    std::vector<double> radek;
    for (const int32_t profil : l.profily) {
      const size_t i = TKruhy::index(profil, k);
      // A radius in error is stored as NaN rather than left out, which keeps each row as long as
      // l.profily; the table draws it as a dash. Otherwise pixels become metres: 40 pixels at 2.5
      // m a pixel give 100.
      radek.push_back(p.kruhy.chyby[i] ? std::nan("") : p.kruhy.pixely[i] * metru);
    }
    l.metry.push_back(std::move(radek));
  }
  return l;
}

TObsahStrany obsah_strany(const TPohled& rozsah, const TStavOkna& s, std::string nadpis,
                          std::string datum) {
  TObsahStrany o;
  o.nadpis = std::move(nadpis);
  o.uroven = rozsah.uroven;
  if (const TUroven* u = najdi_uroven(rozsah.uroven)) o.metru_na_pixel = u->metru_na_pixel;
  o.legenda = legenda_pohledu(rozsah);
  // Names are pushed in step with l.profily, an empty one included, so that the same index serves
  // both lists. An empty name makes nazev_profilu fall back to the profile's number.
  for (const int32_t profil : o.legenda.profily) {
    std::string n = profil >= 1 && profil <= kMaxProfilu ? Cp1250ToUtf8(s.polomery[profil].nazev)
                                                         : std::string();
    while (!n.empty() && n.back() == ' ') n.pop_back();
    o.legenda.nazvy.push_back(std::move(n));
  }
  o.sever_nahore = rozsah.severne(0);
  o.vychod_vlevo = rozsah.vychodne(0);
  // The far corner is the last pixel inside the range, not the one after it: a height of 600 asks
  // for row 599. An empty range falls back to row 0.
  o.sever_dole = rozsah.severne(std::max(rozsah.vyska - 1, 0));
  o.vychod_vpravo = rozsah.vychodne(std::max(rozsah.sirka - 1, 0));
  o.soubor_vysilacu = jmeno_souboru(s.soubor_vysilacu);
  o.soubor_polomeru = jmeno_souboru(s.soubor_polomeru);
  o.datum = std::move(datum);
  return o;
}

std::string dnesni_datum() {
  return QDate::currentDate().toString(QStringLiteral("d. M. yyyy")).toStdString();
}

// Without a transmitter file the title falls back to the program's name, so the proposed title is
// never empty.
std::string vychozi_nadpis(const TStavOkna& s) {
  const std::string jmeno = jmeno_souboru(s.soubor_vysilacu);
  return jmeno.empty() ? std::string("Vysilmapa") : jmeno;
}

// Asks for the options and stores the answers in the object, which is what lets the next dialog
// open with them. Returns false when the dialog gives no answer; the options then stay as they
// were, except that a title the user had not made his own has already become `vychozi`.
bool TVolbyVystupu::zeptej(const std::string& titulek, bool png, const std::string& vychozi) {
  static const std::vector<std::string> kRozsahy{"Pohled", "Celá mapa"};
  static const std::vector<std::string> kPapiry{"A4", "A3"};
  static const std::vector<std::string> kOrientace{"Na šířku", "Na výšku"};
  static const std::vector<std::string> kPng{"Jen obraz", "Stránka s legendou"};
  if (!nadpis_vlastni) nadpis = vychozi;
  std::vector<std::string> popisky{"Rozsah:", "Nadpis:", "Papír (PDF, tisk):", "Orientace:"};
  // The flags index the lists directly, false as 0 and true as 1. Landscape stands first in its
  // list, so na_sirku is negated here and compared with entry 0 below. Reordering a list means
  // changing both places.
  std::vector<std::string> hodnoty{kRozsahy[cela_mapa], nadpis, kPapiry[a3],
                                   kOrientace[!na_sirku]};
  std::vector<std::vector<std::string>> volby{kRozsahy, {}, kPapiry, kOrientace};
  if (png) {
    // The PNG field is added last, so that the answers 0 to 3 mean the same with or without it;
    // t[4] exists only when it was asked.
    popisky.push_back("PNG:");
    hodnoty.push_back(kPng[ram]);
    volby.push_back(kPng);
  }
  const auto texty = Application().Dialogs().ChooseFields(titulek, popisky, hodnoty, volby);
  if (!texty) return false;
  const auto& t = *texty;
  // A choice is recognised by its text, so the answers must be compared with the very lists
  // offered.
  cela_mapa = t[0] == kRozsahy[1];
  nadpis = t[1];
  // A title left equal to the default is not the user's own, so the next dialog will follow a
  // newly loaded file. Typing the default back in has the same effect.
  nadpis_vlastni = t[1] != vychozi;
  a3 = t[2] == kPapiry[1];
  na_sirku = t[3] == kOrientace[0];
  if (png) ram = t[4] == kPng[1];
  return true;
}

// ---- The page -----------------------------------------------------------------------------------

namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

// A coordinate as the readout shows it, with the settings' decimal separator.
QString souradnice(const TSouradnice& s) {
  return q(IntToStr(s.stupne) + "°" + IntToStr(s.minuty) + "'" +
           Cp1250ToUtf8(FloatToStr(s.vteriny)) + "\"");
}

// A number with the settings' decimal separator, as the window's labels show numbers.
QString cislo(double x, int desetin) {
  // QString::number always writes a decimal point, whatever the locale, so replacing the point is
  // enough.
  QString t = QString::number(x, 'f', desetin);
  t.replace(QLatin1Char('.'), QLatin1Char(DecimalSeparator()));
  return t;
}

// A radius: whole metres, as radio planners give them.
QString v_metrech(double m) { return QString::number(std::llround(m)) + QStringLiteral(" m"); }

// The scale bar's length: kilometres from 1000 m.
QString delka(double m) {
  // One decimal is kept only below 10 km and only when the length is not whole: 1500 gives 1.5 km,
  // 2000 gives 2 km, 500 stays 500 m.
  if (m >= 1000) return cislo(m / 1000, m >= 10000 || std::fmod(m, 1000) == 0 ? 0 : 1) + " km";
  return v_metrech(m);
}

// The longest 1, 2 or 5 times a power of ten up to `metry`.
double pekna_delka(double metry) {
  // Written as a negated comparison so that NaN is turned away together with zero and negative
  // lengths, before log10 sees them.
  if (!(metry > 0)) return 0;
  // For 730 the power of ten is 100 and 5 × 100 fits, giving 500; for 130 neither 500 nor 200
  // fits, so it gives 100.
  const double rad = std::pow(10.0, std::floor(std::log10(metry)));
  for (const double n : {5.0, 2.0, 1.0}) {
    if (n * rad <= metry) return n * rad;
  }
  // Reached only if rounding in log10 or pow puts the power of ten just above `metry`.
  return rad;
}

QFont pismo(double body, bool tucne = false) {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPointSizeF(body);
  f.setBold(tucne);
  return f;
}

// The legend's table: a ring of each circle's colour and each profile's radius, a line a circle,
// under a line naming the profiles.
struct TTabulka {
  QFont font;
  // Line height, width of the column of circle names, and width of one profile's column, in units
  // of the device measured.
  double radek = 0, prvni = 0, sloupec = 0;
  // Profiles a block of the table: a legend of many profiles stacks blocks of a few, so that it
  // can stand beside the picture.
  size_t sloupcu = 0, bloku = 0;
  QSizeF velikost;
};

// A profile's column heading: its name in the radius file, else its number.
QString nazev_profilu(const TLegenda& l, size_t j) {
  if (j < l.nazvy.size() && !l.nazvy[j].empty()) return QString::fromStdString(l.nazvy[j]);
  return QStringLiteral("Profil %1").arg(l.profily[j]);
}

QString nadpis_pokryti(const TLegenda& l) {
  return l.pokryti.empty() ? QStringLiteral("Pokrytí")
                           : QStringLiteral("Pokrytí: ") + QString::fromStdString(l.pokryti);
}

// Measures the legend for at most `sloupcu` profiles side by side, 0 meaning all of them in one
// block. kresli_legendu and kresli_pokryti advance by the same line counts, so a line added there
// must be counted here, or the legend will run over what lies below it.
TTabulka zmer_legendu(QPaintDevice* zarizeni, const TLegenda& l, size_t sloupcu) {
  TTabulka t;
  t.font = pismo(8);
  // Metrics are bound to the target device: the same 8 points cover about three times as many
  // units at 300 dpi as at 96.
  const QFontMetricsF m(t.font, zarizeni);
  t.radek = m.height() * 1.25;
  t.prvni = m.horizontalAdvance(QStringLiteral("Kruh 10")) + t.radek * 1.5;
  t.sloupec = m.horizontalAdvance(QStringLiteral("Profil 10")) * 1.15;
  for (size_t j = 0; j < l.profily.size(); ++j) {
    t.sloupec = std::max(t.sloupec, m.horizontalAdvance(nazev_profilu(l, j)) * 1.15);
  }
  for (const auto& radek : l.metry) {
    for (const double metry : radek) {
      if (std::isnan(metry)) continue;  // shown as a dash
      t.sloupec = std::max(t.sloupec, m.horizontalAdvance(v_metrech(metry)) * 1.15);
    }
  }
  // At least one column is assumed even with no profiles, which keeps the division below from
  // dividing by zero.
  const size_t profilu = std::max<size_t>(l.profily.size(), 1);
  t.sloupcu = sloupcu == 0 ? profilu : std::min(sloupcu, profilu);
  // Rounded up: 7 profiles by 3 make 3 blocks. With 4 circles that is 2 + 3 × (4 + 1.5) = 18.5
  // lines, the half being the gap after each block.
  t.bloku = (profilu + t.sloupcu - 1) / t.sloupcu;
  // The heading and the mark's line, then each block: its heading line and a line a circle.
  const double radku = l.metry.empty() ? 3.0
                                       : 2.0 + static_cast<double>(t.bloku) *
                                                   (static_cast<double>(l.metry.size()) + 1.5);
  double sirka = std::max(t.prvni + t.sloupec * static_cast<double>(t.sloupcu),
                          m.horizontalAdvance(QStringLiteral("Bez kruhů pokrytí")));
  double pokryti = 0;
  // The same condition, turned round, makes kresli_pokryti return early, so space is reserved
  // exactly when that part is drawn.
  if (!l.pokryti.empty() || !l.udaje_pokryti.empty()) {
    // A gap, the heading, a line a colour and a line a figure.
    pokryti = 1.5 + static_cast<double>(l.barvy_pokryti.size() + l.udaje_pokryti.size());
    sirka = std::max(sirka, m.horizontalAdvance(nadpis_pokryti(l)));
    for (const auto& [barva, text] : l.barvy_pokryti) {
      sirka = std::max(sirka, t.radek * 1.2 + m.horizontalAdvance(QString::fromStdString(text)));
    }
    for (const std::string& text : l.udaje_pokryti) {
      sirka = std::max(sirka, m.horizontalAdvance(QString::fromStdString(text)));
    }
  }
  t.velikost = QSizeF(sirka, t.radek * (radku + pokryti));
  return t;
}

QColor barva(TColor c) { return QColor::fromRgb(ColorToPixel(c)); }

// The coverage part of the legend from `kde` down: what the overlay shows, its colours as
// swatches, and the figures.
void kresli_pokryti(QPainter& p, QPointF kde, const TTabulka& t, const TLegenda& l) {
  if (l.pokryti.empty() && l.udaje_pokryti.empty()) return;
  const double x = kde.x();
  // Half a line of gap, which with the heading's line makes the 1.5 counted by zmer_legendu. The
  // font and pen set from here on are not put back; kresli_legendu, which calls this, restores
  // them.
  double y = kde.y() + t.radek / 2;
  QFont tucne = t.font;
  tucne.setBold(true);
  p.setFont(tucne);
  p.setPen(Qt::black);
  p.drawText(QRectF(x, y, t.velikost.width(), t.radek), Qt::AlignLeft | Qt::AlignVCenter,
             nadpis_pokryti(l));
  p.setFont(t.font);
  y += t.radek;
  for (const auto& [c, text] : l.barvy_pokryti) {
    p.fillRect(QRectF(x + t.radek * 0.15, y + t.radek * 0.2, t.radek * 0.7, t.radek * 0.6),
               barva(c));
    p.drawText(QRectF(x + t.radek * 1.2, y, t.velikost.width(), t.radek),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(text));
    y += t.radek;
  }
  for (const std::string& text : l.udaje_pokryti) {
    p.drawText(QRectF(x, y, t.velikost.width(), t.radek), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(text));
    y += t.radek;
  }
}

// Draws the table at `kde` with the measures in `t`, which must come from zmer_legendu for the
// same legend and device. The painter's state is saved and restored, on the early return too.
void kresli_legendu(QPainter& p, const QPointF& kde, const TTabulka& t, const TLegenda& l) {
  p.save();
  p.setFont(t.font);
  double y = kde.y();
  const double x = kde.x();
  QFont tucne = t.font;
  tucne.setBold(true);
  p.setFont(tucne);
  p.drawText(QRectF(x, y, t.velikost.width(), t.radek), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("Legenda"));
  p.setFont(t.font);
  y += t.radek;
  // The mark, as the map draws it: a red disc outlined.
  const double d = t.radek * 0.45;
  p.setPen(QPen(Qt::black, t.radek / 12));
  p.setBrush(Qt::red);
  p.drawEllipse(QPointF(x + t.radek / 2, y + t.radek / 2), d / 2, d / 2);
  // Cleared so that the rings drawn further down stay hollow instead of being filled red like the
  // mark.
  p.setBrush(Qt::NoBrush);
  p.drawText(QRectF(x + t.radek * 1.2, y, t.velikost.width(), t.radek),
             Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Vysílač"));
  y += t.radek;
  if (l.metry.empty()) {
    p.drawText(QRectF(x, y, t.velikost.width(), t.radek), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Bez kruhů pokrytí"));
    kresli_pokryti(p, QPointF(x, y + t.radek), t, l);
    p.restore();
    return;
  }
  // One turn a block: 7 profiles by 3 give columns 0 to 2, 3 to 5 and 6. Here j runs over the
  // whole profile list, while j - od is the place within the block.
  for (size_t od = 0; od < l.profily.size(); od += t.sloupcu) {
    const size_t az = std::min(od + t.sloupcu, l.profily.size());
    p.drawText(QRectF(x, y, t.prvni, t.radek), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Poloměr"));
    for (size_t j = od; j < az; ++j) {
      p.drawText(
          QRectF(x + t.prvni + t.sloupec * static_cast<double>(j - od), y, t.sloupec, t.radek),
          Qt::AlignRight | Qt::AlignVCenter, nazev_profilu(l, j));
    }
    y += t.radek;
    for (size_t k = 0; k < l.metry.size(); ++k) {
      p.setPen(QPen(barva(l.barvy[k]), t.radek / 8));
      p.drawEllipse(QPointF(x + t.radek / 2, y + t.radek / 2), t.radek * 0.35, t.radek * 0.35);
      // Text takes the pen's colour, so the ring's pen must be replaced before the label and the
      // radii are written.
      p.setPen(Qt::black);
      p.drawText(QRectF(x + t.radek * 1.2, y, t.prvni, t.radek), Qt::AlignLeft | Qt::AlignVCenter,
                 QStringLiteral("Kruh %1").arg(k + 1));
      for (size_t j = od; j < az; ++j) {
        const double metry = l.metry[k][j];
        p.drawText(
            QRectF(x + t.prvni + t.sloupec * static_cast<double>(j - od), y, t.sloupec, t.radek),
            Qt::AlignRight | Qt::AlignVCenter,
            std::isnan(metry) ? QStringLiteral("–") : v_metrech(metry));
      }
      y += t.radek;
    }
    y += t.radek / 2;
  }
  kresli_pokryti(p, QPointF(x, y), t, l);
  p.restore();
}

// The scale bar under the picture: four fields, black and white, the length at its end.
void kresli_meritko(QPainter& p, const QRectF& kde, double metru_na_jednotku, const QFont& font) {
  const double celkem = kde.width() * metru_na_jednotku;
  // The bar takes at most a quarter of the picture's width. A picture 1000 units wide at 5 m a
  // unit spans 5000 m; a quarter is 1250, rounded down to 1000 m, so the bar is 200 units long
  // with fields of 50.
  const double metry = pekna_delka(celkem / 4);
  if (!(metry > 0)) return;
  const double delka_pruhu = metry / metru_na_jednotku;
  const double vyska = kde.height() * 0.3;
  p.save();
  p.setFont(font);
  p.setPen(QPen(Qt::black, vyska / 8));
  for (int i = 0; i < 4; ++i) {
    p.setBrush(i % 2 == 0 ? Qt::black : Qt::white);
    p.drawRect(QRectF(kde.x() + delka_pruhu * i / 4, kde.y(), delka_pruhu / 4, vyska));
  }
  const QRectF text(kde.x(), kde.y() + vyska, delka_pruhu * 3, kde.height() - vyska);
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("0"));
  // The box is three bars wide and starts half a bar left of zero, which centres the length
  // exactly under the bar's end.
  p.drawText(QRectF(kde.x() + delka_pruhu - delka_pruhu * 1.5, text.y(), delka_pruhu * 3,
                    text.height()),
             Qt::AlignHCenter | Qt::AlignVCenter, delka(metry));
  p.restore();
}

}  // namespace

namespace {

// The page's fixed measures on a device, in whole device units where they place things, so that a
// picture at its own size lands on whole pixels.
struct TMiry {
  double okraj, mezera, vyska_nadpisu, radek, vyska_paticky, vyska_meritka;
};

TMiry miry(QPaintDevice& zarizeni) {
  const double mm = zarizeni.logicalDpiX() / 25.4;
  const QFontMetricsF mn(pismo(14, true), &zarizeni);
  const QFontMetricsF mt(pismo(8), &zarizeni);
  TMiry m;
  // The margin and the title's height are rounded because together they give the picture's top
  // left corner. At 300 dpi, 8 mm is 94.49 units and becomes 94.
  m.okraj = std::round(8 * mm);
  m.mezera = std::round(4 * mm);
  m.vyska_nadpisu = std::round(mn.height() * 1.4);
  m.radek = mt.height() * 1.3;
  // The foot: level and scale, two corners, files and date.
  m.vyska_paticky = std::round(m.radek * 3 + 2 * mm);
  m.vyska_meritka = m.radek * 2;
  return m;
}

}  // namespace

// Decides where everything goes without drawing anything. It tries the legend beside and under the
// picture, with each block width, and keeps the arrangement giving the largest scale, never above
// `nejvic`.
TRozvrhStrany rozvrh_strany(QPaintDevice& zarizeni, const QRectF& stranka, const QSize& obraz,
                            const TLegenda& legenda, double nejvic) {
  const TMiry mi = miry(zarizeni);
  TRozvrhStrany r;
  r.vnitrek = stranka.adjusted(mi.okraj, mi.okraj, -mi.okraj, -mi.okraj);
  r.vyska_nadpisu = mi.vyska_nadpisu;
  r.radek = mi.radek;
  r.vyska_paticky = mi.vyska_paticky;
  const QRectF telo(r.vnitrek.x(), r.vnitrek.y() + r.vyska_nadpisu, r.vnitrek.width(),
                    r.vnitrek.height() - r.vyska_nadpisu - r.vyska_paticky);

  // The picture as large as fits, with the legend beside it or under it, in blocks of all its
  // profiles or of fewer: whichever leaves the picture largest (the first of equals).
  const double w = std::max(obraz.width(), 1);
  // An empty picture counts as one pixel each way, so the scale can be computed without dividing
  // by zero.
  const double h = std::max(obraz.height(), 1);
  // The scale that fits both ways, with the scale bar's height kept free under the picture; too
  // little room gives 0, not a negative scale. In a body of 1000 × 700 with a legend of 180 × 300,
  // a gap of 20 and a bar of 40, an 800 × 600 picture gets 1.0 with the legend beside it and about
  // 0.57 with it underneath.
  auto meritko_v = [&](double sirka, double vyska) {
    return std::clamp(std::min(sirka / w, (vyska - mi.vyska_meritka) / h), 0.0, nejvic);
  };
  // A legend that does not fit the page's body beside or under the picture is a last resort.
  r.meritko = -1;
  bool legenda_vedle = true;
  // The first pass takes only legends that fit the body; the second, run when the first leaves the
  // picture no room, takes the others too.
  for (const bool jen_vejde : {true, false}) {
    for (const size_t sloupcu : {size_t{0}, size_t{5}, size_t{4}, size_t{3}}) {
      const QSizeF l = zmer_legendu(&zarizeni, legenda, sloupcu).velikost;
      for (const bool vedle : {true, false}) {
        if (jen_vejde && (vedle ? l.height() > telo.height() : l.width() > telo.width())) continue;
        const double m = vedle ? meritko_v(telo.width() - l.width() - mi.mezera, telo.height())
                               : meritko_v(telo.width(), telo.height() - l.height() - mi.mezera);
        // Starting from -1 lets even a scale of 0 be recorded, so the legend's place and size get
        // set in any case. The small margin keeps rounding noise from displacing the earlier of
        // two equal arrangements.
        if (m > r.meritko + 1e-9) {
          r.meritko = m;
          r.sloupcu = sloupcu;
          legenda_vedle = vedle;
          r.velikost_legendy = l;
        }
      }
    }
    if (r.meritko > 0) break;
  }
  // A picture that fits at its own size within a thousandth is drawn at it, pixel for pixel.
  if (std::abs(r.meritko - 1) < 1e-3) r.meritko = 1;
  r.obraz = QRectF(telo.x(), telo.y(), w * r.meritko, h * r.meritko);
  // Beside means right after the picture's actual edge, not at the page's edge, so a narrow
  // picture keeps its legend close.
  r.legenda = legenda_vedle ? QPointF(r.obraz.right() + mi.mezera, telo.y())
                            : QPointF(telo.x(), r.obraz.bottom() + mi.vyska_meritka + mi.mezera);
  return r;
}

// Draws the whole page into `stranka` on the painter's device, leaving the painter's state as it
// was. With a null picture or no room for it, the title, legend and foot are still drawn.
void kresli_stranu(QPainter& p, const QRectF& stranka, const QImage& obraz,
                   const TObsahStrany& o, double nejvic) {
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::TextAntialiasing, true);
  // The map's thin rings must not blur into JPEG artefacts in a PDF.
  p.setRenderHint(QPainter::LosslessImageRendering, true);
  const double mm = p.device()->logicalDpiX() / 25.4;
  const TRozvrhStrany r = rozvrh_strany(*p.device(), stranka, obraz.size(), o.legenda, nejvic);
  const QRectF& vnitrek = r.vnitrek;
  const QRectF& cil = r.obraz;
  const QFont text = pismo(8);

  p.setPen(Qt::black);
  p.setFont(pismo(14, true));
  p.drawText(QRectF(vnitrek.x(), vnitrek.y(), vnitrek.width(), r.vyska_nadpisu),
             Qt::AlignLeft | Qt::AlignTop, q(o.nadpis));

  if (!obraz.isNull() && r.meritko > 0) {
    // At most 300 dots an inch: more would only make the file larger.
    const double dpi = p.device()->logicalDpiX();
    const QSize pri_300(static_cast<int>(std::ceil(cil.width() / dpi * 300)),
                        static_cast<int>(std::ceil(cil.height() / dpi * 300)));
    // Drawn at a whole-unit position and without a target rectangle, so no pixel is resampled; the
    // layout sets the scale to exactly 1 for this test.
    if (r.meritko == 1) {
      p.drawImage(cil.topLeft().toPoint(), obraz);
    } else if (obraz.width() > pri_300.width() || obraz.height() > pri_300.height()) {
      p.drawImage(cil, obraz.scaled(pri_300, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    } else {
      p.drawImage(cil, obraz);
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::black, 0.25 * mm));
    p.drawRect(cil);
    // The bar needs metres per device unit: at 2.5 m a pixel and a scale of 2, each unit covers
    // 1.25 m.
    kresli_meritko(p, QRectF(cil.x(), cil.bottom() + r.radek * 0.4, cil.width(), r.radek * 1.5),
                   o.metru_na_pixel / r.meritko, text);
  }
  // Measured again with the number of columns the layout chose, which gives the same table the
  // layout made room for.
  kresli_legendu(p, r.legenda, zmer_legendu(p.device(), o.legenda, r.sloupcu), o.legenda);

  p.setFont(text);
  p.setPen(Qt::black);
  // The 2 mm skipped here are those miry adds to the foot's three lines.
  const double y = vnitrek.bottom() - r.vyska_paticky + 2 * mm;
  const auto bod = [](const TSouradnice& sever, const TSouradnice& vychod) {
    return QStringLiteral("%1 s. š., %2 v. d.").arg(souradnice(sever), souradnice(vychod));
  };
  // The corners and the file names go in through a single arg call with several strings, so a file
  // name that itself contains %2 is not taken for a place to fill.
  const QString radky[3] = {
      QStringLiteral("Úroveň zvětšení %1, 1 pixel mapy = %2 m")
          .arg(o.uroven)
          .arg(cislo(o.metru_na_pixel, 2)),
      QStringLiteral("Levý horní roh: %1    Pravý dolní roh: %2")
          .arg(bod(o.sever_nahore, o.vychod_vlevo), bod(o.sever_dole, o.vychod_vpravo)),
      QStringLiteral("Vysílače: %1    Poloměry: %2    Datum: %3")
          .arg(o.soubor_vysilacu.empty() ? QStringLiteral("–") : q(o.soubor_vysilacu),
               o.soubor_polomeru.empty() ? QStringLiteral("–") : q(o.soubor_polomeru),
               q(o.datum)),
  };
  for (int i = 0; i < 3; ++i) {
    p.drawText(QRectF(vnitrek.x(), y + r.radek * i, vnitrek.width(), r.radek),
               Qt::AlignLeft | Qt::AlignVCenter, radky[i]);
  }
  p.restore();
}

// ---- Files --------------------------------------------------------------------------------------

TTypVystupu typ_vystupu(const std::string& cesta) {
  // Only the last extension counts, in either case: map.PNG is a PNG. A name without one, or
  // consisting of nothing but ".png", has an empty extension and raises the error.
  std::string pripona = std::filesystem::path(cesta).extension().string();
  std::transform(pripona.begin(), pripona.end(), pripona.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (pripona == ".png") return TTypVystupu::png;
  if (pripona == ".pdf") return TTypVystupu::pdf;
  throw EConvertError(
      TrFormat("The file \"%s\" must end in .png or .pdf", {Utf8ToCp1250(cesta)}));
}

QPageLayout rozvrzeni_papiru(bool a3, bool na_sirku) {
  // The paper gets no margins of its own, since the layout already keeps 8 mm free inside the
  // page.
  return QPageLayout(QPageSize(a3 ? QPageSize::A3 : QPageSize::A4),
                     na_sirku ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

namespace {

// A framed PNG: the page at 96 dpi around the picture at its own resolution, the frame made as
// large as the page's layout needs around it.
QImage ramovany(const QImage& obraz, const TObsahStrany& obsah) {
  // One pixel is enough to measure text on: the page's size depends on the legend's, so it must be
  // known before the real image can be made.
  QImage zkouska(1, 1, QImage::Format_RGB32);
  const TMiry m = miry(zkouska);
  const QSizeF legenda = zmer_legendu(&zkouska, obsah.legenda, 0).velikost;
  // Room for the legend beside the picture in one block, which is the first arrangement
  // rozvrh_strany tries. It reaches scale 1 there, and later arrangements can at best equal it.
  const double sirka = m.okraj * 2 + obraz.width() + m.mezera + legenda.width();
  const double vyska = m.okraj * 2 + m.vyska_nadpisu + m.vyska_paticky +
                       std::max(obraz.height() + m.vyska_meritka, legenda.height());
  QImage strana(static_cast<int>(std::ceil(sirka)), static_cast<int>(std::ceil(vyska)),
                QImage::Format_RGB32);
  // QImage reports a failed allocation only by being null.
  if (strana.isNull()) throw Exception(Tr("Out of memory"));
  strana.fill(Qt::white);
  QPainter p(&strana);
  // The limit of 1 keeps the units gained by rounding the size up from enlarging the picture,
  // which would resample it.
  kresli_stranu(p, QRectF(0, 0, strana.width(), strana.height()), obraz, obsah, 1);
  return strana;
}

}  // namespace

// Without `ram` the bare picture is encoded; with it, the page built around the picture.
QByteArray png_obrazu(const QImage& obraz, const TObsahStrany* ram) {
  const QImage strana = ram != nullptr ? ramovany(obraz, *ram) : obraz;
  QByteArray bajty;
  QBuffer buffer(&bajty);
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "png");
  if (!writer.write(strana)) {
    throw Exception(TrFormat("The picture cannot be encoded as PNG: %s",
                             {Utf8ToCp1250(writer.errorString().toStdString())}));
  }
  return bajty;
}

QByteArray pdf_strany(const QImage& obraz, const TObsahStrany& obsah, const QPageLayout& papir) {
  QByteArray bajty;
  QBuffer buffer(&bajty);
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter pdf(&buffer);
    // Set before the page is drawn because pdf.width() and the text measurements depend on it: 297
    // mm comes to about 3508 dots.
    pdf.setResolution(300);
    pdf.setPageLayout(papir);
    pdf.setTitle(q(obsah.nadpis));
    pdf.setCreator(QStringLiteral("Vysilmapa"));
    QPainter p;
    if (!p.begin(&pdf)) throw Exception(Tr("The PDF page cannot be drawn"));
    kresli_stranu(p, QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height())), obraz, obsah);
    // Ended by hand so that a failure to finish the page is raised; the painter's destructor would
    // drop it. The inner block then closes the writer before the bytes are returned.
    if (!p.end()) throw Exception(Tr("The PDF page cannot be drawn"));
  }
  return bajty;
}

void uloz_vystup(const std::string& cesta, const QImage& obraz, const TObsahStrany& obsah,
                 const TNastaveniVystupu& nastaveni) {
  // The extension decides the format. The frame option matters only for PNG and the paper only for
  // PDF, which always carries the full page. A wrong extension or a failed encoding raises before
  // the target file is touched.
  const QByteArray bajty = typ_vystupu(cesta) == TTypVystupu::png
                                ? png_obrazu(obraz, nastaveni.ram ? &obsah : nullptr)
                                : pdf_strany(obraz, obsah, nastaveni.stranka);
  WriteFileAtomically(cesta, std::string_view(bajty.constData(), static_cast<size_t>(bajty.size())),
                      false);
}
