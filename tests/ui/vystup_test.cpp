// Export and print: the PDF page (its paper, its one picture and where it lies, its texts), the
// framed PNG, printing through Qt's PDF printer, the failures that write nothing, and the command
// line, which must write what the window exports for the same inputs.
#include <QBuffer>
#include <QImage>
#include <QPdfWriter>
#include <QProcess>
#include <QProcessEnvironment>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pristup_okna.h"
#include "geo/urovne.h"
#include "tests/support/ci.h"
#include "tests/ui/fixture.h"
#include "ui/vystup.h"

namespace {

// The standard output of a shell command (the command's own quoting).
std::string vystup_prikazu(const std::string& prikaz) {
  std::string text;
  if (FILE* p = ::popen(prikaz.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
    ::pclose(p);
  }
  return text;
}

bool ma_poppler() {
  return std::system("command -v pdftotext pdfinfo pdfimages pdftoppm >/dev/null") == 0;
}

#define POTREBUJE_POPPLER()                                                      \
  do {                                                                           \
    if (!ma_poppler()) SKIP_UNLESS_CI("poppler-utils (pdftotext, ...) missing"); \
  } while (0)

std::string text_pdf(const std::string& pdf) {
  // Without -layout the words of a line come in reading order, one space apart. The font's "fi"
  // ligature comes out as one character; a reader searching the PDF finds "fi" in it.
  std::string text = vystup_prikazu("pdftotext -raw '" + pdf + "' -");
  for (size_t i; (i = text.find("\xEF\xAC\x81")) != std::string::npos;) text.replace(i, 3, "fi");
  return text;
}

// "842 x 595" from pdfinfo's page size.
std::string velikost_stranky(const std::string& pdf) {
  const std::string info = vystup_prikazu("pdfinfo '" + pdf + "'");
  const size_t od = info.find("Page size:");
  if (od == std::string::npos) return "";
  std::istringstream s(info.substr(od + 10));
  std::string w, x, h;
  s >> w >> x >> h;
  return w + " x " + h;
}

struct TObrazPdf {
  int sirka = 0, vyska = 0;
  double ppi = 0;
};
// The pictures the PDF holds, as pdfimages lists them.
std::vector<TObrazPdf> obrazy_pdf(const std::string& pdf) {
  std::istringstream s(vystup_prikazu("pdfimages -list '" + pdf + "'"));
  std::string radek;
  std::vector<TObrazPdf> obrazy;
  std::getline(s, radek);
  std::getline(s, radek);
  while (std::getline(s, radek)) {
    std::istringstream r(radek);
    std::string page, num, type, enc, interp, object, id;
    TObrazPdf o;
    std::string color, comp, bpc;
    r >> page >> num >> type >> o.sirka >> o.vyska >> color >> comp >> bpc >> enc >> interp >>
        object >> id >> o.ppi;
    if (type == "image") obrazy.push_back(o);
  }
  return obrazy;
}

// The PDF's page rendered at 72 dpi: one pixel a point.
QImage vykresleni_pdf(const std::string& pdf, const std::string& kam) {
  std::system(("pdftoppm -r 72 -singlefile -png '" + pdf + "' '" + kam + "'").c_str());
  return QImage(QString::fromStdString(kam + ".png")).convertToFormat(QImage::Format_RGB32);
}

// The mean difference of the channels between the rendering within `r` and the picture scaled
// to it.
double odchylka(const QImage& stranka, const QRect& r, const QImage& obraz) {
  const QImage cekam =
      obraz.scaled(r.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
          .convertToFormat(QImage::Format_RGB32);
  double soucet = 0;
  int64_t n = 0;
  // The outermost pixels hold the frame.
  for (int y = 2; y < r.height() - 2; ++y) {
    for (int x = 2; x < r.width() - 2; ++x) {
      const QRgb a = stranka.pixel(r.x() + x, r.y() + y);
      const QRgb b = cekam.pixel(x, y);
      soucet += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                std::abs(qBlue(a) - qBlue(b));
      n += 3;
    }
  }
  return n > 0 ? soucet / static_cast<double>(n) : 1e9;
}

class Vystup : public OknoTest {
 protected:
  void SetUp() override {
    OknoTest::SetUp();
    mapy(1100, 900, 1600, 1000, 2200, 1400);
    dir.Write("souradnice.dat",
              ReadFileBytes(std::string(VYSILMAPA_SOURCE_DIR) + "/samples/souradnice.dat"));
    dir.Write("polomery.dat",
              ReadFileBytes(std::string(VYSILMAPA_SOURCE_DIR) + "/samples/polomery.dat"));
  }

  // The window after the steps the command line takes: the zoom bar up to the level, the two
  // files, the count and "Vykresli".
  TForm1& okno(int32_t uroven, const std::string& pocet = "10") {
    TForm1& f = start();
    for (int32_t u = 2; u <= uroven; ++u) f.ScrollBar1.UserMove(u);
    dialogs.QueueOpen(dir.File("souradnice.dat"));
    f.Button1.Click();
    dialogs.QueueOpen(dir.File("polomery.dat"));
    f.Button3.Click();
    f.Edit1.SetText(pocet);
    f.Button4.Click();
    EXPECT_TRUE(chyby().empty());
    return f;
  }

  // "Export…" with the form's answers: extent, title (empty keeps it), paper, orientation, PNG.
  void exportuj(TForm1& f, const std::string& cesta, const std::string& rozsah,
                const std::string& papir = "A4", const std::string& orientace = "Na šířku",
                const std::string& png = "Jen obraz", const std::string& nadpis = "") {
    dialogs.QueueEditFields([=](const std::vector<std::string>& v) {
      std::vector<std::string> t = v;
      t[0] = rozsah;
      if (!nadpis.empty()) t[1] = nadpis;
      t[2] = papir;
      t[3] = orientace;
      t[4] = png;
      return std::optional<std::vector<std::string>>(t);
    });
    dialogs.QueueSaveFile(cesta);
    f.Button14.Click();
  }

  QImage obrazek(const std::string& cesta) {
    return QImage(QString::fromStdString(cesta)).convertToFormat(QImage::Format_RGB32);
  }
};

// ---- The page ----------------------------------------------------------------------------------

TEST_F(Vystup, ThePdfPageHoldsThePictureItsLegendAndItsTexts) {
  POTREBUJE_POPPLER();
  struct Pripad {
    int32_t uroven;
    const char* rozsah;
    const char* papir;
    const char* orientace;
    const char* stranka;  // pdfinfo's page size in points
  };
  const Pripad pripady[] = {
      {1, "Pohled", "A4", "Na šířku", "842 x 595"},
      {2, "Celá mapa", "A4", "Na výšku", "595 x 842"},
      {3, "Celá mapa", "A3", "Na šířku", "1191 x 842"},
  };
  for (const Pripad& c : pripady) {
    SCOPED_TRACE(std::string("level ") + std::to_string(c.uroven) + ", " + c.rozsah + ", " +
                 c.papir + " " + c.orientace);
    TForm1& f = okno(c.uroven);
    const std::string pdf = dir.File("plan.pdf");
    const std::string png = dir.File("plan.png");
    exportuj(f, pdf, c.rozsah, c.papir, c.orientace);
    exportuj(f, png, c.rozsah);
    ASSERT_TRUE(chyby().empty());
    const QImage obraz = obrazek(png);
    ASSERT_FALSE(obraz.isNull());

    EXPECT_EQ(velikost_stranky(pdf), c.stranka);
    // One picture, at its own resolution or 300 dpi, whichever is less.
    const auto obrazy = obrazy_pdf(pdf);
    ASSERT_EQ(obrazy.size(), 1u);
    EXPECT_LE(obrazy[0].ppi, 301);
    if (obrazy[0].ppi < 299) {
      EXPECT_EQ(obrazy[0].sirka, obraz.width());
      EXPECT_EQ(obrazy[0].vyska, obraz.height());
    } else {
      EXPECT_LT(obrazy[0].sirka, obraz.width());
    }

    // The texts: title, legend, level, corners, files.
    const std::string text = text_pdf(pdf);
    const TPohled p = f.pohled();
    for (const std::string& hledam :
         {std::string("souradnice.dat"), std::string("polomery.dat"), std::string("Legenda"),
          std::string("GSM 900 makro"), std::string("Kruh 10"),
          "Úroveň zvětšení " + std::to_string(c.uroven)}) {
      EXPECT_NE(text.find(hledam), std::string::npos) << hledam << " in\n" << text;
    }
    // Rings 1, 5 and 10 of the legend with their radii in metres at the level, worked by hand:
    // the sample's first profile has radii 8, 52 and 120. Level 1 draws them as pixels, at
    // 1400/87 m a pixel: 128.7, 836.8, 1931.0 m. Levels 2 and 3 divide them by a pixel's
    // diagonal in seconds of arc (770.676" by 269.795" over the map's size): on the 1600 x 1000
    // map 0.55208 (14, 94, 217 px at 362/47 m: 107.8, 724.0, 1671.4 m), on the 2200 x 1400
    // map 0.39982 (20, 130, 300 px at 1448/363 m: 79.8, 518.6, 1196.7 m).
    const int kMetry[3][3] = {{129, 837, 1931}, {108, 724, 1671}, {80, 519, 1197}};
    const int32_t kruhy[] = {1, 5, 10};
    for (size_t i = 0; i < 3; ++i) {
      const std::string metry = " " + std::to_string(kMetry[c.uroven - 1][i]) + " m";
      EXPECT_NE(text.find(metry), std::string::npos) << "circle " << kruhy[i] << ": " << metry;
    }
    // The top-left corner's coordinate, as the readout gives it for that pixel.
    const bool cela = std::string(c.rozsah) == "Celá mapa";
    const TPohled rozsah = rozsah_vystupu(p, f.mapa(), cela);
    const TSouradnice sever = rozsah.severne(0);
    const std::string roh =
        std::to_string(sever.stupne) + "°" + std::to_string(sever.minuty) + "'";
    EXPECT_NE(text.find("Levý horní roh: " + roh), std::string::npos) << roh;

    // Where the picture lies: the page rendered shows the map there, white margin beside it.
    QBuffer nic;
    nic.open(QIODevice::WriteOnly);
    QPdfWriter zarizeni(&nic);
    zarizeni.setResolution(300);
    zarizeni.setPageLayout(rozvrzeni_papiru(std::string(c.papir) == "A3",
                                            std::string(c.orientace) == "Na šířku"));
    const TRozvrhStrany r =
        rozvrh_strany(zarizeni, QRectF(0, 0, zarizeni.width(), zarizeni.height()), obraz.size(),
                      obsah_strany(rozsah, f.stav(), "", "").legenda);
    const QRectF v_bodech(r.obraz.x() * 72 / 300, r.obraz.y() * 72 / 300,
                          r.obraz.width() * 72 / 300, r.obraz.height() * 72 / 300);
    const QRect misto = v_bodech.toAlignedRect().adjusted(1, 1, -1, -1);
    const QImage stranka = vykresleni_pdf(pdf, dir.File("stranka"));
    ASSERT_FALSE(stranka.isNull());
    // The test maps change from pixel to pixel, so the two scalings differ in detail; a white
    // or shifted picture differs by far more.
    EXPECT_LT(odchylka(stranka, misto, obraz), 25.0);
    for (int y = misto.top(); y < misto.bottom(); y += 5) {
      EXPECT_EQ(stranka.pixel(misto.left() - 4, y), qRgb(255, 255, 255)) << "margin at " << y;
    }
    std::filesystem::remove(pdf);
    std::filesystem::remove(png);
  }
}

// With the coverage window open, the picture carries the overlay under the marks, and the page
// its name, colours and figures, at the level shown.
TEST_F(Vystup, ThePageCarriesTheCoverageAnalysis) {
  POTREBUJE_POPPLER();
  TForm1& f = okno(2);
  f.Button18.Click();
  f.Form3->nastav_zobrazeni(TZobrazeniPokryti::servery);
  f.Form3->ListBox1.OnSelect();
  ASSERT_NE(f.pokryti().podklad(), nullptr);
  const std::string pdf = dir.File("plan.pdf");
  const std::string png = dir.File("plan.png");
  exportuj(f, pdf, "Celá mapa");
  exportuj(f, png, "Celá mapa");
  ASSERT_TRUE(chyby().empty());
  const std::string text = text_pdf(pdf);
  for (const char* hledam : {"Pokrytí: počet vysílačů v bodě", "Pokryto: ", "2 a více vysílačů: ",
                             "4 a více vysílačů: ", "Úroveň 2, kruh 10", "4 a více"}) {
    EXPECT_NE(text.find(hledam), std::string::npos) << hledam << " in\n" << text;
  }
  // The whole map's picture is the overlaid map where nothing is drawn over it.
  const QImage obraz = obrazek(png);
  const TBitmap& podklad = *f.pokryti().podklad();
  ASSERT_EQ(obraz.width(), podklad.Width());
  int64_t stejne = 0, vzorku = 0;
  for (int32_t y = 0; y < podklad.Height(); y += 13) {
    for (int32_t x = 0; x < podklad.Width(); x += 13) {
      ++vzorku;
      stejne += (obraz.pixel(x, y) | 0xFF000000u) == podklad.scanline(y)[x];
    }
  }
  EXPECT_GT(stejne, vzorku * 8 / 10);
  // Closed, the analysis leaves the page.
  f.Form3->Button2.Click();
  exportuj(f, pdf, "Pohled");
  EXPECT_EQ(text_pdf(pdf).find("Pokryto"), std::string::npos);
}

TEST_F(Vystup, AFramedPngHoldsThePictureAtItsOwnSize) {
  TForm1& f = okno(2);
  exportuj(f, dir.File("obraz.png"), "Pohled");
  exportuj(f, dir.File("strana.png"), "Pohled", "A4", "Na šířku", "Stránka s legendou",
           "Můj plán");
  ASSERT_TRUE(chyby().empty());
  const QImage obraz = obrazek(dir.File("obraz.png"));
  QImage strana = obrazek(dir.File("strana.png"));
  ASSERT_GT(strana.width(), obraz.width());
  ASSERT_GT(strana.height(), obraz.height());
  const TRozvrhStrany r = rozvrh_strany(strana, QRectF(0, 0, strana.width(), strana.height()),
                                        obraz.size(), legenda_pohledu(f.pohled()), 1);
  ASSERT_EQ(r.meritko, 1);
  const QPoint roh = r.obraz.topLeft().toPoint();
  // The frame's line lies over the outermost pixels.
  EXPECT_EQ(strana.copy(QRect(roh, obraz.size())).copy(1, 1, obraz.width() - 2,
                                                       obraz.height() - 2),
            obraz.copy(1, 1, obraz.width() - 2, obraz.height() - 2));
}

TEST_F(Vystup, PrintingGoesThroughQtsPdfPrinter) {
  POTREBUJE_POPPLER();
  TForm1& f = okno(1);
  const std::string pdf = dir.File("tisk.pdf");
  dialogs.QueueEditFields([](const std::vector<std::string>& v) {
    std::vector<std::string> t = v;
    t[1] = "Tisk plánu";
    return std::optional<std::vector<std::string>>(t);
  });
  dialogs.QueuePrint(pdf);
  EXPECT_TRUE(TriggerShortcut(f, "Ctrl+P"));
  ASSERT_TRUE(chyby().empty());
  const auto& form = dialogs.boxes.at(dialogs.boxes.size() - 2);
  EXPECT_EQ(form.labels.size(), 4u) << "printing asks no PNG question";
  const auto& tisk = dialogs.boxes.back();
  EXPECT_EQ(tisk.kind, "print");
  EXPECT_EQ(tisk.layout.pageSize().id(), QPageSize::A4);
  EXPECT_EQ(tisk.layout.orientation(), QPageLayout::Landscape);
  EXPECT_EQ(velikost_stranky(pdf), "842 x 595");
  EXPECT_EQ(obrazy_pdf(pdf).size(), 1u);
  const std::string text = text_pdf(pdf);
  for (const char* hledam : {"Tisk plánu", "Legenda", "Kruh 10", "souradnice.dat"}) {
    EXPECT_NE(text.find(hledam), std::string::npos) << hledam;
  }
}

// A failed export shows one box and leaves what was there; a cancelled one does nothing.
TEST_F(Vystup, FailuresWriteNothing) {
  TForm1& f = okno(1);
  dir.Write("stary.png", "old");
  std::filesystem::create_directory(dir.File("slozka.png"));
  struct Pripad {
    const char* popis;
    std::string cesta;
    std::string pocet;  // the count typed before
    const char* rozsah;
  };
  const Pripad pripady[] = {
      {"another type", dir.File("plan.jpg"), "10", "Pohled"},
      {"a folder in the way", dir.File("slozka.png"), "10", "Pohled"},
      {"a missing folder", dir.File("nic/plan.png"), "10", "Celá mapa"},
      {"a whole map the count stops", dir.File("stary.png"), "abc", "Celá mapa"},
  };
  for (const Pripad& c : pripady) {
    SCOPED_TRACE(c.popis);
    f.Edit1.SetText(c.pocet);
    exportuj(f, c.cesta, c.rozsah);
    EXPECT_EQ(chyby().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(dir.File("plan.jpg")));
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("slozka.png")));
    EXPECT_EQ(ReadFileBytes(dir.File("stary.png")), "old");
  }
  // Cancelled at the form, and at the file's name.
  dialogs.QueueEditFields(std::optional<std::vector<std::string>>());
  f.Button14.Click();
  dialogs.QueueEditFields([](const std::vector<std::string>& v) {
    return std::optional<std::vector<std::string>>(v);
  });
  dialogs.QueueSaveFile(std::nullopt);
  TriggerShortcut(f, "Ctrl+E");
  EXPECT_TRUE(chyby().empty());
  EXPECT_TRUE(dialogs.AllAnswersUsed());
}

// Whatever the legend holds, it stays on the paper beside or under the picture, clear of it.
TEST_F(Vystup, TheLegendStaysOnThePage) {
  QBuffer nic;
  nic.open(QIODevice::WriteOnly);
  QPdfWriter zarizeni(&nic);
  zarizeni.setResolution(300);
  for (const int profilu : {0, 1, 3, 10}) {
    TLegenda l;
    for (int j = 1; j <= profilu; ++j) l.profily.push_back(j);
    for (int k = 1; profilu > 0 && k <= 10; ++k) {
      l.barvy.push_back(clRed);
      l.metry.push_back(std::vector<double>(size_t(profilu), 12345.0));
    }
    for (const bool a3 : {false, true}) {
      for (const bool na_sirku : {false, true}) {
        for (const QSize obraz : {QSize(873, 713), QSize(3845, 2090), QSize(300, 2000)}) {
          SCOPED_TRACE(std::to_string(profilu) + " profiles, " + (a3 ? "A3 " : "A4 ") +
                       (na_sirku ? "landscape, " : "portrait, ") + std::to_string(obraz.width()) +
                       "x" + std::to_string(obraz.height()));
          zarizeni.setPageLayout(rozvrzeni_papiru(a3, na_sirku));
          const QRectF stranka(0, 0, zarizeni.width(), zarizeni.height());
          const TRozvrhStrany r = rozvrh_strany(zarizeni, stranka, obraz, l);
          const QRectF telo = r.vnitrek.adjusted(0, r.vyska_nadpisu, 0, -r.vyska_paticky);
          const QRectF legenda(r.legenda, r.velikost_legendy);
          EXPECT_GT(r.meritko, 0);
          EXPECT_TRUE(telo.contains(r.obraz)) << "the picture leaves the page's body";
          EXPECT_TRUE(telo.adjusted(-1, -1, 1, 1).contains(legenda)) << "the legend leaves it";
          EXPECT_FALSE(legenda.intersects(r.obraz)) << "the legend covers the picture";
        }
      }
    }
  }
}

// A count typed and not drawn yet: the view exported is the one its legend describes, as the
// window's next repaint shows it.
TEST_F(Vystup, TheViewExportedIsTheOneItsLegendDescribes) {
  POTREBUJE_POPPLER();
  TForm1& f = okno(1);
  // A move first: its repaint and the next start from the same canvas state.
  f.Image1.MouseMove(500, 400);
  f.Edit1.SetText("3");
  exportuj(f, dir.File("tri.png"), "Pohled");
  exportuj(f, dir.File("tri.pdf"), "Pohled");
  ASSERT_TRUE(chyby().empty());
  const std::string text = text_pdf(dir.File("tri.pdf"));
  EXPECT_NE(text.find("Kruh 3"), std::string::npos);
  EXPECT_EQ(text.find("Kruh 4"), std::string::npos);
  f.Image1.MouseMove(500, 400);
  TBitmap ukazano;
  ukazany_obraz(f, ukazano);
  const QImage cekam = jako_qimage(ukazano).copy();
  EXPECT_EQ(obrazek(dir.File("tri.png")), cekam);
}

// ---- The command line ---------------------------------------------------------------------------

struct TBeh {
  int kod = -1;
  std::string out, err;
};

// The program with these arguments, without a display and without Qt's platform chosen for it.
TBeh spust(const QStringList& argumenty) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  env.remove("QT_QPA_PLATFORM");
  env.insert("LANG", "C");
  env.remove("LC_ALL");
  env.remove("LC_MESSAGES");
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(VYSILMAPA_BIN), argumenty);
  if (!p.waitForFinished(120000)) {
    ADD_FAILURE() << "the program did not end within 120 s";
    p.kill();
    p.waitForFinished();
  }
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
          p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

TEST_F(Vystup, TheCommandLineWritesWhatTheWindowExports) {
  struct Pripad {
    int32_t uroven;
    bool cela;
    const char* kruhu;
  };
  for (const Pripad& c : {Pripad{1, false, "10"}, Pripad{2, true, "4"}, Pripad{3, false, "10"}}) {
    SCOPED_TRACE("level " + std::to_string(c.uroven) + (c.cela ? ", whole map" : ""));
    const std::string png = dir.File("prikaz.png");
    QStringList a{"--export", QString::fromStdString(png), "--maps",
                  QString::fromStdString(dir.path().string()), "--transmitters",
                  QString::fromStdString(dir.File("souradnice.dat")),
                  "--radii=" + QString::fromStdString(dir.File("polomery.dat")), "--circles",
                  c.kruhu, "--level", QString::number(c.uroven)};
    if (c.cela) a << "--whole-map";
    const TBeh b = spust(a);
    ASSERT_EQ(b.kod, 0) << b.err;
    EXPECT_EQ(b.err, "");
    EXPECT_EQ(std::count(b.out.begin(), b.out.end(), '\n'), 1) << b.out;
    EXPECT_NE(b.out.find("prikaz.png"), std::string::npos) << b.out;

    TForm1& f = okno(c.uroven, c.kruhu);
    exportuj(f, dir.File("okno.png"), c.cela ? "Celá mapa" : "Pohled");
    ASSERT_TRUE(chyby().empty());
    const QImage z_okna = obrazek(dir.File("okno.png"));
    ASSERT_FALSE(z_okna.isNull());
    EXPECT_EQ(obrazek(png), z_okna);
    std::filesystem::remove(png);
  }
}

TEST_F(Vystup, TheCommandLinesOptions) {
  POTREBUJE_POPPLER();
  const QString mapy = QString::fromStdString(dir.path().string());
  const QString vysilace = QString::fromStdString(dir.File("souradnice.dat"));
  const QString polomery = QString::fromStdString(dir.File("polomery.dat"));
  const QString pdf = QString::fromStdString(dir.File("o.pdf"));
  TBeh b = spust({"--export", pdf, "--maps", mapy, "--transmitters", vysilace, "--radii",
                  polomery, "--circles", "3", "--title", "Varianta B", "--paper", "A3",
                  "--portrait"});
  ASSERT_EQ(b.kod, 0) << b.err;
  EXPECT_EQ(velikost_stranky(pdf.toStdString()), "842 x 1191");
  std::string text = text_pdf(pdf.toStdString());
  EXPECT_NE(text.find("Varianta B"), std::string::npos);
  EXPECT_NE(text.find("Kruh 3"), std::string::npos);
  EXPECT_EQ(text.find("Kruh 4"), std::string::npos);
  // Without radii no circles, and the title is the file's name.
  b = spust({"--export", pdf, "--maps", mapy, "--transmitters", vysilace, "--level", "2"});
  ASSERT_EQ(b.kod, 0) << b.err;
  EXPECT_EQ(velikost_stranky(pdf.toStdString()), "842 x 595");
  text = text_pdf(pdf.toStdString());
  EXPECT_NE(text.find("Bez kruhů pokrytí"), std::string::npos);
  EXPECT_NE(text.find("Úroveň zvětšení 2"), std::string::npos);
  EXPECT_EQ(text.rfind("souradnice.dat", 0), 0u) << text;
  // A framed PNG is larger than the picture; the whole map is the map's size.
  const QString png = QString::fromStdString(dir.File("o.png"));
  ASSERT_EQ(spust({"--export", png, "--maps", mapy, "--transmitters", vysilace, "--frame"}).kod, 0);
  const QImage ramovany = obrazek(png.toStdString());
  EXPECT_GT(ramovany.width(), kSirkaPohledu);
  EXPECT_GT(ramovany.height(), kVyskaPohledu);
  ASSERT_EQ(spust({"--export", png, "--maps", mapy, "--transmitters", vysilace, "--whole-map",
                   "--level", "3"})
                .kod,
            0);
  EXPECT_EQ(obrazek(png.toStdString()).size(), QSize(2200, 1400));
  b = spust({"--help"});
  EXPECT_EQ(b.kod, 0);
  EXPECT_NE(b.out.find("--export OUT"), std::string::npos);
}

TEST_F(Vystup, TheCommandLinesErrorsWriteNothing) {
  const QString mapy = QString::fromStdString(dir.path().string());
  const QString vysilace = QString::fromStdString(dir.File("souradnice.dat"));
  const QString polomery = QString::fromStdString(dir.File("polomery.dat"));
  const QString cil = QString::fromStdString(dir.File("cil.png"));
  dir.Write("cil.png", "old");
  std::filesystem::create_directory(dir.File("slozka.png"));
  std::filesystem::create_directory(dir.File("prazdna"));
  struct Pripad {
    QStringList argumenty;
    const char* hlaseni;  // a part of the line on stderr
  };
  const Pripad pripady[] = {
      {{"--export", cil, "--transmitters", vysilace}, "--maps is missing"},
      {{"--export", cil, "--maps", mapy}, "--transmitters is missing"},
      {{"--export", cil, "--maps", mapy, "--transmitters", vysilace, "--bogus"},
       "unknown option '--bogus'"},
      {{"--export", cil, "--maps", mapy, "--transmitters"}, "--transmitters needs a value"},
      {{"--export", cil, "--maps", mapy, "--maps", mapy}, "--maps is given twice"},
      {{"--export", cil, "--maps", "--transmitters", vysilace}, "--maps needs a value"},
      {{"--export", cil, "--maps", mapy, "--transmitters", vysilace, "--level="},
       "--level needs a value"},
      {{"--export", cil, "--maps", mapy, "--transmitters", vysilace, "--level", "4"},
       "--level must be 1, 2 or 3"},
      {{"--export", cil, "--maps", mapy, "--transmitters", vysilace, "--paper", "B5"},
       "--paper must be A4 or A3"},
      {{"--export", cil, "--maps", mapy, "--transmitters", vysilace, "--circles", "3"},
       "--circles needs --radii"},
      {{"--export", QString::fromStdString(dir.File("cil.jpg")), "--maps", mapy,
        "--transmitters", vysilace},
       "must end in .png or .pdf"},
      {{"--export", cil, "--maps", QString::fromStdString(dir.File("prazdna")),
        "--transmitters", vysilace},
       "pardubice_1.bmp"},
      {{"--export", cil, "--maps", mapy, "--transmitters", polomery}, "polomery.dat"},
      {{"--export", cil, "--maps", mapy, "--transmitters", vysilace, "--radii", polomery,
        "--circles", "x"},
       "--circles: 'x'"},
      {{"--export", QString::fromStdString(dir.File("slozka.png")), "--maps", mapy,
        "--transmitters", vysilace},
       "slozka.png"},
      {{"--export", QString::fromStdString(dir.File("nic/cil.png")), "--maps", mapy,
        "--transmitters", vysilace},
       "nic/cil.png"},
  };
  for (const Pripad& c : pripady) {
    SCOPED_TRACE(c.argumenty.join(' ').toStdString());
    const TBeh b = spust(c.argumenty);
    EXPECT_EQ(b.kod, 1);
    EXPECT_EQ(b.out, "");
    EXPECT_EQ(std::count(b.err.begin(), b.err.end(), '\n'), 1) << b.err;
    EXPECT_EQ(b.err.rfind("vysilmapa: ", 0), 0u) << b.err;
    EXPECT_NE(b.err.find(c.hlaseni), std::string::npos) << b.err;
    EXPECT_EQ(ReadFileBytes(dir.File("cil.png")), "old");
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("slozka.png")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("cil.jpg")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("nic")));
  }
}

}  // namespace
