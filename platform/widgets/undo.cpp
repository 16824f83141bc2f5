/*
 * Keeps an undo history in which the edits' functions run outside Qt's stack. Undo and Redo find
 * the entry by the stack's index, run its function with running_ set, and then move the index.
 * Methods that change the history refuse to run while that flag is set, and compare snapshots from
 * before and after the stack's change to decide whether OnChanged runs.
 */
#include "platform/widgets/undo.h"

#include <QUndoCommand>
#include <QUndoStack>
#include <utility>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/translations.h"
#include "platform/widgets/control_helpers.h"

using control_helpers::FromUtf8;
using control_helpers::ToUtf8;

namespace {

// Holds an edit's functions. Its undo() and redo(), which Qt's stack calls as it moves, do
// nothing: TUndoStack has run the function already, and only then moves the stack.
class Edit : public QUndoCommand {
 public:
  Edit(const std::string& text, std::function<void()> redo, std::function<void()> undo)
      : QUndoCommand(FromUtf8(text)), redo_(std::move(redo)), undo_(std::move(undo)) {}
  void undo() override {}
  void redo() override {}
  void RunUndo() const {
    if (undo_) undo_();
  }
  void RunRedo() const {
    if (redo_) redo_();
  }

 private:
  std::function<void()> redo_;
  std::function<void()> undo_;
};

// Marks the time an edit's function runs.
class Running {
 public:
  explicit Running(bool& flag) : flag_(flag) { flag_ = true; }
  // Runs on an exception too, so an edit that fails does not leave the history locked.
  ~Running() { flag_ = false; }

 private:
  bool& flag_;
};

}  // namespace

// SetClean moves neither the index nor the count, so the clean fields are what reveal its change.
struct TUndoStack::Snapshot {
  int index, count, clean_index;
  bool clean;
  bool operator==(const Snapshot&) const = default;
};

TUndoStack::TUndoStack() : stack_(std::make_unique<QUndoStack>()) {}

TUndoStack::~TUndoStack() = default;

TUndoStack::Snapshot TUndoStack::Take() const {
  return Snapshot{stack_->index(), stack_->count(), stack_->cleanIndex(), stack_->isClean()};
}

void TUndoStack::NotifyIfChanged(const Snapshot& before) {
  if (Take() == before) return;
  auto handler = OnChanged;  // the handler may replace OnChanged while it runs
  if (handler) handler();
}

void TUndoStack::CheckNotRunning(const char* message) const {
  if (running_) throw EInvalidOperation(Tr(message));
}

void TUndoStack::Push(const std::string& text, std::function<void()> redo,
                      std::function<void()> undo) {
  CheckNotRunning(TrNoop("Cannot record an edit while an edit is being undone or redone"));
  const Snapshot before = Take();
  // Qt's push runs the command's redo(), which does nothing: the edit is applied already.
  stack_->push(new Edit(text, std::move(redo), std::move(undo)));
  NotifyIfChanged(before);
}

void TUndoStack::Undo() {
  CheckNotRunning(TrNoop("Cannot undo while an edit is being undone or redone"));
  if (!stack_->canUndo()) return;
  // The index counts the edits applied, so the last one sits just below it: with three applied,
  // command(2) is undone. The cast holds because Push puts nothing but Edit objects on the stack.
  const auto* edit = static_cast<const Edit*>(stack_->command(stack_->index() - 1));
  {
    // The flag drops at the end of this block, before OnChanged can run, so a handler may itself
    // use the history.
    const Running running(running_);
    edit->RunUndo();
  }
  const Snapshot before = Take();
  stack_->undo();
  NotifyIfChanged(before);
}

void TUndoStack::Redo() {
  CheckNotRunning(TrNoop("Cannot redo while an edit is being undone or redone"));
  if (!stack_->canRedo()) return;
  // The next edit to redo sits at the index itself: after undoing one of three, the index is 2 and
  // command(2) runs again.
  const auto* edit = static_cast<const Edit*>(stack_->command(stack_->index()));
  {
    const Running running(running_);
    edit->RunRedo();
  }
  const Snapshot before = Take();
  stack_->redo();
  NotifyIfChanged(before);
}

bool TUndoStack::CanUndo() const { return stack_->canUndo(); }
bool TUndoStack::CanRedo() const { return stack_->canRedo(); }
std::string TUndoStack::UndoText() const { return ToUtf8(stack_->undoText()); }
std::string TUndoStack::RedoText() const { return ToUtf8(stack_->redoText()); }

void TUndoStack::Clear() {
  CheckNotRunning(TrNoop("Cannot clear the history while an edit is being undone or redone"));
  // Clearing a history that is already empty and clean leaves the snapshot equal, so no handler
  // runs.
  const Snapshot before = Take();
  stack_->clear();
  NotifyIfChanged(before);
}

void TUndoStack::SetClean() {
  CheckNotRunning(TrNoop("Cannot mark the saved state while an edit is being undone or redone"));
  const Snapshot before = Take();
  stack_->setClean();
  NotifyIfChanged(before);
}

bool TUndoStack::IsClean() const { return stack_->isClean(); }
