#include "tests/support/scripted_dialogs.h"

#include <utility>

template <class T>
T ScriptedDialogs::Answer(std::deque<T>& queue, Box box, T cancel) {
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
  return Answer<std::optional<std::string>>(open_, Box{"open", "", proposedPath, 0, {}, {}},
                                            std::nullopt);
}

std::optional<TColor> ScriptedDialogs::ChooseColor(TColor initial) {
  return Answer<std::optional<TColor>>(colour_, Box{"colour", "", "", initial, {}, {}},
                                       std::nullopt);
}

bool ScriptedDialogs::ConfirmYesNo(const std::string& text) {
  return Answer(confirm_, Box{"confirm", "Confirm", text, 0, {}, {}}, false);
}

void ScriptedDialogs::ShowError(const std::string& caption, const std::string& text) {
  // An error box needs no answer: it is never unexpected by itself; tests read it back.
  boxes.push_back(Box{"error", caption, text, 0, {}, {}});
}

TSaveAnswer ScriptedDialogs::AskSave(const std::string& text) {
  return Answer(ask_save_, Box{"asksave", "Potvrzení", text, 0, {}, {}}, TSaveAnswer::Cancel);
}

std::optional<std::string> ScriptedDialogs::SaveFile(const std::string& proposedPath) {
  return Answer<std::optional<std::string>>(save_, Box{"save", "", proposedPath, 0, {}, {}},
                                            std::nullopt);
}

void ScriptedDialogs::QueueEditFields(std::optional<std::vector<std::string>> texts) {
  fields_.push_back([texts = std::move(texts)](const std::vector<std::string>&) { return texts; });
}

std::optional<std::vector<std::string>> ScriptedDialogs::EditFields(
    const std::string& title, const std::vector<std::string>& labels,
    const std::vector<std::string>& values) {
  // The same check as the real form's, so that tests meet the window's mistakes.
  CheckFields(labels, values);
  FieldsAnswer answer = Answer<FieldsAnswer>(fields_, Box{"fields", title, "", 0, labels, values},
                                             FieldsAnswer());
  if (!answer) return std::nullopt;
  return answer(values);
}

int ScriptedDialogs::PopupMenu(const std::vector<std::string>& items) {
  return Answer(menu_, Box{"menu", "", "", 0, items, {}}, -1);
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
  boxes = std::move(rest);
  return texts;
}
