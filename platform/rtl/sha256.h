// SHA-256 of a run of bytes (FIPS 180-4): the fingerprint that tells whether a file is still the
// one that was loaded. A size and a time can stay the same across a change; the hash cannot.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class TSha256 {
 public:
  TSha256();
  void Update(std::string_view data);
  // The digest of everything given so far; the object is spent then.
  std::array<uint8_t, 32> Final();

 private:
  void Block(const uint8_t* p);
  std::array<uint32_t, 8> h_;
  std::array<uint8_t, 64> buffer_{};
  size_t used_ = 0;
  uint64_t length_ = 0;
};

// The digest of `data` in 64 lower-case hex digits.
std::string Sha256Hex(std::string_view data);
