// A test that lacks a fixture or a tool skips on a developer's machine, but fails under CI=true:
// CI installs everything, so a missing piece there is a broken set-up, not a reason to pass.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

inline bool UnderCI() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string_view(ci) == "true";
}

// Use in a test body in place of GTEST_SKIP() for a missing fixture or tool.
#define SKIP_UNLESS_CI(reason)                                                    \
  do {                                                                            \
    if (UnderCI()) {                                                              \
      FAIL() << (reason) << " (under CI=true this is a failure, not a skip)";     \
    } else {                                                                      \
      GTEST_SKIP() << (reason);                                                   \
    }                                                                             \
  } while (0)
