// The old library's dialog components over the application's dialogs.
#pragma once

#include <string>
#include <utility>

#include "platform/graphics/color.h"
#include "platform/widgets/application.h"

// An open-file dialog: proposes FileName (after a choice, the file chosen last), no filter,
// accepts a name that does not exist. After Execute returns true, FileName is the full path.
class TOpenDialog {
 public:
  explicit TOpenDialog(std::string fileName) : FileName(std::move(fileName)) {}
  bool Execute() {
    auto chosen = Application().Dialogs().OpenFile(FileName);
    if (!chosen) return false;
    FileName = *chosen;
    return true;
  }
  std::string FileName;  // UTF-8, as the file system names it
};

// The colour dialog: opens on Color; on acceptance Color holds the chosen colour.
class TColorDialog {
 public:
  bool Execute() {
    auto chosen = Application().Dialogs().ChooseColor(Color);
    if (!chosen) return false;
    Color = *chosen;
    return true;
  }
  TColor Color = clBlack;
};

// The confirmation box; true when the user chose Yes.
inline bool MessageDlgYes(const std::string& text) {
  return Application().Dialogs().ConfirmYesNo(text);
}
