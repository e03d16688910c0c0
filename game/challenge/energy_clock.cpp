#include "game/challenge/energy_clock.h"

#include "game/state/constants.h"
#include "game/state/game_clock.h"

#include <algorithm>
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

namespace {

// The display's text for this frame, or none when it would show what it shows already.
std::optional<std::string> display(Memory& m, int energy, int max, long long secondsLeft) {
    if (m.shown && m.shownEnergy == energy && m.shownMax == max && m.shownSeconds == secondsLeft)
        return std::nullopt;
    m.shown = true;
    m.shownEnergy = energy;
    m.shownMax = max;
    m.shownSeconds = secondsLeft;
    std::string text = std::to_string(energy);
    text += " / ";
    text += std::to_string(max);
    if (secondsLeft >= 0) {
        text += ' ';
        text += formatRemaining(secondsLeft);
    }
    return text;
}

}  // namespace

Reading tick(host::World& world, Player& p, Memory& memory) {
    Reading r;
    if (p.energy >= p.maxEnergy) {
        r.text = display(memory, p.energy, p.maxEnergy, -1);
        return r;
    }
    const host::DateTime now = GameClock::now(world);
    if (!memory.date || memory.dateText != p.lastEnergySpendDate) {
        memory.dateText = p.lastEnergySpendDate;
        memory.date = host::DateTime::parse(p.lastEnergySpendDate);
    }
    // Every change of the stored date below is made to the memory as well.
    const auto restartAt = [&](host::DateTime date) {
        p.lastEnergySpendDate = date.toText();
        Player::updatePlayer(world, p);
        memory.dateText = p.lastEnergySpendDate;
        memory.date = date;
    };
    if (!memory.date) {
        world.log().warning("the energy clock's date \"" + p.lastEnergySpendDate +
                            "\" does not parse; the clock starts again now");
        restartAt(now);
    } else if (*memory.date > now) {
        // Spent under a clock that ran ahead and has been put right: the wait starts again
        // now, so the bar is neither locked for the time in between nor paid for it.
        world.log().warning("the energy clock's date " + p.lastEnergySpendDate +
                            " is later than now; the clock starts again now");
        restartAt(now);
    }
    long long elapsed = now.secondsSince(*memory.date);
    // Every whole period that has passed comes back in one step and one save: a unit for each
    // time the elapsed time is strictly more than ten minutes, the date moved on by as many
    // periods, never above the maximum.
    if (elapsed > kWaitSeconds) {
        const long long periods =
            std::min<long long>((elapsed - 1) / kWaitSeconds, std::max(0, p.maxEnergy - p.energy));
        p.energy += static_cast<int>(periods);
        restartAt(memory.date->addSeconds(periods * kWaitSeconds));
        elapsed = now.secondsSince(*memory.date);
    }
    // formatRemaining shows nothing below zero, so neither does the memory of it.
    if (p.energy < p.maxEnergy)
        r.text = display(memory, p.energy, p.maxEnergy, std::max(0LL, kWaitSeconds - elapsed));
    r.belowMax = true;
    return r;
}

Reading tick(host::World& world, Player& p) {
    Memory memory;
    return tick(world, p, memory);
}

bool spend(host::World& world, Player& p) {
    if (p.energy <= 0) return false;
    if (p.energy == p.maxEnergy) p.lastEnergySpendDate = GameClock::now(world).toText();
    --p.energy;
    Player::updatePlayer(world, p);
    return true;
}

void addOne(host::World& world, Player& p) {
    if (p.energy < p.maxEnergy) ++p.energy;
    Player::updatePlayer(world, p);
}

}  // namespace energy_clock
