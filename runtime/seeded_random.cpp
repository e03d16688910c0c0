#include "runtime/seeded_random.h"

namespace runtime {

namespace {

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

SeededRandom::SeededRandom(std::uint64_t seed) {
    // splitmix64 never yields four zero words in a row, so the state is never all zero
    // (the one state xoshiro cannot leave).
    for (auto& word : state_) word = splitmix64(seed);
}

std::uint64_t SeededRandom::next() {
    auto& s = state_;
    const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
    const std::uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = rotl(s[3], 45);
    return result;
}

bool SeededRandom::setState(const State& s) {
    if (s[0] == 0 && s[1] == 0 && s[2] == 0 && s[3] == 0) return false;
    state_ = s;
    return true;
}

int SeededRandom::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Span up to 2^32 - 1 fits in 64 bits; reject the top remainder so every value is equally
    // likely (Lemire's bounded draw would be faster, but this is simpler to audit).
    const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) -
                                                          static_cast<std::int64_t>(minInclusive));
    constexpr std::uint64_t kMax = ~std::uint64_t{0};
    const std::uint64_t limit = kMax - kMax % span;
    std::uint64_t x;
    do {
        x = next();
    } while (x >= limit);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) +
                            static_cast<std::int64_t>(x % span));
}

float SeededRandom::range(float minInclusive, float maxInclusive) {
    // 24 random bits over 2^24 - 1 steps reach both ends exactly: t in [0, 1] inclusive.
    const double t = static_cast<double>(next() >> 40) / 16777215.0;
    // A blend in double cannot overflow even for the widest float range (max - min can),
    // and gives the ends exactly at t = 0 and t = 1.
    const double v =
        static_cast<double>(minInclusive) * (1.0 - t) + static_cast<double>(maxInclusive) * t;
    const float f = static_cast<float>(v);
    // Rounding to float can step a hair past either end; clamp into the range.
    const float lo = minInclusive < maxInclusive ? minInclusive : maxInclusive;
    const float hi = minInclusive < maxInclusive ? maxInclusive : minInclusive;
    return f < lo ? lo : (f > hi ? hi : f);
}

}  // namespace runtime
