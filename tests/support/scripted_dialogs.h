// The test backend of the dialogs: queued answers instead of real boxes.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/widgets/dialogs.h"

// Replays queued answers and records every box shown. A box with no queued answer is recorded
// as unexpected and answered with cancel (No for a confirmation, Cancel for the save question, -1
// for a menu).
class ScriptedDialogs : public IDialogs {
 public:
  struct Box {
    // "open", "colour", "confirm", "error", "about", "asksave", "ask", "save", "fields", "menu",
    // "print"
    std::string kind;
    std::string caption;  // error boxes: the caption; save questions: the title; forms: the title
    // error, about, confirmation and save question boxes: the text; open and save: the proposed
    // path
    std::string text;
    TColor initial = 0;  // colour dialogs: the colour the dialog opened on
    std::vector<std::string> labels;  // forms: the labels; menus: the items
    std::vector<std::string> values;  // forms: the values they opened with
    size_t focus = 0;                 // forms: the field the cursor starts in
    // forms: each field's choices (none for a line edit); typed saves: the filters in labels
    std::vector<std::vector<std::string>> choices;
    QPageLayout layout;  // print previews: the layout the printer was set up with
  };
  // An answer to a form made from the values it opened with.
  using FieldsAnswer =
      std::function<std::optional<std::vector<std::string>>(const std::vector<std::string>&)>;

  void QueueOpen(std::optional<std::string> path) { open_.push_back(std::move(path)); }
  void QueueColour(std::optional<TColor> colour) { colour_.push_back(colour); }
  void QueueConfirm(bool yes) { confirm_.push_back(yes); }
  void QueueAskSave(TSaveAnswer answer) { ask_save_.push_back(answer); }
  // The button of a question (Ask) chosen, by its label; a label the box lacks fails the test.
  void QueueAsk(std::string button) { ask_.push_back(std::move(button)); }
  void QueueSaveFile(std::optional<std::string> path) { save_.push_back(std::move(path)); }
  // The texts the form returns as they are, or nothing (cancelled).
  void QueueEditFields(std::optional<std::vector<std::string>> texts);
  // The form's answer made when it opens, typically its values with one changed.
  void QueueEditFields(FieldsAnswer answer) { fields_.push_back(std::move(answer)); }
  void QueuePopupMenu(int index) { menu_.push_back(index); }
  // The print preview prints through Qt's PDF printer into this file, on the layout it was
  // given; nothing is the preview closed without printing.
  void QueuePrint(std::optional<std::string> pdfPath) { print_.push_back(std::move(pdfPath)); }

  std::optional<std::string> OpenFile(const std::string& proposedPath) override;
  std::optional<TColor> ChooseColor(TColor initial) override;
  bool ConfirmYesNo(const std::string& text) override;
  void ShowError(const std::string& caption, const std::string& text) override;
  void ShowAbout(const std::string& title, const std::string& html) override;
  TSaveAnswer AskSave(const std::string& text) override;
  // The box's buttons are in labels; with no answer queued the last (cancel) is chosen.
  int Ask(const std::string& text, const std::vector<std::string>& buttons) override;
  std::optional<std::string> SaveFile(const std::string& proposedPath) override;
  std::optional<std::vector<std::string>> EditFields(
      const std::string& title, const std::vector<std::string>& labels,
      const std::vector<std::string>& values, size_t focus = 0) override;
  int PopupMenu(const std::vector<std::string>& items) override;
  std::optional<std::vector<std::string>> ChooseFields(
      const std::string& title, const std::vector<std::string>& labels,
      const std::vector<std::string>& values,
      const std::vector<std::vector<std::string>>& choices) override;
  std::optional<std::string> SaveFileOfType(const std::string& proposedPath,
                                            const std::vector<std::string>& filters) override;
  bool PrintPreview(const std::string& title, const QPageLayout& layout,
                    const PagePainter& paint) override;

  std::vector<Box> boxes;       // every box, in order
  std::vector<Box> unexpected;  // boxes that found no queued answer
  // The texts of the error boxes shown so far; clears the record of them.
  std::vector<std::string> TakeErrors();
  bool AllAnswersUsed() const { return UnusedAnswers().empty(); }
  // The answers still queued, by kind ("2 open, 1 confirm"); empty when every one was taken. A
  // fixture's end asks it: an answer nobody took means a box the test counted on never came.
  std::string UnusedAnswers() const;

 private:
  // Records the box and takes its answer from the queue; with none queued the box is unexpected
  // and gets `cancel`.
  template <class T>
  T Answer(std::deque<T>& queue, Box box, T cancel);

  std::deque<std::optional<std::string>> open_;
  std::deque<std::optional<TColor>> colour_;
  std::deque<bool> confirm_;
  std::deque<TSaveAnswer> ask_save_;
  std::deque<std::string> ask_;
  std::deque<std::optional<std::string>> save_;
  std::deque<FieldsAnswer> fields_;
  std::deque<int> menu_;
  std::deque<std::optional<std::string>> print_;
};
