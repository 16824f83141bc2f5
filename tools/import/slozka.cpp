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
      const bool soubor = S_ISREG(st.st_mode);
      if (p == slozka) {
        throw TChyba(soubor ? TrFormatUtf8("%s: is a file, not a folder; give --out a folder",
                                           {p.string()})
                            : TrFormatUtf8("%s: is not a folder; give --out a folder",
                                           {p.string()}));
      }
      throw TChyba(soubor ? TrFormatUtf8("%s: is a file, not a folder, so the maps cannot go to "
                                         "%s; give --out a folder",
                                         {p.string(), slozka.string()})
                          : TrFormatUtf8("%s: is not a folder, so the maps cannot go to %s; give "
                                         "--out a folder",
                                         {p.string(), slozka.string()}));
    }
    // ENOTDIR: a file further up is in the way, and that is the one to name.
    if (errno != ENOENT && errno != ENOTDIR) {
      throw TChyba(
          TrFormatUtf8("%s: cannot be checked (%s)", {p.string(), std::strerror(errno)}));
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
      throw TChyba(
          TrFormatUtf8("%s: cannot be written (%s)", {slozka.string(), std::strerror(errno)}));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      ::close(fd);
      if (e == EWOULDBLOCK) {
        throw TChyba(TrFormatUtf8(
            "%s: another import is writing into this folder; let it finish, then try again",
            {slozka.string()}));
      }
      throw TChyba(TrFormatUtf8("%s: cannot be locked (%s)", {cesta_, std::strerror(e)}));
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
  throw TChyba(
      TrFormatUtf8("%s: keeps being replaced; is another program removing it?", {cesta_}));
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
    throw TChyba(
        TrFormatUtf8("%s: cannot be written (%s)", {slozka.string(), std::strerror(errno)}));
  }
  ::close(fd);
  ::unlink(zkouska.c_str());
}
