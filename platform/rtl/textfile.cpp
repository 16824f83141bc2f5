#include "platform/rtl/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"

namespace {

constexpr char kCtrlZ = 26;
constexpr size_t kBlock = 65536;

}  // namespace

TTextFile::TTextFile(const std::string& path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw InOutErrorFromErrno(errno);
  // A folder opens for reading here, and every read of it fails; say what it is instead.
  struct stat info {};
  if (::fstat(fd, &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      ::close(fd);
      throw EInOutError(EISDIR, "Cannot open file \"" + Utf8ToCp1250(path) + "\". Is a folder");
    }
    if (S_ISREG(info.st_mode) && info.st_size > 0) size_ = static_cast<uint64_t>(info.st_size);
  }
  fd_ = fd;
}

TTextFile::~TTextFile() {
  if (fd_ >= 0) ::close(fd_);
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
      buffer_.clear();
      end_of_file_ = true;
      throw InOutErrorFromErrno(err);
    }
    buffer_.resize(static_cast<size_t>(got));
    read_ += static_cast<uint64_t>(got);
    if (got == 0) {
      end_of_file_ = true;
      ::close(fd_);
      fd_ = -1;
      return false;
    }
    return true;
  }
}

bool TTextFile::Eof() {
  if (!Fill()) return true;
  if (buffer_[pos_] != kCtrlZ) return false;
  // A Ctrl-Z at the start of a line ends the file, and so does one that is the file's last byte.
  return true;
}

std::string TTextFile::ReadLine() {
  std::string line;
  if (Eof()) return line;
  for (;;) {
    const size_t lf = buffer_.find('\n', pos_);
    const size_t stop = lf == std::string::npos ? buffer_.size() : lf;
    if (lf == std::string::npos && line.empty() && read_ < size_) {
      // A line longer than the block (a file without line ends, say) is read in one allocation
      // instead of doubling and copying all of it over and over.
      line.reserve(buffer_.size() - pos_ + static_cast<size_t>(size_ - read_));
    }
    line.append(buffer_, pos_, stop - pos_);
    pos_ = stop;
    if (lf != std::string::npos) {
      ++pos_;
      // Only a CR right before the LF belongs to the line end; a lone CR stays in the line.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    if (!Fill()) {
      // The last line, without a line end: a Ctrl-Z as the file's very last byte closes the file.
      if (!line.empty() && line.back() == kCtrlZ) line.pop_back();
      return line;
    }
  }
}
