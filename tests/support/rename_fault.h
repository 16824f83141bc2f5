// A rename that fails on demand. The calls the test binary makes to rename(), the code under test
// included, go through the definition in rename_fault.cpp (linked into that binary only): while a
// TRenameFault lives, a rename onto a path of a name it lists fails with that rule's error code
// instead of happening; every other rename happens as usual. This is how a test reaches the
// failure of one rename among several, which no file system set-up can aim at (root passes every
// permission).
#pragma once

#include <string>
#include <vector>

class TRenameFault {
 public:
  struct TRule {
    std::string name;  // the last component of the path renamed onto
    int error;         // the errno the rename fails with
    int pass_first;    // how many renames onto the name happen before the failures start
  };
  explicit TRenameFault(std::vector<TRule> rules);
  ~TRenameFault();
  TRenameFault(const TRenameFault&) = delete;
  TRenameFault& operator=(const TRenameFault&) = delete;

  // How many renames failed so far.
  int failed() const;
};
