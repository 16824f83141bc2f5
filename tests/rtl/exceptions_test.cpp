#include "platform/rtl/exceptions.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

TEST(ErrorBoxText, FullStopAfterCharactersBeyondItInTheCodeTable) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"File not found", "File not found."},
      {"I/O error 13", "I/O error 13."},
      {"'x' is not a valid integer value", "'x' is not a valid integer value."},
      {"Done.", "Done."},
      {"quoted'", "quoted'"},      // ' is before the full stop
      {"dash-", "dash-"},          // - is before it
      {"slash/", "slash/."},       // / comes right after it
      {"really?", "really?."},
      {"\xE8\xE1ra \xE8", "\xE8\xE1ra \xE8."},  // windows-1250 letters lie above
      {"", ""},
  };
  for (const auto& [message, text] : cases) EXPECT_EQ(ErrorBoxText(message), text) << message;
}

TEST(InOutError, CodesAndMessages) {
  const std::vector<std::pair<int, std::string>> messages = {
      {2, "File not found"},       {3, "Invalid filename"},        {4, "Too many open files"},
      {5, "File access denied"},   {100, "Read beyond end of file"}, {101, "Disk full"},
      {106, "Invalid numeric input"}, {13, "I/O error 13"},
  };
  for (const auto& [code, message] : messages) {
    EInOutError e(code);
    EXPECT_EQ(e.ErrorCode, code);
    EXPECT_STREQ(e.what(), message.c_str());
  }
  const std::vector<std::pair<int, int>> errnos = {
      {ENOENT, 2}, {ENAMETOOLONG, 3}, {EINVAL, 3}, {EMFILE, 4}, {ENFILE, 4},
      {EACCES, 5}, {EPERM, 5},        {EISDIR, 5}, {EIO, EIO},
  };
  for (const auto& [err, code] : errnos) EXPECT_EQ(InOutErrorCodeFromErrno(err), code) << err;
}

}  // namespace
