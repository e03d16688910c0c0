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

    host::DateTime now() const override { return now_; }

    // Jumps to `t`; a pending fraction of a second is dropped.
    void set(host::DateTime t) {
        now_ = t;
        fraction_ = 0;
    }
    // Moves forward (or back, for a negative value) by whole or fractional seconds. Fractions
    // accumulate, so sixty frames of 1/60 s move the clock by exactly one second. The clock
    // never goes below the minimum date.
    void advance(double seconds) {
        fraction_ += seconds;
        // The tolerance absorbs the rounding of summed frame times (60 x 1/60 is a hair
        // under 1 in binary); the remainder stays below one second, so error cannot build up.
        const double whole = std::floor(fraction_ + 1e-9);
        now_ = now_.addSeconds(static_cast<std::int64_t>(whole));
        fraction_ = fraction_ - whole > 0 ? fraction_ - whole : 0;
    }

private:
    host::DateTime now_;
    double fraction_ = 0;  // part of a second advanced but not yet shown, in [0, 1)
};

}  // namespace runtime
