// The test backend of the dialogs: queued answers instead of real boxes.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/widgets/dialogs.h"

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
  // Records the box and takes its answer from the queue; with none queued the box is unexpected
  // and gets `cancel`.
  template <class T>
  T Answer(std::deque<T>& queue, Box box, T cancel);

  std::deque<std::optional<std::string>> open_;
  std::deque<std::optional<TColor>> colour_;
  std::deque<bool> confirm_;
};
