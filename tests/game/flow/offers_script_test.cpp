// The coin and gem offers in the running game, through the automation driver, each on a
// fresh data folder: the question with the watches left, what an ad pays and counts, the
// time scale, the daily limit and the next day, no ad to show, and the message panel.
#include "app/zigroll_process.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using apptest::runGameScript;

// A second into the game, the day's five ads of the offer (`offer` is "Coin" or "Gem")
// opened from its panel, watched to the end and paid, a second apart.
std::string fiveWatchedAds(const std::string& offer) {
    std::string script = "seconds 1\n";
    for (int i = 0; i < 5; ++i)
        script += "tap open" + offer + "AdsPanel\ntap " + offer + "AddBtn\nads watch\nseconds 1\n";
    return script;
}

TEST(OffersScript, TheCoinOfferPaysThreeTimesTheLevelPlusFiftyAndCountsTheWatch) {
    apptest::TempDir data;
    const auto r = runGameScript(data, R"(seconds 1
tap openCoinAdsPanel
expect text CoinAdInfoText "Do you want to earn 53 Coin (5/5 )?"
tap CoinAddBtn
ads watch
seconds 1
tap openCoinAdsPanel
expect text CoinAdInfoText "Do you want to earn 53 Coin (4/5 )?"
expect active CoinAddBtn
print timescale
tap CoinAddBtn
ads watch
expect text CoinText "106"
expect inactive CoinAdsPanel
expect store CoinAd "{\"Name\":\"CoinAd\",\"Count\":2,\"LastUpdateDate\":\"2026-01-01 00:00:00\"}"
expect store PlayerInfo "{\"currentLevel\":1,\"totalStar\":0,\"gem\":0,\"level\":1,\"hardLevel\":1,\"coin\":106,\"type\":0,\"energy\":5,\"maxEnergy\":5,\"lastEnergySpendDate\":\"2026-01-01 09:00:00\",\"unlockedChallengeLevels\":[]}"
print timescale
)");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "0\n1\n") << "time stands still while the offer is open";
}

TEST(OffersScript, ASecondPressWhileTheAdShowsPaysOnce) {
    apptest::TempDir data;
    const auto r = runGameScript(data, R"(seconds 1
tap openGemAdsPanel
expect text GemAdInfoText "Do you want to earn 2 Gem (5/5 )?"
tap GemAddBtn
tap GemAddBtn
ads watch
seconds 1
expect text GemText "2"
expect store GemAd "{\"Name\":\"GemAd\",\"Count\":1,\"LastUpdateDate\":\"2026-01-01 00:00:00\"}"
print ads
)");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("rewarded_shows=1 "), std::string::npos) << r.out;
}

TEST(OffersScript, AfterFiveGemAdsTheOfferWaitsForTheNextDay) {
    apptest::TempDir data;
    std::string script = fiveWatchedAds("Gem");
    script += R"(expect text GemText "10"
tap openGemAdsPanel
expect text GemAdInfoText "Do you want to earn 2 Gem (0/5 )?"
expect inactive GemAddBtn
expect text PlayerInfoPanelText "That's all 5 for today. Come back tomorrow!"
tap closeGemAdsPanel
tap openCoinAdsPanel
expect text CoinAdInfoText "Do you want to earn 53 Coin (5/5 )?"
expect active CoinAddBtn
tap closeCoinAdsPanel
clock +1d
tap openGemAdsPanel
expect text GemAdInfoText "Do you want to earn 2 Gem (5/5 )?"
expect pressable GemAddBtn
)";
    const auto r = runGameScript(data, script);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

TEST(OffersScript, TheBalanceLabelsFollowADailyClaim) {
    apptest::TempDir data;
    std::string script = fiveWatchedAds("Coin");
    script += R"(expect text CoinText "265"
tap openDailyRewardPanel
tap claimDailyAdsTask
expect text GemText "3"
expect text CoinText "265"
)";
    const auto r = runGameScript(data, script);
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

TEST(OffersScript, WithNoAdToShowTheOfferSaysSoAndTheMessageWaitsWhileTimeStandsStill) {
    apptest::TempDir data;
    const auto r = runGameScript(data, R"(ads fill 0
seconds 1
tap openCoinAdsPanel
expect text CoinAdInfoText "Do you want to earn 53 Coin (5/5 )?"
expect inactive CoinAddBtn
expect active PlayerInfoPanel
expect text PlayerInfoPanelText "No ad is ready yet. Try again in a moment."
seconds 5
expect active PlayerInfoPanel
tap closeCoinAdsPanel
print timescale
seconds 1.4
expect active PlayerInfoPanel
seconds 0.2
expect inactive PlayerInfoPanel
expect text CoinText "0"
)");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "1\n");
}

}  // namespace
