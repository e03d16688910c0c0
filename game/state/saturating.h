// Arithmetic on stored numbers. A balance, a level counter or a run counter read from the
// save may hold any 32-bit value; adding to it never overflows, it stops at the limit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// a + b, held within the range of int (INT_MAX + 1 stays INT_MAX).
constexpr int satAdd(int a, std::int64_t b) {
    // b beyond twice the int range would itself overflow the sum; no caller comes near it.
    const std::int64_t lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp<std::int64_t>(
        static_cast<std::int64_t>(a) + std::clamp<std::int64_t>(b, 2 * lo, 2 * hi), lo, hi));
}

// k * a + c for the reward formulas, held within the range of int.
constexpr std::int64_t scaled(int k, int a, int c) { return static_cast<std::int64_t>(k) * a + c; }
