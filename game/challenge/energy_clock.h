// The energy clock: one unit of energy comes back for each full ten minutes (strictly more
// than ten of elapsed wall-clock time) after the full bar was first spent, never above the
// maximum. It runs while the challenge menu is shown and catches up when it is shown again;
// every unit regained moves lastEnergySpendDate forward by exactly ten minutes.
#pragma once

#include "game/state/player.h"
#include "host/clock.h"
#include "host/world.h"

#include <optional>
#include <string>

namespace energy_clock {

struct Reading {
    bool belowMax = false;  // the energy-ad button is shown while the bar is not full
    // The display for this frame; none when it stays as it was (the frame that filled the bar,
    // or, with a Memory, any frame in which the shown text would not change).
    std::optional<std::string> text;
};

// What the clock keeps between the frames of one display, so that a frame costs no parsing
// and no text building unless something shown changes: the stored date as last parsed (it
// is parsed again only when lastEnergySpendDate holds other text), and what the display
// last showed (energy, maximum, and seconds left, or -1 for a full bar).
struct Memory {
    std::string dateText;
    std::optional<host::DateTime> date;
    bool shown = false;
    int shownEnergy = 0, shownMax = 0;
    long long shownSeconds = 0;
};

// One frame of the clock on the profile `p` (saved whenever a unit comes back), for the
// display that `memory` belongs to. A lastEnergySpendDate that does not parse is logged and
// restarted at `now`.
Reading tick(host::World& world, Player& p, Memory& memory);
// The same with a memory of its own: the display's text on every frame.
Reading tick(host::World& world, Player& p);

// "mm:ss" of the time left; past an hour the minutes keep counting (65:00), and nothing is
// shown below zero.
std::string formatRemaining(long long seconds);

// Spends one unit to open a level: refused (false) at no energy; a full bar starts the
// clock at now. The profile is saved.
bool spend(host::World& world, Player& p);

// The energy-ad reward: one unit unless the bar is full; the profile is saved either way.
void addOne(host::World& world, Player& p);

}  // namespace energy_clock
