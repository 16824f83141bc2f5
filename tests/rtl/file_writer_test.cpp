#include "platform/rtl/file_writer.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/sys_error.h"
#include "tests/support/rename_fault.h"
#include "tests/support/temp_dir.h"
#include "tests/support/trap_files.h"
#include "tests/support/watchdog.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

mode_t Mode(const fs::path& p) {
  struct stat info {};
  if (::lstat(p.c_str(), &info) != 0) return 0;
  return info.st_mode;
}

std::string Octal(mode_t bits) {
  char text[16];
  std::snprintf(text, sizeof text, "%o", static_cast<unsigned>(bits));
  return text;
}

// Every entry under a folder: its kind, and a regular file's bytes and permission bits, so that a
// test sees both what changed and what was left behind.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
  std::map<std::string, std::string> s;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const mode_t m = Mode(e.path());
    std::string what = S_ISLNK(m) ? "link to " + fs::read_symlink(e.path()).string()
                       : S_ISDIR(m) ? "folder"
                       : S_ISREG(m) ? "file " + Octal(m & 07777) + ": " + Read(e.path())
                                    : "other";
    s[e.path().lexically_relative(folder).string()] = what;
  }
  return s;
}

class ScopedUmask {
 public:
  explicit ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}
  ~ScopedUmask() { ::umask(saved_); }
  ScopedUmask(const ScopedUmask&) = delete;
  ScopedUmask& operator=(const ScopedUmask&) = delete;

 private:
  mode_t saved_;
};

class FileWriterTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& bytes, mode_t mode = 0644) {
    const std::string p = dir.Write(name, bytes);
    fs::permissions(p, static_cast<fs::perms>(mode));
    return p;
  }
  TempDir dir;
  const fs::path& dir_ = dir.path();
};

TEST_F(FileWriterTest, ANewFileGetsTheUmasksBitsAndNoBackup) {
  ScopedUmask mask(027);
  const std::string p = dir.File("new.dat");
  WriteFileAtomically(p, "a\r\nb", /*backup=*/true);
  EXPECT_EQ(Read(p), "a\r\nb");
  EXPECT_EQ(Mode(p) & 07777, 0640u);
  EXPECT_EQ(Snapshot(dir_).size(), 1u);  // no .bak, no temporary file
  // An empty content makes an empty file.
  WriteFileAtomically(p, "", false);
  EXPECT_EQ(Read(p), "");
}

TEST_F(FileWriterTest, ReplacesKeepingTheBitsAndTheOldFileAsBak) {
  ScopedUmask mask(022);
  const std::string p = Write("v.dat", "first", 0604);
  WriteFileAtomically(p, "second", true);
  EXPECT_EQ(Snapshot(dir_), (std::map<std::string, std::string>{
                                {"v.dat", "file 604: second"}, {"v.dat.bak", "file 604: first"}}));
  // The next save replaces the .bak; one without backup leaves it alone.
  WriteFileAtomically(p, "third", true);
  EXPECT_EQ(Read(p + ".bak"), "second");
  WriteFileAtomically(p, "fourth", false);
  EXPECT_EQ(Snapshot(dir_), (std::map<std::string, std::string>{
                                {"v.dat", "file 604: fourth"}, {"v.dat.bak", "file 604: second"}}));
  // Root saving another user's file leaves it that user's (as anyone else, the file is theirs).
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(p.c_str(), 4321, 4322), 0);
    WriteFileAtomically(p, "fifth", true);
    for (const std::string& f : {p, p + ".bak"}) {
      struct stat info {};
      ASSERT_EQ(::stat(f.c_str(), &info), 0);
      EXPECT_EQ(info.st_uid, 4321u) << f;
      EXPECT_EQ(info.st_gid, 4322u) << f;
    }
  }
}

// A link is followed to its file, which takes the content; the link stays, the .bak stands next
// to the link.
TEST_F(FileWriterTest, WritesTheFileALinkLeadsTo) {
  fs::create_directory(dir_ / "real");
  Write("real/x.dat", "old", 0640);
  fs::create_symlink("real/x.dat", dir_ / "link.dat");
  fs::create_symlink("link.dat", dir_ / "link2.dat");
  WriteFileAtomically((dir_ / "link2.dat").string(), "new", true);
  EXPECT_EQ(Snapshot(dir_), (std::map<std::string, std::string>{
                                {"link.dat", "link to real/x.dat"},
                                {"link2.dat", "link to link.dat"},
                                {"link2.dat.bak", "file 640: old"},
                                {"real", "folder"},
                                {"real/x.dat", "file 640: new"}}));
  // A link to its own .bak name: the copy of the old content would undo the save.
  fs::create_symlink("self.dat.bak", dir_ / "self.dat");
  Write("self.dat.bak", "old");
  const auto before = Snapshot(dir_);
  EXPECT_THROW(WriteFileAtomically((dir_ / "self.dat").string(), "new", true), EInOutError);
  EXPECT_EQ(Snapshot(dir_), before);
  WriteFileAtomically((dir_ / "self.dat").string(), "new", false);
  EXPECT_EQ(Read(dir_ / "self.dat.bak"), "new");
}

struct RefusalCase {
  std::string name;
  std::string path;
  bool backup;
  int code;
  std::string message;
};

// What root cannot get past either: each is refused before anything is written, and the folder is
// left exactly as it was (a FIFO is never opened, so nothing waits for a writer).
TEST_F(FileWriterTest, RefusesWhatIsNoRegularFileOrCannotBeReached) {
  fs::create_directory(dir_ / "folder");
  MakeFifo((dir_ / "fifo").string());
  BoundSocket socket((dir_ / "socket").string());
  fs::create_symlink("/dev/full", dir_ / "full");
  fs::create_symlink("/dev/null", dir_ / "null");
  fs::create_symlink("folder", dir_ / "link-to-folder");
  fs::create_symlink("nowhere", dir_ / "dangling");
  const std::string plain = Write("plain", "x");
  Write("v.dat", "old");
  fs::create_directory(dir_ / "v.dat.bak");
  const auto d = [&](const std::string& name) { return (dir_ / name).string(); };
  const auto msg = [](const std::string& path, const std::string& reason) {
    return "Cannot write file \"" + path + "\". " + reason;
  };
  const std::vector<RefusalCase> cases = {
      {"a folder", d("folder"), true, EISDIR, msg(d("folder"), "Is a folder")},
      {"a link to a folder", d("link-to-folder"), false, EISDIR,
       msg(d("link-to-folder"), "Is a folder")},
      {"a FIFO", d("fifo"), true, EINVAL, msg(d("fifo"), "Not a regular file")},
      {"a socket", d("socket"), false, EINVAL, msg(d("socket"), "Not a regular file")},
      {"a link to /dev/full", d("full"), false, EINVAL, msg(d("full"), "Not a regular file")},
      {"a link to /dev/null", d("null"), true, EINVAL, msg(d("null"), "Not a regular file")},
      {"a link that leads nowhere", d("dangling"), false, 2,
       msg(d("dangling"), SysErrorMessage(ENOENT))},
      {"a path through a regular file", plain + "/x.dat", false, 3,
       msg(plain + "/x.dat", SysErrorMessage(ENOTDIR))},
      {"a missing folder", d("missing/x.dat"), false, 2,
       msg(d("missing/x.dat"), SysErrorMessage(ENOENT))},
      {"an empty name", "", false, 2, msg("", SysErrorMessage(ENOENT))},
      {"a folder in the .bak's place", d("v.dat"), true, EISDIR,
       msg(d("v.dat.bak"), "Is a folder")},
  };
  const auto before = Snapshot(dir_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Watchdog watchdog("writing over " + c.name);
    try {
      WriteFileAtomically(c.path, "new", c.backup);
      ADD_FAILURE() << "written";
    } catch (const EInOutError& e) {
      EXPECT_EQ(e.ErrorCode, c.code);
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(Snapshot(dir_), before);
  }
}

// A file size limit makes a write fail half way, as a full disk or a quota does (root is bound by
// it too, and a temporary file next to the target cannot be put on /dev/full): the new content
// failing, or the copy of the old one for the .bak. The target and the .bak stay byte for byte,
// bits included, and no temporary file is left.
TEST_F(FileWriterTest, AFailedWriteLeavesTheFileAndItsBakAsTheyWere) {
  const std::string p = Write("v.dat", "old content", 0600);
  Write("v.dat.bak", "older", 0640);
  struct Case {
    const char* name;
    std::string old_content, new_content;
  } cases[] = {
      {"the new content past the limit", "old content", std::string(100000, 'n')},
      {"the old content past the limit", std::string(100000, 'o'), "new content"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write("v.dat", c.old_content, 0600);
    const auto before = Snapshot(dir_);
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit limited = saved;
    limited.rlim_cur = 50000;
    // Past the limit a write fails with EFBIG instead of the signal ending the process.
    struct sigaction ignore {}, saved_action {};
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &saved_action), 0);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    int code = 0;
    std::string message;
    try {
      WriteFileAtomically(p, c.new_content, true);
    } catch (const EInOutError& e) {
      code = e.ErrorCode;
      message = e.Message();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &saved_action, nullptr);
    EXPECT_EQ(code, EFBIG);
    const std::string shown = c.old_content.size() > 50000 ? p + ".bak" : p;
    EXPECT_EQ(message, "Cannot write file \"" + shown + "\". " + SysErrorMessage(EFBIG));
    EXPECT_EQ(Snapshot(dir_), before);
  }
}

// The .bak's rename is the last step, after the target already has its new content: should it
// fail, the target takes its old content back and the save raises naming the .bak, so the failed
// save changes nothing, whether the target is the file or a link to it.
TEST_F(FileWriterTest, AFailedRenameOfTheBakPutsTheOldContentBack) {
  fs::create_directory(dir_ / "data");
  Write("data/real.dat", "linked old", 0640);
  fs::create_symlink("data/real.dat", dir_ / "link.dat");
  Write("link.dat.bak", "linked older", 0600);
  Write("v.dat", "old content", 0640);
  Write("v.dat.bak", "older", 0600);
  for (const char* name : {"v.dat", "link.dat"}) {
    SCOPED_TRACE(name);
    const std::string p = (dir_ / name).string();
    const auto before = Snapshot(dir_);
    TRenameFault fault({{std::string(name) + ".bak", EACCES, 0}});
    int code = 0;
    std::string message;
    try {
      WriteFileAtomically(p, "new content", true);
    } catch (const EInOutError& e) {
      code = e.ErrorCode;
      message = e.Message();
    }
    EXPECT_EQ(fault.failed(), 1) << "the .bak's rename was never tried";
    EXPECT_EQ(code, InOutErrorFromErrno(EACCES).ErrorCode);
    EXPECT_EQ(message, "Cannot write file \"" + p + ".bak\". " + SysErrorMessage(EACCES));
    EXPECT_EQ(Snapshot(dir_), before);
  }
}

// Where the old content cannot be put back either (a link's file on another file system than the
// link, where the copy lies), the copy is kept beside the .bak instead of being removed: the old
// content survives the failed save in one file or another.
TEST_F(FileWriterTest, WhereTheOldContentCannotGoBackItsCopyIsKept) {
  fs::create_directory(dir_ / "data");
  Write("data/real.dat", "linked old", 0640);
  fs::create_symlink("data/real.dat", dir_ / "link.dat");
  Write("link.dat.bak", "linked older", 0600);
  auto expected = Snapshot(dir_);
  // The first rename onto real.dat is the new content's; the second, the old one's going back.
  TRenameFault fault({{"link.dat.bak", EACCES, 0}, {"real.dat", EXDEV, 1}});
  EXPECT_THROW(WriteFileAtomically((dir_ / "link.dat").string(), "new content", true),
               EInOutError);
  EXPECT_EQ(fault.failed(), 2);
  auto after = Snapshot(dir_);
  std::string kept;
  for (auto it = after.begin(); it != after.end();) {
    if (it->first.rfind(".link.dat.bak.", 0) == 0 && it->first.size() > 4 &&
        it->first.compare(it->first.size() - 4, 4, ".tmp") == 0) {
      EXPECT_EQ(kept, "") << "more than one copy kept";
      kept = it->second;
      it = after.erase(it);
    } else {
      ++it;
    }
  }
  EXPECT_EQ(kept, "file 640: linked old") << "the old content's copy is not kept";
  expected["data/real.dat"] = "file 640: new content";
  EXPECT_EQ(after, expected);
}

}  // namespace
