// The boxes and system dialogs the window uses, behind one interface so that tests can script
// them. Texts and paths are UTF-8.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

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

// Replays queued answers and records every box shown. A box with no queued answer is recorded
// as unexpected and answered with cancel (No for a confirmation).
class ScriptedDialogs : public IDialogs {
 public:
  struct Box {
    std::string kind;     // "open", "colour", "confirm", "error"
    std::string caption;  // error boxes: the caption
    std::string text;     // error and confirmation boxes: the text; open: the proposed path
    TColor initial = 0;   // colour dialogs: the colour the dialog opened on
  };

  void QueueOpen(std::optional<std::string> path) { open_.push_back(std::move(path)); }
  void QueueColour(std::optional<TColor> colour) { colour_.push_back(colour); }
  void QueueConfirm(bool yes) { confirm_.push_back(yes); }

  std::optional<std::string> OpenFile(const std::string& proposedPath) override;
  std::optional<TColor> ChooseColor(TColor initial) override;
  bool ConfirmYesNo(const std::string& text) override;
  void ShowError(const std::string& caption, const std::string& text) override;

  std::vector<Box> boxes;       // every box, in order
  std::vector<Box> unexpected;  // boxes that found no queued answer
  // The texts of the error boxes shown so far; clears the record of them.
  std::vector<std::string> TakeErrors();
  bool AllAnswersUsed() const { return open_.empty() && colour_.empty() && confirm_.empty(); }

 private:
  std::deque<std::optional<std::string>> open_;
  std::deque<std::optional<TColor>> colour_;
  std::deque<bool> confirm_;
};
