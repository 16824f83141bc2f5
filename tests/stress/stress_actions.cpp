/*
 * Picks one weighted random action, plays it on the main window's controls and describes it for
 * the session log. proved draws the kind and either acts directly or hands over to a helper for a
 * load's file, the colour dialog or a damaged map. Answers to dialogs are queued before the click
 * that opens them. All choices come from the one generator n_, so the order of draws is part of
 * what a seed replays. The caller must empty dialogs.boxes before each proved, because loads and
 * damaged maps are judged by the boxes found there.
 */
#include "tests/support/stav_okna.h"
#include "tests/stress/stress_actions.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "tests/stress/stress_invariants.h"
#include "tests/support/colour_dialog.h"
#include "ui/colours/Unit2.h"

// Indexed by Druh, so the order must follow the enumerators. A list that is too short still
// compiles and leaves null pointers at its end.
const char* const kJmenaDruhu[kDruhu] = {
    "pointer move",   "pan x",         "pan y",   "zoom",      "Button1 load",
    "Button3 load",   "Edit1 text",    "Button4", "Button5/6", "CheckBox1",
    "Button7 colours", "broken map zoom", "Button2 (No)"};

namespace {

// Weights of the kinds, in the order of Druh.
const int kVahy[kDruhu] = {380, 90, 90, 30, 45, 45, 60, 50, 40, 40, 12, 5, 5};

// The sum bounds the draw in proved, so a weight can change without keeping a round total; the
// present weights add up to 892.
int64_t soucet_vah() {
  int64_t s = 0;
  for (int v : kVahy) s += v;
  return s;
}

}  // namespace

// The quote and the backslash are escaped too, so the closing quote is unmistakable: the byte B0
// comes out as "\xB0" in quotes.
std::string viditelny_text(const std::string& t) {
  std::string s = "\"";
  for (unsigned char c : t) {
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
      s += static_cast<char>(c);
    } else {
      // The byte must stay unsigned up to here: a negative char would be widened and print eight
      // hex digits instead of two, more than the buffer holds.
      char b[8];
      std::snprintf(b, sizeof b, "\\x%02X", c);
      s += b;
    }
  }
  return s + "\"";
}

// Queues the open dialog's answer for a load and says what it was.
Soubor Akce::vyber_soubor(bool vysilace, std::string& popis) {
  // A kind listed twice is drawn twice as often: the intact sample, the changed sample and the
  // extreme file have 2 chances in 12 each, the others 1.
  static const std::vector<Soubor> kDruhy = {
      Soubor::platny,   Soubor::platny,    Soubor::useknuty, Soubor::nahodny,
      Soubor::prilis_dlouhy, Soubor::pozmeneny, Soubor::pozmeneny, Soubor::krajni,
      Soubor::krajni, Soubor::cizi,
      Soubor::chybi,    Soubor::zrusit};
  const Soubor s = n_.jeden(kDruhy);
  const std::string& vzor = vysilace ? p_.souradnice : p_.polomery;
  // Generated files get names of their own, so the samples that platny and cizi open stay as they
  // were written.
  const std::string jmeno = vysilace ? "vstup_v.dat" : "vstup_p.dat";
  switch (s) {
    case Soubor::platny:
      p_.dialogs.QueueOpen(p_.dir.File(vysilace ? "souradnice.dat" : "polomery.dat"));
      popis = "sample";
      break;
    case Soubor::useknuty: {
      // Both ends are possible: 0 gives an empty file and the full size gives the uncut sample.
      const size_t rez = static_cast<size_t>(n_.mezi(0, static_cast<int64_t>(vzor.size())));
      p_.dialogs.QueueOpen(p_.dir.Write(jmeno, vzor.substr(0, rez)));
      popis = "sample cut at " + std::to_string(rez);
      break;
    }
    case Soubor::nahodny: {
      const size_t delka = static_cast<size_t>(n_.mezi(0, 3000));
      p_.dialogs.QueueOpen(p_.dir.Write(jmeno, nahodny_soubor(n_, delka)));
      popis = "random " + std::to_string(delka) + " bytes";
      break;
    }
    case Soubor::prilis_dlouhy: {
      // Around the table sizes: 99..130 lines, or 10..14 records of 11 lines.
      radku_ = vysilace ? n_.mezi(99, 130) : 11 * n_.mezi(10, 14);
      // radku_ outlives this call because proved passes it to over_nacteni, which works out the
      // expected entries and box from it. Radius files come out at 110 to 154 lines.
      p_.dialogs.QueueOpen(p_.dir.Write(jmeno, prodlouzeny_soubor(vzor, radku_)));
      popis = std::to_string(radku_) + " lines";
      break;
    }
    case Soubor::pozmeneny: {
      const int64_t zmen = n_.mezi(1, 6);
      p_.dialogs.QueueOpen(p_.dir.Write(jmeno, pozmeneny_soubor(n_, vzor, zmen)));
      popis = "sample with " + std::to_string(zmen) + " bytes changed";
      break;
    }
    case Soubor::krajni:
      p_.dialogs.QueueOpen(p_.dir.Write(jmeno, krajni_soubor(n_, vysilace)));
      popis = "extreme values";
      break;
    case Soubor::cizi:
      p_.dialogs.QueueOpen(p_.dir.File(vysilace ? "polomery.dat" : "souradnice.dat"));
      popis = "the other sample";
      break;
    case Soubor::chybi:
      // Relies on nothing being saved under this name in the session's folder.
      p_.dialogs.QueueOpen(p_.dir.File("neni.dat"));
      popis = "missing file";
      break;
    case Soubor::zrusit:
      p_.dialogs.QueueOpen(std::nullopt);
      popis = "cancel";
      break;
  }
  return s;
}

Druh Akce::proved(TForm1& f, std::string& popis, std::string& chyba) {
  static const int64_t kSoucet = soucet_vah();
  // The draw lies in 0..891 and each weight passed is subtracted from it. With 500, 380 is taken
  // off and leaves 120, then 90 leaves 30, which is below the next 90, so the kind is kPosunY.
  // Since the draw is below the sum, the walk stops before the end of the table.
  int64_t r = n_.mezi(0, kSoucet - 1);
  int d = 0;
  while (r >= kVahy[d]) r -= kVahy[d++];
  Druh druh = static_cast<Druh>(d);
  // Controls the user cannot reach: the pointer moves instead.
  if ((druh == kPolomery && !f.Button3.Visible()) || (druh == kText && !f.Edit1.Visible()) ||
      (druh == kVykresli && !f.Button4.Visible()) || (druh == kBarvy && !f.Button7.Visible())) {
    // The changed kind is also what proved returns, so the session counts the move that was made
    // and not the command that was drawn.
    druh = kPohyb;
  }
  switch (druh) {
    case kPohyb: {
      // The bound is the last visible column or the one just past it, with even chances; rows do
      // the same with 712 and 713. The result is stored because small steps start from the
      // previous place.
      mys_x_ = souradnice_pohybu(n_, mys_x_, n_.sance(50) ? 872 : 873);
      mys_y_ = souradnice_pohybu(n_, mys_y_, n_.sance(50) ? 712 : 713);
      popis = "MouseMove(" + std::to_string(mys_x_) + ", " + std::to_string(mys_y_) + ")";
      f.Image1.MouseMove(mys_x_, mys_y_);
      break;
    }
    case kPosunX:
    case kPosunY: {
      TScrollBar& bar = druh == kPosunX ? f.ScrollBar2 : f.ScrollBar3;
      // The target may lie outside Min..Max; over_stav afterwards requires the bar to stand inside
      // its range.
      const int32_t v = cil_posunu(n_, bar.Min(), bar.Max(), bar.Position());
      popis = std::string(druh == kPosunX ? "ScrollBar2" : "ScrollBar3") + ".UserMove(" +
              std::to_string(v) + ")";
      bar.UserMove(v);
      break;
    }
    case kZoom: {
      // One zoom in ten draws from -1..5, where four of the seven values are no level, so roughly
      // 6 zooms in 100 aim outside 1..3.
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
      // Must be read before the click: after a missing or cancelled file the list has to hold this
      // same count.
      const int32_t pred = f.ListBox1.Count();
      popis = std::string(vysilace ? "Button1" : "Button3") + " with " + co;
      (vysilace ? f.Button1 : f.Button3).Click();
      std::vector<std::string> ukazano;
      // Keeps the error boxes in the order shown, since over_nacteni compares them by position.
      for (const auto& b : p_.dialogs.boxes) {
        if (b.kind == "error") ukazano.push_back(b.text);
      }
      chyba = over_nacteni(f, vysilace, s, pred, radku_, p_.souradnice, ukazano);
      break;
    }
    case kText: {
      const std::string t = text_poctu(n_);
      popis = "Edit1.SetText(" + viditelny_text(t) + ")";
      f.Edit1.SetText(t);
      break;
    }
    case kVykresli:
      popis = "Button4.Click()";
      f.Button4.Click();
      break;
    case kSignal:
      // over_stav requires exactly one of the two to be shown, so this presses the one a user
      // could reach.
      popis = f.Button5.Visible() ? "Button5.Click()" : "Button6.Click()";
      (f.Button5.Visible() ? f.Button5 : f.Button6).Click();
      break;
    case kZaskrtnuti:
      // The text has to be built before the switch, or it would name the opposite value.
      popis = std::string("CheckBox1.SetChecked(") + (f.CheckBox1.Checked() ? "false" : "true") +
              ")";
      f.CheckBox1.SetChecked(!f.CheckBox1.Checked());
      break;
    case kBarvy:
      popis = zmen_barvy(f, chyba);
      break;
    case kRozbitaMapa:
      popis = rozbij_mapu(f, chyba);
      break;
    case kKonec:
      popis = "Button2.Click() answered No";
      // The answer has to wait in the queue before the click. If the click asked nothing,
      // over_stav would report the answer as unused.
      p_.dialogs.QueueConfirm(false);
      f.Button2.Click();
      break;
    // The number of kinds, not an action; the weight walk cannot end here.
    case kDruhu:
      break;
  }
  return druh;
}

// "Změň barvy": a few row presses with accepted or cancelled colours inside the modal dialog,
// then "OK" or the title-bar box.
std::string Akce::zmen_barvy(TForm1& f, std::string& chyba) {
  // Zero presses are possible: the dialog is then opened and closed without a change.
  std::vector<ColourPress> stisky(static_cast<size_t>(n_.mezi(0, 4)));
  std::string popis = "Button7:";
  for (auto& s : stisky) {
    s.row = static_cast<int32_t>(n_.mezi(1, 10));
    // A colour left unset means the colour choice is cancelled. Of 100 presses about 30 cancel, 7
    // pick black and 63 a random 24-bit colour.
    if (n_.sance(70)) s.colour = n_.sance(10) ? clBlack : static_cast<TColor>(n_() & 0xFFFFFF);
    char b[16];
    std::snprintf(b, sizeof b, "%06X", s.colour.value_or(0));
    popis += " row " + std::to_string(s.row) + (s.colour ? std::string(" 0x") + b : " cancel");
  }
  const bool krizkem = n_.sance(30);
  popis += krizkem ? ", close box" : ", OK";
  if (!ChangeColours(f, p_.dialogs, stisky, krizkem ? CloseBy::TitleBarBox : CloseBy::Ok)) {
    chyba = "the colour dialog never ran its modal loop";
  }
  return popis;
}

// A zoom to a level whose map is gone or damaged; the map comes back afterwards.
std::string Akce::rozbij_mapu(TForm1& f, std::string& chyba) {
  // The present level is left out, so the move changes the level and calls for the damaged map.
  std::vector<int32_t> urovne;
  for (int32_t u = 1; u <= 3; ++u) {
    if (u != f.ScrollBar1.Position()) urovne.push_back(u);
  }
  const int32_t u = n_.jeden(urovne);
  const char* jmeno = u == 1 ? kMapaUrovne1 : u == 2 ? kMapaUrovne2 : kMapaUrovne3;
  // The map must already be stored under its name: operator[] would add an empty entry for an
  // unknown one, and that would later be written back as the map.
  const std::string& puvodni = p_.mapy[jmeno];
  std::string popis;
  if (const auto bajty = poskozena_mapa(n_, puvodni, popis)) {
    p_.dir.Write(jmeno, *bajty);
  } else {
    std::filesystem::remove(p_.dir.File(jmeno));
  }
  f.ScrollBar1.UserMove(u);
  bool hlaseno = false;
  for (const auto& b : p_.dialogs.boxes) hlaseno = hlaseno || b.kind == "error";
  // A map cut to nothing is the one case not required to raise a box. The test goes by the wording
  // that poskozena_mapa puts in popis, so the two must change together.
  if (!hlaseno && popis != "cut at 0") chyba = "no error box for a " + popis + " map";
  // Written back even when a fault was found, and also after a deletion, so later zooms to this
  // level find the whole map.
  p_.dir.Write(jmeno, puvodni);
  return "map " + std::to_string(u) + " " + popis + ", ScrollBar1.UserMove(" + std::to_string(u) +
         ")";
}
