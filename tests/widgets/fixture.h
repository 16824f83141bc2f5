// Controls on a plain parent widget, with the boxes scripted.
#pragma once

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/widgets/application.h"
#include "tests/support/scripted_dialogs.h"

// Gives widget tests a 400 x 300 parent and scripted boxes, which it detaches in TearDown, before
// the members are destroyed.
class WidgetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ApplyDefaultFont(*qApp);
    Application().SetDialogs(&dialogs);
    parent.resize(400, 300);
  }
  void TearDown() override {
    // The message is built only on failure, so unexpected[0] then exists.
    EXPECT_TRUE(dialogs.unexpected.empty()) << "a box nobody expected: " << dialogs.unexpected[0].kind;
    EXPECT_EQ(dialogs.UnusedAnswers(), "") << "queued answers no box took: a box never came";
    Application().SetDialogs(nullptr);
  }

  ScriptedDialogs dialogs;
  QWidget parent;
};
