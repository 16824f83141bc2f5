#include "platform/rtl/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"

namespace {

constexpr char kCtrlZ = 26;
constexpr size_t kBlock = 65536;

// Refuses what is not a regular file, by its type as the system reports it.
void check_kind(mode_t mode, const std::string& shown) {
  if (S_ISDIR(mode)) throw EInOutError(EISDIR, "Cannot open file \"" + shown + "\". Is a folder");
  if (!S_ISREG(mode)) {
    throw EInOutError(EINVAL, "Cannot open file \"" + shown + "\". Not a regular file");
  }
}

// The length of the text before the first CR or LF, or `size` when there is none.
size_t line_length(const char* text, size_t size) {
  const void* lf = std::memchr(text, '\n', size);
  const size_t before_lf = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - text)
                                         : size;
  const void* cr = std::memchr(text, '\r', before_lf);
  return cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - text) : before_lf;
}

}  // namespace

TTextFile::TTextFile(const std::string& path) : path_(Utf8ToCp1250(path)) {
  // The type is looked at before the open: opening a FIFO waits for a writer, and opening some
  // devices does something of its own (a tape rewinds, a watchdog starts).
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw InOutErrorFromErrno(errno);
  check_kind(info.st_mode, path_);
  // The name may lead somewhere else by the time it is opened: the open does not wait, and what
  // it opened is looked at again.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw InOutErrorFromErrno(errno);
  try {
    if (::fstat(fd, &info) != 0) throw InOutErrorFromErrno(errno);
    check_kind(info.st_mode, path_);
    // A regular file's reads never wait; the flag goes so that they behave as plain reads.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
      throw InOutErrorFromErrno(errno);
    }
  } catch (...) {
    ::close(fd);
    throw;
  }
  fd_ = fd;
}

TTextFile::~TTextFile() {
  if (fd_ >= 0) ::close(fd_);
}

void TTextFile::Finish() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  end_of_file_ = true;
  buffer_.clear();
  pos_ = 0;
}

bool TTextFile::Fill() {
  if (pos_ < buffer_.size()) return true;
  if (end_of_file_) return false;
  buffer_.resize(kBlock);
  pos_ = 0;
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), kBlock);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int err = errno;
      Finish();
      throw InOutErrorFromErrno(err);
    }
    if (got == 0) {
      Finish();
      return false;
    }
    buffer_.resize(static_cast<size_t>(got));
    return true;
  }
}

bool TTextFile::Eof() {
  if (!Fill()) return true;
  if (after_cr_) {
    // The LF of a CR LF that the last line ended at, perhaps in the next block.
    after_cr_ = false;
    if (buffer_[pos_] == '\n') {
      ++pos_;
      if (!Fill()) return true;
    }
  }
  // A Ctrl-Z at the start of a line ends the file, and so does one that is the file's last byte.
  return buffer_[pos_] == kCtrlZ;
}

std::string TTextFile::ReadLine() {
  std::string line;
  if (Eof()) return line;
  ++lines_;
  for (;;) {
    const size_t available = buffer_.size() - pos_;
    const size_t length = line_length(buffer_.data() + pos_, available);
    // At most one character past the bound is kept: enough to tell a line that is too long.
    const size_t take = std::min(length, kMaxLineLength + 1 - line.size());
    line.append(buffer_, pos_, take);
    pos_ += take;
    if (line.size() > kMaxLineLength) {
      // A Ctrl-Z as the file's last byte is no part of the line.
      if (line.size() == kMaxLineLength + 1 && line.back() == kCtrlZ && pos_ == buffer_.size() &&
          !Fill()) {
        line.pop_back();
        return line;
      }
      Finish();
      throw EInOutError(EFBIG, "Cannot read file \"" + path_ + "\". Line " +
                                   std::to_string(lines_) + " is longer than " +
                                   std::to_string(kMaxLineLength) + " characters");
    }
    if (length < available) {
      after_cr_ = buffer_[pos_] == '\r';
      ++pos_;
      return line;
    }
    if (!Fill()) {
      // The last line, without a line end: a Ctrl-Z as the file's very last byte closes the file.
      if (!line.empty() && line.back() == kCtrlZ) line.pop_back();
      return line;
    }
  }
}
