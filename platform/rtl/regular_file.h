// Opening a file that the user named, or that stands where a map is expected, without ever
// waiting on it. Only a regular file is read: a FIFO's open waits for a writer, opening some
// devices does something of its own (a tape rewinds, a watchdog starts), and a device such as
// /dev/zero never ends. The callers word the refusal in their own messages.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

struct TRegularFile {
  enum class TRefusal { none, system, folder, not_regular, too_large };
  // Open for plain (blocking) reads when refusal is none; the caller closes it. -1 otherwise.
  int fd = -1;
  // The size the opened file had.
  uint64_t size = 0;
  TRefusal refusal = TRefusal::none;
  // The system's error code, for TRefusal::system.
  int error = 0;
};

// Opens `path` for reading when it is a regular file of at most `max_size` bytes. The type and
// size are looked at before the open, and again on what was opened, since the name may lead
// somewhere else by then; the open itself does not wait.
TRegularFile OpenRegularFile(const std::string& path,
                             uint64_t max_size = std::numeric_limits<uint64_t>::max());
