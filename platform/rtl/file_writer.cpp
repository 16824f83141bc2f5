#include "platform/rtl/file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "platform/rtl/cp1250.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/regular_file.h"
#include "platform/rtl/sys_error.h"
#include "platform/rtl/translations.h"

namespace {

[[noreturn]] void Fail(const std::string& path, const std::string& reason, int code) {
  throw EInOutError(code, TrFormat("Cannot write file \"%s\". %s", {Utf8ToCp1250(path), reason}));
}

[[noreturn]] void FailErrno(const std::string& path, int err) {
  Fail(path, SysErrorMessage(err), InOutErrorFromErrno(err).ErrorCode);
}

// Only a regular file may be replaced; the others are refused as TTextFile refuses to read them.
void RefuseUnlessRegular(const std::string& path, const struct stat& info) {
  if (S_ISDIR(info.st_mode)) Fail(path, Tr("Is a folder"), EISDIR);
  if (!S_ISREG(info.st_mode)) Fail(path, Tr("Not a regular file"), EINVAL);
}

std::string FolderOf(const std::string& file) {
  const std::filesystem::path folder = std::filesystem::path(file).parent_path();
  return folder.empty() ? std::string(".") : folder.string();
}

// Where the content goes: the path itself, or the file at the end of the links it names.
struct TTarget {
  std::string file;
  bool link = false;
  bool exists = false;
  struct stat info {};
};

TTarget Resolve(const std::string& path) {
  TTarget t;
  t.file = path;
  if (path.empty()) FailErrno(path, ENOENT);
  if (::lstat(path.c_str(), &t.info) != 0) {
    if (errno != ENOENT) FailErrno(path, errno);
    return t;  // a new file
  }
  t.link = S_ISLNK(t.info.st_mode);
  // A link that leads nowhere is not followed into making a file somewhere else.
  if (t.link && ::stat(path.c_str(), &t.info) != 0) FailErrno(path, errno);
  RefuseUnlessRegular(path, t.info);
  if (t.link) {
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) FailErrno(path, errno);
    t.file = real;
    std::free(real);
  }
  t.exists = true;
  return t;
}

// A file of a new, unique name in a folder, removed when this ends unless it has been renamed.
class TTempFile {
 public:
  // Made with `mode` less the umask; raises naming `shown` (the file the user knows).
  TTempFile(const std::string& folder, const std::string& base, mode_t mode,
            const std::string& shown)
      : shown_(shown) {
    static std::atomic<uint64_t> counter{0};
    static const uint64_t seed = std::random_device{}();
    // Short, so that a long name still fits the file system's limit.
    const std::string stem = folder + "/." + base.substr(0, 32) + ".";
    for (int attempt = 0;; ++attempt) {
      uint64_t n = seed ^ (static_cast<uint64_t>(::getpid()) << 20) ^
                   (counter.fetch_add(1) * 0x9E3779B97F4A7C15u);
      std::string suffix;
      for (int i = 0; i < 8; ++i, n /= 36) suffix += "0123456789abcdefghijklmnopqrstuvwxyz"[n % 36];
      path_ = stem + suffix + ".tmp";
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
      if (fd_ >= 0) return;
      const int err = errno;
      if (err != EEXIST || attempt == 100) {
        path_.clear();
        FailErrno(shown_, err);
      }
    }
  }
  ~TTempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  const std::string& path() const { return path_; }
  int fd() const { return fd_; }

  void Write(std::string_view data) {
    while (!data.empty()) {
      const ssize_t n = ::write(fd_, data.data(), data.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) FailErrno(shown_, errno);
      data.remove_prefix(static_cast<size_t>(n));
    }
  }
  // The old file's permission bits, owner and group. Only a privileged process may give a file
  // away, so a failure of that is no failure of the save.
  void TakeModeOf(const struct stat& old) {
    if (::fchown(fd_, old.st_uid, old.st_gid) != 0) {
      // Keeping the group alone may still be allowed.
      (void)::fchown(fd_, static_cast<uid_t>(-1), old.st_gid);
    }
    if (::fchmod(fd_, old.st_mode & 07777) != 0) FailErrno(shown_, errno);
  }
  // On the disk and closed: a late error of the file system (a quota over NFS) shows at close.
  void Finish() {
    if (::fsync(fd_) != 0) FailErrno(shown_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) FailErrno(shown_, errno);
  }
  // Renamed to `to`, and so no longer removed; the system's error code otherwise.
  int TryRenameTo(const std::string& to) {
    if (::rename(path_.c_str(), to.c_str()) != 0) return errno;
    path_.clear();
    return 0;
  }
  void RenameTo(const std::string& to, const std::string& shown) {
    if (const int err = TryRenameTo(to); err != 0) FailErrno(shown, err);
  }
  // Left in place when this ends.
  void Keep() { path_.clear(); }

 private:
  std::string shown_;
  std::string path_;
  int fd_ = -1;
};

// A copy of the old target for the .bak: its bytes, its mode, synced.
void CopyInto(TTempFile& copy, const TTarget& target, const std::string& shown) {
  const TRegularFile source = OpenRegularFile(target.file);
  switch (source.refusal) {
    case TRegularFile::TRefusal::none:
      break;
    case TRegularFile::TRefusal::system:
      FailErrno(shown, source.error);
    case TRegularFile::TRefusal::folder:
      Fail(shown, Tr("Is a folder"), EISDIR);
    case TRegularFile::TRefusal::not_regular:
    case TRegularFile::TRefusal::too_large:
      Fail(shown, Tr("Not a regular file"), EINVAL);
  }
  struct TClose {
    int fd;
    ~TClose() { ::close(fd); }
  } close_source{source.fd};
  char block[65536];
  for (;;) {
    const ssize_t n = ::read(source.fd, block, sizeof block);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) FailErrno(shown, errno);
    if (n == 0) break;
    copy.Write(std::string_view(block, static_cast<size_t>(n)));
  }
  copy.TakeModeOf(target.info);
  copy.Finish();
}

// Whether the name `bak` is the very file a link leads to: the copy of the old content renamed
// over it would then undo the save.
bool IsTheTargetItself(const std::string& bak, const TTarget& target) {
  if (!target.link) return false;
  char* folder = ::realpath(FolderOf(bak).c_str(), nullptr);
  if (folder == nullptr) return false;
  const std::string entry =
      (std::filesystem::path(folder) / std::filesystem::path(bak).filename()).string();
  std::free(folder);
  return entry == target.file;
}

// Makes a rename lasting. Some file systems cannot sync a folder, and the rename has happened
// whatever this finds, so nothing is raised.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  (void)::fsync(fd);
  ::close(fd);
}

}  // namespace

void WriteFileAtomically(const std::string& path, std::string_view content, bool backup) {
  const TTarget target = Resolve(path);
  const std::string bak = path + ".bak";
  const bool keep_old = backup && target.exists;
  if (keep_old) {
    struct stat info {};
    if (::lstat(bak.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
      Fail(bak, Tr("Is a folder"), EISDIR);
    }
    if (IsTheTargetItself(bak, target)) Fail(bak, Tr("Is the file itself"), EINVAL);
  }

  const std::string folder = FolderOf(target.file);
  const std::string base = std::filesystem::path(target.file).filename().string();
  // Private until it has the old file's bits: the content is nobody else's to read before.
  TTempFile temp(folder, base, target.exists ? 0600 : 0666, path);
  temp.Write(content);
  if (target.exists) temp.TakeModeOf(target.info);
  temp.Finish();

  if (!keep_old) {
    temp.RenameTo(target.file, path);
    SyncFolder(folder);
    return;
  }
  const std::string bak_folder = FolderOf(bak);
  TTempFile old(bak_folder, std::filesystem::path(bak).filename().string(), 0600, bak);
  CopyInto(old, target, bak);
  temp.RenameTo(target.file, path);
  if (const int err = old.TryRenameTo(bak); err != 0) {
    // The target takes its old content back, so that the failed save changes nothing; where it
    // cannot (the copy on another file system than the link's file), the copy stays, holding it.
    if (old.TryRenameTo(target.file) != 0) old.Keep();
    SyncFolder(folder);
    FailErrno(bak, err);
  }
  SyncFolder(folder);
  if (bak_folder != folder) SyncFolder(bak_folder);
}
