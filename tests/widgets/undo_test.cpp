// TUndoStack: edits recorded after they were applied, undone and redone in order, the saved
// state, and failures of an edit's functions.
#include <stdexcept>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/rtl/exceptions.h"
#include "platform/widgets/undo.h"

namespace {

// A document of numbers; each edit appends one, and undoing it takes it off.
class UndoTest : public ::testing::Test {
 protected:
  // Applies the edit first, then records it, as the window does.
  void Append(int n) {
    // Push only records, so the number has to be put in the document separately; if Push ran the
    // edit as well, Append(1) would leave two 1s.
    document.push_back(n);
    // n is captured by value because the function can run long after Append has returned. pop_back
    // takes off the right number only because edits are undone newest first.
    stack.Push("přidání " + std::to_string(n), [this, n] { document.push_back(n); },
               [this] { document.pop_back(); });
  }

  TUndoStack stack;
  std::vector<int> document;
};

TEST_F(UndoTest, PushRecordsWithoutRedoingAndUndoRedoWalkTheHistory) {
  EXPECT_FALSE(stack.CanUndo());
  EXPECT_FALSE(stack.CanRedo());
  stack.Undo();  // nothing to undo: nothing happens
  stack.Redo();
  Append(1);
  Append(2);
  EXPECT_EQ(document, (std::vector<int>{1, 2})) << "Push did not apply the edit again";
  EXPECT_EQ(stack.UndoText(), "přidání 2");
  EXPECT_EQ(stack.RedoText(), "");

  stack.Undo();
  EXPECT_EQ(document, (std::vector<int>{1}));
  EXPECT_TRUE(stack.CanRedo());
  EXPECT_EQ(stack.UndoText(), "přidání 1");
  EXPECT_EQ(stack.RedoText(), "přidání 2");
  stack.Undo();
  // This is the third Undo for two edits and has to do nothing, as a pop_back on the empty
  // document would be undefined. The third Redo below tests the other end in the same way.
  stack.Undo();
  EXPECT_TRUE(document.empty());
  EXPECT_FALSE(stack.CanUndo());

  stack.Redo();
  stack.Redo();
  stack.Redo();
  EXPECT_EQ(document, (std::vector<int>{1, 2}));
  EXPECT_FALSE(stack.CanRedo());
}

TEST_F(UndoTest, AnEditAfterUndoingDropsWhatWasUndone) {
  Append(1);
  Append(2);
  stack.Undo();
  // Takes the place of edit 2, which could still be redone until now. The two redos at the end
  // therefore give 1 and 3, without the 2.
  Append(3);
  EXPECT_FALSE(stack.CanRedo());
  stack.Undo();
  stack.Undo();
  EXPECT_TRUE(document.empty());
  stack.Redo();
  stack.Redo();
  EXPECT_EQ(document, (std::vector<int>{1, 3}));
}

// Steps: p push, u undo, r redo, s the state is saved, c clear.
struct CleanCase {
  const char* name;
  const char* steps;
  bool clean;
  bool can_undo;
};

class UndoCleanTest : public UndoTest, public ::testing::WithParamInterface<CleanCase> {};

TEST_P(UndoCleanTest, CleanIsTheSavedStateWhereverItIsReached) {
  int n = 0;
  for (const char* step = GetParam().steps; *step != '\0'; ++step) {
    switch (*step) {
      case 'p': Append(++n); break;
      case 'u': stack.Undo(); break;
      case 'r': stack.Redo(); break;
      case 's': stack.SetClean(); break;
      case 'c': stack.Clear(); break;
    }
  }
  EXPECT_EQ(stack.IsClean(), GetParam().clean);
  EXPECT_EQ(stack.CanUndo(), GetParam().can_undo);
}

// The start counts as saved until SetClean marks another state, so "pu" is clean but "psu" is not.
// In "ppsup" the save is at the second edit; undoing that edit and pushing another drops the saved
// state. The history is two edits deep again, yet not clean, and "ppsupuu" shows that undoing to
// the start does not help. Clear makes the present state the saved one.
INSTANTIATE_TEST_SUITE_P(
    Cases, UndoCleanTest,
    ::testing::Values(CleanCase{"fresh", "", true, false},
                      CleanCase{"edited", "p", false, true},
                      CleanCase{"saved", "ps", true, true},
                      CleanCase{"edited_after_saving", "psp", false, true},
                      CleanCase{"undone_back_to_saved", "pspu", true, true},
                      CleanCase{"undone_below_saved", "psu", false, false},
                      CleanCase{"redone_back_to_saved", "psur", true, true},
                      CleanCase{"undone_to_the_start", "pu", true, false},
                      CleanCase{"saved_state_dropped", "ppsup", false, true},
                      CleanCase{"saved_state_dropped_then_undone", "ppsupuu", false, false},
                      CleanCase{"cleared", "ppupc", true, false},
                      CleanCase{"cleared_after_edits", "pspc", true, false},
                      CleanCase{"saved_again", "ppsupus", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UndoTest, OnChangedRunsOnceForEachChangeAndNotForNothing) {
  int changes = 0;
  stack.OnChanged = [&] { ++changes; };
  // The steps share one stack, so their order matters: "redo with nothing" relies on the push
  // before it, and "save" needs the unsaved edit which that push left behind.
  const struct {
    const char* step;
    std::function<void()> act;
    int changes;
  } steps[] = {
      {"undo with nothing", [&] { stack.Undo(); }, 0},
      {"clear when empty", [&] { stack.Clear(); }, 0},
      {"save when clean", [&] { stack.SetClean(); }, 0},
      {"push", [&] { Append(1); }, 1},
      {"redo with nothing", [&] { stack.Redo(); }, 0},
      {"save", [&] { stack.SetClean(); }, 1},
      {"save again", [&] { stack.SetClean(); }, 0},
      {"undo", [&] { stack.Undo(); }, 1},
      {"redo", [&] { stack.Redo(); }, 1},
      {"clear", [&] { stack.Clear(); }, 1},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.step);
    changes = 0;
    s.act();
    EXPECT_EQ(changes, s.changes);
  }
}

TEST_F(UndoTest, OnChangedSeesTheNewState) {
  std::vector<bool> seen;
  stack.OnChanged = [&] { seen.push_back(stack.CanUndo()); };
  Append(1);
  stack.Undo();
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

// A failing function leaves the history where it was and reaches the caller; trying again works
// once the cause is gone.
TEST_F(UndoTest, AFailingUndoOrRedoLeavesTheHistoryWhereItWas) {
  bool fail = true;
  // Both functions throw before touching the document, so a failed run leaves nothing half done
  // and the stack only has to keep its place.
  stack.Push("úprava", [&] { if (fail) throw EInOutError(101); document.push_back(7); },
             [&] { if (fail) throw std::runtime_error("no"); document.pop_back(); });
  document.push_back(7);
  stack.SetClean();
  int changes = 0;
  stack.OnChanged = [&] { ++changes; };

  EXPECT_THROW(stack.Undo(), std::runtime_error);
  EXPECT_EQ(document, std::vector<int>{7});
  EXPECT_TRUE(stack.CanUndo());
  EXPECT_FALSE(stack.CanRedo());
  EXPECT_TRUE(stack.IsClean());
  EXPECT_EQ(changes, 0);

  fail = false;
  stack.Undo();
  EXPECT_TRUE(document.empty());
  fail = true;
  EXPECT_THROW(stack.Redo(), EInOutError);
  EXPECT_TRUE(document.empty());
  EXPECT_TRUE(stack.CanRedo());
  // The save was made with the edit applied, so after the undo the stack is not clean, and the
  // failed Redo does not bring it back to that state.
  EXPECT_FALSE(stack.IsClean());
  EXPECT_EQ(changes, 1);

  fail = false;
  stack.Redo();
  EXPECT_EQ(document, std::vector<int>{7});
  EXPECT_TRUE(stack.IsClean());
}

// The history must not change under an edit that is being undone or redone.
TEST_F(UndoTest, AnEditsFunctionCannotChangeTheHistory) {
  Append(1);
  const struct {
    const char* name;
    std::function<void()> act;
  } calls[] = {
      {"push", [&] { stack.Push("x", [] {}, [] {}); }},
      {"undo", [&] { stack.Undo(); }},
      {"redo", [&] { stack.Redo(); }},
      {"clear", [&] { stack.Clear(); }},
      {"save", [&] { stack.SetClean(); }},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.name);
    Append(2);
    bool first = true;
    stack.Push("vnořená", [] {}, [&] {
      // std::exchange clears first before the call is made, so the forbidden call happens in the
      // first undo only and the second one can succeed.
      if (std::exchange(first, false)) c.act();
    });
    // Even Redo, with nothing to redo here, has to throw instead of quietly returning, so the
    // check for a running function must come ahead of the empty check.
    EXPECT_THROW(stack.Undo(), EInvalidOperation);
    EXPECT_EQ(stack.UndoText(), "vnořená");
    stack.Undo();  // the run has ended: the next one goes through
    stack.Undo();
    // Each pass takes off both of its edits, so the next one starts from 1 alone, and its Append
    // drops the undone ones.
    EXPECT_EQ(document, std::vector<int>{1});
  }
}

}  // namespace
