// The child of the crash tests: the main window on the scripted dialogs, a transmitter file loaded
// and edited step by step as the arguments say. After each step it prints what a save would write
// then ("krok <n> <hex>"), and at the end "hotovo"; then it waits to be killed (at most a minute).
//   obnova_dite <folder of the maps> <file> <step>...
// Steps: tah (the first mark in view dragged), pridej, uprav (row 1 renamed), smaz (row 2),
// zpet, znovu, uloz.
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/vysilace.h"
#include "platform/widgets/application.h"
#include "tests/support/scripted_dialogs.h"
#include "ui/Unit1.h"

namespace {

std::string hex(const std::string& s) {
  std::string h;
  for (const unsigned char c : s) {
    h += "0123456789abcdef"[c >> 4];
    h += "0123456789abcdef"[c & 15];
  }
  return h;
}

void nazev(ScriptedDialogs& d, const std::string& jmeno) {
  d.QueueEditFields([jmeno](const std::vector<std::string>& v) {
    std::vector<std::string> t = v;
    t.at(0) = jmeno;
    return std::optional<std::vector<std::string>>(t);
  });
}

}  // namespace

int main(int argc, char** argv) {
  // Never left behind, whatever the parent does.
  ::alarm(60);
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  std::filesystem::current_path(argv[1]);
  ScriptedDialogs dialogs;
  Application().SetDialogs(&dialogs);
  TForm1 f;
  f.Show();
  dialogs.QueueOpen(std::string(argv[2]));
  f.Button1.Click();
  for (int k = 3; k < argc; ++k) {
    const std::string krok = argv[k];
    if (krok == "tah") {
      const TStavOkna& s = f.stav();
      for (const TVysilac& v : s.vysilace) {
        const int32_t x = v.poloha.x - s.x, y = v.poloha.y - s.y;
        if (x > 40 && y > 40 && x < 830 && y < 670) {
          f.Image1.MouseDown(x, y);
          f.Image1.MouseDrag(x + 10, y + 5);
          f.Image1.MouseDrag(x + 20, y + 10);
          f.Image1.MouseUp(x + 20, y + 10);
          break;
        }
      }
    } else if (krok == "pridej") {
      nazev(dialogs, "Pridany" + std::to_string(k));
      f.Button8.Click();
    } else if (krok == "uprav") {
      nazev(dialogs, "Upraveny" + std::to_string(k));
      f.ListBox1.SetItemIndex(0);
      f.ListBox1.OnDblClick();
    } else if (krok == "smaz") {
      f.ListBox1.SetItemIndex(1);
      f.ListBox1.OnSelect();
      f.Button9.Click();
    } else if (krok == "zpet") {
      f.Button10.Click();
    } else if (krok == "znovu") {
      f.Button11.Click();
    } else if (krok == "uloz") {
      f.Button12.Click();
    } else {
      return 2;
    }
    const std::string obsah = obsah_souboru(f.stav().vysilace, f.stav().format_vysilacu);
    std::printf("krok %d %s\n", k - 2, hex(obsah).c_str());
    std::fflush(stdout);
  }
  // Boxes the steps did not expect would make the parent's expectations wrong.
  std::printf("%s\n",
              dialogs.unexpected.empty() && dialogs.TakeErrors().empty() ? "hotovo" : "chyba");
  std::fflush(stdout);
  for (;;) ::pause();
}
