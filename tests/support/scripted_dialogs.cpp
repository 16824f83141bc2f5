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
  return Answer<std::optional<std::string>>(open_, Box{"open", "", proposedPath, 0}, std::nullopt);
}

std::optional<TColor> ScriptedDialogs::ChooseColor(TColor initial) {
  return Answer<std::optional<TColor>>(colour_, Box{"colour", "", "", initial}, std::nullopt);
}

bool ScriptedDialogs::ConfirmYesNo(const std::string& text) {
  return Answer(confirm_, Box{"confirm", "Confirm", text, 0}, false);
}

void ScriptedDialogs::ShowError(const std::string& caption, const std::string& text) {
  // An error box needs no answer: it is never unexpected by itself; tests read it back.
  boxes.push_back(Box{"error", caption, text, 0});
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
