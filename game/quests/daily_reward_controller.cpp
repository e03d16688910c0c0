// The daily quest panel: rows refreshed on show, and the four claims.
#include "game/state/saturating.h"
#include "game/quests/daily_reward_controller.h"

#include "game/flow/game_engine.h"
#include "game/state/constants.h"
#include "game/state/player.h"
#include "host/world.h"

#include <string>

namespace DR = Constants::DAILY_REWARD;

void DailyRewardController::onEnable() {
    getDailyTasks();
    checkDailyTasks();
}

void DailyRewardController::getDailyTasks() {
    host::World& w = world();
    // Records made or started afresh for a new day are stored together.
    host::SaveScope oneCommit(w.store());
    dailyNormalTaskInfo =
        DailyRewardInfo::getDailyRewardInfo(w, DR::DAILY_NORMAL_LEVEL_QUEST_TASK_NAME);
    dailyHardTaskInfo =
        DailyRewardInfo::getDailyRewardInfo(w, DR::DAILY_HARD_LEVEL_QUEST_TASK_NAME);
    dailyChallengeTaskInfo =
        DailyRewardInfo::getDailyRewardInfo(w, DR::DAILY_CHALLENGE_LEVEL_QUEST_TASK_NAME);
    dailyAdsWatchTaskInfo =
        DailyRewardInfo::getDailyRewardInfo(w, DR::DAILY_ADS_WATCH_QUEST_TASK_NAME);
}

void DailyRewardController::checkDailyTasks() {
    const Player& p = GameEngine::playerInfo;
    if (auto* t = dailyNormalTaskClaimBtnText.get())
        t->setText(std::to_string(satAdd(p.level, 50)));
    if (auto* t = dailyHardTaskClaimBtnText.get())
        t->setText(std::to_string(satAdd(0, scaled(2, p.hardLevel, 120))));
    if (auto* t = dailyChallengeTaskClaimBtnText.get()) t->setText("2");
    if (auto* t = dailyAdsWatchTaskClaimBtnText.get()) t->setText("3");

    checkTaskComplete(dailyNormalTaskInfo, dailyNormalTaskText, dailyNormalTaskClaimBtn.get(),
                      dailyNormalTaskCompleteLine.get(), dailyNormalTaskInfoText.get(),
                      DR::DAILY_NORMAL_LEVEL_QUEST_TASK);
    checkTaskComplete(dailyHardTaskInfo, dailyHardTaskText, dailyHardTaskClaimBtn.get(),
                      dailyHardTaskCompleteLine.get(), dailyHardTaskInfoText.get(),
                      DR::DAILY_HARD_LEVEL_QUEST_TASK);
    checkTaskComplete(dailyChallengeTaskInfo, dailyChallengeTaskText,
                      dailyChallengeTaskClaimBtn.get(), dailyChallengeTaskCompleteLine.get(),
                      dailyChallengeTaskInfoText.get(), DR::DAILY_CHALLENGE_LEVEL_QUEST_TASK);
    checkTaskComplete(dailyAdsWatchTaskInfo, dailyAdsWatchTaskText, dailyAdsWatchTaskClaimBtn.get(),
                      dailyAdsWatchTaskCompleteLine.get(), dailyAdsWatchTaskInfoText.get(),
                      DR::DAILY_ADS_WATCH_QUEST_TASK);
}

void DailyRewardController::checkTaskComplete(const DailyRewardInfo& info, const std::string& label,
                                              host::Button* claimBtn,
                                              host::GameObject* completeLine, host::Text* infoText,
                                              int goal) {
    if (DailyRewardInfo::isToday(world(), info.lastCollectDate)) {
        markClaimed(claimBtn, completeLine);
    } else {
        if (claimBtn) claimBtn->interactable = info.playerStatus >= goal;
        if (completeLine && completeLine->activeSelf()) completeLine->setActive(false);
    }
    // "Normal (2/5)": the quest's name, then its progress.
    if (infoText)
        infoText->show(host::Phrase(
            "%s(%d/%d)", {host::Phrase::Arg::english(label), info.playerStatus, goal}));
}

void DailyRewardController::markClaimed(host::Button* claimBtn, host::GameObject* completeLine) {
    if (claimBtn) claimBtn->interactable = false;
    if (completeLine && !completeLine->activeSelf()) completeLine->setActive(true);
}

// A claim pays only while the quest may be claimed: its goal reached today and no claim yet
// today. The button is interactable only then, but the record is read again here, so a
// second call in the same moment, or a panel left open across midnight, pays nothing; the
// rows are then shown afresh.
bool DailyRewardController::claimTask(const char* taskName, int goal, host::Button* claimBtn,
                                      host::GameObject* completeLine) {
    const DailyRewardInfo r = DailyRewardInfo::getDailyRewardInfo(world(), taskName);
    if (DailyRewardInfo::isToday(world(), r.lastCollectDate) || r.playerStatus < goal) {
        world().log().info("daily quest \"" + std::string(taskName) +
                           "\" cannot be claimed now; nothing paid");
        getDailyTasks();
        checkDailyTasks();
        return false;
    }
    DailyRewardInfo::claimDailyReward(world(), taskName);
    markClaimed(claimBtn, completeLine);
    return true;
}

void DailyRewardController::claimDailyNormalTask() {
    // The claim and its payment are one commit.
    host::SaveScope oneCommit(world().store());
    if (!claimTask(DR::DAILY_NORMAL_LEVEL_QUEST_TASK_NAME, DR::DAILY_NORMAL_LEVEL_QUEST_TASK,
                   dailyNormalTaskClaimBtn.get(), dailyNormalTaskCompleteLine.get()))
        return;
    Player& p = GameEngine::playerInfo;
    p.coin = satAdd(p.coin, scaled(1, p.level, 50));
    Player::updatePlayer(world(), p);
}

void DailyRewardController::claimDailyHardTask() {
    host::SaveScope oneCommit(world().store());
    if (!claimTask(DR::DAILY_HARD_LEVEL_QUEST_TASK_NAME, DR::DAILY_HARD_LEVEL_QUEST_TASK,
                   dailyHardTaskClaimBtn.get(), dailyHardTaskCompleteLine.get()))
        return;
    Player& p = GameEngine::playerInfo;
    p.coin = satAdd(p.coin, scaled(2, p.hardLevel, 120));
    Player::updatePlayer(world(), p);
}

void DailyRewardController::claimDailyChallengeTask() {
    host::SaveScope oneCommit(world().store());
    if (!claimTask(DR::DAILY_CHALLENGE_LEVEL_QUEST_TASK_NAME, DR::DAILY_CHALLENGE_LEVEL_QUEST_TASK,
                   dailyChallengeTaskClaimBtn.get(), dailyChallengeTaskCompleteLine.get()))
        return;
    Player& p = GameEngine::playerInfo;
    p.gem = satAdd(p.gem, 2);
    Player::updatePlayer(world(), p);
}

void DailyRewardController::claimDailyAdsTask() {
    host::SaveScope oneCommit(world().store());
    if (!claimTask(DR::DAILY_ADS_WATCH_QUEST_TASK_NAME, DR::DAILY_ADS_WATCH_QUEST_TASK,
                   dailyAdsWatchTaskClaimBtn.get(), dailyAdsWatchTaskCompleteLine.get()))
        return;
    Player& p = GameEngine::playerInfo;
    p.gem = satAdd(p.gem, 3);
    Player::updatePlayer(world(), p);
}
