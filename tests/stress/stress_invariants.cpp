/*
 * Checks the main window and returns the first fault as a sentence, so the session can report it
 * with the seed and the last actions. over_nacteni runs inside a load action, over_stav after an
 * action that reported no fault itself, and over_prekresleni every few actions once the others are
 * satisfied. The first two only read the window, while the last one repaints it and then restores
 * pixels, pen and brush. Its pixel buffers are static, so two calls must not overlap.
 */
#include "tests/stress/stress_invariants.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "data/polomery.h"
#include "data/vysilace.h"
#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/numbers.h"
#include "tests/support/stav_okna.h"
#include "ui/colours/Unit2.h"

std::string over_stav(TForm1& f, const ScriptedDialogs& dialogs) {
  if (f.Button5.Visible() == f.Button6.Visible()) {
    return "Button5 and Button6 both shown or both hidden";
  }
  // These labels are shown exactly when Button6 is, so one comparison covers both the shown and
  // the hidden state.
  for (TControl* c : {static_cast<TControl*>(&f.Label15), static_cast<TControl*>(&f.Label25),
                      static_cast<TControl*>(&f.Label27), static_cast<TControl*>(&f.Label28),
                      static_cast<TControl*>(&f.Label29), static_cast<TControl*>(&f.Label30)}) {
    if (c->Visible() != f.Button6.Visible()) return "a signal label disagrees with Button6";
  }
  // A readout and how it must read back: `cele` asks for a whole number, otherwise a decimal one
  // will do.
  struct Cteni {
    const char* jmeno;
    TLabel* l;
    bool cele;
  };
  const Cteni cteni[] = {{"Label18", &f.Label18, true},  {"Label19", &f.Label19, true},
                         {"Label20", &f.Label20, false}, {"Label21", &f.Label21, true},
                         {"Label22", &f.Label22, true},  {"Label23", &f.Label23, false},
                         {"Label27", &f.Label27, false}, {"Label28", &f.Label28, false}};
  for (const auto& c : cteni) {
    if (!c.l->Visible()) continue;
    const std::string t = c.l->Caption();
    // A hidden or empty readout shows no value, so there is nothing to convert.
    if (t.empty()) continue;
    try {
      if (c.cele) {
        // The value is dropped; what counts is whether the conversion throws.
        StrToInt(t);
      } else {
        StrToFloat(t);
      }
    } catch (const std::exception& e) {
      return std::string(c.jmeno) + " reads '" + t + "': " + e.what();
    }
  }
  if (f.Label17.Caption() != IntToStr(f.ScrollBar1.Position())) return "Label17 is not the level";
  if (f.ListBox1.Count() < 0 || f.ListBox1.Count() > kMaxVysilacu) {
    return "ListBox1 holds " + std::to_string(f.ListBox1.Count());
  }
  for (TScrollBar* b : {&f.ScrollBar1, &f.ScrollBar2, &f.ScrollBar3}) {
    if (b->Min() > b->Max() || b->Position() < b->Min() || b->Position() > b->Max()) {
      return "a scroll bar out of range: " + std::to_string(b->Min()) + ".." +
             std::to_string(b->Max()) + " at " + std::to_string(b->Position());
    }
  }
  // The range test above accepts any consistent bar, but the zoom levels are fixed at 1..3.
  if (f.ScrollBar1.Min() != 1 || f.ScrollBar1.Max() != 3) return "ScrollBar1 range changed";
  if (!dialogs.unexpected.empty()) {
    return "an unexpected " + dialogs.unexpected.front().kind + " box '" +
           dialogs.unexpected.front().text + "'";
  }
  // A leftover answer would be taken by a dialog of some later action, and the fault would then
  // show up far from its cause.
  if (!dialogs.AllAnswersUsed()) return "a queued answer was not used";
  if (f.Form2 != nullptr) return "the colour dialog outlived its use";
  return "";
}

// Works out the expected boxes and list count from the kind of file, then compares them with what
// happened.
std::string over_nacteni(TForm1& f, bool vysilace, Soubor s, int32_t pred, int64_t radku,
                         const std::string& vzor, const std::vector<std::string>& ukazano) {
  // Puts an expected message through the same text rule and encoding as the box, so the strings
  // can be compared directly.
  auto hlaseni = [](const std::string& zprava) { return Cp1250ToUtf8(ErrorBoxText(zprava)); };
  std::vector<std::string> cekam;
  // Starts as the present count, so a case that leaves it alone, such as a good radius file,
  // passes the count check below.
  int32_t pocet = f.ListBox1.Count();
  switch (s) {
    case Soubor::platny:
      if (vysilace) pocet = static_cast<int32_t>(radky_souboru(vzor).size());
      break;
    case Soubor::prilis_dlouhy:
      if (vysilace) {
        // Lines past the table's size are dropped with a box, and a file that just fills the table
        // must raise none.
        pocet = static_cast<int32_t>(std::min<int64_t>(radku, kMaxVysilacu));
        if (radku > kMaxVysilacu) cekam.push_back(hlaseni(zprava_prilis_mnoho_vysilacu()));
      } else if (radku / 11 > kMaxProfilu) {
        // Whole records count: 132 lines make 12. The list count is left alone because radii do
        // not add entries to it.
        cekam.push_back(hlaseni(zprava_prilis_mnoho_profilu()));
      }
      break;
    case Soubor::chybi:
      cekam.push_back("File not found.");
      pocet = pred;
      break;
    case Soubor::zrusit:
      pocet = pred;
      break;
    default:
      // Cut, random, changed, extreme and swapped files have no outcome known beforehand, so only
      // the general checks of over_stav apply to them.
      return "";
  }
  // A cancelled load still repositions the lines it keeps, which may hold a bad coordinate.
  const bool jakekoli = s == Soubor::zrusit && vysilace;
  // A transmitter load repaints the viewport at once; once circles are drawn, that repaint may
  // fail as any repaint may (a radius count that is no number), with its box before the file's.
  const bool kresli = vysilace && s != Soubor::chybi && f.stav().polomery_vykresleny;
  // Allows one extra box, and only in front. If the table-full box is expected, a number error
  // followed by it passes, while the reverse order fails. The size test comes first, so there is
  // an element to skip.
  const bool i_prekresleni = kresli && ukazano.size() == cekam.size() + 1 &&
                             std::equal(cekam.begin(), cekam.end(), ukazano.begin() + 1);
  if (!jakekoli && ukazano != cekam && !i_prekresleni) {
    return "the load showed " + std::to_string(ukazano.size()) + " error boxes" +
           (ukazano.empty() ? "" : ", first '" + ukazano.front() + "'");
  }
  if (f.ListBox1.Count() != pocet) {
    return "the list holds " + std::to_string(f.ListBox1.Count()) + " entries, not " +
           std::to_string(pocet);
  }
  // A transmitter load must show Button3 and a radius load Edit1. A cancelled radius load is held
  // to this too; a missing file and a cancelled transmitter load are excused.
  if (s != Soubor::chybi && !jakekoli && !(vysilace ? f.Button3.Visible() : f.Edit1.Visible())) {
    return "the load did not reveal the next command";
  }
  return "";
}

namespace {

// The canvas settings a repaint can leave changed, kept so that they can be put back.
struct StavPlatna {
  TColor pero, stetec;
  TBrushStyle styl;
};

StavPlatna uloz_platno(TForm1& f) {
  TCanvas& c = f.Image1.Canvas();
  return {c.Pen.Color(), c.Brush.Color(), c.Brush.Style()};
}

void obnov_platno(TForm1& f, const StavPlatna& s) {
  TCanvas& c = f.Image1.Canvas();
  c.Pen.SetColor(s.pero);
  c.Brush.SetStyle(s.styl);  // bsClear resets the colour: the colour goes second
  c.Brush.SetColor(s.stetec);
}

}  // namespace

std::string over_prekresleni(TForm1& f, std::string& vyjimka) {
  // Kept between calls: a long session checks thousands of times.
  static std::vector<uint32_t> puvodni, prvni;
  TBitmap& b = f.Image1.Bitmap();
  // Read before the repaints, both to fix the area compared and to notice a resize.
  const int32_t bw = b.Width(), bh = b.Height();
  // Only the part in view: the rest of the bitmap is never shown.
  const int32_t w = std::min(873, bw), h = std::min(713, bh);
  auto sejmi = [&b, w, h](std::vector<uint32_t>& px) {
    // After the first call the buffer already has its size, so no new memory is needed.
    px.resize(size_t(w) * size_t(h));
    // memcpy: under ASan a memmove is copied byte by byte.
    for (int32_t y = 0; y < h; ++y) {
      std::memcpy(px.data() + size_t(y) * size_t(w), b.scanline(y), size_t(w) * sizeof(uint32_t));
    }
  };
  auto vrat = [&b, w, h](const std::vector<uint32_t>& px) {
    for (int32_t y = 0; y < h; ++y) {
      std::memcpy(b.scanline(y), px.data() + size_t(y) * size_t(w), size_t(w) * sizeof(uint32_t));
    }
  };
  // Must come before the first repaint, since this copy is what the session gets back at the end.
  sejmi(puvodni);
  const StavPlatna stav = uloz_platno(f);

  auto prekresli = [&f] {
    try {
      f.prekresli();
    } catch (const std::exception& e) {
      // An exception is an outcome to compare, not a fault in itself: a repaint may raise one, as
      // long as the second raises the same.
      return std::string(e.what());
    }
    return std::string("none");
  };
  const std::string v1 = prekresli();
  sejmi(prvni);
  // The second repaint has to start with the pen and brush the first one had, or a setting left
  // behind could make the two differ.
  obnov_platno(f, stav);
  const std::string v2 = prekresli();
  vyjimka = v1;

  std::string vysledek;
  if (b.Width() != bw || b.Height() != bh) return "repaint resized the viewport bitmap";
  if (v1 != v2) vysledek = "repaint raised '" + v1 + "' then '" + v2 + "'";
  // Skipped when the exceptions already differ, and stops at the first row that does, so the
  // topmost difference is reported.
  for (int32_t y = 0; y < h && vysledek.empty(); ++y) {
    const uint32_t* a = prvni.data() + size_t(y) * size_t(w);
    const uint32_t* c = b.scanline(y);
    if (std::memcmp(a, c, size_t(w) * sizeof(uint32_t)) == 0) continue;
    // The rows are known to differ here, so the search for the column ends inside the row.
    int32_t x = 0;
    while (a[x] == c[x]) ++x;
    vysledek = "repaint differs from a fresh one at (" + std::to_string(x) + ", " +
               std::to_string(y) + ")";
  }
  // Reached whether or not the pixels matched, so the comparison leaves no trace in the picture
  // the session goes on with.
  vrat(puvodni);
  obnov_platno(f, stav);
  return vysledek;
}
