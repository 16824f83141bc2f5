// Export and print. The picture is the viewport as the window shows it, or the whole map of the
// level composed by the same composition with the view panned to the map's corner; it is written
// as a PNG (bare, or framed as a page), as a PDF page, or printed. The page carries, besides the
// picture, a title, the legend of the rings drawn (colour, profile, radius in metres at the
// level), a scale bar, the level, the coordinates of the picture's corners, the files and the
// date: everything a reader of the printed plan needs to read it without the program.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "geo/souradnice.h"
#include "platform/graphics/bitmap.h"
#include "ui/pohled.h"
#include "ui/stav_okna.h"

class QPainter;
class QPaintDevice;

// ---- The picture ----

// What an export of view `p` shows: the whole map of its level (the view panned to the map's
// corner, as large as the map), or the part of the viewport its picture holds.
TPohled rozsah_vystupu(const TPohled& p, const TBitmap& mapa, bool cela_mapa);

// That picture composed anew as the window composes its view, with the nearest-transmitter marker
// around transmitter `ukazatel` (1..count; 0 for none) as the window draws it over its picture.
// Composed rather than copied from the window: the window's picture may lag behind its state (a
// count typed, not yet drawn), and this one is what the page's legend describes. Raises the error
// that ends the composition (a count that is no number, say): a picture cut short is not written.
void sloz_vystup(const TPohled& p, const TBitmap& mapa, bool cela_mapa, int32_t ukazatel,
                 TBitmap& obraz);

// A QImage over the bitmap's pixels (no copy): valid while the bitmap lives and keeps its size.
QImage jako_qimage(const TBitmap& b);

// ---- The page ----

// The rings of the legend: the profiles whose transmitters draw circles, and for circle k
// (1..the count drawn) its colour and each profile's radius in metres at the level (the radius in
// pixels the circle is drawn with, times the level's metres per pixel).
struct TLegenda {
  std::vector<int32_t> profily;
  // The profiles' names in the radius file (UTF-8; "" where it gives none: "Profil n" then).
  std::vector<std::string> nazvy;
  std::vector<TColor> barvy;               // circle k at k - 1
  std::vector<std::vector<double>> metry;  // [k - 1][the profile's index in `profily`]
  // The coverage analysis, when its window is open: what the overlay shows, its colours, and the
  // figures, a line each.
  std::string pokryti;
  std::vector<std::pair<TColor, std::string>> barvy_pokryti;
  std::vector<std::string> udaje_pokryti;
};
TLegenda legenda_pohledu(const TPohled& p);

struct TObsahStrany {
  std::string nadpis;  // UTF-8, as all texts here
  int32_t uroven = 1;
  double metru_na_pixel = 1;
  TLegenda legenda;
  // The coordinates of the picture's top-left and bottom-right pixels, as the readout gives them.
  TSouradnice sever_nahore, vychod_vlevo, sever_dole, vychod_vpravo;
  std::string soubor_vysilacu, soubor_polomeru;  // names without their folders; "" for none
  std::string datum;
};

// What the page of a picture of view `rozsah` (sized as the picture) shows besides it.
TObsahStrany obsah_strany(const TPohled& rozsah, const TStavOkna& s, std::string nadpis,
                          std::string datum);

// Today as the page gives it: "16. 12. 2026".
std::string dnesni_datum();

// The default title: the transmitter file's name, or "Vysilmapa" before one is loaded.
std::string vychozi_nadpis(const TStavOkna& s);

// What an export or a print takes: the extent, the title, the paper and its orientation, and
// whether a PNG is framed as a page. Kept from one export to the next.
struct TVolbyVystupu {
  bool cela_mapa = false;
  std::string nadpis;
  bool a3 = false, na_sirku = true, ram = false;
  // The title is the user's own; else it follows the transmitter file (`vychozi`).
  bool nadpis_vlastni = false;
  // Asks for them in the form titled `titulek`, with the PNG's choice when `png`; false when the
  // form was cancelled (the options stay as they were).
  bool zeptej(const std::string& titulek, bool png, const std::string& vychozi);
};

inline constexpr double kBezMeze = 1e300;

// Where the page's parts go within `stranka` on a device: the picture's rectangle (at `meritko`
// device units a picture pixel; 1 exactly where it fits at its own size), the legend's top-left
// corner, and the text lines' measures.
struct TRozvrhStrany {
  QRectF vnitrek, obraz;
  QPointF legenda;
  QSizeF velikost_legendy;
  size_t sloupcu = 0;  // the legend's profiles a block (0: all in one)
  double meritko = 0;
  double vyska_nadpisu = 0, radek = 0, vyska_paticky = 0;
};
// The picture is enlarged up to `nejvic` device units a pixel (a framed PNG: 1, its own size).
TRozvrhStrany rozvrh_strany(QPaintDevice& zarizeni, const QRectF& stranka, const QSize& obraz,
                            const TLegenda& legenda, double nejvic = kBezMeze);

// Draws the page within `stranka` (in the painter's device units): the title above, the picture
// as large as fits with the scale bar under it, the legend beside or under it (whichever leaves
// the picture larger), and the level, corners, files and date at the foot. The picture goes in
// at its own resolution or 300 dpi, whichever is less.
void kresli_stranu(QPainter& p, const QRectF& stranka, const QImage& obraz,
                   const TObsahStrany& obsah, double nejvic = kBezMeze);

// ---- Files ----

enum class TTypVystupu { png, pdf };
// The type a file name's extension asks for (".png" or ".pdf", in any case); raises otherwise.
TTypVystupu typ_vystupu(const std::string& cesta);

struct TNastaveniVystupu {
  // PDF and print: the paper and its orientation.
  QPageLayout stranka;
  // PNG: the picture framed as a page, at its own resolution, instead of the picture alone.
  bool ram = false;
};
// A4 or A3 (`a3`), landscape or portrait, without margins of its own (the page keeps its own).
QPageLayout rozvrzeni_papiru(bool a3, bool na_sirku);

// The bytes of the PNG or the PDF. Raises when Qt cannot encode them.
QByteArray png_obrazu(const QImage& obraz, const TObsahStrany* ram);
QByteArray pdf_strany(const QImage& obraz, const TObsahStrany& obsah, const QPageLayout& papir);

// Writes the export to `cesta`, whole or not at all; raises and leaves the file as it was.
void uloz_vystup(const std::string& cesta, const QImage& obraz, const TObsahStrany& obsah,
                 const TNastaveniVystupu& nastaveni);
