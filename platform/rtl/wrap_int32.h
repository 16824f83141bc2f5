// 32-bit integer arithmetic that wraps, as the old program's did with overflow checks off.
#pragma once

#include <cstdint>

// The low 32 bits of an exact result, read as a signed number: compute in 64 bits, then wrap.
inline constexpr int32_t WrapInt32(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

static_assert(WrapInt32(int64_t{INT32_MAX} + 1) == INT32_MIN);
static_assert(WrapInt32(-int64_t{0xFFFFFFFF}) == 1);

// An exact result pinned to the 32-bit range: a box edge far off a picture stays as far off.
inline constexpr int32_t ClampInt32(int64_t value) {
  return value < INT32_MIN   ? INT32_MIN
         : value > INT32_MAX ? INT32_MAX
                             : static_cast<int32_t>(value);
}

static_assert(ClampInt32(int64_t{INT32_MAX} + 1) == INT32_MAX);
static_assert(ClampInt32(int64_t{INT32_MIN} - 5) == INT32_MIN);
static_assert(ClampInt32(-7) == -7);
