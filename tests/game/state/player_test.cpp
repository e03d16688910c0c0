// The player profile: the new profile's values and stored form, storing without touching the
// in-memory copy, and a stored text that does not decode.
#include "game/flow/game_engine.h"
#include "game/state/player.h"

#include "game/flow/main_scene_fixture.h"

#include <gtest/gtest.h>

namespace {

using PlayerTest = testing_support::MainSceneTest;

TEST_F(PlayerTest, NewProfileIsStoredInMemberOrderAndBecomesTheInMemoryProfile) {
    Player::initPlayer(*engine_);

    EXPECT_EQ(store_->getString("PlayerInfo"),
              R"({"currentLevel":1,"totalStar":0,"gem":0,"level":1,"hardLevel":1,"coin":0,)"
              R"("type":0,"energy":5,"maxEnergy":5,"lastEnergySpendDate":"2025-03-01 10:00:00",)"
              R"("unlockedChallengeLevels":[]})");
    EXPECT_EQ(GameEngine::playerInfo, Player::loadPlayer(*engine_).value());
}

TEST_F(PlayerTest, UpdatePlayerStoresTheGivenProfileOnly) {
    Player::initPlayer(*engine_);
    Player changed = GameEngine::playerInfo;
    changed.coin = 120;
    changed.level = 21;
    changed.unlockedChallengeLevels = {1, 2};

    Player::updatePlayer(*engine_, changed);

    EXPECT_EQ(Player::loadPlayer(*engine_).value(), changed);
    EXPECT_EQ(GameEngine::playerInfo.coin, 0);
    EXPECT_EQ(GameEngine::playerInfo.level, 1);
}

TEST_F(PlayerTest, AbsentProfileLoadsAsNone) {
    EXPECT_FALSE(Player::loadPlayer(*engine_).has_value());
    EXPECT_TRUE(log_->lines.empty());
}

TEST_F(PlayerTest, UndecodableProfileIsLoggedAndLoadsAsNone) {
    for (const char* bad : {"{not json", "[1, 2]", R"({"coin":"many"})",
                            R"({"unlockedChallengeLevels":[1,"two"]})"}) {
        SCOPED_TRACE(bad);
        log_->lines.clear();
        store_->setString("PlayerInfo", bad);
        EXPECT_FALSE(Player::loadPlayer(*engine_).has_value());
        EXPECT_TRUE(log_->contains("PlayerInfo")) << "no warning naming the key";
        EXPECT_EQ(store_->getString("PlayerInfo"), bad) << "the text is kept as it was";
    }
}

}  // namespace
