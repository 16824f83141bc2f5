/*
 * Plays the user for code that opens its dialogs through IDialogs. A call describes its box with
 * MakeBox and, where an answer is needed, hands it to Answer, which logs the box and pops the
 * front of that kind's queue. Answers must therefore be queued before the box opens, in the order
 * the boxes come. SaveFile and SaveFileOfType draw on one queue, and so do EditFields and
 * ChooseFields. Afterwards a test reads back the boxes shown and the answers left over.
 */
#include "tests/support/scripted_dialogs.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <string>
#include <utility>

#include <gtest/gtest.h>

namespace {

ScriptedDialogs::Box MakeBox(std::string kind, std::string caption, std::string text,
                             TColor initial, std::vector<std::string> labels,
                             std::vector<std::string> values) {
  ScriptedDialogs::Box box;
  box.kind = std::move(kind);
  box.caption = std::move(caption);
  box.text = std::move(text);
  box.initial = initial;
  box.labels = std::move(labels);
  box.values = std::move(values);
  return box;
}

}  // namespace

template <class T>
T ScriptedDialogs::Answer(std::deque<T>& queue, Box box, T cancel) {
  // Copied, not moved, because a box without an answer also goes into unexpected below. A queued
  // nullopt and an empty queue both give a cancel, but only the empty queue marks the box
  // unexpected.
  boxes.push_back(box);
  if (queue.empty()) {
    unexpected.push_back(std::move(box));
    return cancel;
  }
  T answer = std::move(queue.front());
  queue.pop_front();
  return answer;
}

std::optional<std::string> ScriptedDialogs::OpenFile(const std::string& proposedPath) {
  // T is spelled out because nullopt would deduce another type than the queue does, and the call
  // would not compile.
  return Answer<std::optional<std::string>>(
      open_, MakeBox("open", "", proposedPath, 0, {}, {}), std::nullopt);
}

std::optional<TColor> ScriptedDialogs::ChooseColor(TColor initial) {
  return Answer<std::optional<TColor>>(colour_, MakeBox("colour", "", "", initial, {}, {}),
                                       std::nullopt);
}

bool ScriptedDialogs::ConfirmYesNo(const std::string& text) {
  return Answer(confirm_, MakeBox("confirm", "Confirm", text, 0, {}, {}), false);
}

void ScriptedDialogs::ShowError(const std::string& caption, const std::string& text) {
  // An error box needs no answer: it is never unexpected by itself; tests read it back.
  boxes.push_back(MakeBox("error", caption, text, 0, {}, {}));
}

void ScriptedDialogs::ShowAbout(const std::string& title, const std::string& html) {
  // Like an error box it needs no answer.
  boxes.push_back(MakeBox("about", title, html, 0, {}, {}));
}

TSaveAnswer ScriptedDialogs::AskSave(const std::string& text) {
  return Answer(ask_save_, MakeBox("asksave", "Potvrzení", text, 0, {}, {}), TSaveAnswer::Cancel);
}

int ScriptedDialogs::Ask(const std::string& text, const std::vector<std::string>& buttons) {
  // The last button's index: 2 for three buttons, -1 for none. With no buttons the search below
  // finds nothing, so the test is marked failed and -1 comes back.
  const int cancel = static_cast<int>(buttons.size()) - 1;
  const std::string label = Answer<std::string>(
      ask_, MakeBox("ask", "Potvrzení", text, 0, buttons, {}), cancel >= 0 ? buttons.back() : "");
  const auto it = std::find(buttons.begin(), buttons.end(), label);
  if (it == buttons.end()) {
    // ADD_FAILURE marks the test failed without leaving the function, so the caller still gets a
    // valid cancel and runs on.
    ADD_FAILURE() << "the question \"" << text << "\" has no button \"" << label << "\"";
    return cancel;
  }
  return static_cast<int>(it - buttons.begin());
}

std::optional<std::string> ScriptedDialogs::SaveFile(const std::string& proposedPath) {
  return Answer<std::optional<std::string>>(
      save_, MakeBox("save", "", proposedPath, 0, {}, {}), std::nullopt);
}

void ScriptedDialogs::QueueEditFields(std::optional<std::vector<std::string>> texts) {
  // Fixed texts are wrapped in a function that ignores the opening values, so one queue holds both
  // forms of answer. A nullopt here becomes a callable that returns nullopt: a cancel the test
  // expected.
  fields_.push_back([texts = std::move(texts)](const std::vector<std::string>&) { return texts; });
}

std::optional<std::vector<std::string>> ScriptedDialogs::EditFields(
    const std::string& title, const std::vector<std::string>& labels,
    const std::vector<std::string>& values, size_t focus) {
  // The same check as the real form's, so that tests meet the window's mistakes.
  CheckFields(labels, values);
  Box box = MakeBox("fields", title, "", 0, labels, values);
  box.focus = focus;
  FieldsAnswer answer = Answer<FieldsAnswer>(fields_, std::move(box), FieldsAnswer());
  // With nothing queued the answer is an empty function, and calling that would throw
  // std::bad_function_call.
  if (!answer) return std::nullopt;
  return answer(values);
}

std::optional<std::vector<std::string>> ScriptedDialogs::ChooseFields(
    const std::string& title, const std::vector<std::string>& labels,
    const std::vector<std::string>& values,
    const std::vector<std::vector<std::string>>& choices) {
  CheckChoices(labels, values, choices);
  Box box = MakeBox("fields", title, "", 0, labels, values);
  box.choices = choices;
  FieldsAnswer answer = Answer<FieldsAnswer>(fields_, std::move(box), FieldsAnswer());
  if (!answer) return std::nullopt;
  std::optional<std::vector<std::string>> texts = answer(values);
  // A drop-down list gives back one of its choices, whatever the script asked for.
  if (texts) {
    // Stops at the shorter of the two lists and skips fields without choices, which take free
    // text. With choices {{}, {"A", "B"}} and texts {"x", "C"}, field 0 passes and field 1 fails
    // the test; the texts are returned all the same.
    for (size_t i = 0; i < choices.size() && i < texts->size(); ++i) {
      const auto& list = choices[i];
      if (!list.empty() && std::find(list.begin(), list.end(), (*texts)[i]) == list.end()) {
        ADD_FAILURE() << "the script chose '" << (*texts)[i] << "', which field " << i
                      << " does not offer";
      }
    }
  }
  return texts;
}

std::optional<std::string> ScriptedDialogs::SaveFileOfType(
    const std::string& proposedPath, const std::vector<std::string>& filters) {
  return Answer<std::optional<std::string>>(
      save_, MakeBox("save", "", proposedPath, 0, filters, {}), std::nullopt);
}

bool ScriptedDialogs::PrintPreview(const std::string& title, const QPageLayout& layout,
                                   const PagePainter& paint) {
  Box box = MakeBox("print", title, "", 0, {}, {});
  box.layout = layout;
  const std::optional<std::string> path =
      Answer<std::optional<std::string>>(print_, std::move(box), std::nullopt);
  if (!path) return false;
  // Qt's own printer, writing PDF: what a print to a file does after the dialogs.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(*path));
  printer.setDocName(QString::fromStdString(title));
  printer.setPageLayout(layout);
  QPainter painter(&printer);
  const QRectF page = printer.pageRect(QPrinter::DevicePixel);
  // The painter's origin is already the corner of the printable area, so the rectangle is moved to
  // start at (0, 0). Passing it unmoved would add the margins twice.
  paint(painter, page.translated(-page.topLeft()));
  // Ending the painter here completes the PDF before the caller can open it. The result is false
  // if the painter never became active, for instance when the file could not be created.
  return painter.end();
}

int ScriptedDialogs::PopupMenu(const std::vector<std::string>& items) {
  // The queued index is returned as it stands, without a check against the number of items.
  return Answer(menu_, MakeBox("menu", "", "", 0, items, {}), -1);
}

std::vector<std::string> ScriptedDialogs::TakeErrors() {
  std::vector<std::string> texts;
  std::vector<Box> rest;
  for (Box& box : boxes) {
    if (box.kind == "error") {
      texts.push_back(std::move(box.text));
    } else {
      rest.push_back(std::move(box));
    }
  }
  // The other boxes keep their order but move to new positions, so indexes and references into
  // boxes taken earlier no longer hold. The unexpected list is left alone.
  boxes = std::move(rest);
  return texts;
}

std::string ScriptedDialogs::UnusedAnswers() const {
  // A new queue needs an entry here too, or AllAnswersUsed would be true while answers still wait
  // in it.
  const std::pair<const char*, size_t> queues[] = {
      {"open", open_.size()},       {"colour", colour_.size()}, {"confirm", confirm_.size()},
      {"asksave", ask_save_.size()}, {"ask", ask_.size()}, {"save", save_.size()},     {"fields", fields_.size()},
      {"menu", menu_.size()},       {"print", print_.size()}};
  std::string left;
  for (const auto& [kind, count] : queues) {
    if (count == 0) continue;
    if (!left.empty()) left += ", ";
    left += std::to_string(count) + " " + kind;
  }
  return left;
}
