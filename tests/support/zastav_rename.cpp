// Stops the process at a chosen rename, for a test that kills it there with SIGKILL: linked into
// a test's child program only, never into the product. The calls the program makes to rename(),
// the code under test included, go through this definition; with VYSILMAPA_ZASTAV_RENAME set to
// the end of a name, the rename onto a path that ends so, after VYSILMAPA_ZASTAV_PO such renames
// have happened (0 unless given), stops the process with SIGSTOP before it renames: the new
// content is written and synced, the old name still holds the old one. The parent sees the stop
// (waitpid with WUNTRACED) and kills. Every other rename happens as usual.
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>

#include <cstdlib>
#include <string_view>

extern "C" int rename(const char* from, const char* to) {
  static int pass = [] {
    const char* po = std::getenv("VYSILMAPA_ZASTAV_PO");
    return po != nullptr ? std::atoi(po) : 0;
  }();
  const char* konec = std::getenv("VYSILMAPA_ZASTAV_RENAME");
  if (konec != nullptr && *konec != '\0' && std::string_view(to).ends_with(konec)) {
    if (pass-- == 0) ::raise(SIGSTOP);
  }
  return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}
