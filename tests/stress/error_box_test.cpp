// Faults the random sessions found, each reduced to the smallest case.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/rtl/numbers.h"
#include "platform/widgets/application.h"
#include "tests/support/scripted_dialogs.h"

namespace {

std::vector<std::string> ukaz(const std::exception& e) {
  ScriptedDialogs d;
  Application().SetDialogs(&d);
  Application().ShowException(e);
  Application().SetDialogs(nullptr);
  return d.TakeErrors();
}

// A damaged file can put a NUL byte into a number text, and the conversion error quotes the
// whole text. The full-stop rule looks at the whole message, and the box shows all of it, the NUL
// as its visible symbol.
TEST(ChybovaOkna, TextWithANulGetsTheFullStopRuleOnTheWholeMessage) {
  const std::string text("\x8C" "x\0" "1", 4);
  try {
    StrToInt(text);
    FAIL() << "the text converted";
  } catch (const std::exception& e) {
    EXPECT_EQ(ukaz(e), std::vector<std::string>{"'Śx␀1' is not a valid integer value."});
  }
}

}  // namespace
