// Seeded random user sessions on the real main window. After every action the window must still
// hold together: one signal button, readouts that read back as numbers, tables and bars within
// their bounds, only the boxes the session answered; every few actions the repaint must also
// depend on the state alone. STRESS_SEED, STRESS_ACTIONS and STRESS_CHECK_EVERY run other or
// longer sessions by hand; a failure prints the seed and the actions that led to it.
// The random files and values are in stress_generator, the actions in stress_actions, the
// checks in stress_invariants; this file runs the session and reports it.
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "tests/stress/stress_actions.h"
#include "tests/stress/stress_generator.h"
#include "tests/stress/stress_invariants.h"
#include "tests/support/sanitized.h"
#include "tests/ui/fixture.h"

namespace {

constexpr uint64_t kSeedCI = 20261215;
// The repaint is compared with a fresh one after every this many actions.
constexpr int64_t kKontrolaCI = 4;
constexpr int64_t kAkciCI = kSanitizedBuild ? 6000 : 20000;

int64_t z_prostredi(const char* jmeno, int64_t vychozi) {
  const char* v = std::getenv(jmeno);
  if (v == nullptr || *v == '\0') return vychozi;
  return std::strtoll(v, nullptr, 10);
}

class Zatez : public OknoTest {
 protected:
  // The samples' seconds carry the separator in force, as files written under it do.
  void priprav(char oddelovac) {
    napis_mapu(dir.File(kMapaUrovne1), 1100, 900);
    napis_mapu(dir.File(kMapaUrovne2), 1600, 1000);
    napis_mapu(dir.File(kMapaUrovne3), 2200, 1400);
    for (const char* m : {kMapaUrovne1, kMapaUrovne2, kMapaUrovne3}) {
      prace_.mapy[m] = precti(dir.File(m));
    }
    std::string& souradnice = prace_.souradnice;
    souradnice = precti(std::string(VYSILMAPA_SOURCE_DIR) + "/samples/souradnice.dat");
    prace_.polomery = precti(std::string(VYSILMAPA_SOURCE_DIR) + "/samples/polomery.dat");
    ASSERT_FALSE(souradnice.empty());
    ASSERT_FALSE(prace_.polomery.empty());
    if (oddelovac != '.') {
      for (size_t i = 0; i + 35 < souradnice.size();) {
        if (souradnice[i + 20] == '.') souradnice[i + 20] = oddelovac;
        if (souradnice[i + 35] == '.') souradnice[i + 35] = oddelovac;
        const size_t dalsi = souradnice.find('\n', i);
        if (dalsi == std::string::npos) break;
        i = dalsi + 1;
      }
    }
    dir.Write("souradnice.dat", souradnice);
    dir.Write("polomery.dat", prace_.polomery);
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
    for (const char* konec :
         {"' is not a valid integer value", "' is not a valid floating point value"}) {
      const size_t k = zprava.rfind(konec);
      if (k != std::string::npos && !zprava.empty() && zprava[0] == '\'') {
        return "'...'" + zprava.substr(k + 1);
      }
    }
    const size_t k = zprava.find("Cannot open file \"");
    if (k != std::string::npos) {
      const size_t lomitko = zprava.rfind('/', zprava.find('"', k + 18));
      if (lomitko != std::string::npos) {
        return "Cannot open file \".../" + zprava.substr(lomitko + 1);
      }
    }
    return zprava;
  }

  // ---- The session ----------------------------------------------------------------------------

  void spust(uint64_t seed, int64_t akci, char oddelovac) {
    SetDecimalSeparator(oddelovac);
    priprav(oddelovac);
    Akce akce(prace_, seed);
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
      std::string popis, chyba;
      const Druh d = akce.proved(f, popis, chyba);
      ++pocty[d];
      ++provedeno;
      ++na_urovni[std::clamp(f.ScrollBar1.Position(), 0, 4)];
      if (f.stav().vysilace_nacteny) ++s_vysilaci;
      if (f.stav().vysilace_nacteny && f.stav().polomery_vykresleny) ++s_kruhy;
      posledni.push_back(std::to_string(i) + ": " + popis);
      if (posledni.size() > 40) posledni.pop_front();
      // The real program dispatches paints between the user's actions.
      if (i % 25 == 0) QApplication::processEvents();
      std::string vada = chyba.empty() ? over_stav(f, dialogs) : chyba;
      if (vada.empty() && i % kazda == 0) {
        std::string vyjimka;
        vada = over_prekresleni(f, vyjimka);
        ++kontrol_;
        if (vyjimka != "none") ++vyjimek_pri_kresleni_[seskup(vyjimka)];
      }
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
    for (int d = 0; d < kDruhu; ++d) {
      std::cout << "  " << kJmenaDruhu[d] << ": " << pocty[d] << "\n";
    }
    // What the session checked, asserted: a session that drifted over an empty map, or stayed at
    // one level, would pass its invariants without testing much. Judged on sessions long enough
    // for the shares to settle (CI's are); a shorter replay of a failure is not.
    if (provedeno == akci && akci >= 500) {
      for (int32_t u = 1; u <= 3; ++u) {
        EXPECT_GE(na_urovni[u] * 10, provedeno) << "less than a tenth of the session at level " << u;
      }
      EXPECT_GE(s_vysilaci * 2, provedeno) << "transmitters shown for less than half the session";
      EXPECT_GE(s_kruhy * 2, provedeno) << "circles shown for less than half the session";
      EXPECT_GE(kontrol_ * kazda, provedeno) << "fewer repaints compared than every " << kazda;
    }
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

  Pracoviste prace_{dir, dialogs, {}, {}, {}};
  int64_t kontrol_ = 0;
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
