#include "platform/rtl/textfile.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/regular_file.h"
#include "platform/rtl/translations.h"

namespace {

constexpr char kCtrlZ = 26;
constexpr size_t kBlock = 65536;

// The length of the text before the first CR or LF, or `size` when there is none.
size_t line_length(const char* text, size_t size) {
  const void* lf = std::memchr(text, '\n', size);
  const size_t before_lf = lf != nullptr ? static_cast<size_t>(static_cast<const char*>(lf) - text)
                                         : size;
  const void* cr = std::memchr(text, '\r', before_lf);
  return cr != nullptr ? static_cast<size_t>(static_cast<const char*>(cr) - text) : before_lf;
}

}  // namespace

TTextFile::TTextFile(const std::string& path, bool keep_bytes)
    : path_(Utf8ToCp1250(path)), keep_bytes_(keep_bytes) {
  const TRegularFile file = OpenRegularFile(path);
  switch (file.refusal) {
    case TRegularFile::TRefusal::none:
      break;
    case TRegularFile::TRefusal::folder:
      throw EInOutError(EISDIR,
                        TrFormat("Cannot open file \"%s\". %s", {path_, Tr("Is a folder")}));
    case TRegularFile::TRefusal::not_regular:
    case TRegularFile::TRefusal::too_large:  // text files have no size bound
      throw EInOutError(EINVAL, TrFormat("Cannot open file \"%s\". %s",
                                         {path_, Tr("Not a regular file")}));
    case TRegularFile::TRefusal::system:
      throw InOutErrorFromErrno(file.error);
  }
  fd_ = file.fd;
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
      if (keep_bytes_) bytes_read_ += '\n';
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
    if (keep_bytes_) bytes_read_.append(buffer_, pos_, take);
    pos_ += take;
    if (line.size() > kMaxLineLength) {
      // A Ctrl-Z as the file's last byte is no part of the line.
      if (line.size() == kMaxLineLength + 1 && line.back() == kCtrlZ && pos_ == buffer_.size() &&
          !Fill()) {
        line.pop_back();
        DropCtrlZ();
        return line;
      }
      Finish();
      throw EInOutError(EFBIG,
                        TrFormat("Cannot read file \"%s\". Line %s is longer than %s characters",
                                 {path_, std::to_string(lines_), std::to_string(kMaxLineLength)}));
    }
    if (length < available) {
      after_cr_ = buffer_[pos_] == '\r';
      if (keep_bytes_) bytes_read_ += buffer_[pos_];
      ++pos_;
      return line;
    }
    if (!Fill()) {
      // The last line, without a line end: a Ctrl-Z as the file's very last byte closes the file.
      if (!line.empty() && line.back() == kCtrlZ) {
        line.pop_back();
        DropCtrlZ();
      }
      return line;
    }
  }
}

void TTextFile::DropCtrlZ() {
  ctrl_z_dropped_ = true;
  if (keep_bytes_) bytes_read_.pop_back();
}

std::string TTextFile::TakeBytesRead() {
  std::string bytes;
  bytes.swap(bytes_read_);
  return bytes;
}

std::optional<std::string> TTextFile::ReadRest(size_t max) {
  // The LF of a CR LF belongs to the line before it.
  Eof();
  std::string rest;
  if (ctrl_z_dropped_) rest += kCtrlZ;
  ctrl_z_dropped_ = false;
  while (Fill()) {
    if (buffer_.size() - pos_ > max - std::min(max, rest.size())) {
      Finish();
      return std::nullopt;
    }
    rest.append(buffer_, pos_);
    pos_ = buffer_.size();
  }
  Finish();
  if (rest.size() > max) return std::nullopt;
  return rest;
}
