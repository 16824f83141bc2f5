// Drives "Změň barvy" as a user does: the colour selection dialog runs its real modal loop, in
// which rows are pressed and the dialog is closed.
#pragma once

#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "tests/support/scripted_dialogs.h"
#include "ui/Unit1.h"
#include "ui/colours/Unit2.h"

// One press of a row's button and the system colour dialog's answer to it: the colour accepted,
// or nothing when the user cancels.
struct ColourPress {
  int32_t row;
  std::optional<TColor> colour;
};

enum class CloseBy { Ok, TitleBarBox };

// Queues the answers of the presses, clicks "Změň barvy" and, once the dialog's modal loop runs,
// presses the rows in order, lets `before_close` look at the dialog, and closes it with "OK" or
// the title-bar box. Returns whether the modal loop ran at all.
inline bool ChangeColours(TForm1& f, ScriptedDialogs& dialogs,
                          const std::vector<ColourPress>& presses, CloseBy close,
                          const std::function<void(TForm2&)>& before_close = {}) {
  for (const auto& p : presses) dialogs.QueueColour(p.colour);
  bool ran = false;
  // The timer dies with this guard, so it never fires after the call when no loop took it.
  QObject guard;
  QTimer::singleShot(0, &guard, [&f, &presses, close, &before_close, &ran] {
    if (f.Form2 == nullptr) return;
    ran = true;
    TForm2& d = *f.Form2;
    for (const auto& p : presses) d.Button(p.row).Click();
    if (before_close) before_close(d);
    if (close == CloseBy::TitleBarBox) {
      d.Widget()->close();
    } else {
      d.Button11.Click();
    }
  });
  f.Button7.Click();
  return ran;
}
