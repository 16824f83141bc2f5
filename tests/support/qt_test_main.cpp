// Test main for tests on real widgets: Qt's offscreen platform, scripted dialogs.
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/widgets/application.h"
#include "tests/support/temp_dir.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Recovery journals and locks go to a state folder of the run's own, never the user's; a
  // fixture may give each test one of its own.
  const TempDir stav;
  setenv("XDG_STATE_HOME", stav.path().c_str(), 1);
  QApplication app(argc, argv);
  // Tests close windows; the application must not quit with them.
  app.setQuitOnLastWindowClosed(false);
  ApplyDefaultFont(app);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
