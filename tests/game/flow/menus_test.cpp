// The main menu's panels in the running main scene: the message panel's timing, the
// challenge menu's open state and time scale, the farm control, the shop's opening, and the
// marks that say what waits behind a control.
#include "game/flow/main_scene_fixture.h"

#include "game/farm/farm_records.h"
#include "game/flow/player_info_panel_controller.h"
#include "game/quests/daily_reward_info.h"
#include "game/state/constants.h"
#include "game/state/player.h"

#include <string>

namespace {

using MainMenu = testing_support::MainSceneTest;

TEST_F(MainMenu, MessagePanelHidesAfterOneAndAHalfSecondsOfGameTime) {
    boot();
    game().OpenPlayerInfoPanel("Hello");
    EXPECT_TRUE(shown("PlayerInfoPanel"));
    EXPECT_EQ(text("PlayerInfoPanelText"), "Hello");
    frames(89);
    EXPECT_TRUE(shown("PlayerInfoPanel"));
    frames(2);
    EXPECT_FALSE(shown("PlayerInfoPanel"));
}

TEST_F(MainMenu, ANewMessageRestartsTheWait) {
    boot();
    game().OpenPlayerInfoPanel("first");
    frames(60);
    game().OpenPlayerInfoPanel("second");
    frames(60);
    EXPECT_TRUE(shown("PlayerInfoPanel")) << "the second message gets its full time";
    EXPECT_EQ(text("PlayerInfoPanelText"), "second");
    frames(31);
    EXPECT_FALSE(shown("PlayerInfoPanel"));
    // Hidden early, shown again: a fresh wait, not what was left of the old one.
    game().OpenPlayerInfoPanel("third");
    frames(30);
    game().closePlayerInfoPanel();
    game().OpenPlayerInfoPanel("fourth");
    frames(80);
    EXPECT_TRUE(shown("PlayerInfoPanel"));
}

TEST_F(MainMenu, MessageShownWhileTimeStandsStillWaitsForTimeToRun) {
    boot();
    engine_->time().setTimeScale(0.0f);
    game().OpenPlayerInfoPanel("frozen");
    frames(600);
    EXPECT_TRUE(shown("PlayerInfoPanel"));
    engine_->time().setTimeScale(1.0f);
    frames(89);
    EXPECT_TRUE(shown("PlayerInfoPanel"));
    frames(2);
    EXPECT_FALSE(shown("PlayerInfoPanel"));
}

TEST_F(MainMenu, ChallengeMenuStopsTimeAndRemembersItIsOpen) {
    boot();
    game().openChallengeMenu();
    EXPECT_TRUE(shown("ChallengeMenuPanel"));
    EXPECT_TRUE(GameContext::isChallengePanelOpened);
    EXPECT_EQ(engine_->time().timeScale(), 0.0f);
    game().closeChallengeMenu();
    EXPECT_FALSE(shown("ChallengeMenuPanel"));
    EXPECT_FALSE(GameContext::isChallengePanelOpened);
    EXPECT_EQ(engine_->time().timeScale(), 1.0f);
}

TEST_F(MainMenu, ChallengeMenuClosesTheUnlockAnnouncementFirst) {
    boot();
    game().openChallengeUnlockedEffect();
    game().challengeUnlockedFirstTime = true;
    game().openChallengeMenu();
    EXPECT_FALSE(game().challengeUnlockedFirstTime);
    EXPECT_FALSE(shown("ChallengeUnlockedMask"));
    EXPECT_TRUE(shown("ChallengeMenuPanel"));
}

TEST_F(MainMenu, ShopOverTheChallengeMenuKeepsTimeStoppedAndTheMenuRemembered) {
    boot();
    game().openChallengeMenu();
    game().OpenNewShopPanel();
    EXPECT_FALSE(shown("ChallengeMenuPanel"));
    EXPECT_TRUE(shown("NewShopPanel"));
    EXPECT_TRUE(shown("NewShopCanvas"));
    EXPECT_TRUE(shown("NewShopCanvasCamera"));
    EXPECT_FALSE(shown("TapToClickPanel"));
    EXPECT_FALSE(shown("LevelTxt"));
    EXPECT_EQ(engine_->time().timeScale(), 0.0f);
    EXPECT_TRUE(GameContext::isChallengePanelOpened);
    game().CloseNewShopPanel();
    EXPECT_FALSE(shown("NewShopPanel"));
    EXPECT_FALSE(shown("NewShopCanvasCamera"));
    EXPECT_TRUE(shown("TapToClickPanel"));
    EXPECT_TRUE(shown("LevelTxt"));
}

TEST_F(MainMenu, FarmControlOpensTheFarmSceneKeepingTheChallengeMenuFlag) {
    boot();
    GameContext::isChallengePanelOpened = true;
    game().openTycoonPlay();
    EXPECT_EQ(engine_->sceneName(), "ART_T");  // the load waits for the end of the frame
    frames(1);
    EXPECT_EQ(engine_->sceneName(), "TycoonPlay");
    EXPECT_TRUE(GameContext::isChallengePanelOpened);
}

TEST_F(MainMenu, EveryMenuControlSitsInTheMenuBar) {
    boot();
    host::GameObject& bar = object("PlayerInventoryPanel");
    for (const char* op :
         {"OpenNewShopPanel", "openChallengeMenu", "openTycoonPlay", "openDailyRewardPanel"}) {
        SCOPED_TRACE(op);
        int found = 0;
        for (host::Button* b : bar.getComponentsInChildren<host::Button>())
            found += b->hasOperation(op) ? 1 : 0;
        EXPECT_EQ(found, 1);
    }
}

// The dots on the menu bar, the hard quest's note and the boss level's end panel: each shows
// with its cause and goes with it (the dots look twice a second).
TEST_F(MainMenu, EachBadgeAppearsAndGoesWithItsCause) {
    namespace DR = Constants::DAILY_REWARD;
    const host::DateTime start = clock_->now();
    Player p;
    p.level = 11;
    p.unlockedChallengeLevels = {1};
    p.energy = 4;
    p.lastEnergySpendDate = start.toText();
    Player::updatePlayer(*engine_, p);
    TrainingFarmInfo::updateTrainingFarmLevel(*engine_, 1, 1);  // North, level 1: 100 coins
    TycoonInfo::updateLastCollectDate(*engine_, 101, start);
    boot();
    const auto badge = [&](const char* name) {
        frames(31);
        return shown(name);
    };
    EXPECT_FALSE(badge("openDailyRewardPanelBadge"));
    EXPECT_FALSE(badge("openTycoonPlayBtnBadge"));
    EXPECT_FALSE(badge("openChallengeMenuBtnBadge"));

    // A quest at its goal, energy that the clock has filled, a building full after 20 minutes.
    for (int i = 0; i < DR::DAILY_NORMAL_LEVEL_QUEST_TASK; ++i)
        DailyRewardInfo::checkDailyReward(*engine_, DR::DAILY_NORMAL_LEVEL_QUEST_TASK_NAME,
                                          DR::DAILY_NORMAL_LEVEL_QUEST_TASK);
    EXPECT_TRUE(badge("openDailyRewardPanelBadge"));
    clock_->set(start.addMinutes(10.5));
    EXPECT_TRUE(badge("openChallengeMenuBtnBadge")) << "the clock gives the unit back";
    EXPECT_FALSE(badge("openTycoonPlayBtnBadge"));
    clock_->set(start.addMinutes(20.0));
    EXPECT_TRUE(badge("openTycoonPlayBtnBadge"));

    // Claimed, collected, spent: the dots go.
    DailyRewardInfo::claimDailyReward(*engine_, DR::DAILY_NORMAL_LEVEL_QUEST_TASK_NAME);
    EXPECT_FALSE(badge("openDailyRewardPanelBadge"));
    TycoonInfo::updateLastCollectDate(*engine_, 101, clock_->now());
    EXPECT_FALSE(badge("openTycoonPlayBtnBadge"));
    GameEngine::playerInfo.energy = 2;
    GameEngine::playerInfo.lastEnergySpendDate = clock_->now().toText();
    EXPECT_FALSE(badge("openChallengeMenuBtnBadge"));

    GameEngine::playerInfo.energy = 5;
    GameEngine::playerInfo.unlockedChallengeLevels.clear();
    EXPECT_FALSE(badge("openChallengeMenuBtnBadge")) << "no challenge to spend it on";

    // Until level 20 is passed, the hard quest says when hard mode opens.
    game().openDailyRewardPanel();
    frames(1);
    EXPECT_TRUE(shown("dailyHardTaskNote"));
    EXPECT_EQ(text("dailyHardTaskNote"), "Hard mode opens after level 20");
    game().closeDailyRewardPanel();
    GameEngine::playerInfo.level = 21;
    game().openDailyRewardPanel();
    frames(1);
    EXPECT_FALSE(shown("dailyHardTaskNote"));
}

TEST_F(MainMenu, TheEndPanelOfABossLevelSaysItWasOne) {
    struct Case {
        int level;
        bool boss;
    };
    for (const Case& c : {Case{5, true}, Case{6, false}, Case{10, true}}) {
        SCOPED_TRACE(c.level);
        SetUp();
        Player p;
        p.level = c.level;
        Player::updatePlayer(*engine_, p);
        boot();
        game().TapToStartClick();
        frames(1);
        pass();
        frames(1);
        ASSERT_TRUE(shown("EarnedInfoPanel"));
        EXPECT_EQ(text("LevelTextTitle"), "LEVEL " + std::to_string(c.level));
        EXPECT_EQ(shown("BossCompletedText"), c.boss);
        EXPECT_EQ(shown("CompletedText"), !c.boss);
        TearDown();
    }
}

// The claimed mark takes the claim button's place, clear of the quest's text and its note;
// the layout is in reference space, so it holds at every window size.
TEST_F(MainMenu, TheClaimedMarkKeepsClearOfTheQuestsText) {
    boot();
    game().openDailyRewardPanel();
    frames(1);
    const auto rect = [&](const std::string& name) {
        return object(name).getComponent<host::UiRect>()->worldRect();
    };
    const auto apart = [](const host::Rect& a, const host::Rect& b) {
        return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y ||
               b.y + b.height <= a.y;
    };
    for (const char* quest : {"dailyNormalTask", "dailyHardTask", "dailyChallengeTask",
                              "dailyAdsWatchTask"}) {
        SCOPED_TRACE(quest);
        const std::string q = quest;
        const host::Rect mark = rect(q + "CompleteLine");
        EXPECT_TRUE(apart(mark, rect(q + "InfoText")));
        const host::Rect row = rect(q);
        EXPECT_GE(mark.x, row.x);
        EXPECT_LE(mark.x + mark.width, row.x + row.width);
        EXPECT_GE(mark.y, row.y);
        EXPECT_LE(mark.y + mark.height, row.y + row.height);
    }
    EXPECT_TRUE(apart(rect("dailyHardTaskCompleteLine"), rect("dailyHardTaskNote")));
}

}  // namespace
