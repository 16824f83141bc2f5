// Reading a text file the way the old run-time library reads one: 8-bit text, a line ends at LF
// or CR LF (not part of the line), the last line is read without a line end too, no empty line
// after a final line end, no length limit; a Ctrl-Z (byte 26) at the start of a line or as the
// file's last byte ends the file; reading past the end gives empty lines.
#pragma once

#include <cstdint>
#include <string>

class TTextFile {
 public:
  // Opens the file; raises EInOutError for the system's error, or for a folder. Nothing is read
  // yet: the file is read in blocks as lines are asked for, so a command that needs a few lines
  // of a large file reads little more than those.
  explicit TTextFile(const std::string& path);
  // Closes the file, however the reading ended.
  ~TTextFile();
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  bool Eof();
  // The next line without its line end; "" once the end is reached. A read error raises
  // EInOutError.
  std::string ReadLine();

 private:
  // Makes at least one unread byte available; false at the end of the file.
  bool Fill();

  int fd_ = -1;
  uint64_t size_ = 0;  // a regular file's size when opened; 0 when unknown
  uint64_t read_ = 0;  // bytes read from it so far
  std::string buffer_;
  size_t pos_ = 0;
  bool end_of_file_ = false;
};
