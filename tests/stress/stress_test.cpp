// Seeded random user sessions on the real main window. After every action the window must still
// hold together: one signal button, readouts that read back as numbers, tables and bars within
// their bounds, only the boxes the session answered; every few actions the repaint must also
// depend on the state alone. STRESS_SEED, STRESS_ACTIONS and STRESS_CHECK_EVERY run other or
// longer sessions by hand; a failure prints the seed and the actions that led to it.
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "tests/support/colour_dialog.h"
#include "tests/support/station_files.h"
#include "tests/ui/fixture.h"
#include "ui/colours/Unit2.h"

namespace {

constexpr uint64_t kSeedCI = 20261215;
// The repaint is compared with a fresh one after every this many actions.
constexpr int64_t kKontrolaCI = 4;
// Sanitized builds run several times slower: a shorter session keeps the test run short.
#if defined(__SANITIZE_ADDRESS__)
constexpr int64_t kAkciCI = 6000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int64_t kAkciCI = 6000;
#else
constexpr int64_t kAkciCI = 20000;
#endif
#else
constexpr int64_t kAkciCI = 20000;
#endif

int64_t z_prostredi(const char* jmeno, int64_t vychozi) {
  const char* v = std::getenv(jmeno);
  if (v == nullptr || *v == '\0') return vychozi;
  return std::strtoll(v, nullptr, 10);
}

// A generator whose sequence is fixed by the standard; ranges are taken by plain modulo, so a
// seed replays the same session with any library.
class Nahoda {
 public:
  explicit Nahoda(uint64_t seed) : g_(seed) {}
  uint64_t operator()() { return g_(); }
  // Uniform-enough integer in lo..hi.
  int64_t mezi(int64_t lo, int64_t hi) {
    return lo + static_cast<int64_t>(g_() % static_cast<uint64_t>(hi - lo + 1));
  }
  bool sance(int procent) { return mezi(1, 100) <= procent; }
  template <class T>
  const T& jeden(const std::vector<T>& v) {
    return v[static_cast<size_t>(mezi(0, static_cast<int64_t>(v.size()) - 1))];
  }
  std::string bajty(size_t n) {
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(g_() & 0xFF);
    return s;
  }

 private:
  std::mt19937_64 g_;
};

std::string precti(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> radky_souboru(const std::string& text) {
  std::vector<std::string> r;
  size_t od = 0;
  while (od < text.size()) {
    size_t konec = text.find("\r\n", od);
    if (konec == std::string::npos) konec = text.size();
    r.push_back(text.substr(od, konec - od));
    od = konec + 2;
  }
  return r;
}

enum Druh {
  kPohyb,
  kPosunX,
  kPosunY,
  kZoom,
  kVysilace,
  kPolomery,
  kText,
  kVykresli,
  kSignal,
  kZaskrtnuti,
  kBarvy,
  kRozbitaMapa,
  kKonec,
  kDruhu
};

const char* const kJmenaDruhu[kDruhu] = {
    "pointer move",   "pan x",         "pan y",   "zoom",      "Button1 load",
    "Button3 load",   "Edit1 text",    "Button4", "Button5/6", "CheckBox1",
    "Button7 colours", "broken map zoom", "Button2 (No)"};

// Weights of the kinds, in the order above.
const int kVahy[kDruhu] = {380, 90, 90, 30, 45, 45, 60, 50, 40, 40, 12, 5, 5};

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

class Zatez : public OknoTest {
 protected:
  // The samples' seconds carry the separator in force, as files written under it do.
  void priprav(char oddelovac) {
    napis_mapu(dir.File(kMapaUrovne1), 1100, 900);
    napis_mapu(dir.File(kMapaUrovne2), 1600, 1000);
    napis_mapu(dir.File(kMapaUrovne3), 2200, 1400);
    for (const char* m : {kMapaUrovne1, kMapaUrovne2, kMapaUrovne3}) {
      mapy_[m] = precti(dir.File(m));
    }
    souradnice_ = precti(std::string(VYSILMAPA_SOURCE_DIR) + "/samples/souradnice.dat");
    polomery_ = precti(std::string(VYSILMAPA_SOURCE_DIR) + "/samples/polomery.dat");
    ASSERT_FALSE(souradnice_.empty());
    ASSERT_FALSE(polomery_.empty());
    if (oddelovac != '.') {
      for (size_t i = 0; i + 35 < souradnice_.size();) {
        if (souradnice_[i + 20] == '.') souradnice_[i + 20] = oddelovac;
        if (souradnice_[i + 35] == '.') souradnice_[i + 35] = oddelovac;
        const size_t dalsi = souradnice_.find('\n', i);
        if (dalsi == std::string::npos) break;
        i = dalsi + 1;
      }
    }
    dir.Write("souradnice.dat", souradnice_);
    dir.Write("polomery.dat", polomery_);
  }

  // ---- Files the open dialogs answer with ----------------------------------------------------

  enum class Soubor {
    platny, useknuty, nahodny, prilis_dlouhy, pozmeneny, krajni, cizi, chybi, zrusit
  };

  // Coordinates at and past the ends of their fields, far off the map or not numbers at all.
  Dms krajni_souradnice(bool sever) {
    static const std::vector<std::string> kStupne = {"50", "15", "00", "89", "99", "-1", " 5", "5x"};
    static const std::vector<std::string> kMinuty = {"00", "02", "46", "59", "60", "99", "-0"};
    const std::string s = n_.sance(60) ? (sever ? "50" : "15") : n_.jeden(kStupne);
    const std::string m = n_.sance(60) ? (sever ? "02" : "46") : n_.jeden(kMinuty);
    std::string v = std::to_string(n_.mezi(0, 99));
    if (v.size() < 2) v = "0" + v;
    v += std::string(1, DecimalSeparator()) + std::to_string(n_.mezi(100, 999));
    if (n_.sance(10)) v = n_.sance(50) ? "1e300 " : "-0.000";
    return {s, m, v};
  }

  std::string krajni_soubor(bool vysilace) {
    std::vector<std::string> radky;
    if (vysilace) {
      static const std::vector<std::string> kTypy = {"GSM1", "LTE9", "UMT0", "GSMx", "GSM ",
                                                     "DCS5", "GS", "PIK3"};
      const int64_t radku = n_.mezi(1, 100);
      for (int64_t i = 0; i < radku; ++i) {
        const Dms sever = krajni_souradnice(true);
        const Dms vychod = krajni_souradnice(false);
        std::string r = TransmitterLine(sever, vychod, n_.jeden(kTypy), "Pardubice",
                                        {.gap = "st\xF8" "echa"});
        if (n_.sance(5)) r.resize(static_cast<size_t>(n_.mezi(0, static_cast<int64_t>(r.size()))));
        radky.push_back(r);
      }
    } else {
      static const std::vector<int64_t> kPolomery = {0, -1, 1, 5000, 100000, 2147483647,
                                                     -2147483648LL};
      const int64_t profilu = n_.mezi(1, 10);
      for (int64_t j = 0; j < profilu; ++j) {
        const auto zaznam = RadiusRecordLines("Profil", Radii([this](int) {
          return n_.sance(70) ? n_.mezi(0, 500) : n_.jeden(kPolomery);
        }));
        radky.insert(radky.end(), zaznam.begin(), zaznam.end());
      }
    }
    return JoinLines(radky);
  }

  // Queues the open dialog's answer for a load and says what it was.
  Soubor vyber_soubor(bool vysilace, std::string& popis) {
    static const std::vector<Soubor> kDruhy = {
        Soubor::platny,   Soubor::platny,    Soubor::useknuty, Soubor::nahodny,
        Soubor::prilis_dlouhy, Soubor::pozmeneny, Soubor::pozmeneny, Soubor::krajni,
        Soubor::krajni, Soubor::cizi,
        Soubor::chybi,    Soubor::zrusit};
    const Soubor s = n_.jeden(kDruhy);
    const std::string& vzor = vysilace ? souradnice_ : polomery_;
    const std::string jmeno = vysilace ? "vstup_v.dat" : "vstup_p.dat";
    switch (s) {
      case Soubor::platny:
        dialogs.QueueOpen(dir.File(vysilace ? "souradnice.dat" : "polomery.dat"));
        popis = "sample";
        break;
      case Soubor::useknuty: {
        const size_t rez = static_cast<size_t>(n_.mezi(0, static_cast<int64_t>(vzor.size())));
        dialogs.QueueOpen(dir.Write(jmeno, vzor.substr(0, rez)));
        popis = "sample cut at " + std::to_string(rez);
        break;
      }
      case Soubor::nahodny: {
        const size_t delka = static_cast<size_t>(n_.mezi(0, 3000));
        std::string b = n_.bajty(delka);
        // Line breaks now and then, so the lines are of every length.
        for (auto& c : b) {
          if (n_.sance(3)) c = '\n';
        }
        dialogs.QueueOpen(dir.Write(jmeno, b));
        popis = "random " + std::to_string(delka) + " bytes";
        break;
      }
      case Soubor::prilis_dlouhy: {
        const auto radky = radky_souboru(vzor);
        // Around the table sizes: 99..130 lines, or 10..14 records of 11 lines.
        const int64_t chci = vysilace ? n_.mezi(99, 130) : 11 * n_.mezi(10, 14);
        radku_ = chci;
        std::string t;
        for (int64_t i = 0; i < chci; ++i) t += radky[static_cast<size_t>(i) % radky.size()] + "\r\n";
        dialogs.QueueOpen(dir.Write(jmeno, t));
        popis = std::to_string(chci) + " lines";
        break;
      }
      case Soubor::pozmeneny: {
        std::string t = vzor;
        const int64_t zmen = n_.mezi(1, 6);
        static const std::string kZnaky = "0123456789 .,-+x$\xB0'\r\n";
        for (int64_t i = 0; i < zmen; ++i) {
          const size_t kde = static_cast<size_t>(n_.mezi(0, static_cast<int64_t>(t.size()) - 1));
          t[kde] = n_.sance(70) ? kZnaky[static_cast<size_t>(n_.mezi(0, kZnaky.size() - 1))]
                                : static_cast<char>(n_() & 0xFF);
        }
        dialogs.QueueOpen(dir.Write(jmeno, t));
        popis = "sample with " + std::to_string(zmen) + " bytes changed";
        break;
      }
      case Soubor::krajni:
        dialogs.QueueOpen(dir.Write(jmeno, krajni_soubor(vysilace)));
        popis = "extreme values";
        break;
      case Soubor::cizi:
        dialogs.QueueOpen(dir.File(vysilace ? "polomery.dat" : "souradnice.dat"));
        popis = "the other sample";
        break;
      case Soubor::chybi:
        dialogs.QueueOpen(dir.File("neni.dat"));
        popis = "missing file";
        break;
      case Soubor::zrusit:
        dialogs.QueueOpen(std::nullopt);
        popis = "cancel";
        break;
    }
    return s;
  }

  // What a load of a known file must have done; other files may do anything but break the window.
  void over_nacteni(TForm1& f, bool vysilace, Soubor s, int32_t pred,
                    const std::vector<std::string>& ukazano) {
    auto hlaseni = [](const std::string& zprava) { return Cp1250ToUtf8(ErrorBoxText(zprava)); };
    std::vector<std::string> cekam;
    int32_t pocet = f.ListBox1.Count();
    switch (s) {
      case Soubor::platny:
        if (vysilace) pocet = static_cast<int32_t>(radky_souboru(souradnice_).size());
        break;
      case Soubor::prilis_dlouhy:
        if (vysilace) {
          pocet = static_cast<int32_t>(std::min<int64_t>(radku_, kMaxVysilacu));
          if (radku_ > kMaxVysilacu) cekam.push_back(hlaseni(zprava_prilis_mnoho_vysilacu()));
        } else if (radku_ / 11 > kMaxProfilu) {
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
        return;
    }
    // A cancelled load still repositions the lines it keeps, which may hold a bad coordinate.
    const bool jakekoli = s == Soubor::zrusit && vysilace;
    if (!jakekoli && ukazano != cekam) {
      chyba_ = "the load showed " + std::to_string(ukazano.size()) + " error boxes" +
               (ukazano.empty() ? "" : ", first '" + ukazano.front() + "'");
    } else if (f.ListBox1.Count() != pocet) {
      chyba_ = "the list holds " + std::to_string(f.ListBox1.Count()) + " entries, not " +
               std::to_string(pocet);
    } else if (s != Soubor::chybi && !jakekoli &&
               !(vysilace ? f.Button3.Visible() : f.Edit1.Visible())) {
      chyba_ = "the load did not reveal the next command";
    }
  }

  // ---- Actions ----------------------------------------------------------------------------------

  int32_t souradnice_pohybu(int32_t posledni, int32_t hranice) {
    static const std::vector<int32_t> kOkraje = {0, 1, 871, 872, 873, 711, 712, 713, -1};
    const int64_t r = n_.mezi(1, 100);
    if (r <= 10) return n_.jeden(kOkraje);
    if (r <= 15) return hranice;
    if (r <= 55) return static_cast<int32_t>(std::clamp<int64_t>(posledni + n_.mezi(-8, 8), -3000, 4000));
    if (r <= 85) return static_cast<int32_t>(n_.mezi(0, 872));
    return static_cast<int32_t>(n_.mezi(-3000, 4000));
  }

  int32_t cil_posunu(TScrollBar& bar) {
    const int64_t r = n_.mezi(1, 100);
    if (r <= 10) return bar.Min();
    if (r <= 20) return bar.Max();
    if (r <= 30) return static_cast<int32_t>(n_.mezi(-100000, 100000));
    if (r <= 33) return n_.sance(50) ? INT32_MIN : INT32_MAX;
    if (r <= 60) return static_cast<int32_t>(bar.Position() + n_.mezi(-20, 20));
    return static_cast<int32_t>(n_.mezi(bar.Min(), bar.Max()));
  }

  std::string text_poctu() {
    static const std::vector<std::string> kTexty = {
        "",   "0",  "-3", "5",          "10",          "25", "abc", " 7", "2147483648",
        "1",  "2",  "3",  "9",          "11",          "-2147483648",   "$A", "0x3",  "7 ",
        "+4", "1e1", "3.0", "2147483647", "\xB0"};
    if (n_.sance(85)) return n_.jeden(kTexty);
    return n_.bajty(static_cast<size_t>(n_.mezi(0, 8)));
  }

  // Runs one random action; its description goes to `popis`.
  Druh proved(TForm1& f, std::string& popis) {
    int64_t r = n_.mezi(0, soucet_vah_ - 1);
    int d = 0;
    while (r >= kVahy[d]) r -= kVahy[d++];
    Druh druh = static_cast<Druh>(d);
    // Controls the user cannot reach: the pointer moves instead.
    if ((druh == kPolomery && !f.Button3.Visible()) || (druh == kText && !f.Edit1.Visible()) ||
        (druh == kVykresli && !f.Button4.Visible()) || (druh == kBarvy && !f.Button7.Visible())) {
      druh = kPohyb;
    }
    switch (druh) {
      case kPohyb: {
        mys_x_ = souradnice_pohybu(mys_x_, n_.sance(50) ? 872 : 873);
        mys_y_ = souradnice_pohybu(mys_y_, n_.sance(50) ? 712 : 713);
        popis = "MouseMove(" + std::to_string(mys_x_) + ", " + std::to_string(mys_y_) + ")";
        f.Image1.MouseMove(mys_x_, mys_y_);
        break;
      }
      case kPosunX:
      case kPosunY: {
        TScrollBar& bar = druh == kPosunX ? f.ScrollBar2 : f.ScrollBar3;
        const int32_t v = cil_posunu(bar);
        popis = std::string(druh == kPosunX ? "ScrollBar2" : "ScrollBar3") + ".UserMove(" +
                std::to_string(v) + ")";
        bar.UserMove(v);
        break;
      }
      case kZoom: {
        const int32_t v = static_cast<int32_t>(n_.sance(90) ? n_.mezi(1, 3) : n_.mezi(-1, 5));
        popis = "ScrollBar1.UserMove(" + std::to_string(v) + ")";
        f.ScrollBar1.UserMove(v);
        break;
      }
      case kVysilace:
      case kPolomery: {
        const bool vysilace = druh == kVysilace;
        std::string co;
        const Soubor s = vyber_soubor(vysilace, co);
        const int32_t pred = f.ListBox1.Count();
        popis = std::string(vysilace ? "Button1" : "Button3") + " with " + co;
        (vysilace ? f.Button1 : f.Button3).Click();
        std::vector<std::string> ukazano;
        for (const auto& b : dialogs.boxes) {
          if (b.kind == "error") ukazano.push_back(b.text);
        }
        over_nacteni(f, vysilace, s, pred, ukazano);
        break;
      }
      case kText: {
        const std::string t = text_poctu();
        popis = "Edit1.SetText(" + viditelny_text(t) + ")";
        f.Edit1.SetText(t);
        break;
      }
      case kVykresli:
        popis = "Button4.Click()";
        f.Button4.Click();
        break;
      case kSignal:
        popis = f.Button5.Visible() ? "Button5.Click()" : "Button6.Click()";
        (f.Button5.Visible() ? f.Button5 : f.Button6).Click();
        break;
      case kZaskrtnuti:
        popis = std::string("CheckBox1.SetChecked(") + (f.CheckBox1.Checked() ? "false" : "true") + ")";
        f.CheckBox1.SetChecked(!f.CheckBox1.Checked());
        break;
      case kBarvy:
        popis = zmen_barvy(f);
        break;
      case kRozbitaMapa:
        popis = rozbij_mapu(f);
        break;
      case kKonec:
        popis = "Button2.Click() answered No";
        dialogs.QueueConfirm(false);
        f.Button2.Click();
        break;
      case kDruhu:
        break;
    }
    return druh;
  }

  static std::string viditelny_text(const std::string& t) {
    std::string s = "\"";
    for (unsigned char c : t) {
      if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
        s += static_cast<char>(c);
      } else {
        char b[8];
        std::snprintf(b, sizeof b, "\\x%02X", c);
        s += b;
      }
    }
    return s + "\"";
  }

  // "Změň barvy": a few row presses with accepted or cancelled colours inside the modal dialog,
  // then "OK" or the title-bar box.
  std::string zmen_barvy(TForm1& f) {
    std::vector<ColourPress> stisky(static_cast<size_t>(n_.mezi(0, 4)));
    std::string popis = "Button7:";
    for (auto& s : stisky) {
      s.row = static_cast<int32_t>(n_.mezi(1, 10));
      if (n_.sance(70)) s.colour = n_.sance(10) ? clBlack : static_cast<TColor>(n_() & 0xFFFFFF);
      char b[16];
      std::snprintf(b, sizeof b, "%06X", s.colour.value_or(0));
      popis += " row " + std::to_string(s.row) + (s.colour ? std::string(" 0x") + b : " cancel");
    }
    const bool krizkem = n_.sance(30);
    popis += krizkem ? ", close box" : ", OK";
    if (!ChangeColours(f, dialogs, stisky, krizkem ? CloseBy::TitleBarBox : CloseBy::Ok)) {
      chyba_ = "the colour dialog never ran its modal loop";
    }
    return popis;
  }

  // A zoom to a level whose map is gone or damaged; the map comes back afterwards.
  std::string rozbij_mapu(TForm1& f) {
    std::vector<int32_t> urovne;
    for (int32_t u = 1; u <= 3; ++u) {
      if (u != f.ScrollBar1.Position()) urovne.push_back(u);
    }
    const int32_t u = n_.jeden(urovne);
    const char* jmeno = u == 1 ? kMapaUrovne1 : u == 2 ? kMapaUrovne2 : kMapaUrovne3;
    const std::string& puvodni = mapy_[jmeno];
    std::string popis;
    switch (n_.mezi(0, 3)) {
      case 0:
        std::filesystem::remove(dir.File(jmeno));
        popis = "missing";
        break;
      case 1: {
        const size_t rez = static_cast<size_t>(n_.mezi(0, 200));
        dir.Write(jmeno, puvodni.substr(0, rez));
        popis = "cut at " + std::to_string(rez);
        break;
      }
      case 2: {
        // Cut inside the pixels: the header promises more than the file holds.
        const size_t rez = static_cast<size_t>(n_.mezi(54, static_cast<int64_t>(puvodni.size()) - 1));
        dir.Write(jmeno, puvodni.substr(0, rez));
        popis = "cut at " + std::to_string(rez);
        break;
      }
      default:
        dir.Write(jmeno, n_.bajty(static_cast<size_t>(n_.mezi(1, 400))));
        popis = "random bytes";
        break;
    }
    f.ScrollBar1.UserMove(u);
    bool chyba = false;
    for (const auto& b : dialogs.boxes) chyba = chyba || b.kind == "error";
    if (!chyba && popis != "cut at 0") chyba_ = "no error box for a " + popis + " map";
    dir.Write(jmeno, puvodni);
    return "map " + std::to_string(u) + " " + popis + ", ScrollBar1.UserMove(" +
           std::to_string(u) + ")";
  }

  // ---- Checks ------------------------------------------------------------------------------------

  // The state checks after an action; the first fault found, or empty.
  std::string zkontroluj(TForm1& f) {
    if (!chyba_.empty()) return chyba_;
    if (f.Button5.Visible() == f.Button6.Visible()) return "Button5 and Button6 both shown or both hidden";
    for (TControl* c : {static_cast<TControl*>(&f.Label15), static_cast<TControl*>(&f.Label25),
                        static_cast<TControl*>(&f.Label27), static_cast<TControl*>(&f.Label28),
                        static_cast<TControl*>(&f.Label29), static_cast<TControl*>(&f.Label30)}) {
      if (c->Visible() != f.Button6.Visible()) return "a signal label disagrees with Button6";
    }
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
      if (t.empty()) continue;
      try {
        if (c.cele) {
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
    if (f.ScrollBar1.Min() != 1 || f.ScrollBar1.Max() != 3) return "ScrollBar1 range changed";
    if (!dialogs.unexpected.empty()) {
      return "an unexpected " + dialogs.unexpected.front().kind + " box '" +
             dialogs.unexpected.front().text + "'";
    }
    if (!dialogs.AllAnswersUsed()) return "a queued answer was not used";
    if (f.Form2 != nullptr) return "the colour dialog outlived its use";
    return "";
  }

  // prekresli twice from the same state must give the same pixels and the same outcome. The
  // window is put back as it was afterwards, so the session goes on undisturbed.
  std::string over_prekresleni(TForm1& f) {
    TBitmap& b = f.Image1.Bitmap();
    const int32_t bw = b.Width(), bh = b.Height();
    // Only the part in view: the rest of the bitmap is never shown.
    const int32_t w = std::min(873, bw), h = std::min(713, bh);
    auto sejmi = [&b, w, h](std::vector<uint32_t>& px) {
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
    sejmi(puvodni_);
    const StavPlatna stav = uloz_platno(f);
    const TTabulkaBodu body = f.body;

    auto prekresli = [&f] {
      try {
        f.prekresli();
      } catch (const std::exception& e) {
        return std::string(e.what());
      }
      return std::string("none");
    };
    const std::string v1 = prekresli();
    sejmi(prvni_);
    obnov_platno(f, stav);
    const std::string v2 = prekresli();
    ++kontrol_;
    if (v1 != "none") ++vyjimek_pri_kresleni_[seskup(v1)];

    std::string vysledek;
    if (b.Width() != bw || b.Height() != bh) return "repaint resized the viewport bitmap";
    if (v1 != v2) vysledek = "repaint raised '" + v1 + "' then '" + v2 + "'";
    for (int32_t y = 0; y < h && vysledek.empty(); ++y) {
      const uint32_t* a = prvni_.data() + size_t(y) * size_t(w);
      const uint32_t* c = b.scanline(y);
      if (std::memcmp(a, c, size_t(w) * sizeof(uint32_t)) == 0) continue;
      int32_t x = 0;
      while (a[x] == c[x]) ++x;
      vysledek = "repaint differs from a fresh one at (" + std::to_string(x) + ", " +
                 std::to_string(y) + ")";
    }
    vrat(puvodni_);
    obnov_platno(f, stav);
    f.body = body;
    return vysledek;
  }

  // Control characters of a text written out as escapes, so the summary stays one line each.
  static std::string radkem(const std::string& t) {
    std::string s;
    for (unsigned char c : t) {
      if (c < 0x20 || c == 0x7F) {
        char b[8];
        std::snprintf(b, sizeof b, "\\x%02X", c);
        s += b;
      } else {
        s += static_cast<char>(c);
      }
    }
    return s;
  }

  // Error texts that quote the input are counted together.
  static std::string seskup(const std::string& zprava) {
    for (const char* konec : {"' is not a valid integer value", "' is not a valid floating point value"}) {
      const size_t k = zprava.rfind(konec);
      if (k != std::string::npos && !zprava.empty() && zprava[0] == '\'') return "'...'" + zprava.substr(k + 1);
    }
    const size_t k = zprava.find("Cannot open file \"");
    if (k != std::string::npos) {
      const size_t lomitko = zprava.rfind('/', zprava.find('"', k + 18));
      if (lomitko != std::string::npos) return "Cannot open file \".../" + zprava.substr(lomitko + 1);
    }
    return zprava;
  }

  // ---- The session -------------------------------------------------------------------------------

  void spust(uint64_t seed, int64_t akci, char oddelovac) {
    SetDecimalSeparator(oddelovac);
    n_ = Nahoda(seed);
    soucet_vah_ = 0;
    for (int v : kVahy) soucet_vah_ += v;
    priprav(oddelovac);
    TForm1& f = start();
    f.Show();
    ASSERT_TRUE(chyby().empty());
    const int64_t kazda = std::max<int64_t>(1, z_prostredi("STRESS_CHECK_EVERY", kKontrolaCI));
    const auto zacatek = std::chrono::steady_clock::now();
    std::deque<std::string> posledni;
    std::map<std::string, int64_t> chyb, poprve;
    int64_t pocty[kDruhu] = {};
    int64_t provedeno = 0;
    // How much of the session ran with marks and circles on the map, per level.
    int64_t na_urovni[5] = {}, s_vysilaci = 0, s_kruhy = 0;
    for (int64_t i = 0; i < akci; ++i) {
      dialogs.boxes.clear();
      chyba_.clear();
      std::string popis;
      const Druh d = proved(f, popis);
      ++pocty[d];
      ++provedeno;
      ++na_urovni[std::clamp(f.ScrollBar1.Position(), 0, 4)];
      if (f.vysilace_nacteny) ++s_vysilaci;
      if (f.vysilace_nacteny && f.polomery_vykresleny) ++s_kruhy;
      posledni.push_back(std::to_string(i) + ": " + popis);
      if (posledni.size() > 40) posledni.pop_front();
      // The real program dispatches paints between the user's actions.
      if (i % 25 == 0) QApplication::processEvents();
      std::string vada = zkontroluj(f);
      if (vada.empty() && i % kazda == 0) vada = over_prekresleni(f);
      for (const auto& e : chyby()) {
        const std::string klic = seskup(e);
        if (chyb[klic]++ == 0) poprve[klic] = i;
      }
      if (!vada.empty()) {
        std::ostringstream s;
        s << "seed " << seed << ", action " << i << ": " << vada
          << "\nreplay: STRESS_SEED=" << seed << " STRESS_ACTIONS=" << i + 1
          << "\nlast actions:\n";
        for (const auto& p : posledni) s << "  " << p << "\n";
        ADD_FAILURE() << s.str();
        break;
      }
    }
    const double sekund =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - zacatek).count();
    std::cout << "stress: seed " << seed << ", " << provedeno << " actions in " << sekund
              << " s, " << kontrol_ << " repaint comparisons\n";
    std::cout << "  after actions: level 1/2/3 " << na_urovni[1] << "/" << na_urovni[2] << "/"
              << na_urovni[3] << ", transmitters shown " << s_vysilaci << ", circles shown "
              << s_kruhy << "\n";
    for (int d = 0; d < kDruhu; ++d) std::cout << "  " << kJmenaDruhu[d] << ": " << pocty[d] << "\n";
    std::cout << "error boxes (texts that quote their input counted together):\n";
    for (const auto& [text, pocet] : chyb) {
      std::cout << "  " << pocet << " x " << radkem(text) << " (first at action " << poprve[text]
                << ")\n";
    }
    std::cout << "exceptions of the compared repaints:\n";
    for (const auto& [text, pocet] : vyjimek_pri_kresleni_) {
      std::cout << "  " << pocet << " x " << radkem(text) << "\n";
    }
  }

  Nahoda n_{0};
  int64_t soucet_vah_ = 0;
  int32_t mys_x_ = 400, mys_y_ = 300;
  std::string chyba_;
  std::map<std::string, std::string> mapy_;
  std::string souradnice_, polomery_;
  int64_t kontrol_ = 0;
  int64_t radku_ = 0;  // lines of the last over-long file
  std::vector<uint32_t> puvodni_, prvni_;
  std::map<std::string, int64_t> vyjimek_pri_kresleni_;
};

TEST_F(Zatez, RandomSessionKeepsTheWindowConsistent) {
  spust(static_cast<uint64_t>(z_prostredi("STRESS_SEED", kSeedCI)),
        z_prostredi("STRESS_ACTIONS", kAkciCI), '.');
}

// Under a comma separator the readouts and the files use the comma.
TEST_F(Zatez, RandomSessionUnderADecimalComma) {
  spust(static_cast<uint64_t>(z_prostredi("STRESS_SEED", kSeedCI)) + 1,
        z_prostredi("STRESS_ACTIONS", kAkciCI) / 10, ',');
}

}  // namespace
