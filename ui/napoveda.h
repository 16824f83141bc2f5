// Help and the About box of the main window: the user's guide (navod.md, installed with its
// pictures in share/vysilmapa beside the program's bin/) in a window of its own, and the
// program's name, version, licence and the attributions of the sample data.
#pragma once

#include <string>

#include "platform/widgets/text_window.h"

class QWidget;

// Where the guide lies: share/vysilmapa/navod.md one or two folders above the program's own (an
// installation; the build tree, where tests run a level deeper); the first of them when neither
// holds it, so that the message names where it was looked for.
std::string cesta_k_navodu();

// The About box's text (simple HTML) for a program version and the Qt version it runs on.
std::string text_o_programu(const std::string& verze, const std::string& verze_qt);

class TNapoveda {
 public:
  explicit TNapoveda(QWidget* owner) : okno(owner) {}
  // The guide in its window (F1, "Nápověda"); a guide that cannot be read raises an error that
  // names the file.
  void ukaz();
  // The About box ("O programu").
  void o_programu();

  std::string soubor = cesta_k_navodu();
  TTextWindow okno;
};
