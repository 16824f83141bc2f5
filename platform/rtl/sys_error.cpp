#include "platform/rtl/sys_error.h"

#include <iconv.h>
#include <langinfo.h>

#include <cerrno>
#include <cstring>

#include "platform/rtl/cp1250.h"

namespace {

std::string AsciiOnly(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (static_cast<unsigned char>(c) >= 0x80) c = '?';
  }
  return out;
}

}  // namespace

std::string SystemTextToCp1250(std::string_view text, const char* codeset) {
  if (codeset == nullptr || codeset[0] == '\0') return AsciiOnly(text);
  // Through UTF-8, whose conversion to windows-1250 is the program's own: iconv's would stop at
  // the first character windows-1250 lacks.
  iconv_t cd = iconv_open("UTF-8", codeset);
  if (cd == reinterpret_cast<iconv_t>(-1)) return AsciiOnly(text);
  std::string utf8;
  std::string in(text);
  char* src = in.data();
  size_t src_left = in.size();
  char block[256];
  while (src_left > 0) {
    char* dst = block;
    size_t dst_left = sizeof block;
    const size_t r = ::iconv(cd, &src, &src_left, &dst, &dst_left);
    utf8.append(block, static_cast<size_t>(dst - block));
    if (r == static_cast<size_t>(-1) && errno != E2BIG) {
      // An invalid or cut-off sequence: one '?' for its first byte, then go on after it.
      utf8 += '?';
      ++src;
      --src_left;
      ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  iconv_close(cd);
  return Utf8ToCp1250(utf8);
}

std::string SysErrorMessage(int err) {
  char buffer[512];
  // The GNU strerror_r: returns the text, which may or may not be in the buffer.
  const char* text = ::strerror_r(err, buffer, sizeof buffer);
  return SystemTextToCp1250(text != nullptr ? text : "", nl_langinfo(CODESET));
}
