// Daily quest progress: creation on first use, the reset on another calendar day, one step
// of progress, and the claim.
#include "game/quests/daily_reward_info.h"

#include "game/state/data_controller.h"
#include "game/state/game_clock.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace {

bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isspace(c) != 0; });
}

std::string nowText(host::World& world) { return GameClock::now(world).toText(); }

// A date the game's clock has not reached yet was written by a clock that ran ahead: it is
// taken as now (and stored so), so that a quest is neither claimed nor reset "in the future".
bool bringBackToNow(host::World& world, std::string_view taskName, const char* member,
                    std::string& dateText) {
    const std::optional<host::DateTime> date = host::DateTime::parse(dateText);
    const host::DateTime now = GameClock::now(world);
    if (!date || *date <= now) return false;
    world.log().warning("daily quest \"" + std::string(taskName) + "\": \"" + member +
                        "\" is " + dateText + ", later than now; taken as now");
    dateText = now.toText();
    return true;
}

}  // namespace

bool DailyRewardInfo::isToday(host::World& world, std::string_view dateText) {
    const std::optional<host::DateTime> date = host::DateTime::parse(dateText);
    return date && date->date() == GameClock::today(world);
}

DailyRewardInfo DailyRewardInfo::getDailyRewardInfo(host::World& world, std::string_view taskName) {
    // A text that does not decode is logged by the load and handled as a first use.
    std::optional<DailyRewardInfo> loaded =
        DataController<DailyRewardInfo>::LoadChecked(world, taskName);
    if (!loaded) {
        DailyRewardInfo fresh;
        fresh.playerStatus = 0;
        fresh.lastCollectDate = host::DateTime::minValue().toText();
        updateDailyRewardInfo(world, taskName, fresh);
        loaded = std::move(fresh);
    }
    DailyRewardInfo& r = *loaded;
    const bool updated = bringBackToNow(world, taskName, "lastUpdateDate", r.lastUpdateDate);
    if (bringBackToNow(world, taskName, "lastCollectDate", r.lastCollectDate) || updated)
        DataController<DailyRewardInfo>::SaveData(world.store(), taskName, r);

    // The day's progress belongs to the calendar day of the last save; a date that does not
    // parse has no day, so the progress starts again.
    if (isBlank(r.lastUpdateDate) || !isToday(world, r.lastUpdateDate)) {
        if (!isBlank(r.lastUpdateDate) && !host::DateTime::parse(r.lastUpdateDate))
            world.log().warning("daily quest \"" + std::string(taskName) +
                                "\" has an unreadable date \"" + r.lastUpdateDate +
                                "\"; its progress starts again");
        r.playerStatus = 0;
        updateDailyRewardInfo(world, taskName, r);
    }
    // Never claimed (here only; the stored text stays as it is until the next save).
    if (isBlank(r.lastCollectDate) || !host::DateTime::parse(r.lastCollectDate))
        r.lastCollectDate = host::DateTime::minValue().toText();
    return r;
}

void DailyRewardInfo::updateDailyRewardInfo(host::World& world, std::string_view taskName,
                                            DailyRewardInfo& dailyRewardInfo) {
    dailyRewardInfo.lastUpdateDate = nowText(world);
    DataController<DailyRewardInfo>::SaveData(world.store(), taskName, dailyRewardInfo);
}

void DailyRewardInfo::checkDailyReward(host::World& world, std::string_view taskName,
                                       int taskGoal) {
    DailyRewardInfo r = getDailyRewardInfo(world, taskName);
    // A quest claimed today makes no more progress today.
    if (isToday(world, r.lastCollectDate)) return;
    if (r.playerStatus < taskGoal) {
        r.playerStatus += 1;
        updateDailyRewardInfo(world, taskName, r);
    }
}

void DailyRewardInfo::claimDailyReward(host::World& world, std::string_view taskName) {
    DailyRewardInfo r = getDailyRewardInfo(world, taskName);
    const std::string now = nowText(world);
    r.lastCollectDate = now;
    r.lastUpdateDate = now;
    DataController<DailyRewardInfo>::SaveData(world.store(), taskName, r);
}
