// The run-time library's exception classes. Every failure of the program is one of these; what()
// is the message exactly as the error box shows it before the full-stop rule (ErrorBoxText).
// Messages are windows-1250 bytes, like all program text, and come through the message catalogue
// (platform/rtl/translations.h): the texts named here are the English ones.
#pragma once

#include <exception>
#include <string>
#include <string_view>

class Exception : public std::exception {
 public:
  explicit Exception(std::string message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const std::string& Message() const noexcept { return message_; }

  // Adds a line under the message saying where the error lies (a file and its line): the message
  // becomes message + "\n" + place, and the box shows the place as a line of its own.
  void AddPlace(std::string_view place);
  // Where the place begins in Message(), or npos when there is none.
  size_t PlaceStart() const noexcept { return place_start_; }

 private:
  std::string message_;
  size_t place_start_ = std::string::npos;
};

// A number text that does not fit the grammar.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A file operation failed; ErrorCode is the run-time library's code (2 "File not found", ...).
class EInOutError : public Exception {
 public:
  explicit EInOutError(int code);
  EInOutError(int code, std::string message) : Exception(std::move(message)), ErrorCode(code) {}
  int ErrorCode;
};

// The silent exception: it ends a handler like any other, and the default handler shows no box
// for it.
class EAbort : public Exception {
 public:
  EAbort();  // "Operation aborted"
};

// Floating-point faults, raised explicitly where a division or conversion would produce them.
class EMathError : public Exception {
 public:
  using Exception::Exception;
};
class EZeroDivide : public EMathError {
 public:
  EZeroDivide();  // "Floating point division by zero"
};
class EInvalidOp : public EMathError {
 public:
  EInvalidOp();  // "Invalid floating point operation"
};
class EOverflow : public EMathError {
 public:
  EOverflow();  // "Floating point overflow"
};

// Picture loading.
class EFOpenError : public Exception {  // "Cannot open file "%s". %s"
 public:
  using Exception::Exception;
};
class EInvalidGraphic : public Exception {
 public:
  EInvalidGraphic();  // "Bitmap image is not valid"
};
class EReadError : public Exception {
 public:
  EReadError();  // "Stream read error"
};

// A control property set out of its range ("Scrollbar property out of range").
class EInvalidOperation : public Exception {
 public:
  using Exception::Exception;
};

// The message of a file error code: 2 "File not found", 3 "Invalid filename", 4 "Too many open
// files", 5 "File access denied", 100 "Read beyond end of file", 101 "Disk full", 106 "Invalid
// numeric input", any other "I/O error %d".
std::string InOutErrorMessage(int code);

// The file error for a C library errno: ENOENT 2; ENAMETOOLONG, EINVAL, ENOTDIR 3; EMFILE,
// ENFILE 4; EACCES, EPERM, EISDIR 5, with their texts. Any other errno is its own code with
// "I/O error %d", even where that number happens to be one of the old codes (EIO is 5, yet it is
// not "File access denied").
EInOutError InOutErrorFromErrno(int err);

// The text of the error box for a message: a full stop is appended when the message's last
// character comes after the full stop in the code table (a letter or a digit, for example).
std::string ErrorBoxText(std::string_view message);
// What the error box shows for a message, in UTF-8: the full-stop rule applied to the whole
// message, control bytes (below 32, NUL included) as their visible symbols (U+2400 on), and a
// message of more than kErrorBoxMaxChars characters shortened in the middle, so that a number text
// quoted from a damaged file never cuts the message or floods the box.
inline constexpr size_t kErrorBoxMaxChars = 1000;
std::string ErrorBoxShownText(std::string_view message);
// The box's text for an exception: its message as above, and a place our exceptions name
// (Exception::AddPlace) on a line of its own below it.
std::string ErrorBoxShownText(const std::exception& e);

// The message of any exception: ours keep theirs whole (NUL bytes included), others give what().
std::string_view ExceptionMessage(const std::exception& e);
