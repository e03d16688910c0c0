// Daily quests: progress up to the goal, one claim a day with its reward, the reset on
// another calendar day, and the panel's rows.
#include "content/daily_panel.h"
#include "game/flow/game_engine.h"
#include "game/quests/daily_reward_controller.h"
#include "game/quests/daily_reward_info.h"
#include "game/state/constants.h"
#include "game/state/player.h"
#include "host/ui.h"
#include "runtime/engine.h"
#include "runtime/memory_store.h"
#include "runtime/testing/manual_clock.h"
#include "runtime/testing/null_physics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

namespace DR = Constants::DAILY_REWARD;

// Runs the daily quest records and their panel in a small engine with an in-memory store and a
// clock set by hand, so that calendar days change on command. Each fixture test starts at
// 2024-03-10 09:00:00 with the panel hidden. Progress goes into the store, showing the panel
// recomputes its rows, and a claim is then checked against the rows, the record and the balances
// in GameEngine::playerInfo. The rows do not follow progress by themselves, so show() has to come
// between progress() and a look at them. The profile is static and is therefore reset around each
// test.
host::DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return host::DateTime::fromFields(y, mo, d, h, mi, s).value();
}

// One quest as the panel shows it.
struct Quest {
    const char* name;
    int goal;
    const char* label;
    // Pointers to members, not to objects: the table is built once for whatever controller the
    // fixture has, and the helpers below apply them to panel_.controller.
    host::Ref<host::Text> DailyRewardController::*infoText;
    host::Ref<host::Button> DailyRewardController::*claimBtn;
    host::Ref<host::GameObject> DailyRewardController::*completeLine;
};

// Tests pick rows by position, 0 normal, 1 hard, 2 challenge and 3 ads, so a row put in between
// would shift the rewards expected in the claim test. The goals reach the game as an argument of
// checkDailyReward.
const Quest kQuests[] = {
    {DR::DAILY_NORMAL_LEVEL_QUEST_TASK_NAME, 20, "Normal ",
     &DailyRewardController::dailyNormalTaskInfoText,
     &DailyRewardController::dailyNormalTaskClaimBtn,
     &DailyRewardController::dailyNormalTaskCompleteLine},
    {DR::DAILY_HARD_LEVEL_QUEST_TASK_NAME, 15, "Hard ",
     &DailyRewardController::dailyHardTaskInfoText, &DailyRewardController::dailyHardTaskClaimBtn,
     &DailyRewardController::dailyHardTaskCompleteLine},
    {DR::DAILY_CHALLENGE_LEVEL_QUEST_TASK_NAME, 7, "Challenge ",
     &DailyRewardController::dailyChallengeTaskInfoText,
     &DailyRewardController::dailyChallengeTaskClaimBtn,
     &DailyRewardController::dailyChallengeTaskCompleteLine},
    {DR::DAILY_ADS_WATCH_QUEST_TASK_NAME, 5, "Ads Watch ",
     &DailyRewardController::dailyAdsWatchTaskInfoText,
     &DailyRewardController::dailyAdsWatchTaskClaimBtn,
     &DailyRewardController::dailyAdsWatchTaskCompleteLine},
};

class DailyQuestTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameEngine::resetStatics();
        runtime::EngineServices s;
        auto store = std::make_unique<runtime::MemoryStore>();
        // The raw pointer is taken before the move, since the services, and then the engine,
        // become the owner. It is good only while engine_ lives.
        store_ = store.get();
        s.store = std::move(store);
        // Far enough from midnight that the claim test can advance the clock by 61 minutes for
        // each of four quests, to 13:04, and stay on 10 March.
        auto clock = std::make_unique<runtime::ManualClock>(at(2024, 3, 10, 9, 0, 0));
        clock_ = clock.get();
        s.clock = std::move(clock);
        s.physics = std::make_unique<runtime::NullPhysics>();
        engine_ = std::make_unique<runtime::Engine>(std::move(s));
        host::GameObject& canvas = engine_->createObject("Canvas");
        canvas.addComponent<host::Canvas>();
        auto& rect = canvas.addComponent<host::UiRect>();
        rect.anchorMin = {0, 0};
        rect.anchorMax = {1, 1};
        rect.size = {0, 0};
        panel_ = content::buildDailyPanel(*engine_, canvas);
    }
    void TearDown() override { GameEngine::resetStatics(); }

    // Shows the panel afresh (its rows are computed on show).
    DailyRewardController& show() {
        // Turned off first so that a panel already open goes through being shown again; otherwise
        // its rows would keep the values of the last show.
        panel_.DailyReward->setActive(false);
        panel_.DailyReward->setActive(true);
        return *panel_.controller;
    }
    // The parentheses around the member access are needed: a plain -> binds tighter than ->* and
    // would look for text in the wrong place.
    std::string rowText(const Quest& q) { return (panel_.controller->*q.infoText)->text; }
    host::Button& claimBtn(const Quest& q) { return *(panel_.controller->*q.claimBtn); }
    bool claimedMarkShown(const Quest& q) {
        return (panel_.controller->*q.completeLine)->activeSelf();
    }
    void progress(const Quest& q, int steps) {
        for (int i = 0; i < steps; ++i) DailyRewardInfo::checkDailyReward(*engine_, q.name, q.goal);
    }
    int status(const Quest& q) {
        return DailyRewardInfo::getDailyRewardInfo(*engine_, q.name).playerStatus;
    }

    runtime::MemoryStore* store_ = nullptr;
    runtime::ManualClock* clock_ = nullptr;
    std::unique_ptr<runtime::Engine> engine_;
    // Declared after engine_, so it is destroyed first and its references go before the objects
    // they point to.
    content::DailyPanel panel_;
};

TEST_F(DailyQuestTest, PanelIsHiddenUntilShownAndItsControlsAreNamed) {
    EXPECT_FALSE(panel_.DailyReward->activeSelf());
    EXPECT_EQ(panel_.DailyReward->name(), "DailyReward");
    EXPECT_EQ(panel_.openDailyRewardPanel->gameObject().name(), "openDailyRewardPanel");
    EXPECT_EQ(panel_.closeDailyRewardPanel->gameObject().name(), "closeDailyRewardPanel");
    EXPECT_TRUE(store_->entries().empty()) << "no quest is read before the panel is shown";
    EXPECT_EQ(
        engine_->findAll("Canvas/DailyReward/DailyRewardCard/dailyHardTask/dailyHardTaskClaimBtn")
            .size(),
        1u);
}

TEST_F(DailyQuestTest, FirstShowCreatesFourFreshQuestsAndShowsTheirRows) {
    // Set after SetUp has built the panel and before it is shown, so the amounts on the buttons
    // have to be worked out on show, not on build.
    GameEngine::playerInfo.level = 37;
    GameEngine::playerInfo.hardLevel = 4;
    DailyRewardController& c = show();
    for (const Quest& q : kQuests) {
        SCOPED_TRACE(q.name);
        // Showing alone writes the record. The date in year 1 means never claimed, and
        // playerStatus is the count of steps.
        EXPECT_EQ(
            store_->getString(q.name),
            R"({"playerStatus":0,"lastCollectDate":"0001-01-01 00:00:00","lastUpdateDate":"2024-03-10 09:00:00"})");
        EXPECT_EQ(rowText(q), std::string(q.label) + "(0/" + std::to_string(q.goal) + ")");
        EXPECT_FALSE(claimBtn(q).interactable);
        EXPECT_FALSE(claimedMarkShown(q));
    }
    // The normal reward follows the level set above: 87 fits 50 plus 37, just as the script test
    // sees 51 turn into 52 after one passed level.
    EXPECT_EQ(c.dailyNormalTaskClaimBtnText->text, "87");
    EXPECT_EQ(c.dailyHardTaskClaimBtnText->text, "128");
    EXPECT_EQ(c.dailyChallengeTaskClaimBtnText->text, "2");
    EXPECT_EQ(c.dailyAdsWatchTaskClaimBtnText->text, "3");
}

TEST_F(DailyQuestTest, ProgressCountsToTheGoalAndStopsThere) {
    for (const Quest& q : kQuests) {
        SCOPED_TRACE(q.name);
        progress(q, 3);
        show();
        EXPECT_EQ(rowText(q), std::string(q.label) + "(3/" + std::to_string(q.goal) + ")");
        EXPECT_FALSE(claimBtn(q).interactable);
        // For the normal quest this makes 3 + 18 = 21 calls, and the count has to stay at 20.
        progress(q, q.goal - 3 + 1);  // one past the goal
        EXPECT_EQ(status(q), q.goal);
        show();
        EXPECT_EQ(rowText(q), std::string(q.label) + "(" + std::to_string(q.goal) + "/" +
                                  std::to_string(q.goal) + ")");
        EXPECT_TRUE(claimBtn(q).interactable);
        EXPECT_FALSE(claimedMarkShown(q));
    }
}

TEST_F(DailyQuestTest, ClaimPaysItsRewardIntoTheStoredProfileOnceADay) {
    struct Case {
        const Quest& quest;
        int coin, gem;  // paid with the profile at level 37, hard level 4
    };
    const Case cases[] = {
        {kQuests[0], 87, 0}, {kQuests[1], 128, 0}, {kQuests[2], 0, 2}, {kQuests[3], 0, 3}};
    GameEngine::playerInfo.level = 37;
    GameEngine::playerInfo.hardLevel = 4;
    // Starting above zero tells adding a reward from overwriting the balance: coins go 100, 187,
    // 315 and gems 10, 12, 15.
    GameEngine::playerInfo.coin = 100;
    GameEngine::playerInfo.gem = 10;
    for (const Case& c : cases) {
        const Quest& q = c.quest;
        SCOPED_TRACE(q.name);
        progress(q, q.goal);
        show();
        const int coin = GameEngine::playerInfo.coin;
        const int gem = GameEngine::playerInfo.gem;
        // Gives the claim a time of its own, 09:01:00 for the first quest, so that lastCollectDate
        // cannot match by holding the time of the last progress.
        clock_->advance(60);
        claimBtn(q).click();
        EXPECT_EQ(GameEngine::playerInfo.coin, coin + c.coin);
        EXPECT_EQ(GameEngine::playerInfo.gem, gem + c.gem);
        const auto stored = Player::loadPlayer(*engine_);
        ASSERT_TRUE(stored);
        EXPECT_EQ(*stored, GameEngine::playerInfo);
        EXPECT_FALSE(claimBtn(q).interactable);
        EXPECT_TRUE(claimedMarkShown(q));
        const DailyRewardInfo r = DailyRewardInfo::getDailyRewardInfo(*engine_, q.name);
        EXPECT_EQ(r.lastCollectDate, clock_->now().toText());

        // More progress the same day is ignored, and the row keeps its claimed mark.
        clock_->advance(3600);
        progress(q, 2);
        show();
        EXPECT_EQ(status(q), q.goal);
        EXPECT_FALSE(claimBtn(q).interactable);
        EXPECT_TRUE(claimedMarkShown(q));
    }
}

// The claim actions read the record again: a quest below its goal, one already claimed
// today, or one whose day ended while the panel stood open pays nothing.
TEST_F(DailyQuestTest, ClaimThatMayNotBeMadeNowPaysNothing) {
    DailyRewardController& c = show();
    const Quest& q = kQuests[0];
    progress(q, q.goal - 1);
    // Called on the controller and not through the button, so that what refuses the claim is the
    // check inside the action and not the button's disabled state.
    c.claimDailyNormalTask();
    EXPECT_EQ(GameEngine::playerInfo.coin, 0) << "below the goal";
    EXPECT_EQ(rowText(q), "Normal (19/20)") << "the rows were shown afresh";
    EXPECT_FALSE(claimedMarkShown(q));

    progress(q, 1);
    show();
    c.claimDailyNormalTask();
    c.claimDailyNormalTask();
    EXPECT_EQ(GameEngine::playerInfo.coin, 51) << "one claim a day";

    const Quest& ads = kQuests[3];
    progress(ads, ads.goal);
    show();
    // The button must be live here, or the click would prove nothing about the check inside the
    // claim.
    ASSERT_TRUE(claimBtn(ads).interactable);
    clock_->set(at(2024, 3, 11, 0, 0, 5));  // midnight passes while the panel is open
    claimBtn(ads).click();
    EXPECT_EQ(GameEngine::playerInfo.gem, 0);
    EXPECT_EQ(rowText(ads), "Ads Watch (0/5)");
    EXPECT_FALSE(claimBtn(ads).interactable);
}

TEST_F(DailyQuestTest, AnotherCalendarDayStartsEveryQuestAgain) {
    const Quest& q = kQuests[0];
    progress(q, q.goal);
    show();
    claimBtn(q).click();
    // Left unclaimed and below its goal, to show that bare progress is lost overnight too, not
    // only a claimed quest.
    progress(kQuests[1], 4);

    // One second past midnight is another day: progress and the claim are of yesterday.
    clock_->set(at(2024, 3, 11, 0, 0, 1));
    show();
    EXPECT_EQ(rowText(q), "Normal (0/20)");
    EXPECT_FALSE(claimedMarkShown(q));
    EXPECT_FALSE(claimBtn(q).interactable);
    EXPECT_EQ(rowText(kQuests[1]), "Hard (0/15)");
    // Stamps the record with 11 March, 00:00:01, which lies ahead of the clock once it is set back
    // below.
    progress(q, 1);
    EXPECT_EQ(status(q), 1);

    // A clock set back to an earlier day is no other day: the day's progress stays, and so
    // does a claim (also when the clock is so far back that the game goes by it again).
    clock_->set(at(2024, 3, 10, 22, 0, 0));
    // The update date is now two hours ahead of the clock, and the step still counts as today's.
    EXPECT_EQ(status(q), 1);
    clock_->set(at(2024, 3, 9, 22, 0, 0));
    EXPECT_EQ(status(q), 1);
    show();
    EXPECT_TRUE(claimedMarkShown(q)) << "a claim dated later than now is taken as made now";
}

TEST_F(DailyQuestTest, ProgressMadeWhileThePanelIsOpenShowsAtTheNextShow) {
    const Quest& q = kQuests[3];
    show();
    progress(q, 2);
    EXPECT_EQ(rowText(q), "Ads Watch (0/5)");
    show();
    EXPECT_EQ(rowText(q), "Ads Watch (2/5)");
}

TEST_F(DailyQuestTest, UnreadableRecordsAndDatesCountAsMissing) {
    struct Case {
        const char* what;
        const char* stored;
        // Where a count can be read it is 4, so 5 means it was kept and 1 means that counting
        // began again from zero.
        int statusAfterOneStep;
        const char* lastCollectDate;
    };
    const Case cases[] = {
        {"record not JSON", "{\"playerStatus\":", 1, "0001-01-01 00:00:00"},
        {"member of the wrong type",
         R"({"playerStatus":"4","lastCollectDate":"","lastUpdateDate":""})", 1,
         "0001-01-01 00:00:00"},
        // The day of the progress cannot be told: it starts again.
        {"update date unreadable",
         R"({"playerStatus":4,"lastCollectDate":"0001-01-01 00:00:00","lastUpdateDate":"10/03/2024 09:00"})",
         1, "0001-01-01 00:00:00"},
        {"update date blank",
         R"({"playerStatus":4,"lastCollectDate":"0001-01-01 00:00:00","lastUpdateDate":"  "})", 1,
         "0001-01-01 00:00:00"},
        // An unreadable claim date is no claim today: progress goes on.
        {"collect date unreadable",
         R"({"playerStatus":4,"lastCollectDate":"yesterday","lastUpdateDate":"2024-03-10 08:00:00"})",
         5, "0001-01-01 00:00:00"},
    };
    const Quest& q = kQuests[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store_->setString(q.name, c.stored);
        progress(q, 1);
        const DailyRewardInfo r = DailyRewardInfo::getDailyRewardInfo(*engine_, q.name);
        EXPECT_EQ(r.playerStatus, c.statusAfterOneStep);
        EXPECT_EQ(r.lastCollectDate, c.lastCollectDate);
        // The step stamps the present time in every case, which also replaces an unreadable date
        // or an older one such as 08:00:00.
        EXPECT_EQ(r.lastUpdateDate, "2024-03-10 09:00:00");
        EXPECT_TRUE(host::DateTime::parse(r.lastUpdateDate));
    }
}

}  // namespace
