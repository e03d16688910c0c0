#include "game/state/game_clock.h"

#include <optional>
#include <string>

host::DateTime GameClock::now(host::World& world) {
    const host::DateTime raw = world.clock().now();
    host::Store& store = world.store();
    const std::optional<host::DateTime> latest =
        host::DateTime::parse(store.getString(kLatestSeenKey));
    if (latest && raw <= *latest) {
        if (latest->secondsSince(raw) <= kTrustedDriftSeconds) return *latest;
        world.log().warning("the clock reads " + raw.toText() +
                            ", more than a day before the latest time the game has seen (" +
                            latest->toText() +
                            "); the game goes by the clock again, and dates stored since are "
                            "taken as now");
    }
    // Written only when it moves (once a second at most); it rides along with the next save.
    store.setString(kLatestSeenKey, raw.toText());
    return raw;
}
