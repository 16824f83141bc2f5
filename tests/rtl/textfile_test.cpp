#include "platform/rtl/textfile.h"

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "tests/support/trap_files.h"
#include "tests/support/temp_dir.h"
#include "tests/support/watchdog.h"

namespace {

namespace fs = std::filesystem;

class TextFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    return dir.Write(name, bytes);
  }
  TempDir dir;
  const fs::path& dir_ = dir.path();
};

std::vector<std::string> ReadAll(TTextFile& file) {
  std::vector<std::string> lines;
  while (!file.Eof()) {
    lines.push_back(file.ReadLine());
    if (lines.size() > 100000) break;
  }
  return lines;
}

int OpenDescriptors() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
  return count;
}

struct LineCase {
  std::string name;
  std::string bytes;
  std::vector<std::string> lines;
};

const std::string& LongLine() {
  static const std::string line(200000, 'x');
  return line;
}

std::vector<LineCase> LineRuleCases() {
  const std::string& long_line = LongLine();
  return {
      {"lf", "a\nb\n", {"a", "b"}},
      {"crlf", "a\r\nb\r\n", {"a", "b"}},
      {"mixed", "a\r\nb\nc", {"a", "b", "c"}},
      {"last line without end", "a\nb", {"a", "b"}},
      {"single line without end", "abc", {"abc"}},
      {"empty file", "", {}},
      {"only a line end", "\n", {""}},
      {"empty line inside", "a\n\nb\n", {"a", "", "b"}},
      {"two line ends at the end", "a\n\n", {"a", ""}},
      {"a lone cr ends a line", "a\rb\n", {"a", "b"}},
      {"cr only", "a\rb\rc\r", {"a", "b", "c"}},
      {"cr only, last line without end", "a\rb", {"a", "b"}},
      {"only a cr", "\r", {""}},
      {"cr before cr lf", "a\r\r\nb", {"a", "", "b"}},
      {"lf before cr", "a\n\rb", {"a", "", "b"}},
      {"ctrl-z after a lone cr ends the file", "a\r\x1A" "b\rc\r", {"a"}},
      {"ctrl-z before a cr is a character", "a\x1A\rb", {"a\x1A", "b"}},
      {"ctrl-z at a line start ends the file", "a\n\x1A" "b\nc\n", {"a"}},
      {"ctrl-z as the first byte", "\x1A" "a\n", {}},
      {"ctrl-z as the last byte", "a\nb\x1A", {"a", "b"}},
      {"ctrl-z inside a line is a character", "a\x1A" "b\nc\n", {"a\x1A" "b", "c"}},
      {"8-bit characters", "\xE8\xE1r\xE1\n", {"\xE8\xE1r\xE1"}},
      {"a line far longer than a block", long_line + "\nz", {long_line, "z"}},
  };
}

TEST_F(TextFileTest, LineRules) {
  for (const auto& c : LineRuleCases()) {
    SCOPED_TRACE(c.name);
    TTextFile file(Write("f.txt", c.bytes));
    EXPECT_EQ(ReadAll(file), c.lines);
    EXPECT_TRUE(file.Eof());
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_EQ(file.ReadLine(), "");
    EXPECT_TRUE(file.Eof());
  }
}

// A line end split between two reads of the file: the reads go by blocks, so the CR is put at
// each side of every boundary of the usual block sizes.
TEST_F(TextFileTest, LineEndsAcrossReadBoundaries) {
  for (const size_t before : {4095u, 4096u, 65534u, 65535u, 65536u, 131071u, 131072u}) {
    const std::string x(before, 'x');
    const std::vector<LineCase> cases = {
        {"cr lf, then a line", x + "\r\nb", {x, "b"}},
        {"cr lf at the end", x + "\r\n", {x}},
        {"cr at the end", x + "\r", {x}},
        {"cr, then a line", x + "\rb\r", {x, "b"}},
        {"cr, then ctrl-z", x + "\r\x1A" "b", {x}},
        {"cr lf, then ctrl-z", x + "\r\n\x1A" "b", {x}},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name + " after " + std::to_string(before));
      TTextFile file(Write("f.txt", c.bytes));
      EXPECT_EQ(ReadAll(file), c.lines);
    }
  }
}

// The first `count` lines read as a reader that keeps the bytes reads them: each line's bytes
// (those Eof goes past belong to the line before), then the rest.
struct KeptBytes {
  std::vector<std::string> lines, bytes;
  std::optional<std::string> rest;
};
KeptBytes ReadKeepingBytes(TTextFile& file, size_t count, size_t max_rest = 1u << 30) {
  KeptBytes k;
  for (;;) {
    const bool end = file.Eof();
    if (!k.bytes.empty()) k.bytes.back() += file.TakeBytesRead();
    if (end || k.lines.size() == count) break;
    k.lines.push_back(file.ReadLine());
    k.bytes.push_back(file.TakeBytesRead());
  }
  k.rest = file.ReadRest(max_rest);
  EXPECT_EQ(file.TakeBytesRead(), "");
  return k;
}

std::string Joined(const KeptBytes& k) {
  std::string s;
  for (const auto& b : k.bytes) s += b;
  return s + k.rest.value_or("<too long>");
}

// Every line's bytes and the rest after any number of lines give the file back byte for byte,
// and the lines are read as without keeping the bytes.
TEST_F(TextFileTest, KeptBytesAndTheRestGiveTheFileBack) {
  std::vector<LineCase> cases = LineRuleCases();
  for (const size_t before : {65534u, 65535u, 65536u}) {
    const std::string x(before, 'x');
    cases.push_back({"cr lf across a block", x + "\r\nb\r\x1A" "c", {x, "b"}});
    cases.push_back({"ctrl-z at the end across a block", x + "\n" + x + "\x1A", {x, x}});
  }
  for (const auto& c : cases) {
    for (size_t count = 0; count <= c.lines.size(); ++count) {
      SCOPED_TRACE(c.name + ", " + std::to_string(count) + " lines");
      TTextFile file(Write("f.txt", c.bytes), true);
      const KeptBytes k = ReadKeepingBytes(file, count);
      EXPECT_EQ(k.lines, std::vector<std::string>(c.lines.begin(), c.lines.begin() + count));
      EXPECT_EQ(Joined(k), c.bytes);
      for (size_t i = 0; i < count; ++i) {
        EXPECT_TRUE(k.bytes[i].starts_with(k.lines[i])) << i;
      }
      EXPECT_TRUE(file.Eof());
    }
  }
}

TEST_F(TextFileTest, TheBytesOfEachLineAndTheRest) {
  struct Case {
    std::string name, bytes;
    size_t count;
    std::vector<std::string> bytes_of_lines;
    std::string rest;
  } cases[] = {
      {"each line its own end", "a\r\nb\nc\rd", 9, {"a\r\n", "b\n", "c\r", "d"}, ""},
      {"the lines not asked for", "a\r\nb\nc\rd", 2, {"a\r\n", "b\n"}, "c\rd"},
      {"a cr lf whole", "a\r\n\r\nb", 1, {"a\r\n"}, "\r\nb"},
      {"the rest from a ctrl-z", "a\n\x1A" "b\n", 9, {"a\n"}, "\x1A" "b\n"},
      {"a final ctrl-z is the rest", "a\nb\x1A", 9, {"a\n", "b"}, "\x1A"},
      {"a ctrl-z inside a line is the line's", "a\x1A\r\n", 9, {"a\x1A\r\n"}, ""},
      {"a final ctrl-z after a line of the bound's length",
       std::string(kMaxLineLength, 'x') + "\x1A", 9, {std::string(kMaxLineLength, 'x')}, "\x1A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TTextFile file(Write("f.txt", c.bytes), true);
    const KeptBytes k = ReadKeepingBytes(file, c.count);
    EXPECT_EQ(k.bytes, c.bytes_of_lines);
    EXPECT_EQ(k.rest, c.rest);
  }
  // A rest over the bound is not kept; one of the bound's size is.
  const std::string big = "a\n" + std::string(300000, 'r');
  for (const auto& [max, kept] : {std::pair<size_t, bool>{300000, true}, {299999, false}}) {
    TTextFile file(Write("f.txt", big), true);
    const KeptBytes k = ReadKeepingBytes(file, 1, max);
    EXPECT_EQ(k.rest.has_value(), kept) << max;
    EXPECT_TRUE(file.Eof());
  }
  // Without keep_bytes nothing is kept, and the rest is still read.
  TTextFile file(Write("f.txt", "a\nb\n"));
  EXPECT_EQ(file.ReadLine(), "a");
  EXPECT_EQ(file.TakeBytesRead(), "");
  EXPECT_EQ(file.ReadRest(10), "b\n");
}

TEST_F(TextFileTest, EofOnlyAtTheEnd) {
  TTextFile file(Write("f.txt", "a\n"));
  EXPECT_FALSE(file.Eof());
  EXPECT_EQ(file.ReadLine(), "a");
  EXPECT_TRUE(file.Eof());
}

struct ErrorCase {
  std::string name;
  int code;
  std::string message;
};

TEST_F(TextFileTest, FileErrors) {
  fs::create_directory(dir_ / "folder");
  const std::string too_long = (dir_ / std::string(300, 'n')).string();
  const std::vector<std::pair<std::string, ErrorCase>> cases = {
      {(dir_ / "missing.dat").string(), {"missing file", 2, "File not found"}},
      {(dir_ / "missing" / "x.dat").string(), {"missing folder", 2, "File not found"}},
      {"", {"empty name", 2, "File not found"}},
      {(dir_ / "folder").string(),
       {"a folder", EISDIR, "Cannot open file \"" + (dir_ / "folder").string() + "\". Is a folder"}},
      {too_long, {"name too long", 3, "Invalid filename"}},
      {Write("plain", "x") + "/x.dat", {"a file taken for a folder", 3, "Invalid filename"}},
  };
  const int before = OpenDescriptors();
  for (const auto& [path, c] : cases) {
    SCOPED_TRACE(c.name);
    try {
      TTextFile file(path);
      ADD_FAILURE() << "opened";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, c.code);
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  { TTextFile file(Write("f.txt", "a\nb\n")); }
  EXPECT_EQ(OpenDescriptors(), before);
}

// A file that opens but fails to read: the error is the system's own number, not the old code
// that happens to share it (EIO is 5, which is not "File access denied"). The process's own
// memory file opens for reading and fails with EIO at address 0.
TEST_F(TextFileTest, ReadFailureIsTheSystemsError) {
  const int before = OpenDescriptors();
  try {
    TTextFile file("/proc/self/mem");
    file.ReadLine();
    ADD_FAILURE() << "read";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.ErrorCode, EIO);
    EXPECT_EQ(e.Message(), "I/O error 5");
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

// Reading stops where the command stops asking: the first line of a large file costs its first
// block, not the whole file.
TEST_F(TextFileTest, ReadsOnlyWhatIsAskedFor) {
  std::string big = "first\r\n";
  big.resize(8 << 20, 'x');
  const std::string path = Write("big.dat", big);
  TTextFile file(path);
  EXPECT_FALSE(file.Eof());
  EXPECT_EQ(file.ReadLine(), "first");
  int fd = -1;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(entry.path(), ec) == path) fd = std::stoi(entry.path().filename());
  }
  ASSERT_GE(fd, 0) << "the file is still open while lines remain";
  EXPECT_LE(::lseek(fd, 0, SEEK_CUR), 1 << 16);
}

// Devices, FIFOs and sockets are refused before anything is read or waited for: a FIFO without a
// writer would keep the open waiting, one whose writer stays would keep the reads waiting, and
// /dev/zero never ends.
TEST_F(TextFileTest, OnlyRegularFilesAreRead) {
  const std::string link = dir_ / "zero.dat";
  fs::create_symlink("/dev/zero", link);
  const std::string fifo = MakeFifo(dir_ / "fifo.dat");
  FifoWithWriter writer(dir_ / "fifo_with_writer.dat", "1\n2\n3\n4\n5\n");
  BoundSocket socket(dir_ / "socket.dat");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"/dev/zero", "/dev/zero"},
      {"/dev/null", "/dev/null"},
      {"a link to /dev/zero", link},
      {"a FIFO without a writer", fifo},
      {"a FIFO whose writer stays", dir_ / "fifo_with_writer.dat"},
      {"a socket", dir_ / "socket.dat"},
  };
  const int before = OpenDescriptors();
  for (const auto& [name, path] : cases) {
    SCOPED_TRACE(name);
    Watchdog watchdog("reading " + name);
    try {
      TTextFile file(path);
      ADD_FAILURE() << "opened";
      ReadAll(file);
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, EINVAL);
      EXPECT_EQ(e.Message(), "Cannot open file \"" + path + "\". Not a regular file");
    }
  }
  EXPECT_EQ(OpenDescriptors(), before);
}

// A line may be kMaxLineLength characters long, line ends and a final Ctrl-Z not counted; a longer
// one ends the reading with an error that names it.
TEST_F(TextFileTest, LineLengthBound) {
  const std::string longest(kMaxLineLength, 'x');
  struct BoundCase {
    std::string name;
    std::string bytes;
    std::vector<std::string> lines;  // read before the error, or all of them
    int64_t long_line;               // the line too long, 0 for none
  };
  const std::vector<BoundCase> cases = {
      {"the longest line, then another", "a\n" + longest + "\nz", {"a", longest, "z"}, 0},
      {"the longest line without an end", longest, {longest}, 0},
      {"the longest line and a final ctrl-z", longest + "\x1A", {longest}, 0},
      {"the longest line ended by a cr", longest + "\rz", {longest, "z"}, 0},
      {"one more in line 2", "a\r\n" + longest + "y\r\nz\r\n", {"a"}, 2},
      {"one more in line 3 after lone crs", "a\rb\r" + longest + "yy", {"a", "b"}, 3},
      {"one more that is a ctrl-z inside the line", longest + "\x1A\n", {}, 1},
      {"one more without an end", longest + "y", {}, 1},
  };
  const int before = OpenDescriptors();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Write("f.txt", c.bytes);
    TTextFile file(path);
    std::vector<std::string> lines;
    try {
      while (!file.Eof()) lines.push_back(file.ReadLine());
      EXPECT_EQ(c.long_line, 0) << "no error";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, EFBIG);
      EXPECT_EQ(e.Message(), "Cannot read file \"" + path + "\". Line " +
                                 std::to_string(c.long_line) + " is longer than 1048576 characters");
      // The reading has ended and the file is closed.
      EXPECT_TRUE(file.Eof());
      EXPECT_EQ(file.ReadLine(), "");
      EXPECT_EQ(OpenDescriptors(), before);
    }
    EXPECT_EQ(lines, c.lines);
  }
}

// A file of gigabytes without a line end costs what the bound lets it: the error comes after
// reading about kMaxLineLength bytes of it, neither the whole file nor memory for it.
TEST_F(TextFileTest, AHugeFileWithoutLineEndsIsReadOnlyToTheBound) {
  const std::string path = MakeSparseFile(dir_ / "disk.img", uint64_t{4} << 30);
  Watchdog watchdog("reading a sparse file of 4 GiB");
  const uint64_t read_before = BytesReadSoFar();
  TTextFile file(path);
  EXPECT_FALSE(file.Eof());
  try {
    file.ReadLine();
    ADD_FAILURE() << "read";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Message(),
              "Cannot read file \"" + path + "\". Line 1 is longer than 1048576 characters");
  }
  EXPECT_LE(BytesReadSoFar() - read_before, kMaxLineLength + (1u << 20));
}

// Opens the file as an unprivileged user and returns the error code TTextFile raised (0 when it
// opened). Root reads every file, so as root the open runs in a child process that first
// becomes "nobody"; the child reports through its exit status, and a set-up failure in it comes
// back as a message.
int OpenErrorCodeAsUnprivilegedUser(const std::string& path, std::string& problem) {
  auto open_code = [&path] {
    try {
      TTextFile file(path);
      return 0;
    } catch (const EInOutError& e) {
      return e.ErrorCode;
    }
  };
  if (::geteuid() != 0) return open_code();
  const struct passwd* nobody = ::getpwnam("nobody");
  const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
  const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
  constexpr int kSetUpFailed = 250, kOtherException = 251;
  const pid_t child = ::fork();
  if (child < 0) {
    problem = "fork failed";
    return -1;
  }
  if (child == 0) {
    // Group first: once the user is dropped, the group can no longer be changed.
    if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 ||
        ::geteuid() == 0) {
      ::_exit(kSetUpFailed);
    }
    int code = kOtherException;
    try {
      code = open_code();
    } catch (...) {
    }
    ::_exit(code);
  }
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    problem = "the child did not exit normally";
    return -1;
  }
  const int code = WEXITSTATUS(status);
  if (code == kSetUpFailed) problem = "the child could not become nobody";
  if (code == kOtherException) problem = "the child's open raised something else than an I/O error";
  return code;
}

TEST_F(TextFileTest, UnreadableFileIsAccessDenied) {
  // The folder lets anyone through, so only the file's own permissions refuse the open.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
  const std::string readable = Write("open.dat", "a\n");
  fs::permissions(readable, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string path = Write("secret.dat", "a\n");
  fs::permissions(path, fs::perms::none);
  std::string problem;
  // The same user opens a readable file: the refusal below is the permissions', not the user's.
  EXPECT_EQ(OpenErrorCodeAsUnprivilegedUser(readable, problem), 0) << problem;
  EXPECT_EQ(OpenErrorCodeAsUnprivilegedUser(path, problem), 5) << problem;
}

}  // namespace
