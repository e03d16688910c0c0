// The daily quest panel in the running game, through the automation driver: opened from the
// main menu, a passed level counts, and the next calendar day starts the quest again.
#include "app/zigroll_process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DailyPanelScript, PassedLevelCountsAndTheNextDayStartsAgain) {
    apptest::TempDir data;
    const std::string script = R"script(frames 2
tap openDailyRewardPanel
expect active DailyReward
expect text dailyNormalTaskInfoText "Normal (0/20)"
expect text dailyNormalTaskClaimBtnText "51"
expect text dailyHardTaskInfoText "Hard (0/15)"
expect text dailyHardTaskClaimBtnText "122"
expect text dailyChallengeTaskInfoText "Challenge (0/7)"
expect text dailyAdsWatchTaskInfoText "Ads Watch (0/5)"
expect inactive dailyNormalTaskCompleteLine
tap closeDailyRewardPanel
expect inactive DailyReward
tap TapToStartClick
move Player @dynamicLevel/FinishGround 0 25.5 0
frames 5
expect store DailyNormalLevelQuest "{\"playerStatus\":1,\"lastCollectDate\":\"0001-01-01 00:00:00\",\"lastUpdateDate\":\"2024-03-10 09:00:00\"}"
tap TapToContinueClick
tap openDailyRewardPanel
expect text dailyNormalTaskInfoText "Normal (1/20)"
expect text dailyNormalTaskClaimBtnText "52"
tap closeDailyRewardPanel
clock +1d
tap openDailyRewardPanel
expect text dailyNormalTaskInfoText "Normal (0/20)"
)script";
    const auto r = apptest::runGameScriptAt(data, 3, "2024-03-10 09:00:00", script);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

}  // namespace
