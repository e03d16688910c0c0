// DailyRewardInfo: the stored progress of one daily quest, under its task name
// ("DailyNormalLevelQuest", ...). A quest counts up to its goal during one local calendar
// day, can be claimed once that day when the goal is reached, and starts again from zero at
// the first read on a later day. The days are the game's (game/state/game_clock.h): a clock
// set back does not make another day, and a date the game has not reached yet is taken (and
// stored) as now.
//
// Dates are host::DateTime text; a date that does not parse counts as missing: a missing
// lastUpdateDate resets the day's progress, a missing lastCollectDate means never claimed.
#pragma once

#include "host/world.h"

#include <string>
#include <string_view>

struct DailyRewardInfo {
    int playerStatus = 0;         // progress of the day, 0 up to the goal
    std::string lastCollectDate;  // last claim; the minimum date when never claimed
    std::string lastUpdateDate;   // last save; its calendar day owns playerStatus

    bool operator==(const DailyRewardInfo&) const = default;

    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("playerStatus", s.playerStatus);
        v("lastCollectDate", s.lastCollectDate);
        v("lastUpdateDate", s.lastUpdateDate);
    }

    // The quest's record, created on first use and reset on a new calendar day.
    static DailyRewardInfo getDailyRewardInfo(host::World& world, std::string_view taskName);
    // Stamps lastUpdateDate with now and stores the record under taskName.
    static void updateDailyRewardInfo(host::World& world, std::string_view taskName,
                                      DailyRewardInfo& dailyRewardInfo);
    // One step of progress: ignored once claimed today, and never past the goal.
    static void checkDailyReward(host::World& world, std::string_view taskName, int taskGoal);
    // Marks the quest claimed now.
    static void claimDailyReward(host::World& world, std::string_view taskName);

    // True when the date text parses and falls on today's calendar date.
    static bool isToday(host::World& world, std::string_view dateText);
};
