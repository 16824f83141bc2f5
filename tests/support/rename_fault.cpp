/*
 * Keeps one process-wide fault record behind a mutex. A TRenameFault fills it when constructed and
 * empties it when destroyed, and the rename() defined here consults it before passing the call on.
 */
#include "tests/support/rename_fault.h"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <stdexcept>

namespace {

struct TFault {
  bool armed = false;
  std::vector<TRenameFault::TRule> rules;
  int failed = 0;
};

std::mutex& FaultMutex() {
  static std::mutex m;
  return m;
}

TFault& Fault() {
  static TFault f;
  return f;
}

}  // namespace

TRenameFault::TRenameFault(std::vector<TRule> rules) {
  std::lock_guard<std::mutex> lock(FaultMutex());
  if (Fault().armed) throw std::logic_error("a rename fault is already armed");
  Fault() = TFault{true, std::move(rules), 0};
}

TRenameFault::~TRenameFault() {
  std::lock_guard<std::mutex> lock(FaultMutex());
  Fault() = TFault{};
}

int TRenameFault::failed() const {
  std::lock_guard<std::mutex> lock(FaultMutex());
  return Fault().failed;
}

// Takes the place of the C library's rename() in this binary; renameat() does the real work.
extern "C" int rename(const char* from, const char* to) {
  {
    std::lock_guard<std::mutex> lock(FaultMutex());
    TFault& f = Fault();
    for (TRenameFault::TRule& rule : f.rules) {
      if (!f.armed || std::filesystem::path(to).filename() != rule.name) continue;
      // With pass_first 1 the first matching rename takes it to 0 and happens, and the second one
      // fails. The break ends the search, so a later rule for the same name is not tried in that
      // call.
      if (rule.pass_first > 0) {
        --rule.pass_first;
        break;
      }
      ++f.failed;
      errno = rule.error;
      return -1;
    }
  }
  return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}
