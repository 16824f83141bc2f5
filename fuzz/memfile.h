// A file in memory that the readers open by path, so the targets run the application's own file
// reading without touching the disk.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

class TMemFile {
 public:
  TMemFile() : fd_(memfd_create("fuzz", MFD_CLOEXEC)) {
    if (fd_ < 0) std::abort();
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  // Replaces the contents; the path opens them from the start.
  const std::string& Fill(const uint8_t* data, size_t size) {
    if (ftruncate(fd_, 0) != 0) std::abort();
    size_t done = 0;
    while (done < size) {
      ssize_t got = pwrite(fd_, data + done, size - done, static_cast<off_t>(done));
      if (got <= 0) std::abort();
      done += static_cast<size_t>(got);
    }
    return path_;
  }

 private:
  int fd_;
  std::string path_;
};
