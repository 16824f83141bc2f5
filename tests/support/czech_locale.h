// A Czech locale for tests of the comma separator: the system's when it has one, otherwise
// compiled with localedef into a temporary folder that LOCPATH must name. The machines this runs
// on have the locale sources but no compiled Czech locale.
#pragma once

#include <locale.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class CzechLocale {
 public:
  static constexpr const char* kName = "cs_CZ.UTF-8";

  CzechLocale() {
    if (Loads()) {
      ok_ = true;
      return;
    }
    dir_ = std::filesystem::temp_directory_path() /
           ("vysilmapa-locale-" + std::to_string(::getpid()) + "-" + std::to_string(++counter_));
    std::filesystem::create_directories(dir_);
    const std::string command = "localedef -i cs_CZ -f UTF-8 '" + (dir_ / kName).string() +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return;
    locpath_ = dir_.string();
    ok_ = true;
  }
  ~CzechLocale() {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  CzechLocale(const CzechLocale&) = delete;
  CzechLocale& operator=(const CzechLocale&) = delete;

  bool ok() const { return ok_; }
  // The folder for LOCPATH; empty when the system has the locale itself.
  const std::string& locpath() const { return locpath_; }

  // Whether the locale loads under the LOCPATH set now.
  static bool Loads() {
    locale_t loc = newlocale(LC_NUMERIC_MASK, kName, static_cast<locale_t>(0));
    if (loc == static_cast<locale_t>(0)) return false;
    freelocale(loc);
    return true;
  }

 private:
  static inline int counter_ = 0;
  bool ok_ = false;
  std::filesystem::path dir_;
  std::string locpath_;
};

// The whole process under the Czech locale while it lives (as the program runs under Czech
// settings: the C library's texts in Czech, UTF-8), then back to what it was. ok() is false when
// no Czech locale can be had.
class CzechProcessLocale {
 public:
  CzechProcessLocale() {
    const char* locpath = std::getenv("LOCPATH");
    if (locpath != nullptr) saved_locpath_ = locpath;
    had_locpath_ = locpath != nullptr;
    const char* current = setlocale(LC_ALL, nullptr);
    saved_ = current != nullptr ? current : "C";
    if (!locale_.ok()) return;
    if (!locale_.locpath().empty()) setenv("LOCPATH", locale_.locpath().c_str(), 1);
    ok_ = setlocale(LC_ALL, CzechLocale::kName) != nullptr;
  }
  ~CzechProcessLocale() {
    setlocale(LC_ALL, saved_.c_str());
    if (had_locpath_) {
      setenv("LOCPATH", saved_locpath_.c_str(), 1);
    } else {
      unsetenv("LOCPATH");
    }
  }
  CzechProcessLocale(const CzechProcessLocale&) = delete;
  CzechProcessLocale& operator=(const CzechProcessLocale&) = delete;
  bool ok() const { return ok_; }

 private:
  CzechLocale locale_;
  std::string saved_;
  std::string saved_locpath_;
  bool had_locpath_ = false;
  bool ok_ = false;
};
