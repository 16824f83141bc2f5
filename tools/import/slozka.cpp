#include "tools/import/slozka.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "tools/import/chyba.h"
#include "tools/import/preruseni.h"

namespace fs = std::filesystem;

void over_cestu_slozky(const fs::path& slozka) {
  for (fs::path p = slozka; !p.empty(); p = p.parent_path()) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) return;
      std::string text = p.string() + (S_ISREG(st.st_mode) ? ": is a file, not a folder"
                                                           : ": is not a folder");
      if (p != slozka) text += ", so the maps cannot go to " + slozka.string();
      throw TChyba(text + "; give --out a folder");
    }
    // ENOTDIR: a file further up is in the way, and that is the one to name.
    if (errno != ENOENT && errno != ENOTDIR) {
      throw TChyba(p.string() + ": cannot be checked (" + std::strerror(errno) + ")");
    }
    if (p == p.parent_path()) return;
  }
}

TZamekSlozky::TZamekSlozky(const fs::path& slozka) : cesta_((slozka / kZamek).string()) {
  // Each round either holds the file the name leads to or finds the name taken over by a newer
  // file, which only a run that has ended can have left; a few rounds are plenty.
  for (int pokus = 0; pokus < 16; ++pokus) {
    const int fd = ::open(cesta_.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      throw TChyba(slozka.string() + ": cannot be written (" + std::strerror(errno) + ")");
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      ::close(fd);
      if (e == EWOULDBLOCK) {
        throw TChyba(slozka.string() +
                     ": another import is writing into this folder; let it finish, then try "
                     "again");
      }
      throw TChyba(cesta_ + ": cannot be locked (" + std::strerror(e) + ")");
    }
    struct stat drzeny {}, jmeno {};
    if (::fstat(fd, &drzeny) == 0 && ::lstat(cesta_.c_str(), &jmeno) == 0 &&
        drzeny.st_dev == jmeno.st_dev && drzeny.st_ino == jmeno.st_ino) {
      fd_ = fd;
      pri_preruseni_odemkni(cesta_);
      return;
    }
    ::close(fd);
  }
  throw TChyba(cesta_ + ": keeps being replaced; is another program removing it?");
}

TZamekSlozky::~TZamekSlozky() {
  // Out of the interruption's hands first, so that it never removes a file a later run made.
  pri_preruseni_odemkni("");
  ::unlink(cesta_.c_str());
  ::close(fd_);
}

void over_zapis(const fs::path& slozka) {
  const std::string zkouska =
      (slozka / (".vysilmapa-import." + std::to_string(::getpid()) + ".probe")).string();
  int fd = ::open(zkouska.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0 && errno == EEXIST) {
    // Left by an earlier process of the same number, which no longer runs.
    ::unlink(zkouska.c_str());
    fd = ::open(zkouska.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  }
  if (fd < 0) {
    throw TChyba(slozka.string() + ": cannot be written (" + std::strerror(errno) + ")");
  }
  ::close(fd);
  ::unlink(zkouska.c_str());
}
