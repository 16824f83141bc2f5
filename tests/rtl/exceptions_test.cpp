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
  for (const auto& [err, code] : errnos) EXPECT_EQ(InOutErrorFromErrno(err).ErrorCode, code) << err;
}

// Only the errors that mean the old codes get their texts; every other error names the system's
// own number, also where that number is one of the old codes.
TEST(InOutError, FromErrnoSaysWhatHappened) {
  struct Case {
    int err;
    int code;
    std::string message;
  } cases[] = {
      {ENOENT, 2, "File not found"},          {ENAMETOOLONG, 3, "Invalid filename"},
      {EINVAL, 3, "Invalid filename"},        {ENOTDIR, 3, "Invalid filename"},
      {EMFILE, 4, "Too many open files"},     {ENFILE, 4, "Too many open files"},
      {EACCES, 5, "File access denied"},      {EPERM, 5, "File access denied"},
      {EIO, EIO, "I/O error 5"},              {ESRCH, ESRCH, "I/O error 3"},
      {EINTR, EINTR, "I/O error 4"},          {ENOSPC, ENOSPC, "I/O error 28"},
      {EOVERFLOW, EOVERFLOW, "I/O error 75"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.err);
    const EInOutError e = InOutErrorFromErrno(c.err);
    EXPECT_EQ(e.ErrorCode, c.code);
    EXPECT_EQ(e.Message(), c.message);
  }
}

TEST(ErrorBoxShownText, ControlBytesAreVisibleAndNothingIsCut) {
  const std::string nul = std::string("'") + '\0' + "x' is not a valid integer value";
  struct Case {
    const char* what;
    std::string message;
    std::string shown;  // UTF-8
  } cases[] = {
      {"a NUL inside", nul, "'\u2400x' is not a valid integer value."},
      {"a NUL last: the rule sees it", std::string("ab\0", 3), "ab\u2400"},
      {"tab, CR, LF, Ctrl-Z", "\t\r\n\x1A", "\u2409\u240D\u240A\u241A"},
      {"windows-1250 letters", "\x8A\xED\xF8ka", "\u0160\u00ED\u0159ka."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ErrorBoxShownText(c.message), c.shown);
  }
}

// The file and line of a bad line stand on a line of their own, whatever the message quotes.
TEST(ErrorBoxShownText, APlaceIsALineOfItsOwn) {
  struct Case {
    const char* what;
    std::string message;
    std::string shown;  // UTF-8
  } cases[] = {
      {"a message", "'x' is not a valid integer value",
       "'x' is not a valid integer value\nv.dat, \u0159\u00E1dek 3."},
      {"a line end quoted in the message", "'\n' is not a valid integer value",
       "'\u240A' is not a valid integer value\nv.dat, \u0159\u00E1dek 3."},
      {"a long message", "'" + std::string(5000, '7') + "'",
       "'" + std::string(kErrorBoxMaxChars * 2 / 3 - 1, '7') + " \u2026 " +
           std::string(kErrorBoxMaxChars - kErrorBoxMaxChars * 2 / 3 - 1, '7') +
           "'\nv.dat, \u0159\u00E1dek 3."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EConvertError e(c.message);
    e.AddPlace("v.dat, \xF8\xE1" "dek 3");
    EXPECT_EQ(e.Message(), c.message + "\nv.dat, \xF8\xE1" "dek 3");
    EXPECT_EQ(ErrorBoxShownText(e), c.shown);
    // Without a place the message is one text, a line end in it visible as any control byte.
    EXPECT_EQ(ErrorBoxShownText(e.Message()).find('\n'), std::string::npos);
  }
  EXPECT_EQ(ErrorBoxShownText(EConvertError("'' is not a valid integer value")),
            "'' is not a valid integer value.");
}

// A number text quoted from a damaged file may be megabytes long: the box keeps the start and
// the end of the message and says that the middle is left out.
TEST(ErrorBoxShownText, LongMessagesAreShortenedInTheMiddle) {
  const std::string message = "'" + std::string(5000, '7') + "' is not a valid integer value";
  const std::string shown = ErrorBoxShownText(message);
  EXPECT_EQ(shown.rfind("'777", 0), 0u);
  EXPECT_NE(shown.find("7 \u2026 7"), std::string::npos);
  EXPECT_EQ(shown.substr(shown.size() - 31), "' is not a valid integer value.");
  EXPECT_LE(shown.size(), kErrorBoxMaxChars + 8);
  // The limit counts what the box shows, the full stop included.
  EXPECT_EQ(ErrorBoxShownText(std::string(kErrorBoxMaxChars - 1, 'a')),
            std::string(kErrorBoxMaxChars - 1, 'a') + ".");
}

}  // namespace
