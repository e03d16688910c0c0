// A wall clock that only moves when told to: tests, and the headless mode's simulated clock
// (set from --clock, advanced by the simulated frame time).
#pragma once

#include "host/clock.h"

#include <cmath>
#include <cstdint>

namespace runtime {

class ManualClock final : public host::Clock {
public:
    explicit ManualClock(host::DateTime start = host::DateTime::fromFields(2024, 1, 1).value())
        : now_(start) {}

    host::DateTime now() const override { return now_.addSeconds(whole()); }

    void set(host::DateTime t) {
        now_ = t;
        fraction_ = 0;
    }
    // Moves forward (or back, for a negative value) by whole or fractional seconds. Fractions
    // accumulate, so sixty frames of 1/60 s move the clock by one second.
    void advance(double seconds) { fraction_ += seconds; }
    void advanceSeconds(std::int64_t seconds) { now_ = now_.addSeconds(seconds); }

private:
    std::int64_t whole() const { return static_cast<std::int64_t>(std::floor(fraction_ + 1e-9)); }

    host::DateTime now_;
    double fraction_ = 0;  // seconds advanced since now_ was last set, not yet folded in
};

}  // namespace runtime
