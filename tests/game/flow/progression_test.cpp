// What a passed level earns and unlocks: the coin table and factors, the challenge and
// hard-mode unlocks with their masks and texts, and the end-of-level panel.
#include "game/challenge/level.h"
#include "game/flow/game_engine.h"
#include "game/quests/daily_reward_info.h"
#include "game/state/data_controller.h"
#include "game/state/player.h"

#include "game/flow/main_scene_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using MainScene = testing_support::MainSceneTest;

// Levels are probed at both edges of a band, since a shifted threshold shows only there: 10 still
// gives 2 to 8, 11 already gives 8 to 16. Level 0 lies below the first band and must fall through
// to the lowest one, while 5000 shows that the top band has no upper end.
TEST(CoinTable, BandsAreTestedFromTheTopDown) {
    struct Case {
        int level;
        int min;
        int max;
        // Expected `addsLevelFortieth`, true from level 661 on.
        bool top;
    };
    for (const Case& c :
         {Case{1, 2, 8, false},       Case{10, 2, 8, false},      Case{11, 8, 16, false},
          Case{25, 8, 16, false},     Case{26, 14, 28, false},    Case{40, 14, 28, false},
          Case{41, 24, 36, false},    Case{65, 24, 36, false},    Case{66, 32, 44, false},
          Case{90, 32, 44, false},    Case{91, 40, 56, false},    Case{110, 40, 56, false},
          Case{111, 48, 66, false},   Case{150, 48, 66, false},   Case{151, 56, 84, false},
          Case{200, 56, 84, false},   Case{201, 68, 94, false},   Case{240, 68, 94, false},
          Case{241, 86, 112, false},  Case{280, 86, 112, false},  Case{281, 104, 136, false},
          Case{320, 104, 136, false}, Case{321, 126, 158, false}, Case{400, 126, 158, false},
          Case{401, 148, 182, false}, Case{450, 148, 182, false}, Case{451, 168, 210, false},
          Case{500, 168, 210, false}, Case{501, 188, 240, false}, Case{560, 188, 240, false},
          Case{561, 204, 260, false}, Case{660, 204, 260, false}, Case{661, 226, 296, true},
          Case{5000, 226, 296, true}, Case{0, 2, 8, false}}) {
        SCOPED_TRACE(c.level);
        const GameEngine::CoinBand b = GameEngine::coinBandOf(c.level);
        EXPECT_EQ(b.min, c.min);
        EXPECT_EQ(b.max, c.max);
        EXPECT_EQ(b.addsLevelFortieth, c.top);
    }
}

// Truncation happens once, at the end of the chain. Base 9 in hard mode with ball 6 pays 25: 9 x
// 1.4 is 12.6, and taking ball 6 as a doubling (7 becomes 14) that makes 25.2. Cutting 12.6 to 12
// first would give 24. Ball numbers 8 and -1 lie outside the listed 0 to 7 and must still yield a
// reward.
TEST(CoinTable, RewardIsAChainOf32BitFloatProductsTruncated) {
    struct Case {
        int base;
        int mode;
        int ball;
        int reward;
    };
    // 5 x 1.4f is 7 in float arithmetic (a double product would truncate to 6).
    for (const Case& c : {Case{5, 1, 0, 7}, Case{5, 1, 1, 7}, Case{5, 1, 2, 7}, Case{5, 0, 0, 5},
                          Case{7, 0, 3, 9}, Case{7, 0, 4, 8}, Case{7, 0, 5, 11}, Case{7, 0, 6, 14},
                          Case{7, 0, 7, 10}, Case{9, 1, 6, 25}, Case{9, 1, 3, 16}, Case{3, 0, 3, 3},
                          Case{295, 1, 5, 702}, Case{2, 0, 8, 2}, Case{2, 0, -1, 2}}) {
        SCOPED_TRACE(testing::Message() << c.base << " mode " << c.mode << " ball " << c.ball);
        EXPECT_EQ(GameEngine::levelReward(c.base, c.mode, c.ball), c.reward);
    }
}

// The draw reads `playerInfo.level` at the moment of the call, so the test can set the level
// directly after `boot` without playing up to it. Levels 660 and 661 straddle the start of the top
// band.
TEST_F(MainScene, RandomBaseStaysInsideTheBandOfTheRaisedLevel) {
    boot();
    for (int level : {1, 11, 100, 660, 661, 700}) {
        GameEngine::playerInfo.level = level;
        const GameEngine::CoinBand b = GameEngine::coinBandOf(level);
        // Integer division: 661 / 40 is 16 and 700 / 40 is 17, so at level 700 the draw runs from
        // 243 up to, but not including, 313.
        const int extra = b.addsLevelFortieth ? level / 40 : 0;
        for (int i = 0; i < 200; ++i) {
            const int r = game().getRandomLevelCoin();
            ASSERT_GE(r, b.min + extra) << level;
            // `max` is exclusive, so a band of 2 to 8 pays 7 at most.
            ASSERT_LT(r, b.max + extra) << level;
        }
    }
}

// Follows one pass from the start tap to the next level. The stored profile, the live one and the
// labels must agree after `FinishGame`, before the player taps on.
TEST_F(MainScene, PassingANormalLevelPaysStoresAndShowsThePanel) {
    boot();
    game().TapToStartClick();
    pass();

    const Player stored = Player::loadPlayer(*engine_).value();
    EXPECT_EQ(stored.level, 2);
    EXPECT_EQ(stored, GameEngine::playerInfo);
    const int reward = std::stoi(text("EarnedCoinInfoText"));
    EXPECT_GE(reward, 2);
    EXPECT_LT(reward, 8);
    // The profile starts with no coins, so the balance equals this one reward.
    EXPECT_EQ(stored.coin, reward);
    EXPECT_EQ(text("CoinText"), std::to_string(reward));
    EXPECT_EQ(text("LevelTextTitle"), "LEVEL 1");
    EXPECT_EQ(text("GameInfoText"), "");
    EXPECT_TRUE(shown("EarnedInfoPanel"));
    EXPECT_FALSE(GameEngine::isGamePlay);
    // `playerStatus` counts progress towards the quest's goal. A normal pass moves the normal
    // quest by one and leaves the hard quest alone.
    EXPECT_EQ(DailyRewardInfo::getDailyRewardInfo(*engine_, "DailyNormalLevelQuest").playerStatus,
              1);
    EXPECT_EQ(DailyRewardInfo::getDailyRewardInfo(*engine_, "DailyHardLevelQuest").playerStatus, 0);

    game().TapToContinueClick();
    EXPECT_FALSE(shown("EarnedInfoPanel"));
    EXPECT_EQ(text("LevelTxt"), "Level 2");
    // The key is the mode digit followed by the level: 0 for normal, then 2.
    EXPECT_TRUE(store_->hasKey("LevelPatterns02"));
    EXPECT_TRUE(store_->hasKey("LevelPatterns01")) << "the passed course stays stored";
    EXPECT_TRUE(GameEngine::isGamePlay);
}

TEST_F(MainScene, TenthLevelUnlocksTheFirstChallengeAndItsMask) {
    // The profile must be in the store before `boot`, whose first frame does the start-up.
    DataController<Player>::SaveData(*store_, "PlayerInfo", Player{.level = 10});
    boot();
    pass();

    EXPECT_EQ(GameEngine::playerInfo.unlockedChallengeLevels, std::vector<int>{1});
    EXPECT_EQ(GameEngine::playerInfo.level, 11);
    EXPECT_EQ(text("GameInfoText"), "** Challenge 1 Unlocked! **");
    EXPECT_EQ(Level::load(*engine_, 1).value(), Level{.ID = 1});
    // The level is raised before the coins are drawn: passing level 10 pays from the band of level
    // 11, 8 to 15, not from 2 to 7.
    const int reward = std::stoi(text("EarnedCoinInfoText"));
    EXPECT_GE(reward, 8);
    EXPECT_LT(reward, 16);

    // The mask waits for this tap; until then the unlock is announced in the end panel's text
    // alone.
    game().TapToContinueClick();
    EXPECT_TRUE(shown("ChallengeUnlockedMask"));
    EXPECT_FALSE(shown("TapToClickPanel"));
    EXPECT_FALSE(shown("PlayerInventoryPanel"));
    EXPECT_TRUE(GameEngine::isGamePlay);

    game().closeChallengeUnlockedEffect();
    EXPECT_FALSE(shown("ChallengeUnlockedMask"));
    EXPECT_TRUE(shown("TapToClickPanel"));
    EXPECT_TRUE(shown("PlayerInventoryPanel"));
    EXPECT_FALSE(game().challengeUnlockedFirstTime);
}

// Two unlocks fall on the same pass. Both are recorded and named in the text, but the challenge
// flag stays false, so the two masks never compete for the screen.
TEST_F(MainScene, TwentiethLevelUnlocksChallengeTwoAndHardModeWithOnlyTheHardMask) {
    DataController<Player>::SaveData(*store_, "PlayerInfo",
                                     Player{.level = 20, .unlockedChallengeLevels = {1}});
    boot();
    EXPECT_FALSE(shown("hardLevelModeImage"));
    pass();

    // The outer parentheses are needed: without them the macro would split its arguments at the
    // comma inside the braces.
    EXPECT_EQ(GameEngine::playerInfo.unlockedChallengeLevels, (std::vector<int>{1, 2}));
    EXPECT_EQ(text("GameInfoText"), "** Challenge 2 Unlocked! **\n** Hard Mode Unlocked ! **");
    EXPECT_TRUE(shown("hardLevelModeImage"));
    EXPECT_TRUE(store_->hasKey("Level2"));
    EXPECT_FALSE(game().challengeUnlockedFirstTime);

    game().TapToContinueClick();
    EXPECT_TRUE(shown("HardUnlockedMask"));
    EXPECT_FALSE(shown("ChallengeUnlockedMask"));
    EXPECT_FALSE(shown("TapToClickPanel"));

    // The mode switch closes the mask on its way to hard mode.
    game().levelModeChanged();
    EXPECT_FALSE(shown("HardUnlockedMask"));
    EXPECT_FALSE(game().hardUnlockedFirstTime);
    EXPECT_TRUE(shown("TapToClickPanel"));
    // Hard mode has its own level counter, so the label drops from the normal level to 1 and the
    // course key becomes mode 1, level 1.
    EXPECT_EQ(text("LevelTxt"), "Level 1");
    EXPECT_TRUE(store_->hasKey("LevelPatterns11"));
}

TEST_F(MainScene, ThirtiethLevelUnlocksChallengeThreeWithoutAMask) {
    DataController<Player>::SaveData(*store_, "PlayerInfo",
                                     Player{.level = 30, .unlockedChallengeLevels = {1, 2}});
    boot();
    pass();
    EXPECT_EQ(GameEngine::playerInfo.unlockedChallengeLevels, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(text("GameInfoText"), "** Challenge 3 Unlocked! **");
    game().TapToContinueClick();
    EXPECT_FALSE(shown("ChallengeUnlockedMask"));
    EXPECT_TRUE(shown("TapToClickPanel"));
}

// A hard pass raises `hardLevel` and leaves `level` at 40, so the coin band is that of level 40,
// and neither the challenge list nor the hard-mode mask changes.
TEST_F(MainScene, HardPassUnlocksNothingAndPaysTheNormalBandTimesTheFactors) {
    DataController<Player>::SaveData(*store_, "PlayerInfo",
                                     Player{.level = 40, .hardLevel = 10, .coin = 100, .type = 6});
    store_->setInt("PlayerInfoShopItemInfo6", 1);
    // The mode is class state that `SetUp` resets, so it is set after that and before `boot`
    // builds the course.
    GameContext::levelMode = Constants::HARD_LEVEL;
    boot();
    pass();

    EXPECT_EQ(text("LevelTextTitle"), "HARD LEVEL 10");
    EXPECT_EQ(GameEngine::playerInfo.hardLevel, 11);
    EXPECT_EQ(GameEngine::playerInfo.level, 40);
    EXPECT_TRUE(GameEngine::playerInfo.unlockedChallengeLevels.empty());
    EXPECT_EQ(text("GameInfoText"), "");
    EXPECT_FALSE(game().hardUnlockedFirstTime);
    const int reward = std::stoi(text("EarnedCoinInfoText"));
    EXPECT_GE(reward, GameEngine::levelReward(14, 1, 6));  // level 40: 14 <= base < 28
    // The largest base is 27, as the band's 28 is exclusive; its reward can really occur, hence a
    // bound that includes it.
    EXPECT_LE(reward, GameEngine::levelReward(27, 1, 6));
    EXPECT_EQ(GameEngine::playerInfo.coin, 100 + reward);
    EXPECT_EQ(DailyRewardInfo::getDailyRewardInfo(*engine_, "DailyHardLevelQuest").playerStatus, 1);
    EXPECT_EQ(DailyRewardInfo::getDailyRewardInfo(*engine_, "DailyNormalLevelQuest").playerStatus,
              0);

    game().TapToContinueClick();
    EXPECT_EQ(text("LevelTxt"), "Level 11");
    EXPECT_TRUE(store_->hasKey("LevelPatterns111"));
}

TEST_F(MainScene, TopBandAddsALevelFortieth) {
    DataController<Player>::SaveData(*store_, "PlayerInfo", Player{.level = 660});
    boot();
    pass();
    const int reward = std::stoi(text("EarnedCoinInfoText"));
    // Passing 660 raises the level to 661, which enters the top band and adds 661 / 40 = 16 to
    // both ends.
    EXPECT_GE(reward, 226 + 16);
    EXPECT_LT(reward, 296 + 16);
}

// Stored numbers at the 32-bit limits: every sum stops at the limit instead of overflowing.
TEST_F(MainScene, CountersAndBalancesAtTheLimitSaturate) {
    constexpr int kMax = 2147483647;
    struct Case {
        const char* name;
        int levelMode;
        Player profile;
        bool died;
    };
    const Case cases[] = {
        {"normal pass", Constants::NORMAL_LEVEL, Player{.level = kMax, .coin = kMax}, false},
        {"hard pass", Constants::HARD_LEVEL,
         Player{.level = 30, .hardLevel = kMax, .coin = kMax - 3}, false},
        {"death", Constants::NORMAL_LEVEL, Player{.level = kMax - 1}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture has already run `SetUp` once, so each case first drops that engine and then
        // builds a new one. `store_` points into the new engine only after `SetUp`, so the writes
        // below must follow it.
        TearDown();
        SetUp();
        Player profile = c.profile;
        // The same moment at which the fixture's clock starts, so no time has passed for energy to
        // refill.
        profile.lastEnergySpendDate = "2025-03-01 10:00:00";
        DataController<Player>::SaveData(*store_, "PlayerInfo", profile);
        store_->setInt("playTime", kMax);
        GameContext::levelMode = c.levelMode;
        boot();
        if (c.died)
            die();
        else
            pass();

        EXPECT_EQ(store_->getInt("playTime", 0), kMax);
        const Player& p = GameEngine::playerInfo;
        // Death pays nothing. The hard case starts 3 below the limit, and its band's smallest base
        // is 14, so the sum is sure to pass the limit.
        EXPECT_EQ(p.coin, c.died ? profile.coin : kMax);
        // After a death the level must stay at one below the limit; a mistaken raise would show as
        // `kMax`.
        if (c.levelMode == Constants::HARD_LEVEL)
            EXPECT_EQ(p.hardLevel, kMax);
        else
            EXPECT_EQ(p.level, c.died ? kMax - 1 : kMax);

        // The coin offer pays three times the level plus fifty. In the death case the balance is
        // still 0, so reaching `kMax` here depends on that product stopping at the limit too, not
        // just on the final sum.
        game().addCoinReward();
        game().addGemReward();
        EXPECT_EQ(GameEngine::playerInfo.coin, kMax);
        // Gems start at 0 in these profiles, so one gem offer leaves exactly 2.
        EXPECT_EQ(GameEngine::playerInfo.gem, 2);
    }
}

}  // namespace
