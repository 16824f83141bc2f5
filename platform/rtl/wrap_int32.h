// 32-bit integer arithmetic that wraps, as the old program's did with overflow checks off.
#pragma once

#include <cstdint>

// The low 32 bits of an exact result, read as a signed number: compute in 64 bits, then wrap.
inline constexpr int32_t WrapInt32(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

static_assert(WrapInt32(int64_t{INT32_MAX} + 1) == INT32_MIN);
static_assert(WrapInt32(-int64_t{0xFFFFFFFF}) == 1);
