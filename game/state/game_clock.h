// The game's time: the wall clock as the game may trust it. The game keeps the latest wall
// time it has seen (stored under "LatestWallTime"); a clock that reads behind it is taken as
// that time, so a clock put back never moves the game's days or its clocks backwards and
// whatever is spent meanwhile is dated at the latest time seen. A clock more than a day
// behind it means the earlier time was the wrong one (a clock set far ahead and then put
// right): the game goes by the clock again from then on. Stored dates later than the game's
// time are dates a clock ahead wrote; the game takes them as now (`notAfterNow`), so they
// never lock a clock, a building or an offer, and pay nothing for the time in between.
#pragma once

#include "host/clock.h"
#include "host/world.h"

struct GameClock {
    static constexpr const char* kLatestSeenKey = "LatestWallTime";
    // How far the clock may read behind the latest time seen and still be taken as that time.
    static constexpr std::int64_t kTrustedDriftSeconds = 24 * 60 * 60;

    // The game's date and time now (and it is remembered as the latest seen).
    static host::DateTime now(host::World& world);
    // The game's day: midnight of now().
    static host::DateTime today(host::World& world) { return now(world).date(); }
    // A stored date as the game takes it: never later than now.
    static host::DateTime notAfterNow(host::World& world, host::DateTime stored) {
        const host::DateTime n = now(world);
        return stored > n ? n : stored;
    }
};
