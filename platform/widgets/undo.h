// The window's undo history: one entry an edit, over Qt's undo stack.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QUndoStack;

// Edits are recorded after the window has applied them, so that an edit that fails is never
// recorded. Undo and Redo run the edit's function first and move the stack's place only when it
// returns: an exception from it leaves the history where it was (the edit still applied, or still
// undone) and reaches the caller, who may try again. Qt's stack never runs our functions itself;
// an exception never crosses its code, which is not written for one.
class TUndoStack {
 public:
  TUndoStack();
  ~TUndoStack();
  TUndoStack(const TUndoStack&) = delete;
  TUndoStack& operator=(const TUndoStack&) = delete;

  // Records an edit that has already been applied: `redo` re-applies it, `undo` takes it back.
  // The edits undone before it can no longer be redone. `text` (UTF-8) names the edit for the
  // captions of the undo and redo commands.
  void Push(const std::string& text, std::function<void()> redo, std::function<void()> undo);
  // Take back the last edit, re-apply the last one undone; nothing when there is none.
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  // The texts of the edit Undo and Redo would run; empty when there is none.
  std::string UndoText() const;
  std::string RedoText() const;
  // Forgets every edit (after a load); the stack is clean.
  void Clear();
  // The state now is the saved one.
  void SetClean();
  // No edit since the last SetClean or Clear; undoing or redoing back to that state counts as
  // clean. Once the saved state is no longer reachable (an edit pushed after undoing below it),
  // nothing is clean until the next SetClean or Clear.
  bool IsClean() const;
  // Runs after any of the above changed the place in the history, its length or the clean state,
  // once a call. Its exception reaches the caller of that call; the change stays made.
  std::function<void()> OnChanged;

 private:
  struct Snapshot;
  Snapshot Take() const;
  void NotifyIfChanged(const Snapshot& before);
  // Raises when called from inside an edit's function: the history must not change under it.
  // `message` is the English text (marked with TrNoop), translated only when raised.
  void CheckNotRunning(const char* message) const;
  std::unique_ptr<QUndoStack> stack_;
  bool running_ = false;
};
