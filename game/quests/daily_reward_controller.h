// DailyRewardController: the daily quest panel of the main scene. Each time the panel is
// shown it reloads the four quests and shows, per quest, its progress text, its claim button
// (interactable when the goal is reached and not yet claimed today) and its claimed mark.
// The claim buttons call the four claim actions, which pay into the in-memory profile and
// store it, once a day and only when the goal is reached.
#pragma once

#include "game/quests/daily_reward_info.h"
#include "host/component.h"
#include "host/game_object.h"
#include "host/slot.h"
#include "host/texts.h"
#include "host/ui.h"

#include <string>

class DailyRewardController : public host::Component {
public:
    // Normal levels passed.
    DailyRewardInfo dailyNormalTaskInfo;
    host::Ref<host::GameObject> dailyNormalTask;
    host::Ref<host::Text> dailyNormalTaskInfoText;
    host::Ref<host::GameObject> dailyNormalTaskCompleteLine;
    host::Ref<host::Button> dailyNormalTaskClaimBtn;
    host::Ref<host::Text> dailyNormalTaskClaimBtnText;
    std::string dailyNormalTaskText = host::markText("Normal ");

    // Hard levels passed.
    DailyRewardInfo dailyHardTaskInfo;
    host::Ref<host::GameObject> dailyHardTask;
    host::Ref<host::Text> dailyHardTaskInfoText;
    host::Ref<host::GameObject> dailyHardTaskCompleteLine;
    host::Ref<host::Button> dailyHardTaskClaimBtn;
    host::Ref<host::Text> dailyHardTaskClaimBtnText;
    std::string dailyHardTaskText = host::markText("Hard ");

    // Challenge levels passed.
    DailyRewardInfo dailyChallengeTaskInfo;
    host::Ref<host::GameObject> dailyChallengeTask;
    host::Ref<host::Text> dailyChallengeTaskInfoText;
    host::Ref<host::GameObject> dailyChallengeTaskCompleteLine;
    host::Ref<host::Button> dailyChallengeTaskClaimBtn;
    host::Ref<host::Text> dailyChallengeTaskClaimBtnText;
    std::string dailyChallengeTaskText = host::markText("Challenge ");

    // Rewarded ads watched.
    DailyRewardInfo dailyAdsWatchTaskInfo;
    host::Ref<host::GameObject> dailyAdsWatchTask;
    host::Ref<host::Text> dailyAdsWatchTaskInfoText;
    host::Ref<host::GameObject> dailyAdsWatchTaskCompleteLine;
    host::Ref<host::Button> dailyAdsWatchTaskClaimBtn;
    host::Ref<host::Text> dailyAdsWatchTaskClaimBtnText;
    std::string dailyAdsWatchTaskText = host::markText("Ads Watch ");

    // Showing the panel refreshes it.
    void onEnable() override;

    void getDailyTasks();
    void checkDailyTasks();

    // The claim buttons' actions.
    void claimDailyNormalTask();
    void claimDailyHardTask();
    void claimDailyChallengeTask();
    void claimDailyAdsTask();

private:
    // Marks a claimable quest claimed (record, button, mark); false when it may not be
    // claimed now, with nothing changed but the rows shown afresh.
    bool claimTask(const char* taskName, int goal, host::Button* claimBtn,
                   host::GameObject* completeLine);
    void checkTaskComplete(const DailyRewardInfo& info, const std::string& label,
                           host::Button* claimBtn, host::GameObject* completeLine,
                           host::Text* infoText, int goal);
    void markClaimed(host::Button* claimBtn, host::GameObject* completeLine);
};
