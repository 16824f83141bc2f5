// Reading a text file the way the old run-time library reads one: 8-bit text, a line ends at LF
// or CR LF (not part of the line), the last line is read without a line end too, no empty line
// after a final line end, no length limit; a Ctrl-Z (byte 26) at the start of a line or as the
// file's last byte ends the file; reading past the end gives empty lines.
#pragma once

#include <string>

class TTextFile {
 public:
  // Opens and reads the file; raises EInOutError with the code for the system's error. The file
  // is closed before the constructor returns, on every path.
  explicit TTextFile(const std::string& path);

  bool Eof() const;
  // The next line without its line end; "" once the end is reached.
  std::string ReadLine();

 private:
  std::string data_;
  size_t pos_ = 0;
  size_t end_ = 0;
};
