// The reused viewport picture. A window that reuses its composed picture must end every step
// exactly as a window that composes every repaint anew: the same pixels, the same pen and brush
// for the next drawing, the same boxes and read-outs; and the screen must show its picture.
#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/pixel.h"
#include "tests/support/sanitized.h"
#include "tests/support/station_files.h"
#include "tests/support/watchdog.h"
#include "tests/ui/fixture.h"
#include "ui/vystup.h"
#include "ui/colours/Unit2.h"

namespace {

constexpr int kKroku = kSanitizedBuild ? 120 : 400;

std::string precti(const std::string& path) { return ReadFileBytes(path); }

// Character `pozice` (1-based) of line `radek` (0-based) replaced.
std::string prepis(std::string text, int radek, size_t pozice, char znak) {
  size_t od = 0;
  for (int i = 0; i < radek; ++i) od = text.find('\n', od) + 1;
  text[od + pozice - 1] = znak;
  return text;
}

using Akce = std::function<void(TForm1&)>;

class PametPohledu : public OknoTest {
 protected:
  void SetUp() override {
    OknoTest::SetUp();
    mapy(1100, 900, 1600, 1000, 2200, 1400);
    const std::string vysilace =
        precti(std::string(VYSILMAPA_SOURCE_DIR) + "/samples/souradnice.dat");
    const std::string polomery =
        precti(std::string(VYSILMAPA_SOURCE_DIR) + "/samples/polomery.dat");
    ASSERT_FALSE(vysilace.empty());
    ASSERT_FALSE(polomery.empty());
    dir.Write("souradnice.dat", vysilace);
    // The fourth line's latitude is no number: every repaint fails at the positions.
    dir.Write("spatna_poloha.dat", prepis(vysilace, 3, 22, 'x'));
    // The sixth line's type code names no profile number: the circles fail at it.
    dir.Write("spatny_typ.dat", prepis(vysilace, 5, 53, 'x'));
    dir.Write("polomery.dat", polomery);
    // The same profiles with other radii.
    std::string jine = polomery;
    for (size_t i = 0; (i = jine.find(":   ", i)) != std::string::npos; i += 4) jine[i + 4] = '3';
    dir.Write("jine_polomery.dat", jine);
    // Radii far beyond any picture: at levels 2 and 3 their scaling overflows.
    std::string obri;
    for (int p = 0; p < 10; ++p) {
      obri += "N\xE1zev profilu:      Obr\r\n";
      for (int k = 1; k <= 10; ++k) {
        obri += "Polom\xECr " + std::to_string(k) + ":   " + (k < 5 ? "2147483647" : "300");
        obri += "\r\n";
      }
    }
    dir.Write("obri_polomery.dat", obri);

    TForm1& a = start();
    reference = std::make_unique<TForm1>();
    // The reference composes every repaint: its picture counts as drawn on before each pan and
    // pointer move, so nothing of it is ever reused.
    TForm1& r = *reference;
    for (TScrollBar* bar : {&r.ScrollBar2, &r.ScrollBar3}) {
      bar->OnChange = [&r, handler = bar->OnChange] {
        r.Image1.Bitmap().bits();
        handler();
      };
    }
    // Nor does it let a drag step's second bar repaint for both.
    r.Image1.OnPanGroup = nullptr;
    r.Image1.OnMouseMove = [&r, handler = r.Image1.OnMouseMove](int x, int y) {
      r.Image1.Bitmap().bits();
      handler(x, y);
    };
    a.Show();
    ASSERT_TRUE(chyby().empty());
  }
  void TearDown() override {
    reference.reset();
    OknoTest::TearDown();
  }

  // Runs one action on the reusing window, then on the reference; the boxes each showed must be
  // the same. The reference's picture counts as drawn on before every action, so each of its
  // repaints composes anew. `znovu` tells whether the reusing window composed its picture anew:
  // a composition writes every row of the viewport, a reuse only the rows of a box or two.
  std::string proved(const Akce& akce) {
    const uint64_t pred = form->Image1.Bitmap().ChangeCount();
    akce(*form);
    znovu = form->Image1.Bitmap().ChangeCount() - pred >= uint64_t{kVyskaPohledu};
    const auto a = chyby();
    reference->Image1.Bitmap().bits();
    akce(*reference);
    const auto b = chyby();
    if (a != b) {
      return "boxes differ: " + std::to_string(a.size()) + " vs " + std::to_string(b.size()) +
             (a.empty() ? "" : ", first '" + a.front() + "'");
    }
    return "";
  }

  // The first difference between the two windows, or empty.
  std::string rozdil() {
    TForm1& a = *form;
    TForm1& b = *reference;
    const TBitmap& pa = a.Image1.Bitmap();  // read-only: looking is no change
    const TBitmap& pb = b.Image1.Bitmap();
    if (pa.Width() != pb.Width() || pa.Height() != pb.Height()) return "picture sizes differ";
    for (int32_t y = 0; y < pa.Height(); ++y) {
      const uint32_t* ra = pa.scanline(y);
      const uint32_t* rb = pb.scanline(y);
      if (std::memcmp(ra, rb, size_t(pa.Width()) * sizeof(uint32_t)) == 0) continue;
      int32_t x = 0;
      while (ra[x] == rb[x]) ++x;
      std::ostringstream s;
      s << "pixel (" << x << ", " << y << ") is " << std::hex << ra[x] << ", not " << rb[x];
      return s.str();
    }
    const TCanvas& ca = a.Image1.Canvas();
    const TCanvas& cb = b.Image1.Canvas();
    if (ca.Pen.Color() != cb.Pen.Color()) return "pen colours differ";
    if (ca.Brush.Color() != cb.Brush.Color()) return "brush colours differ";
    if (ca.Brush.Style() != cb.Brush.Style()) return "brush styles differ";
    if (!stejny_stav(a.stav(), b.stav())) return "the states differ";
    for (auto l : {&TForm1::Label18, &TForm1::Label19, &TForm1::Label20, &TForm1::Label21,
                   &TForm1::Label22, &TForm1::Label23, &TForm1::Label27, &TForm1::Label28}) {
      if ((a.*l).Caption() != (b.*l).Caption()) return "a read-out differs";
    }
    return "";
  }

  // Whether the screen (the window's backing store) shows the picture in the viewport's visible
  // part: all of it but the column and row under the pan bars.
  std::string ukazano() {
    QWidget* okno = form->Widget();
    const TImage& image = form->Image1;
    const int w = image.Width() - 1, h = image.Height() - 1;
    const QImage shot = okno->screen()
                            ->grabWindow(okno->winId(), image.Left(), image.Top(), w, h)
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    if (shot.size() != QSize(w, h)) return "no picture of the window";
    const TBitmap& p = form->Image1.Bitmap();
    for (int y = 0; y < h; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(shot.constScanLine(y));
      for (int x = 0; x < w; ++x) {
        const uint32_t cekam =
            x < p.Width() && y < p.Height() ? p.scanline(y)[x] : ColorToPixel(clBtnFace);
        if ((row[x] | 0xFF000000u) != (cekam | 0xFF000000u)) {
          std::ostringstream s;
          s << "the screen shows " << std::hex << row[x] << " at (" << std::dec << x << ", " << y
            << "), the picture holds " << std::hex << cekam;
          return s.str();
        }
      }
    }
    return "";
  }

  // "Změň barvy" with one row's colour picked and "OK".
  Akce barva(int32_t radek, TColor c) {
    return [this, radek, c](TForm1& okno) {
      dialogs.QueueColour(c);
      QTimer::singleShot(0, [&okno, radek] {
        okno.Form2->Button(radek).Click();
        okno.Form2->Button11.Click();
      });
      // Should the timer's "OK" not end the form, its modal loop would run on.
      const Watchdog watchdog("the colour form closed by a timer");
      okno.Button7.Click();
    };
  }

  Akce nacti(bool vysilace, const std::string& soubor) {
    return [this, vysilace, soubor](TForm1& f) {
      dialogs.QueueOpen(dir.File(soubor));
      (vysilace ? f.Button1 : f.Button3).Click();
    };
  }

  static Akce pohyb(int32_t x, int32_t y) {
    return [x, y](TForm1& f) { f.Image1.MouseMove(x, y); };
  }

  // One step of a seeded session: the action on both windows, then the pictures, pens, states and
  // read-outs compared, and most times what the screen shows (paints run between most steps;
  // sometimes several steps' updates pile up first). The first difference with the last steps
  // that led to it, or empty.
  std::string krok_relace(int krok, const std::string& popis, const Akce& akce) {
    posledni.push_back(std::to_string(krok) + ": " + popis);
    if (posledni.size() > 25) posledni.pop_front();
    std::string vada = proved(akce);
    if (vada.empty()) vada = rozdil();
    if (vada.empty() && krok % 5 != 4) {
      QApplication::processEvents();
      vada = ukazano();
    }
    if (vada.empty()) return "";
    std::string historie;
    for (const auto& p : posledni) historie += "  " + p + "\n";
    return "step " + std::to_string(krok) + ": " + vada + "\nlast steps:\n" + historie;
  }

  std::unique_ptr<TForm1> reference;
  bool znovu = false;
  std::deque<std::string> posledni;
};

// ---- Seeded random sessions -------------------------------------------------------------------

class Relace {
 public:
  explicit Relace(uint64_t seed) : g_(seed) {}
  int64_t mezi(int64_t lo, int64_t hi) {
    return lo + static_cast<int64_t>(g_() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool sance(int procent) { return mezi(1, 100) <= procent; }

 private:
  std::mt19937_64 g_;
};

TEST_F(PametPohledu, RandomSessionsMatchAWindowThatComposesEveryRepaint) {
  for (const uint64_t seed : {11u, 12u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Relace n(seed);
    posledni.clear();
    int32_t mx = 400, my = 300;
    int davka = 0;
    // Each session starts from the window in full use: marks, ten circles, the marker.
    for (const Akce& akce : {nacti(true, "souradnice.dat"), nacti(false, "polomery.dat"),
                             Akce([](TForm1& f) { f.Edit1.SetText("10"); }),
                             Akce([](TForm1& f) { f.Button4.Click(); }),
                             Akce([](TForm1& f) { f.CheckBox1.SetChecked(true); })}) {
      ASSERT_EQ(proved(akce), "");
    }
    int64_t pouzito = 0;
    for (int krok = 0; krok < kKroku; ++krok) {
      TForm1& a = *form;
      std::string popis;
      Akce akce;
      // Moves come in runs, as a hand on the mouse makes them.
      if (davka == 0 && n.sance(45)) davka = static_cast<int>(n.mezi(1, 6));
      const int64_t r = davka > 0 ? (--davka, 1) : n.mezi(1, 100);
      if (r <= 30) {
        // Mostly short moves over the map, now and then a jump or a place off it.
        if (n.sance(80)) {
          mx = static_cast<int32_t>(std::clamp<int64_t>(mx + n.mezi(-12, 12), 0, 871));
          my = static_cast<int32_t>(std::clamp<int64_t>(my + n.mezi(-12, 12), 0, 711));
        } else {
          mx = static_cast<int32_t>(n.mezi(-400, 1300));
          my = static_cast<int32_t>(n.mezi(-400, 1100));
        }
        popis = "move " + std::to_string(mx) + "," + std::to_string(my);
        akce = pohyb(mx, my);
      } else if (r <= 40) {
        // A drag of the map with the left button, diagonal, short or across the whole view.
        const int32_t od_x = static_cast<int32_t>(n.mezi(0, 871));
        const int32_t od_y = static_cast<int32_t>(n.mezi(0, 711));
        const int32_t mez = n.sance(70) ? 40 : 1200;
        const int32_t do_x = od_x + static_cast<int32_t>(n.mezi(-mez, mez));
        const int32_t do_y = od_y + static_cast<int32_t>(n.mezi(-mez, mez));
        popis = "drag " + std::to_string(od_x) + "," + std::to_string(od_y) + " to " +
                std::to_string(do_x) + "," + std::to_string(do_y);
        akce = [od_x, od_y, do_x, do_y](TForm1& f) {
          f.Image1.DragStart(od_x, od_y);
          f.Image1.DragTo((od_x + do_x) / 2, (od_y + do_y) / 2);
          f.Image1.DragTo(do_x, do_y);
        };
      } else if (r <= 55) {
        const bool vodorovne = n.sance(50);
        const bool o_kus = n.sance(50);
        const int32_t v = static_cast<int32_t>(o_kus ? n.mezi(-5, 5) : n.mezi(-100, 1500));
        popis = std::string(vodorovne ? "pan x " : "pan y ") + (o_kus ? "by " : "to ") +
                std::to_string(v);
        akce = [vodorovne, o_kus, v](TForm1& f) {
          TScrollBar& bar = vodorovne ? f.ScrollBar2 : f.ScrollBar3;
          bar.UserMove(o_kus ? bar.Position() + v : v);
        };
      } else if (r <= 59) {
        const int32_t u = static_cast<int32_t>(n.mezi(1, 3));
        popis = "zoom " + std::to_string(u);
        akce = [u](TForm1& f) { f.ScrollBar1.UserMove(u); };
      } else if (r <= 64) {
        static const char* const kSoubory[] = {"souradnice.dat",   "souradnice.dat",
                                               "souradnice.dat",   "souradnice.dat",
                                               "spatna_poloha.dat", "spatny_typ.dat"};
        const char* s = kSoubory[n.mezi(0, 5)];
        popis = std::string("Button1 ") + s;
        akce = nacti(true, s);
      } else if (r <= 68 && a.Button3.Visible()) {
        static const char* const kSoubory[] = {"polomery.dat", "jine_polomery.dat",
                                               "obri_polomery.dat"};
        const char* s = kSoubory[n.mezi(0, 2)];
        popis = std::string("Button3 ") + s;
        akce = nacti(false, s);
      } else if (r <= 74 && a.Edit1.Visible()) {
        static const char* const kTexty[] = {"10", "10", "3", "7", "0", "25", "", "abc", "1"};
        const std::string t = kTexty[n.mezi(0, 8)];
        popis = "Edit1 \"" + t + "\"";
        akce = [t](TForm1& f) { f.Edit1.SetText(t); };
      } else if (r <= 79 && a.Button4.Visible()) {
        popis = "Button4";
        akce = [](TForm1& f) { f.Button4.Click(); };
      } else if (r <= 84) {
        popis = "Button5/6";
        akce = [](TForm1& f) { (f.Button5.Visible() ? f.Button5 : f.Button6).Click(); };
      } else if (r <= 91) {
        popis = "CheckBox1";
        akce = [](TForm1& f) { f.CheckBox1.SetChecked(!f.CheckBox1.Checked()); };
      } else if (r <= 95 && a.Button7.Visible()) {
        const int32_t radek = static_cast<int32_t>(n.mezi(1, 10));
        const TColor c = static_cast<TColor>(n.mezi(0, 0xFFFFFF));
        popis = "Button7 row " + std::to_string(radek);
        akce = barva(radek, c);
      } else if (r <= 97) {
        // A zoom to a level whose map is gone: the box, and the previous map stays.
        const int32_t u = a.ScrollBar1.Position() == 2 ? 3 : 2;
        const char* mapa = u == 2 ? kMapaUrovne2 : kMapaUrovne3;
        popis = "zoom " + std::to_string(u) + " without its map";
        akce = [this, u, mapa](TForm1& f) {
          const std::string puvodni = precti(dir.File(mapa));
          std::filesystem::remove(dir.File(mapa));
          f.ScrollBar1.UserMove(u);
          dir.Write(mapa, puvodni);
        };
      } else {
        popis = "move " + std::to_string(mx) + "," + std::to_string(my) + " again";
        akce = pohyb(mx, my);
      }
      const std::string vada = krok_relace(krok, popis, akce);
      if (popis.rfind("move", 0) == 0 && !znovu) ++pouzito;
      ASSERT_EQ(vada, "");
    }
    std::cout << "seed " << seed << ": " << pouzito << " of " << kKroku
              << " steps reused the picture\n";
    // The sessions must have reused the picture, or they would test nothing of it.
    EXPECT_GT(pouzito, kKroku / 5);
  }
}

// Marks taken and carried about, between pointer moves, pans, selections from the list, clicks on
// empty map, undos, redos and zoom changes, with ten circles a transmitter and the marker on: every
// picture is the one a fresh composition draws, and most drag steps reuse the picture. With the
// coverage window open (the parameter), the overlay under the marks follows every step and its
// kind changes now and then: the picture is still the one a fresh composition draws.
class TahyPametPohledu : public PametPohledu, public ::testing::WithParamInterface<bool> {};

TEST_P(TahyPametPohledu, TransmitterDragsMatchAWindowThatComposesEveryRepaint) {
  const bool pokryti = GetParam();
  TForm1& r = *reference;
  r.Image1.OnGrabMove = [&r, handler = r.Image1.OnGrabMove](int x, int y) {
    r.Image1.Bitmap().bits();
    handler(x, y);
  };
  for (const Akce& akce : {nacti(true, "souradnice.dat"), nacti(false, "polomery.dat"),
                           Akce([](TForm1& f) { f.Edit1.SetText("10"); }),
                           Akce([](TForm1& f) { f.Button4.Click(); }),
                           Akce([](TForm1& f) { f.CheckBox1.SetChecked(true); })}) {
    ASSERT_EQ(proved(akce), "");
  }
  if (pokryti) {
    ASSERT_EQ(proved([](TForm1& f) { f.Button18.Click(); }), "");
  }
  // Whether the reusing window carries a mark: from a grab it took to its release or cancel.
  bool nese = false;
  TImage& obraz = form->Image1;
  obraz.OnGrab = [&nese, handler = obraz.OnGrab](int x, int y) { return nese = handler(x, y); };
  obraz.OnGrabRelease = [&nese, handler = obraz.OnGrabRelease](int x, int y) {
    nese = false;
    handler(x, y);
  };
  obraz.OnGrabCancel = [&nese, handler = obraz.OnGrabCancel] {
    nese = false;
    handler();
  };
  for (const uint64_t seed : {31u, 32u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Relace n(seed);
    posledni.clear();
    int32_t mx = 0, my = 0;
    int64_t kroku_tahu = 0, pouzito = 0;
    for (int krok = 0; krok < kKroku; ++krok) {
      TForm1& a = *form;
      std::string popis;
      Akce akce;
      const int64_t c = n.mezi(1, 100);
      if (nese) {
        if (c <= 85) {
          // Mostly short steps, now and then a jump, off the view too.
          if (n.sance(85)) {
            mx += static_cast<int32_t>(n.mezi(-15, 15));
            my += static_cast<int32_t>(n.mezi(-15, 15));
          } else {
            mx = static_cast<int32_t>(n.mezi(-200, 1100));
            my = static_cast<int32_t>(n.mezi(-200, 900));
          }
          popis = "carry to " + std::to_string(mx) + "," + std::to_string(my);
          akce = [x = mx, y = my](TForm1& f) { f.Image1.MouseDrag(x, y); };
          ++kroku_tahu;
        } else {
          popis = "release";
          akce = [x = mx, y = my](TForm1& f) { f.Image1.MouseUp(x, y); };
        }
      } else if (c <= 30) {
        // Take a mark in view.
        std::vector<std::pair<int32_t, int32_t>> znacky;
        for (const TVysilac& v : a.stav().vysilace) {
          const int64_t vx = int64_t{v.poloha.x} - a.stav().x;
          const int64_t vy = int64_t{v.poloha.y} - a.stav().y;
          if (vx > 0 && vy > 0 && vx < 873 && vy < 713) {
            znacky.emplace_back(static_cast<int32_t>(vx), static_cast<int32_t>(vy));
          }
        }
        if (znacky.empty()) {
          popis = "zoom 1";
          akce = [](TForm1& f) { f.ScrollBar1.UserMove(1); };
        } else {
          std::tie(mx, my) = znacky[static_cast<size_t>(n.mezi(0, int64_t(znacky.size()) - 1))];
          popis = "take " + std::to_string(mx) + "," + std::to_string(my);
          akce = [x = mx, y = my](TForm1& f) { f.Image1.MouseDown(x, y); };
        }
      } else if (c <= 45) {
        mx = static_cast<int32_t>(n.mezi(0, 872));
        my = static_cast<int32_t>(n.mezi(0, 712));
        popis = "move " + std::to_string(mx) + "," + std::to_string(my);
        akce = pohyb(mx, my);
      } else if (c <= 55) {
        const bool vodorovne = n.sance(50);
        const int32_t v = static_cast<int32_t>(n.mezi(-40, 40));
        popis = std::string(vodorovne ? "pan x by " : "pan y by ") + std::to_string(v);
        akce = [vodorovne, v](TForm1& f) {
          TScrollBar& bar = vodorovne ? f.ScrollBar2 : f.ScrollBar3;
          bar.UserMove(bar.Position() + v);
        };
      } else if (c <= 65) {
        const int32_t radek = static_cast<int32_t>(n.mezi(0, a.ListBox1.Count() - 1));
        popis = "list row " + std::to_string(radek);
        akce = [radek](TForm1& f) {
          f.ListBox1.SetItemIndex(radek);
          f.ListBox1.OnSelect();
        };
      } else if (c <= 72) {
        const int32_t x = static_cast<int32_t>(n.mezi(0, 872));
        const int32_t y = static_cast<int32_t>(n.mezi(0, 712));
        popis = "click " + std::to_string(x) + "," + std::to_string(y);
        akce = [x, y](TForm1& f) {
          f.Image1.MouseDown(x, y);
          f.Image1.MouseUp(x, y);
        };
      } else if (c <= 82) {
        popis = "undo";
        akce = [](TForm1& f) { f.Button10.Click(); };
      } else if (c <= 88) {
        popis = "redo";
        akce = [](TForm1& f) { f.Button11.Click(); };
      } else if (c <= 92) {
        const int32_t u = static_cast<int32_t>(n.mezi(1, 3));
        popis = "zoom " + std::to_string(u);
        akce = [u](TForm1& f) { f.ScrollBar1.UserMove(u); };
      } else if (pokryti && c <= 96) {
        const int32_t k = static_cast<int32_t>(n.mezi(0, 3));
        popis = "overlay " + std::to_string(k);
        akce = [k](TForm1& f) {
          f.Form3->ListBox1.SetItemIndex(k);
          f.Form3->ListBox1.OnSelect();
        };
      } else {
        popis = "CheckBox1";
        akce = [](TForm1& f) { f.CheckBox1.SetChecked(!f.CheckBox1.Checked()); };
      }
      const std::string vada = krok_relace(krok, popis, akce);
      if (popis.rfind("carry", 0) == 0 && !znovu) ++pouzito;
      ASSERT_EQ(vada, "");
    }
    if (nese) {
      ASSERT_EQ(proved([x = mx, y = my](TForm1& f) { f.Image1.MouseUp(x, y); }), "");
    }
    std::cout << "seed " << seed << ": " << pouzito << " of " << kroku_tahu
              << " drag steps reused the picture\n";
    // An overlay that a step changes is a new picture to compose from.
    if (!pokryti) {
      EXPECT_GT(pouzito, kroku_tahu / 2);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, TahyPametPohledu, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           return i.param ? "WithTheCoverageOverlay" : "Bare";
                         });

// Pans of every direction and size, from one pixel to more than the viewport, into the map's
// edges and along them, with the marks and ten circles, without the marker (each pan then moves
// the picture it finds) and with it: each picture as a fresh composition draws it.
TEST_F(PametPohledu, PansOfEverySizeAndDirectionMatchTheReference) {
  for (const Akce& akce : {nacti(true, "souradnice.dat"), nacti(false, "polomery.dat"),
                           Akce([](TForm1& f) { f.Edit1.SetText("10"); }),
                           Akce([](TForm1& f) { f.Button4.Click(); })}) {
    ASSERT_EQ(proved(akce), "");
  }
  const std::pair<int32_t, int32_t> posuny[] = {
      {1, 0},    {0, 1},     {-1, 0},    {0, -1},   {1, 1},    {-1, -1},  {7, -3},
      {-40, 25}, {300, 0},   {0, -250},  {872, 0},  {-873, 0}, {0, 712},  {0, -713},
      {900, 0},  {-5, 800},  {-9999, 0}, {0, -9999}, {3, 2},   {9999, 9999}, {-2, -1},
      {-450, -360}};
  for (const bool znacka : {false, true}) {
   ASSERT_EQ(proved([znacka](TForm1& f) { f.CheckBox1.SetChecked(znacka); }), "");
   for (const int32_t uroven : {1, 2, 3}) {
    ASSERT_EQ(proved([uroven](TForm1& f) { f.ScrollBar1.UserMove(uroven); }), "");
    for (const auto& [dx, dy] : posuny) {
      SCOPED_TRACE(std::string(znacka ? "marker, " : "") + "level " + std::to_string(uroven) +
                   ", pan by " + std::to_string(dx) + "," + std::to_string(dy));
      ASSERT_EQ(proved([dx, dy](TForm1& f) {
                  f.ScrollBar2.UserMove(f.ScrollBar2.Position() + dx);
                  f.ScrollBar3.UserMove(f.ScrollBar3.Position() + dy);
                }),
                "");
      EXPECT_EQ(rozdil(), "");
      ASSERT_EQ(proved(pohyb(430, 350)), "");
      EXPECT_EQ(rozdil(), "");
    }
   }
  }
}

// A hundred transmitters of ten wide circles over a small part of the maps, so that circles
// cross everywhere and pixels hold three, four and more of them: pans of every size that take
// transmitters across the first column and row (whose circles then leave or join the picture
// pixel by pixel), with the selection, the marker and the level changing between them.
TEST_F(PametPohledu, PansThroughCrowdedCirclesMatchTheReference) {
  auto souradnice = [](int stupne, double vteriny) {
    const int minuty = static_cast<int>(vteriny / 60);
    char m[8], v[16];
    std::snprintf(m, sizeof m, "%02d", minuty);
    std::snprintf(v, sizeof v, "%06.3f", vteriny - 60 * minuty);
    return Dms{std::to_string(stupne), m, v};
  };
  Relace n(77);
  std::vector<std::string> radky;
  for (int i = 0; i < 100; ++i) {
    const double sever = 5.0 + static_cast<double>(n.mezi(0, 12000)) / 100.0;
    const double vychod = 40 * 60 + 85.0 + static_cast<double>(n.mezi(0, 30000)) / 100.0;
    radky.push_back(TransmitterLine(souradnice(50, sever), souradnice(15, vychod), "GSM1",
                                    "Vysilac", {.id = "BTS-" + std::to_string(1000 + i), .gap = ""}));
  }
  dir.Write("husto.dat", JoinLines(radky));
  dir.Write("husto_polomery.dat",
            RadiusFile({{"Husto", Radii([](int k) { return 20 + (k - 1) * 280 / 9; })}}));
  for (const Akce& akce : {nacti(true, "husto.dat"), nacti(false, "husto_polomery.dat"),
                           Akce([](TForm1& f) { f.Edit1.SetText("10"); }),
                           Akce([](TForm1& f) { f.Button4.Click(); })}) {
    ASSERT_EQ(proved(akce), "");
  }
  posledni.clear();
  int64_t posunu = 0, pouzito = 0;
  for (int krok = 0; krok < kKroku; ++krok) {
    std::string popis;
    Akce akce;
    const int64_t r = n.mezi(1, 100);
    if (r <= 80) {
      // One bar at a time: a diagonal pan is two steps.
      const int64_t mez = r <= 45 ? 6 : r <= 70 ? 80 : 1000;
      const int32_t o = static_cast<int32_t>(n.mezi(-mez, mez));
      const bool vodorovne = n.sance(50);
      popis = std::string(vodorovne ? "pan x by " : "pan y by ") + std::to_string(o);
      akce = [o, vodorovne](TForm1& f) {
        TScrollBar& bar = vodorovne ? f.ScrollBar2 : f.ScrollBar3;
        bar.UserMove(bar.Position() + o);
      };
    } else if (r <= 88) {
      const int32_t radek = static_cast<int32_t>(n.mezi(-1, 99));
      popis = "select " + std::to_string(radek);
      akce = [radek](TForm1& f) {
        f.ListBox1.SetItemIndex(radek);
        f.ListBox1.OnSelect();
      };
    } else if (r <= 93) {
      popis = "CheckBox1";
      akce = [](TForm1& f) { f.CheckBox1.SetChecked(!f.CheckBox1.Checked()); };
    } else if (r <= 97) {
      const int32_t x = static_cast<int32_t>(n.mezi(0, 871));
      const int32_t y = static_cast<int32_t>(n.mezi(0, 711));
      popis = "move " + std::to_string(x) + "," + std::to_string(y);
      akce = pohyb(x, y);
    } else {
      const int32_t u = static_cast<int32_t>(n.mezi(1, 3));
      popis = "zoom " + std::to_string(u);
      akce = [u](TForm1& f) { f.ScrollBar1.UserMove(u); };
    }
    const uint64_t pred = form->Image1.Bitmap().ChangeCount();
    ASSERT_EQ(krok_relace(krok, popis, akce), "");
    // A pan that moves the picture writes it in one access and copies the map into the strip's
    // rows; a composition also draws every mark and circle, each an access of its own.
    if (popis.rfind("pan", 0) == 0) {
      ++posunu;
      if (form->Image1.Bitmap().ChangeCount() - pred <= uint64_t{kVyskaPohledu} + 50) ++pouzito;
    }
  }
  std::cout << pouzito << " of " << posunu << " pans moved the picture\n";
  EXPECT_GT(pouzito, posunu / 2);
}

// A drag step moves both bars, and the window repaints once for both: the picture and the
// canvas state must be those of two repaints, the second starting from the state the first left
// (after the marker, whose pen the first repaint's marks take). Steps that move one bar only,
// or none at a bar's end, repaint as a bar's move does.
TEST_F(PametPohledu, ADragStepRepaintsOnceAsTwoRepaintsWould) {
  for (const Akce& akce : {nacti(true, "souradnice.dat"), nacti(false, "polomery.dat"),
                           Akce([](TForm1& f) { f.Edit1.SetText("10"); }),
                           Akce([](TForm1& f) { f.Button4.Click(); }),
                           Akce([](TForm1& f) { f.CheckBox1.SetChecked(true); })}) {
    ASSERT_EQ(proved(akce), "");
  }
  const std::pair<int32_t, int32_t> kroky[] = {{-7, -5}, {12, 9}, {0, -6}, {-9, 0}, {3, 0},
                                               {-2000, -2000}, {5, 4}, {2000, 0}, {-1, -1}};
  for (const int32_t uroven : {1, 2, 3}) {
    ASSERT_EQ(proved([uroven](TForm1& f) { f.ScrollBar1.UserMove(uroven); }), "");
    for (const auto& [dx, dy] : kroky) {
      SCOPED_TRACE("level " + std::to_string(uroven) + ", drag by " + std::to_string(dx) + "," +
                   std::to_string(dy));
      // The marker first: it leaves the pen the step's first repaint starts from.
      ASSERT_EQ(proved(pohyb(400, 300)), "");
      ASSERT_EQ(proved([dx, dy](TForm1& f) {
                  f.Image1.DragStart(400, 300);
                  f.Image1.DragTo(400 + dx, 300 + dy);
                }),
                "");
      EXPECT_EQ(rozdil(), "");
    }
  }
}

// ---- Export -----------------------------------------------------------------------------------

// The picture "Export…" writes to a PNG, with the extent chosen in its form; empty when nothing
// was written.
QImage exportuj(TForm1& f, ScriptedDialogs& dialogs, const std::string& cesta, bool cela_mapa) {
  dialogs.QueueEditFields([cela_mapa](const std::vector<std::string>& v) {
    std::vector<std::string> t = v;
    t[0] = cela_mapa ? "Celá mapa" : "Pohled";
    t[4] = "Jen obraz";
    return std::optional<std::vector<std::string>>(t);
  });
  dialogs.QueueSaveFile(cesta);
  f.Button14.Click();
  QImage obraz(QString::fromStdString(cesta));
  std::filesystem::remove(cesta);
  return obraz.convertToFormat(QImage::Format_RGB32);
}

// The first pixel where the picture differs from `b` within the rectangle of `obraz` at (x0, y0),
// or empty.
std::string rozdil_obrazu(const QImage& obraz, const TBitmap& b, int32_t x0, int32_t y0,
                          int32_t w, int32_t h) {
  for (int32_t y = 0; y < h; ++y) {
    const auto* radek = reinterpret_cast<const uint32_t*>(obraz.constScanLine(y0 + y));
    for (int32_t x = 0; x < w; ++x) {
      if (radek[x0 + x] != b.scanline(y)[x]) {
        std::ostringstream s;
        s << "pixel (" << x << ", " << y << ") is " << std::hex << radek[x0 + x] << ", not "
          << b.scanline(y)[x];
        return s.str();
      }
    }
  }
  return "";
}

// What "Export…" writes is what the window shows: the viewport exactly as the window that
// composes every repaint shows it (marks, circles, the selection's ring and the marker), and the
// whole map as that window shows the same part of it unpanned.
TEST_F(PametPohledu, ExportsShowTheReferencesPicture) {
  for (const Akce& akce : {nacti(true, "souradnice.dat"), nacti(false, "polomery.dat"),
                           Akce([](TForm1& f) { f.Edit1.SetText("10"); }),
                           Akce([](TForm1& f) { f.Button4.Click(); }),
                           Akce([](TForm1& f) { f.CheckBox1.SetChecked(true); }),
                           Akce([](TForm1& f) {
                             f.ListBox1.SetItemIndex(2);
                             f.ListBox1.OnSelect();
                           })}) {
    ASSERT_EQ(proved(akce), "");
  }
  const std::string cesta = dir.File("export.png");
  for (const int32_t uroven : {1, 2, 3}) {
    SCOPED_TRACE("level " + std::to_string(uroven));
    ASSERT_EQ(proved([uroven](TForm1& f) { f.ScrollBar1.UserMove(uroven); }), "");
    ASSERT_EQ(proved([](TForm1& f) {
                f.ScrollBar2.UserMove(137);
                f.ScrollBar3.UserMove(91);
              }),
              "");
    ASSERT_EQ(proved(pohyb(420, 330)), "");
    ASSERT_EQ(rozdil(), "");
    const TBitmap& ref = reference->Image1.Bitmap();
    const int32_t w = std::min(kSirkaPohledu, ref.Width());
    const int32_t h = std::min(kVyskaPohledu, ref.Height());
    TBitmap pohled;
    ukazany_obraz(*reference, pohled);

    const QImage videne = exportuj(*form, dialogs, cesta, false);
    ASSERT_EQ(videne.size(), QSize(w, h));
    EXPECT_EQ(rozdil_obrazu(videne, pohled, 0, 0, w, h), "");

    // Unpanned, the window shows the whole map's top-left corner.
    ASSERT_EQ(proved([](TForm1& f) {
                f.ScrollBar2.UserMove(0);
                f.ScrollBar3.UserMove(0);
              }),
              "");
    ASSERT_EQ(proved(pohyb(300, 250)), "");
    const QImage cela = exportuj(*form, dialogs, cesta, true);
    ASSERT_EQ(cela.size(), QSize(form->mapa().Width(), form->mapa().Height()));
    ukazany_obraz(*reference, pohled);
    EXPECT_EQ(rozdil_obrazu(cela, pohled, 0, 0, pohled.Width(), pohled.Height()), "");
    // Beyond the view the map shows through where nothing is drawn, and the overlays lie on it.
    int32_t mapa = 0, jinak = 0;
    for (int32_t y = 0; y < cela.height(); y += 7) {
      for (int32_t x = w; x < cela.width(); x += 7) {
        const uint32_t pixel = reinterpret_cast<const uint32_t*>(cela.constScanLine(y))[x];
        (pixel == MapPixelAt(x, y) ? mapa : jinak)++;
      }
    }
    EXPECT_GT(mapa, 10 * jinak);
    EXPECT_GT(jinak, 0);
    ASSERT_EQ(rozdil(), "");
  }
  EXPECT_TRUE(chyby().empty());
}

// ---- Each input on its own ---------------------------------------------------------------------

// Whatever the picture depends on changes between two moves to the same place: the second move
// must compose anew (unless the change composed already) and match the reference; what the
// picture does not depend on leaves it to be reused.
TEST_F(PametPohledu, EveryInputOfThePictureMakesTheNextMoveComposeAnew) {
  for (const Akce& akce : {nacti(true, "souradnice.dat"), nacti(false, "polomery.dat"),
                           Akce([](TForm1& f) { f.Edit1.SetText("10"); }),
                           Akce([](TForm1& f) { f.Button4.Click(); }),
                           Akce([](TForm1& f) { f.CheckBox1.SetChecked(true); })}) {
    ASSERT_EQ(proved(akce), "");
  }
  struct Pripad {
    const char* co;
    Akce zmena;
    bool znovu;  // the move after it composes anew
  };
  const Pripad pripady[] = {
      {"nothing", [](TForm1&) {}, false},
      {"check box off", [](TForm1& f) { f.CheckBox1.SetChecked(false); }, false},
      {"check box on", [](TForm1& f) { f.CheckBox1.SetChecked(true); }, false},
      {"signal group shown", [](TForm1& f) { f.Button5.Click(); }, false},
      // A pan moves the picture; the move after it starts from the canvas state the pan left,
      // which gives the marks' outlines another pen, and that is all it draws anew.
      {"pan x", [](TForm1& f) { f.ScrollBar2.UserMove(f.ScrollBar2.Position() + 1); }, false},
      {"pan y", [](TForm1& f) { f.ScrollBar3.UserMove(f.ScrollBar3.Position() - 1); }, false},
      {"count text", [](TForm1& f) { f.Edit1.SetText("4"); }, true},
      // The count is a number: another text of the same number draws the same picture.
      {"count text of the same number", [](TForm1& f) { f.Edit1.SetText("+4"); }, false},
      {"count text emptied", [](TForm1& f) { f.Edit1.SetText(""); }, true},
      {"still empty", [](TForm1&) {}, true},
      {"count text back", [](TForm1& f) { f.Edit1.SetText("10"); }, true},
      // The colours' OK composes; the move after it only gives the outlines their pen.
      {"a colour", [this](TForm1& f) { barva(3, 0x00123456)(f); }, false},
      {"a colour of the tenth circle", [this](TForm1& f) { barva(10, 0x00ABCDEF)(f); }, false},
      {"other radii", nacti(false, "jine_polomery.dat"), true},
      {"the radii back", nacti(false, "polomery.dat"), true},
      {"a type code that is no number", nacti(true, "spatny_typ.dat"), true},
      // The load repaints at once; the move after it finds that picture.
      {"transmitters loaded again", nacti(true, "souradnice.dat"), false},
      // The pen decides the marks' outlines alone, the brush no pixel: neither composes.
      {"the pen", [](TForm1& f) { f.Image1.Canvas().Pen.SetColor(0x00445566); }, false},
      {"the brush colour", [](TForm1& f) { f.Image1.Canvas().Brush.SetColor(0x00778899); }, false},
      {"a pixel drawn", [](TForm1& f) { SetPixel(f.Image1.Bitmap(), 5, 5, clBlack); }, true},
      {"Vykresli", [](TForm1& f) { f.Button4.Click(); }, false},
      // A zoom composes once, from the canvas state the marker left; the move after it starts
      // from the state that composition left, which draws the marks' outlines in another pen.
      {"zoom", [](TForm1& f) { f.ScrollBar1.UserMove(2); }, false},
      {"huge radii at level 2", nacti(false, "obri_polomery.dat"), true},
      {"huge radii, again", [](TForm1&) {}, true},
      {"zoom back", [](TForm1& f) { f.ScrollBar1.UserMove(1); }, false},
      {"nothing at last", [](TForm1&) {}, false},
  };
  // Two moves settle the canvas state the marker leaves.
  for (const Akce& akce : {pohyb(400, 300), pohyb(400, 300)}) ASSERT_EQ(proved(akce), "");
  for (const auto& p : pripady) {
    SCOPED_TRACE(p.co);
    ASSERT_EQ(proved(p.zmena), "");
    ASSERT_EQ(proved(pohyb(400, 300)), "");
    EXPECT_EQ(znovu, p.znovu);
    EXPECT_EQ(rozdil(), "");
    QApplication::processEvents();
    EXPECT_EQ(ukazano(), "");
    // A further move settles the canvas again for the next case.
    ASSERT_EQ(proved(pohyb(400, 300)), "");
    EXPECT_EQ(rozdil(), "");
  }
}

// A move that changes nothing but the marker paints the old and the new marker's box and nothing
// else of the picture (from another canvas state, the marks' outlines too); no paint ever reaches
// the column and row under the pan bars.
TEST_F(PametPohledu, AMoveRepaintsOnlyTheMarkersBoxes) {
  TForm1& f = *form;
  for (const Akce& akce : {nacti(true, "souradnice.dat"), nacti(false, "polomery.dat"),
                           Akce([](TForm1& o) { o.Edit1.SetText("10"); }),
                           Akce([](TForm1& o) { o.Button4.Click(); }),
                           Akce([](TForm1& o) { o.CheckBox1.SetChecked(true); })}) {
    ASSERT_EQ(proved(akce), "");
  }
  class Malby : public QObject {
   public:
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) oblast += static_cast<QPaintEvent*>(e)->region();
      return false;
    }
    QRegion oblast;
  } malby;
  QApplication::processEvents();  // the window's first paint
  f.Image1.Widget()->installEventFilter(&malby);
  const QRegion viditelne(0, 0, 872, 712);
  // The marker's box around the transmitter nearest to a viewport point.
  auto box = [&f](int32_t x, int32_t y) {
    int32_t nej = 0;
    double best = 2000.0;
    for (int32_t i = 1; i <= f.ListBox1.Count(); ++i) {
      const double dx = bod(f, i).x - f.ScrollBar2.Position() - x;
      const double dy = bod(f, i).y - f.ScrollBar3.Position() - y;
      const double d = std::sqrt(dx * dx + dy * dy);
      if (d < best) best = d, nej = i;
    }
    const int32_t vx = bod(f, nej).x - f.ScrollBar2.Position();
    const int32_t vy = bod(f, nej).y - f.ScrollBar3.Position();
    return QRegion(vx - 5, vy - 5, 10, 10) & QRegion(0, 0, 872, 712);
  };
  // The marks' boxes in view: a move from another canvas state gives their outlines its pen.
  QRect znacky;
  for (int32_t i = 1; i <= f.ListBox1.Count(); ++i) {
    const int32_t vx = bod(f, i).x - f.ScrollBar2.Position();
    const int32_t vy = bod(f, i).y - f.ScrollBar3.Position();
    if (vx > 0 && vy > 0) znacky |= QRect(vx - 2, vy - 2, 4, 4) & QRect(0, 0, 872, 712);
  }
  struct Krok {
    int32_t x, y;
    bool obrysy;  // the pen the marker left differs from the one the picture started with
  };
  const Krok kroky[] = {{300, 200, true}, {300, 200, true}, {302, 201, false},
                        {600, 500, false}, {100, 650, false}, {101, 650, false}};
  QRegion predchozi;
  for (const auto& k : kroky) {
    SCOPED_TRACE(std::to_string(k.x) + "," + std::to_string(k.y));
    malby.oblast = QRegion();
    ASSERT_EQ(proved(pohyb(k.x, k.y)), "");
    EXPECT_FALSE(znovu);
    QApplication::processEvents();
    const QRegion nova = box(k.x, k.y);
    if (k.obrysy) {
      EXPECT_EQ(malby.oblast & (predchozi | nova), predchozi | nova);
      EXPECT_EQ(malby.oblast - (predchozi | nova | QRegion(znacky)), QRegion());
    } else {
      EXPECT_EQ(malby.oblast, predchozi | nova);
    }
    EXPECT_EQ(rozdil(), "");
    EXPECT_EQ(ukazano(), "");
    predchozi = nova;
  }
  // A pan composes anew: the whole visible picture. (The moved bar repaints itself, and Qt paints
  // what lies under it first: the row under it is painted then, by Qt, not by the picture.)
  malby.oblast = QRegion();
  ASSERT_EQ(proved([](TForm1& o) { o.ScrollBar2.UserMove(o.ScrollBar2.Position() + 3); }), "");
  QApplication::processEvents();
  EXPECT_EQ(malby.oblast - QRegion(0, 712, 873, 1), viditelne);
  EXPECT_EQ(ukazano(), "");
  f.Image1.Widget()->removeEventFilter(&malby);
}

}  // namespace
