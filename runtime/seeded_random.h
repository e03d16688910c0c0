// Deterministic random source: the same seed gives the same draws on every platform and
// compiler, because the generator (xoshiro256**, seeded through splitmix64) and the mapping
// of its bits to ranges are our own code, not the standard library's distributions.
#pragma once

#include "host/random.h"

#include <array>
#include <cstdint>

namespace runtime {

class SeededRandom final : public host::Random {
public:
    explicit SeededRandom(std::uint64_t seed = 0);

    int range(int minInclusive, int maxExclusive) override;
    float range(float minInclusive, float maxInclusive) override;

    // The next raw 64 bits of the generator.
    std::uint64_t next();

    // The generator's whole state, so that a recorded run can start again from the draw it
    // started at. setState refuses the all-zero state (xoshiro never leaves it) and keeps
    // the current one.
    using State = std::array<std::uint64_t, 4>;
    State state() const { return state_; }
    bool setState(const State& s);

private:
    std::array<std::uint64_t, 4> state_{};
};

}  // namespace runtime
