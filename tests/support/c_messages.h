// The C library's messages in English while this lives, whatever the machine's settings say: the
// process's LC_MESSAGES set to C (as LC_MESSAGES=C would start it), then back to what it was. For
// tests that expect the system's English texts ("No such file or directory"): a Qt test's
// application object takes the categories from the environment, and under Czech settings with
// the C library's Czech texts installed those texts come in Czech.
#pragma once

#include <locale.h>

#include <string>

class CMessages {
 public:
  CMessages() {
    const char* now = ::setlocale(LC_MESSAGES, nullptr);
    saved_ = now != nullptr ? now : "C";
    ::setlocale(LC_MESSAGES, "C");
  }
  ~CMessages() { ::setlocale(LC_MESSAGES, saved_.c_str()); }
  CMessages(const CMessages&) = delete;
  CMessages& operator=(const CMessages&) = delete;

 private:
  std::string saved_;
};
