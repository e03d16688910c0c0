// The main menu's panels in the running main scene: the message panel's timing, the
// challenge menu's open state and time scale, the farm control, and the shop's opening.
#include "game/flow/main_scene_fixture.h"

#include "game/flow/player_info_panel_controller.h"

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

}  // namespace
