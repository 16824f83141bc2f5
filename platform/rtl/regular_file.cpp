/*
 * Opens a path for reading only after stat has shown a regular file within the size limit, then
 * repeats the same test with fstat on the descriptor. Refusals come back as a value, not an
 * exception, with fd left at -1. On success the caller owns the descriptor.
 */
#include "platform/rtl/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

TRegularFile::TRefusal refusal_for(const struct stat& info, uint64_t max_size) {
  if (S_ISDIR(info.st_mode)) return TRegularFile::TRefusal::folder;
  if (!S_ISREG(info.st_mode)) return TRegularFile::TRefusal::not_regular;
  if (static_cast<uint64_t>(info.st_size) > max_size) return TRegularFile::TRefusal::too_large;
  return TRegularFile::TRefusal::none;
}

TRegularFile refused(TRegularFile::TRefusal refusal, int error = 0) {
  TRegularFile file;
  file.refusal = refusal;
  file.error = error;
  return file;
}

}  // namespace

TRegularFile OpenRegularFile(const std::string& path, uint64_t max_size) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return refused(TRegularFile::TRefusal::system, errno);
  if (const auto r = refusal_for(info, max_size); r != TRegularFile::TRefusal::none) {
    return refused(r);
  }
  int fd;
  do {
    // O_NONBLOCK matters when a FIFO has taken the name since the stat: the open returns at once
    // and the fstat check refuses it.
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return refused(TRegularFile::TRefusal::system, errno);
  TRegularFile file;
  if (::fstat(fd, &info) != 0) {
    file = refused(TRegularFile::TRefusal::system, errno);
  } else if (const auto r = refusal_for(info, max_size); r != TRegularFile::TRefusal::none) {
    file = refused(r);
  } else {
    // A regular file's reads never wait; the flag goes so that they behave as plain reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      file = refused(TRegularFile::TRefusal::system, errno);
    }
  }
  // Every failure after the open ends here, so the descriptor is closed once; errno was already
  // saved in file.error.
  if (file.refusal != TRegularFile::TRefusal::none) {
    ::close(fd);
    return file;
  }
  file.fd = fd;
  file.size = static_cast<uint64_t>(info.st_size);
  return file;
}
