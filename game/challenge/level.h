// Level: the stored progress of one challenge level (bought, passed or failed, stars, best
// score), under "Level" + id ("Level3"). Each writer builds a whole new record and replaces
// what was stored; none reads the old one first, so the callers decide when each may run.
#pragma once

#include "host/world.h"

#include <optional>
#include <string>

struct Level {
    int ID = 0;
    bool isLocked = false;  // always written false; an opening refuses a level that says true
    int StarCount = 0;      // best stars of one passed run, 0 to 3
    bool isPurchased = false;
    bool isPassed = false;
    bool isFail = false;  // the last outcome of a never-passed level was a failure
    int bestScore = 0;    // best whole seconds left on the countdown of a passed run

    bool operator==(const Level&) const = default;

    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("ID", s.ID);
        v("isLocked", s.isLocked);
        v("StarCount", s.StarCount);
        v("isPurchased", s.isPurchased);
        v("isPassed", s.isPassed);
        v("isFail", s.isFail);
        v("bestScore", s.bestScore);
    }

    // "Level" + id in decimal.
    static std::string keyOf(int level);

    // Unlocked: not bought, not passed, no stars.
    static void updateLevelLock(host::World& world, int level);
    // Bought, not yet played.
    static void updateLevelPurchase(host::World& world, int level);
    // Bought and failed, with no stars and no best score.
    static void updateLevelFail(host::World& world, int level);
    // A recorded run (bought, with the given outcome, stars and best score).
    static void updateLevel(host::World& world, int level, int starCount, bool isPassed,
                            bool isFail, int bestScore);

    // The stored record of a level; none when absent or when its text does not decode
    // (logged). Callers test for the key first where their rules say so.
    static std::optional<Level> load(host::World& world, int level);
    // The record as the menu, the opening and the run use it: none when the key is absent;
    // otherwise read member by member and mended so that a bought level is never sold again
    // and no star is paid twice (each change logged, the text kept aside):
    //   - isPurchased missing or unreadable, or any copy of a repeated one true: bought;
    //     a record that shows play (passed, failed, stars) is bought too;
    //   - StarCount above 3: 3; below 0 or unreadable: the stars the profile has already
    //     paid for this level (`totalStar` less the stars recorded for every other level,
    //     0 to 3); a repeated one: its highest value; stars recorded mean passed;
    //   - isPassed unreadable: passed when stars or a best score are recorded; bestScore
    //     below 0 or unreadable: 0;
    //   - a record with nothing usable in it (no JSON, an integer, an empty text): bought,
    //     and passed with the stars the profile has paid for it, if any.
    static std::optional<Level> loadInUse(host::World& world, int level, int totalStar);
    // The stars `totalStar` leaves for this level once every other level's recorded stars
    // are taken off, 0 to 3.
    static int starsPaidFor(host::World& world, int level, int totalStar);
};
