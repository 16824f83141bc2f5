#include "platform/rtl/textfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rtl/exceptions.h"

namespace {

constexpr char kCtrlZ = 26;

// Closes the descriptor however the reading ends.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { ::close(fd_); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

TTextFile::TTextFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw EInOutError(InOutErrorCodeFromErrno(errno));
  Descriptor file(fd);

  char buffer[65536];
  for (;;) {
    ssize_t got = ::read(file.get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw EInOutError(InOutErrorCodeFromErrno(errno));
    }
    if (got == 0) break;
    data_.append(buffer, static_cast<size_t>(got));
  }
  end_ = data_.size();
  if (end_ > 0 && data_[end_ - 1] == kCtrlZ) --end_;
}

bool TTextFile::Eof() const { return pos_ >= end_ || data_[pos_] == kCtrlZ; }

std::string TTextFile::ReadLine() {
  if (Eof()) {
    pos_ = end_;
    return std::string();
  }
  size_t stop = pos_;
  while (stop < end_ && data_[stop] != '\n') ++stop;
  size_t length = stop - pos_;
  // Only a CR right before the LF belongs to the line end; a lone CR stays in the line.
  if (stop < end_ && length > 0 && data_[stop - 1] == '\r') --length;
  std::string line = data_.substr(pos_, length);
  pos_ = stop < end_ ? stop + 1 : end_;
  return line;
}
