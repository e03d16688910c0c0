// Every player action that moves coins, gems, energy or ad watches writes one commit: a kill
// right after any save of the action (or before its first) leaves the books whole, as
// before the action or as after it, and the game starts again on them unchanged. (Many
// actions in a row, killed at every save, run in `make bench`.)
#include "action_kill.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using apptest::ActionCase;
using apptest::Book;

constexpr const char* kClock = "2026-01-01 09:00:00";

// A stored profile, as the main scene leaves it.
struct Profile {
    int totalStar = 0, gem = 0, level = 1, hardLevel = 1, coin = 0, type = 0, energy = 5;
    std::string unlocked = "[]";
    std::string json() const {
        return "{\"currentLevel\":1,\"totalStar\":" + std::to_string(totalStar) +
               ",\"gem\":" + std::to_string(gem) + ",\"level\":" + std::to_string(level) +
               ",\"hardLevel\":" + std::to_string(hardLevel) +
               ",\"coin\":" + std::to_string(coin) + ",\"type\":" + std::to_string(type) +
               ",\"energy\":" + std::to_string(energy) +
               ",\"maxEnergy\":5,\"lastEnergySpendDate\":\"2026-01-01 08:59:00\","
               "\"unlockedChallengeLevels\":" +
               unlocked + "}";
    }
};

std::vector<std::string> options(const char* scene = nullptr) {
    std::vector<std::string> o{"--seed", "3", "--clock", kClock};
    if (scene) o.insert(o.end(), {"--scene", scene});
    return o;
}

// A farm with its first building bought and collected ten minutes ago (5 coins a minute).
apptest::Entries farmWithBuilding(int coin) {
    return {{"PlayerInfo", Profile{.coin = coin}.json()},
            {"TrainingFarmInfo1", R"({"TrainingFarmID":1,"TycoonLevel":1})"},
            {"Tycoon101", R"({"TycoonID":101,"LastCollectDate":"2026-01-01 08:50:00"})"}};
}

// A daily quest at its goal today, not yet claimed.
std::string questAtGoal(int goal) {
    return "{\"playerStatus\":" + std::to_string(goal) +
           R"(,"lastCollectDate":"0001-01-01 00:00:00","lastUpdateDate":"2026-01-01 08:00:00"})";
}

const std::string kWatched = "2026-01-01 00:00:00";  // an ad counter's day
const std::string kCollected = "2026-01-01 09:00:00";

std::vector<ActionCase> cases() {
    std::vector<ActionCase> c;
    // --- the farm ---
    c.push_back({"FarmPurchase",
                 options("TycoonPlay"),
                 {{"PlayerInfo", Profile{.coin = 130}.json()}},
                 "frames 2\ntap-object North/Tycoon0\n",
                 "tap PurchaseTycoonBtn\n",
                 // The new building's clock starts with the purchase.
                 {{"PlayerInfo", "coin", "130", "30"},
                  {"TrainingFarmInfo1", "TycoonLevel", "(none)", "1"},
                  {"Tycoon101", "LastCollectDate", "(none)", kCollected}}});
    c.push_back({"FarmUpgrade",
                 options("TycoonPlay"),
                 farmWithBuilding(400),
                 "frames 2\ntap-object North/Tycoon1\n",
                 "tap UpgradeBtn\n",
                 // The building's 50 waiting coins come with the upgrade.
                 {{"PlayerInfo", "coin", "400", "150"},
                  {"TrainingFarmInfo1", "TycoonLevel", "1", "2"},
                  {"Tycoon102", "LastCollectDate", "(none)", kCollected}}});
    c.push_back({"FarmCollect",
                 options("TycoonPlay"),
                 farmWithBuilding(0),
                 "frames 2\ntap-object North/Tycoon1\n",
                 "tap CollectBtn\n",
                 {{"PlayerInfo", "coin", "0", "50"},
                  {"Tycoon101", "LastCollectDate", "2026-01-01 08:50:00", kCollected}}});
    c.push_back({"FarmDoubledCollect",
                 options("TycoonPlay"),
                 farmWithBuilding(0),
                 "seconds 1\ntap-object North/Tycoon1\ntap Collect2xBtn\n",
                 "ads watch\n",
                 {{"PlayerInfo", "coin", "0", "100"},
                  {"Tycoon101", "LastCollectDate", "2026-01-01 08:50:00", "2026-01-01 09:00:01"},
                  {"TycoonCollectAd", "Count", "0", "1"},
                  {"DailyAdsWatchQuest", "playerStatus", "(none)", "1"}}});

    // --- the main menu's offers and the energy offer ---
    c.push_back({"CoinOffer",
                 options(),
                 {{"PlayerInfo", Profile{.coin = 10}.json()}},
                 "seconds 1\ntap openCoinAdsPanel\ntap CoinAddBtn\n",
                 "ads watch\n",
                 {{"PlayerInfo", "coin", "10", "63"},
                  {"CoinAd", "Count", "0", "1"},
                  {"DailyAdsWatchQuest", "playerStatus", "(none)", "1"}}});
    c.push_back({"GemOffer",
                 options(),
                 {{"PlayerInfo", Profile{.gem = 1}.json()}},
                 "seconds 1\ntap openGemAdsPanel\ntap GemAddBtn\n",
                 "ads watch\n",
                 {{"PlayerInfo", "gem", "1", "3"},
                  {"GemAd", "Count", "0", "1"},
                  {"DailyAdsWatchQuest", "playerStatus", "(none)", "1"}}});
    c.push_back({"EnergyOffer",
                 options(),
                 {{"PlayerInfo", Profile{.energy = 3}.json()}},
                 "seconds 1\ntap openChallengeMenu\ntap openEnergyAdsPanel\ntap EnergyAddBtn\n",
                 "ads watch\n",
                 {{"PlayerInfo", "energy", "3", "4"},
                  {"EnergyAd", "Count", "0", "1"},
                  {"DailyAdsWatchQuest", "playerStatus", "(none)", "1"}}});

    // --- levels and challenges ---
    c.push_back({"LevelPassUnlockingAChallenge",
                 options(),
                 {{"PlayerInfo", Profile{.level = 10, .coin = 5}.json()}},
                 "frames 2\ntap TapToStartClick\nframes 2\n",
                 "move Player @Finish 0 0.5 0\nframes 3\n",
                 {{"PlayerInfo", "level", "10", "11"},
                  {"PlayerInfo", "unlockedChallengeLevels", "[]", "[1]"},
                  {"Level1", "isLocked", "(none)", "false"},
                  {"DailyNormalLevelQuest", "playerStatus", "(none)", "1"}},
                 // The run's replay is in the same commit as its results.
                 {"Replay.normal.10", "Replay.attempt.1", "ReplayIndex"}});
    c.push_back({"HardLevelPass",
                 options(),
                 {{"PlayerInfo", Profile{.level = 25, .hardLevel = 3, .coin = 5}.json()}},
                 "frames 2\ntap levelModeChanged\nframes 2\ntap TapToStartClick\nframes 2\n",
                 "move Player @Finish 0 0.5 0\nframes 3\n",
                 {{"PlayerInfo", "hardLevel", "3", "4"},
                  {"PlayerInfo", "level", "25", "25"},
                  {"DailyHardLevelQuest", "playerStatus", "(none)", "1"}},
                 {"Replay.hard.3"}});
    c.push_back({"ChallengeOpeningBuysAndSpendsEnergy",
                 options(),
                 {{"PlayerInfo", Profile{.level = 11, .coin = 100, .unlocked = "[1]"}.json()},
                  {"Level1", R"({"ID":1,"isLocked":false,"StarCount":0,"isPurchased":false,)"
                             R"("isPassed":false,"isFail":false,"bestScore":0})"}},
                 "frames 2\ntap openChallengeMenu\nframes 2\n",
                 "tap OpenChallengeLevel#1\n",
                 {{"PlayerInfo", "coin", "100", "60"},
                  {"PlayerInfo", "energy", "5", "4"},
                  {"Level1", "isPurchased", "false", "true"}}});
    c.push_back({"ChallengeScoring",
                 options(),
                 {{"PlayerInfo", Profile{.level = 11, .unlocked = "[1]"}.json()},
                  {"Level1", R"({"ID":1,"isLocked":false,"StarCount":0,"isPurchased":true,)"
                             R"("isPassed":false,"isFail":false,"bestScore":0})"}},
                 "frames 2\n",
                 "bot challenge 1\n",
                 {{"PlayerInfo", "gem", "0", "3"},
                  {"PlayerInfo", "totalStar", "0", "3"},
                  {"Level1", "StarCount", "0", "3"},
                  {"DailyChallengeLevelQuest", "playerStatus", "(none)", "1"}},
                 {"Replay.challenge.1"}});

    // --- the daily quests and the shop ---
    c.push_back({"NormalQuestClaim",
                 options(),
                 {{"PlayerInfo", Profile{.level = 4}.json()},
                  {"DailyNormalLevelQuest", questAtGoal(20)}},
                 "frames 2\ntap openDailyRewardPanel\n",
                 "tap claimDailyNormalTask\n",
                 {{"PlayerInfo", "coin", "0", "54"},
                  {"DailyNormalLevelQuest", "lastCollectDate", "0001-01-01 00:00:00", kCollected}}});
    c.push_back({"HardQuestClaim",
                 options(),
                 {{"PlayerInfo", Profile{.level = 30, .hardLevel = 5}.json()},
                  {"DailyHardLevelQuest", questAtGoal(15)}},
                 "frames 2\ntap openDailyRewardPanel\n",
                 "tap claimDailyHardTask\n",
                 {{"PlayerInfo", "coin", "0", "130"},
                  {"DailyHardLevelQuest", "lastCollectDate", "0001-01-01 00:00:00", kCollected}}});
    c.push_back({"ChallengeQuestClaim",
                 options(),
                 {{"PlayerInfo", Profile{}.json()}, {"DailyChallengeLevelQuest", questAtGoal(7)}},
                 "frames 2\ntap openDailyRewardPanel\n",
                 "tap claimDailyChallengeTask\n",
                 {{"PlayerInfo", "gem", "0", "2"},
                  {"DailyChallengeLevelQuest", "lastCollectDate", "0001-01-01 00:00:00",
                   kCollected}}});
    c.push_back({"AdsQuestClaim",
                 options(),
                 {{"PlayerInfo", Profile{}.json()}, {"DailyAdsWatchQuest", questAtGoal(5)}},
                 "frames 2\ntap openDailyRewardPanel\n",
                 "tap claimDailyAdsTask\n",
                 {{"PlayerInfo", "gem", "0", "3"},
                  {"DailyAdsWatchQuest", "lastCollectDate", "0001-01-01 00:00:00", kCollected}}});
    c.push_back({"BallPurchase",
                 options(),
                 {{"PlayerInfo", Profile{.coin = 80}.json()}},
                 "frames 2\ntap OpenNewShopPanel\ntap changeSelectedBallType#2\n",
                 "tap purchaseShopItem\n",
                 {{"PlayerInfo", "coin", "80", "30"},
                  {"PlayerInfo", "type", "0", "1"},
                  {"PlayerInfoShopItemInfo1", "", "(none)", "1"}}});
    return c;
}

class OneCommitPerAction : public testing::TestWithParam<ActionCase> {};

TEST_P(OneCommitPerAction, AKillAtAnySaveLeavesTheBooksWhole) {
    const apptest::ActionSweepResult r = apptest::sweepAction(GetParam());
    EXPECT_EQ(r.problem, "");
    EXPECT_EQ(r.commits, 1) << "the action is one commit";
    EXPECT_EQ(r.kills, r.commits + 1);
}

INSTANTIATE_TEST_SUITE_P(Actions, OneCommitPerAction, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<ActionCase>& info) {
                             return info.param.name;
                         });

}  // namespace
