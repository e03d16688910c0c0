#include "game/challenge/energy_clock.h"

#include "game/state/constants.h"

#include <cstdio>

namespace energy_clock {

namespace {

constexpr long long kWaitSeconds = Constants::ENERGY_WAIT_MINUTE * 60LL;

}  // namespace

std::string formatRemaining(long long seconds) {
    if (seconds < 0) seconds = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", seconds / 60, seconds % 60);
    return buf;
}

Reading tick(host::World& world, Player& p) {
    Reading r;
    if (p.energy >= p.maxEnergy) {
        r.text = std::to_string(p.energy) + " / " + std::to_string(p.maxEnergy);
        return r;
    }
    const host::DateTime now = world.clock().now();
    std::optional<host::DateTime> last = host::DateTime::parse(p.lastEnergySpendDate);
    if (!last) {
        world.log().warning("the energy clock's date \"" + p.lastEnergySpendDate +
                            "\" does not parse; the clock starts again now");
        last = now;
        p.lastEnergySpendDate = now.toText();
        Player::updatePlayer(world, p);
    }
    long long elapsed = now.secondsSince(*last);
    while (elapsed > kWaitSeconds && p.energy < p.maxEnergy) {
        ++p.energy;
        *last = last->addSeconds(kWaitSeconds);
        p.lastEnergySpendDate = last->toText();
        Player::updatePlayer(world, p);
        elapsed = now.secondsSince(*last);
    }
    if (p.energy < p.maxEnergy)
        r.text = std::to_string(p.energy) + " / " + std::to_string(p.maxEnergy) + " " +
                 formatRemaining(kWaitSeconds - elapsed);
    r.belowMax = true;
    return r;
}

bool spend(host::World& world, Player& p) {
    if (p.energy <= 0) return false;
    if (p.energy == p.maxEnergy) p.lastEnergySpendDate = world.clock().now().toText();
    --p.energy;
    Player::updatePlayer(world, p);
    return true;
}

void addOne(host::World& world, Player& p) {
    if (p.energy < p.maxEnergy) ++p.energy;
    Player::updatePlayer(world, p);
}

}  // namespace energy_clock
