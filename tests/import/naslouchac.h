// A TCP socket on the loopback that a test listens on, to prove that nothing connects to it: the
// importer given a URL of it must not reach the network.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

class TNaslouchac {
 public:
  TNaslouchac() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t delka = sizeof a;
    if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        ::listen(fd_, 16) != 0 ||
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &delka) != 0) {
      ok_ = false;
      return;
    }
    port_ = ntohs(a.sin_port);
  }
  ~TNaslouchac() {
    if (fd_ >= 0) ::close(fd_);
  }
  TNaslouchac(const TNaslouchac&) = delete;
  TNaslouchac& operator=(const TNaslouchac&) = delete;

  bool ok() const { return ok_; }
  // "http://127.0.0.1:<port>"
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  // The connections made since the last call, each taken and closed.
  int spojeni() {
    int n = 0;
    for (int c; (c = ::accept(fd_, nullptr, nullptr)) >= 0; ++n) ::close(c);
    return n;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  bool ok_ = true;
};
