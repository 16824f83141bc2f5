// The boxes and system dialogs the window uses, behind one interface so that tests can script
// them (tests/support/scripted_dialogs.h). Texts and paths are UTF-8.
#pragma once

#include <optional>
#include <string>

#include "platform/graphics/color.h"

class IDialogs {
 public:
  virtual ~IDialogs() = default;
  // The open-file dialog: proposes `proposedPath` (a bare name or a full path), no file-type
  // filter, accepts a name that does not exist. Returns the chosen full path, or nothing when
  // cancelled.
  virtual std::optional<std::string> OpenFile(const std::string& proposedPath) = 0;
  // The colour dialog opened on `initial`; the accepted colour, or nothing when cancelled.
  virtual std::optional<TColor> ChooseColor(TColor initial) = 0;
  // A modal box with a question icon, the title "Confirm", the text and the buttons "&Yes"
  // (default) and "&No" (cancel, Esc, close box). True for Yes.
  virtual bool ConfirmYesNo(const std::string& text) = 0;
  // A modal box with an error icon, an OK button and the caption.
  virtual void ShowError(const std::string& caption, const std::string& text) = 0;
};

// The real dialogs of Qt.
class QtDialogs : public IDialogs {
 public:
  std::optional<std::string> OpenFile(const std::string& proposedPath) override;
  std::optional<TColor> ChooseColor(TColor initial) override;
  bool ConfirmYesNo(const std::string& text) override;
  void ShowError(const std::string& caption, const std::string& text) override;
};
