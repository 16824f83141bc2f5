// Test main for tests on real widgets: Qt's offscreen platform, scripted dialogs.
#include <QApplication>
#include <cstdlib>

#include <gtest/gtest.h>

#include "platform/widgets/application.h"

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  // Tests close windows; the application must not quit with them.
  app.setQuitOnLastWindowClosed(false);
  ApplyDefaultFont(app);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
