// The user's actions of a stress session on the main window, picked at random by weight: pointer
// moves, pans, zooms, loads answered with good or damaged files, the radius count, the commands,
// the colour dialog, a zoom onto a damaged map, and "Konec" answered No.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "tests/support/scripted_dialogs.h"
#include "tests/stress/stress_generator.h"
#include "tests/support/temp_dir.h"
#include "ui/Unit1.h"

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

extern const char* const kJmenaDruhu[kDruhu];

// What the session works with: the folder the window runs in (maps and sample files), the
// scripted dialogs, the samples' contents and the maps as written.
struct Pracoviste {
  const TempDir& dir;
  ScriptedDialogs& dialogs;
  std::string souradnice, polomery;         // the sample files
  std::map<std::string, std::string> mapy;  // map file name -> its bytes
};

class Akce {
 public:
  Akce(Pracoviste& p, uint64_t seed) : p_(p), n_(seed) {}

  // Runs one random action; its description goes to `popis`. A fault found while acting (a
  // load that did not do what it must, a dialog that did not run) goes to `chyba`.
  Druh proved(TForm1& f, std::string& popis, std::string& chyba);

 private:
  Soubor vyber_soubor(bool vysilace, std::string& popis);
  std::string zmen_barvy(TForm1& f, std::string& chyba);
  std::string rozbij_mapu(TForm1& f, std::string& chyba);

  Pracoviste& p_;
  Nahoda n_;
  int32_t mys_x_ = 400, mys_y_ = 300;
  int64_t radku_ = 0;  // lines of the last over-long file
};

// A text with everything but printable ASCII written as escapes.
std::string viditelny_text(const std::string& t);
