#include "platform/rtl/exceptions.h"

#include <cerrno>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/translations.h"

EAbort::EAbort() : Exception(Tr("Operation aborted")) {}
EZeroDivide::EZeroDivide() : EMathError(Tr("Floating point division by zero")) {}
EInvalidOp::EInvalidOp() : EMathError(Tr("Invalid floating point operation")) {}
EOverflow::EOverflow() : EMathError(Tr("Floating point overflow")) {}
EInvalidGraphic::EInvalidGraphic() : Exception(Tr("Bitmap image is not valid")) {}
EReadError::EReadError() : Exception(Tr("Stream read error")) {}

std::string InOutErrorMessage(int code) {
  switch (code) {
    case 2: return Tr("File not found");
    case 3: return Tr("Invalid filename");
    case 4: return Tr("Too many open files");
    case 5: return Tr("File access denied");
    case 100: return Tr("Read beyond end of file");
    case 101: return Tr("Disk full");
    case 106: return Tr("Invalid numeric input");
    default: return TrFormat("I/O error %s", {std::to_string(code)});
  }
}

void Exception::AddPlace(std::string_view place) {
  if (place_start_ == std::string::npos) place_start_ = message_.size() + 1;
  message_ += '\n';
  message_ += place;
}

EInOutError::EInOutError(int code) : Exception(InOutErrorMessage(code)), ErrorCode(code) {}

namespace {

// The old code an errno stands for, or 0 when it stands for none of them.
int OldCode(int err) {
  switch (err) {
    case ENOENT: return 2;
    case ENAMETOOLONG:
    case EINVAL:
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EISDIR: return 5;
    default: return 0;
  }
}

}  // namespace

EInOutError InOutErrorFromErrno(int err) {
  const int code = OldCode(err);
  if (code != 0) return EInOutError(code);
  return EInOutError(err, TrFormat("I/O error %s", {std::to_string(err)}));
}

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) {
    text += '.';
  }
  return text;
}

namespace {

// Text of the box, shortened in the middle and with its control bytes visible, in UTF-8.
std::string Visible(std::string text) {
  // One byte is one character in windows-1250, so the cut never splits a character.
  if (text.size() > kErrorBoxMaxChars) {
    const size_t head = kErrorBoxMaxChars * 2 / 3;
    const size_t tail = kErrorBoxMaxChars - head;
    text = text.substr(0, head) + " \x85 " + text.substr(text.size() - tail);
  }
  std::string shown;
  shown.reserve(text.size() + 16);
  for (const char c : Cp1250ToUtf8(text)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) {
      // U+2400 + byte, the control pictures block.
      shown += '\xE2';
      shown += '\x90';
      shown += static_cast<char>(0x80 + byte);
    } else {
      shown += c;
    }
  }
  return shown;
}

}  // namespace

std::string ErrorBoxShownText(std::string_view message) { return Visible(ErrorBoxText(message)); }

std::string ErrorBoxShownText(const std::exception& e) {
  const auto* own = dynamic_cast<const Exception*>(&e);
  if (own == nullptr || own->PlaceStart() == std::string::npos) {
    return ErrorBoxShownText(ExceptionMessage(e));
  }
  // The full-stop rule looks at the end of the whole text, which is the place's.
  const std::string_view message(own->Message());
  const size_t start = own->PlaceStart();
  return Visible(std::string(message.substr(0, start - 1))) + "\n" +
         Visible(ErrorBoxText(message.substr(start)));
}

std::string_view ExceptionMessage(const std::exception& e) {
  const auto* own = dynamic_cast<const Exception*>(&e);
  return own != nullptr ? std::string_view(own->Message()) : std::string_view(e.what());
}
