// The output folder: checked to be one before any work, held by one run at a time, and proved
// writable before the first warp, so that what can fail there fails at once.
#pragma once

#include <filesystem>
#include <string>

// The lock file every run holds in the folder it writes into.
inline constexpr const char* kZamek = ".vysilmapa-import.lock";

// `slozka`, or the nearest of its parents that is there, must be a folder. TChyba naming what is
// in the way ("--out file/sub" where file is a regular file: "file: is a file, not a folder").
void over_cestu_slozky(const std::filesystem::path& slozka);

// An advisory lock (flock) on kZamek in the folder, for the whole run: a second run into the same
// folder fails at once instead of mixing its maps with the first one's. The kernel releases it
// when the process dies however it dies; the file is then left, unheld, and the next run takes
// it.
//
// The file is removed when the run ends, while it is still held. A run that opened the file just
// before and then gets the lock would hold a file no longer in the folder, which guards nothing:
// so a run that gets the lock checks that the name still leads to the file it holds, and
// otherwise opens the name again.
class TZamekSlozky {
 public:
  // TChyba when another run holds the folder, or when the lock file cannot be made there.
  explicit TZamekSlozky(const std::filesystem::path& slozka);
  // Removes the lock file, then releases the lock.
  ~TZamekSlozky();
  TZamekSlozky(const TZamekSlozky&) = delete;
  TZamekSlozky& operator=(const TZamekSlozky&) = delete;

 private:
  std::string cesta_;
  int fd_ = -1;
};

// Creates a probe file in `slozka` (O_EXCL, a name of this process) and removes it: a folder that
// cannot be written fails before any warp. TChyba with the system's reason.
void over_zapis(const std::filesystem::path& slozka);
