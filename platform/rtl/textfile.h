// Reading a text file the way the old run-time library reads one: 8-bit text, a line ends at LF
// or CR LF (not part of the line), the last line is read without a line end too, no empty line
// after a final line end; a Ctrl-Z (byte 26) at the start of a line or as the file's last byte
// ends the file; reading past the end gives empty lines. Unlike it, a lone CR ends a line too, so
// a file written with the old Macintosh line ends loads line by line, not as one line.
//
// Only regular files are read, and a line may be at most kMaxLineLength characters long: a device,
// a pipe or a file without line ends picked by mistake then costs one error, never a window that
// waits or fills memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Far longer than any line of the station files; short enough that a line is read in a blink.
inline constexpr size_t kMaxLineLength = size_t{1} << 20;

class TTextFile {
 public:
  // Opens the file; raises EInOutError for the system's error, for a folder (code EISDIR), or for
  // anything else that is not a regular file (a device, a FIFO, a socket; code EINVAL), which is
  // found without waiting for it. Nothing is read yet: the file is read in blocks as lines are
  // asked for, so a command that needs a few lines of a large file reads little more than those.
  // With `keep_bytes`, the bytes the reading goes past are kept for TakeBytesRead.
  explicit TTextFile(const std::string& path, bool keep_bytes = false);
  // Closes the file, however the reading ended.
  ~TTextFile();
  TTextFile(const TTextFile&) = delete;
  TTextFile& operator=(const TTextFile&) = delete;

  bool Eof();
  // The next line without its line end; "" once the end is reached. A read error raises
  // EInOutError, and so does a line longer than kMaxLineLength (code EFBIG, found once that many
  // characters and one more have been read, naming the line's number). Either ends the reading.
  std::string ReadLine();

  // For a file that is to be written back as it was (with keep_bytes): the bytes that ReadLine
  // and Eof have gone past since the last call, exactly as they stand in the file: the lines and
  // their line ends, a CR LF whole once Eof or ReadLine has looked past its CR. A Ctrl-Z that ends
  // the file is not among them; it is the first byte of ReadRest.
  std::string TakeBytesRead();
  // Everything after the lines read, exactly as it stands: the lines not asked for, or what
  // follows from a Ctrl-Z that ends the file on. Empty once the file has been read to its end;
  // nullopt, and nothing kept, when it is more than `max` bytes. Raises EInOutError for a read
  // error. Ends the reading.
  std::optional<std::string> ReadRest(size_t max);

 private:
  // Makes at least one unread byte available; false at the end of the file.
  bool Fill();
  // Ends the reading: the file is closed and every later read finds the end.
  void Finish();
  // The last line's Ctrl-Z is taken off it: it goes to ReadRest.
  void DropCtrlZ();

  int fd_ = -1;
  std::string path_;    // as shown in messages (windows-1250)
  std::string buffer_;
  size_t pos_ = 0;
  bool end_of_file_ = false;
  bool after_cr_ = false;  // the last line ended at a CR: an LF right after it belongs to it
  int64_t lines_ = 0;      // lines read so far
  bool keep_bytes_ = false;
  std::string bytes_read_;  // for TakeBytesRead
  bool ctrl_z_dropped_ = false;  // the file's last byte, a Ctrl-Z, is no part of the last line
};
