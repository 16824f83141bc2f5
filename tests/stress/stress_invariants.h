// What must hold on the main window after every action of a stress session. Each check returns
// the first fault it finds as a sentence, or an empty string.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/scripted_dialogs.h"
#include "tests/stress/stress_generator.h"
#include "ui/Unit1.h"

// The window holds together: one signal button with its labels, readouts that read back as
// numbers, the level shown, the list and the bars within their bounds, only the boxes the
// session answered, every answer used, no colour dialog left over.
std::string over_stav(TForm1& f, const ScriptedDialogs& dialogs);

// What a load of a known kind of file must have done: its error boxes (`ukazano`), the entries
// in the list and the next command shown. Other files may do anything but break the window.
// `pred` is the list's count before the load; `radku` the lines of an over-long file; `vzor` the
// sample transmitter file.
std::string over_nacteni(TForm1& f, bool vysilace, Soubor s, int32_t pred, int64_t radku,
                         const std::string& vzor, const std::vector<std::string>& ukazano);

// The repaint depends on the state alone: prekresli run twice from the same state gives the
// same pixels of the viewport's visible part and the same outcome (the same exception, or
// none). The window is put back as it was afterwards, pixels, canvas and positions, so a session
// goes on undisturbed. `vyjimka` receives what the first repaint raised ("none" when nothing).
std::string over_prekresleni(TForm1& f, std::string& vyjimka);
