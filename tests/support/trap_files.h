// Files a user may pick by mistake that are no plain files of reasonable size: FIFOs with and
// without a writer, a socket, a sparse file of gigabytes that costs no disk; and the count of
// bytes the process has read, to show that refusing one read next to nothing of it.
#pragma once

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>

// A FIFO at the path, with no writer.
inline std::string MakeFifo(const std::string& path) {
  if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make FIFO " + path);
  return path;
}

// A descriptor closed when this ends; what keeps a FIFO's writer or a socket alive.
class OwnedDescriptor {
 public:
  OwnedDescriptor() = default;
  ~OwnedDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  OwnedDescriptor(const OwnedDescriptor&) = delete;
  OwnedDescriptor& operator=(const OwnedDescriptor&) = delete;

 protected:
  int fd_ = -1;
};

// A FIFO whose writer has sent `text` and keeps it open while this lives: a reader that waits for
// the end waits for ever. The writer's end is opened for reading and writing, which on Linux does
// not wait for a reader.
class FifoWithWriter : public OwnedDescriptor {
 public:
  FifoWithWriter(const std::string& path, std::string_view text) {
    MakeFifo(path);
    fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("cannot open FIFO " + path);
    // Far less than a pipe holds, so one write takes it all.
    if (::write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      throw std::runtime_error("cannot write into FIFO " + path);
    }
  }
};

// A local socket bound at the path while this lives.
class BoundSocket : public OwnedDescriptor {
 public:
  explicit BoundSocket(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) throw std::runtime_error("socket path too long");
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      throw std::runtime_error("cannot bind a socket at " + path);
    }
  }
};

// A file of `size` bytes: `head`, then zeros that take no disk (the file is only truncated to its
// size), and so no line end after the head.
inline std::string MakeSparseFile(const std::string& path, uint64_t size,
                                  std::string_view head = {}) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
  }
  std::filesystem::resize_file(path, size);
  return path;
}

// The bytes the process has read by system calls so far ("rchar" of /proc/self/io).
inline uint64_t BytesReadSoFar() {
  std::ifstream io("/proc/self/io");
  std::string key;
  uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  throw std::runtime_error("no rchar in /proc/self/io");
}
