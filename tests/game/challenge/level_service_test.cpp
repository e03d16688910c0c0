// The challenge run: the scene start, the countdown, stars, scoring once per run, pause, and
// what a bad record or a missing template does. Each case starts as a fresh process would,
// with the profile stored as the main scene left it.
#include "game/flow/main_scene_fixture.h"

#include "content/challenge_levels.h"
#include "game/challenge/level.h"
#include "game/challenge/level_service.h"
#include "game/play/star_controller.h"
#include "game/quests/daily_reward_info.h"
#include "game/state/constants.h"
#include "game/state/player.h"
#include "host/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using host::Vec3;

// Drives challenge runs through the loaded "GamePlay" scene and checks what ends up on screen and
// in the store. A case stores a profile, adds a level record if it needs one, then calls enter(),
// tapStart() and finish(), or lets frames run down the clock. The selected level and the run flags
// are static fields, so they must be set before the call that reads them. stored() and record()
// decode the saved text again, so they see what was written, not what a live object holds.
class ChallengeRunTest : public testing_support::MainSceneTest {
protected:
    // A profile with `type` as its ball, and level 1's record as `record` (none: no record).
    void storeProfile(int type = 0, int energy = 4) {
        // Writes the profile alone. Cases that need a bought or passed level write its record
        // afterwards through Level. The fixed spend date lets a later check tell whether spending
        // energy moved it.
        Player p;
        p.type = type;
        p.energy = energy;
        p.coin = 10;
        p.lastEnergySpendDate = "2025-03-01 09:55:00";
        p.unlockedChallengeLevels = {1};
        Player::updatePlayer(*engine_, p);
    }
    // The level must be selected before the scene loads, because the scene start reads it. The one
    // frame lets that start run. A failed ASSERT here leaves this helper but not the calling test.
    void enter(int level = 1) {
        GameContext::selectedChallengeLevel = level;
        ASSERT_TRUE(engine_->loadSceneNow("GamePlay"));
        frames(1);
    }
    // Looks the service up on every call, because loading a scene builds a new one. Don't keep the
    // reference across enter() or a play-again click.
    LevelService& service() {
        return *engine_->findWithTag("GameManager")->getComponent<LevelService>();
    }
    // Clicks the button component directly, with no pointer hit test. The scene must be loaded,
    // since front() on an empty result is undefined.
    void tapStart() {
        engine_->findAll("TapToStartBtn").front()->getComponent<host::Button>()->click();
    }
    // The flag goes first because FinishGame() takes no argument and tells a death from a pass by
    // it.
    void finish(bool died) {
        LevelService::isDied = died;
        service().FinishGame();
    }
    Player stored() { return *Player::loadPlayer(*engine_); }
    // Dereferences the loaded record unchecked, so a level with no record, or one whose text does
    // not decode, must not be asked for. A damaged record can be read here once a run has mended
    // it.
    Level record(int level = 1) { return *Level::load(*engine_, level); }
    int questProgress() {
        return DailyRewardInfo::getDailyRewardInfo(
                   *engine_, Constants::DAILY_REWARD::DAILY_CHALLENGE_LEVEL_QUEST_TASK_NAME)
            .playerStatus;
    }
    // The first definition is level 1, the default of enter(). The time is in seconds, and 60
    // frames make one.
    static int levelTime() { return content::challengeLevelDefs().front().time; }
};

TEST(ChallengeCoins, BaseAndATenthPerStarWithTheBallBonusesOfTypesThreeAndFive) {
    struct Case {
        int earn, stars, type, coins;
    };
    // With 20 coins and 3 stars the tenths add 2 each, giving 26; type 3 lifts that to 33 and type
    // 5 to 44, while types 4 and 6 pay the plain 26. With 9 coins and one star the extra 0.9 is
    // dropped, so the result stays 9.
    for (const Case& c :
         {Case{20, 3, 0, 26}, Case{20, 3, 3, 33}, Case{20, 3, 5, 44}, Case{20, 3, 6, 26},
          Case{20, 3, 4, 26}, Case{9, 1, 0, 9}, Case{20, 0, 0, 20}, Case{33, 2, 5, 66}}) {
        SCOPED_TRACE(testing::Message()
                     << c.earn << " coins, " << c.stars << " stars, type " << c.type);
        EXPECT_EQ(LevelService::runCoins(c.earn, c.stars, c.type), c.coins);
    }
}

TEST_F(ChallengeRunTest, SceneStartWaitsForTheTapWithTheBallTheLevelAndTheFullTime) {
    storeProfile(3);
    Level::updateLevelPurchase(*engine_, 1);
    LevelService::isGamePlay = true;     // left behind by a run abandoned through the pause menu
    engine_->time().setTimeScale(0.0f);  // as the challenge menu leaves it
    enter();
    EXPECT_FALSE(LevelService::isGamePlay) << "a new scene starts with no run in play";
    EXPECT_EQ(engine_->time().timeScale(), 1.0f);
    EXPECT_EQ(GameContext::gameMode, Constants::CHALLENGE_GAME_MODE);
    EXPECT_TRUE(shown("TapToClickPanel"));
    EXPECT_FALSE(shown("GamePauseMenu"));
    EXPECT_FALSE(shown("GameFailMenu"));
    EXPECT_EQ(text("LevelTxt"), "Level 1");
    EXPECT_EQ(text("InGameStarText"), "0/3");
    EXPECT_EQ(text("LevelCountdownTimerText"), std::to_string(levelTime()));
    host::GameObject& ball = *service().PlayerObject.get();
    EXPECT_EQ(ball.name(), "Player");
    EXPECT_EQ(ball.position(), Vec3(0, 1, 0));
    ASSERT_NE(service().CurrentLevel.get(), nullptr);
    // All three stars of the template must be in the scene, to match the "0/3" shown above.
    EXPECT_EQ(engine_->findAll("Star").size(), 3u);
    // The ball is held still and the countdown stands until the tap.
    frames(60);
    EXPECT_EQ(text("LevelCountdownTimerText"), std::to_string(levelTime()));
    EXPECT_NEAR(ball.position().z, 0.0f, 1e-3f);
    tapStart();
    engine_->input().setJoystick({0, 1});
    // One second of play: the shown time drops by one, whereas the same 60 frames before the tap
    // left it unchanged.
    frames(60);
    EXPECT_EQ(text("LevelCountdownTimerText"), std::to_string(levelTime() - 1));
    EXPECT_GT(ball.position().z, 1.0f) << "steering once the run is in play";
}

TEST_F(ChallengeRunTest, ASteeringKeyOrADragOnThePanelStartsTheRunAsATapDoes) {
    storeProfile(0, 10);
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const host::Vec2 onPanel{540, 1400};
    // The first move is long enough to start the run. The second, made after the start, keeps the
    // pointer down and further along, so the same drag goes on to steer.
    auto drag = [&] {
        engine_->input().setPointer(true, onPanel);
        frames(1);
        engine_->input().setPointer(true, onPanel + host::Vec2{0, -120});
        frames(2);
        engine_->input().setPointer(true, onPanel + host::Vec2{0, -280});
    };
    for (const Case& c : {Case{"a steering key", [&] { engine_->input().setJoystick({1, 0}); }},
                          Case{"a drag", drag}}) {
        SCOPED_TRACE(c.name);
        enter();
        ASSERT_TRUE(shown("TapToClickPanel"));
        c.act();
        frames(2);
        EXPECT_FALSE(shown("TapToClickPanel"));
        EXPECT_TRUE(LevelService::isGamePlay);
        frames(30);
        // Measures distance from the start point rather than one axis, because the key steers
        // sideways and the drag steers along the other axis.
        EXPECT_GT(glm::length(service().PlayerObject.get()->position() - Vec3(0, 1, 0)), 0.3f)
            << "the input that started the run steers at once";
        // Releases both inputs and lets a frame see it, so the next case begins with nothing held.
        engine_->input().setPointer(false, onPanel);
        engine_->input().setJoystick({0, 0});
        frames(1);
    }
    // A key held as the scene opens is not a press: the run waits for a new one.
    engine_->input().setJoystick({0, 1});
    enter();
    frames(30);
    EXPECT_TRUE(shown("TapToClickPanel"));
    EXPECT_FALSE(LevelService::isGamePlay);
    // The release needs a frame of its own; without it the stick would go from held to held and no
    // new press would be seen.
    engine_->input().setJoystick({0, 0});
    frames(1);
    engine_->input().setJoystick({0, 1});
    frames(2);
    EXPECT_TRUE(LevelService::isGamePlay);
    // A press on the pause control over the panel pauses; it does not start the run.
    engine_->input().setJoystick({0, 0});
    enter();
    // Uses the real position of the pause button, so the press passes through the pointer handling
    // that the panel beneath also listens to. Calling click() would skip that contest.
    const host::Vec2 pause = engine_->findAll("OnClickButtonPauseBtn").front()
                                 ->getComponent<host::UiRect>()
                                 ->worldRect()
                                 .center();
    engine_->input().setPointer(true, pause);
    frames(1);
    engine_->input().setPointer(false, pause);
    frames(1);
    EXPECT_TRUE(shown("PausePopup"));
    EXPECT_FALSE(LevelService::isGamePlay);
    engine_->input().setJoystick({1, 0});
    frames(2);
    EXPECT_FALSE(LevelService::isGamePlay) << "keys under the pause card start nothing";
}

TEST_F(ChallengeRunTest, PassedRunsPayCoinsAndGemsForNewStarsAndKeepTheBestRecord) {
    storeProfile(0);
    Level::updateLevelPurchase(*engine_, 1);
    const int earn = content::challengeLevelDefs().front().earnCoin;
    struct Run {
        int stars;
        float secondsLeft;
        int gems;  // paid by this run
        int recordStars, recordBest;
    };
    int coins = 10, gems = 0;
    // Gems are paid for stars above the recorded best: 2 stars pay 2, then 3 stars pay 3 - 2 = 1,
    // then 1 star pays 0 and the record stays at 3. The best score is the whole seconds left, kept
    // when higher: 23.7 gives 23, 12.2 leaves it, 30.9 gives 30.
    const Run runs[] = {{2, 23.7f, 2, 2, 23}, {3, 12.2f, 1, 3, 23}, {1, 30.9f, 0, 3, 30}};
    int quest = 0;
    for (const Run& run : runs) {
        SCOPED_TRACE(testing::Message() << run.stars << " stars");
        enter();
        tapStart();
        frames(1);
        for (int i = 0; i < run.stars; ++i) LevelService::updateStarCount();
        EXPECT_EQ(text("InGameStarText"), std::to_string(run.stars) + "/3");
        // Set right before the finish with no frame between, so the score comes from exactly this
        // value.
        service().LevelCountdownTimer = run.secondsLeft;
        finish(false);
        // Coins, unlike gems, are paid in full on a replay. The 0 must match the ball type stored
        // above.
        coins += LevelService::runCoins(earn, run.stars, 0);
        gems += run.gems;
        EXPECT_EQ(stored().coin, coins);
        EXPECT_EQ(stored().gem, gems);
        // The profile began with no gems and no stars, so both totals grow by the same amounts.
        EXPECT_EQ(stored().totalStar, gems);
        EXPECT_EQ(record().StarCount, run.recordStars);
        EXPECT_EQ(record().bestScore, run.recordBest);
        EXPECT_TRUE(record().isPassed);
        EXPECT_TRUE(shown("GamePauseMenu"));
        EXPECT_EQ(text("EarnedCoinText"),
                  std::to_string(LevelService::runCoins(earn, run.stars, 0)));
        EXPECT_EQ(shown("EarnedGemItem"), run.gems > 0);
        if (run.gems > 0) {
            EXPECT_EQ(text("EarnedGemItemText"), std::to_string(run.gems));
        }
        EXPECT_EQ(text("LevelIDText"), "Level 1");
        EXPECT_EQ(questProgress(), ++quest) << "one step of the daily challenge quest a pass";
    }
}

TEST_F(ChallengeRunTest, TimeOutAndDeathAreFailuresThatPayNothing) {
    for (const bool byDeath : {false, true}) {
        SCOPED_TRACE(byDeath ? "death" : "time-out");
        // Restarts the fixture by hand so the second case does not inherit the first one's failed
        // record or static fields.
        SetUp();
        storeProfile(0);
        Level::updateLevelPurchase(*engine_, 1);
        enter();
        tapStart();
        LevelService::updateStarCount();
        if (byDeath)
            finish(true);
        else
            frames(levelTime() * 60 + 2);
        EXPECT_FALSE(LevelService::isGamePlay);
        EXPECT_TRUE(shown("GameFailMenu"));
        EXPECT_FALSE(shown("GamePauseMenu"));
        EXPECT_EQ(text("FailLevelIDText"), "Level 1");
        const Level r = record();
        EXPECT_TRUE(r.isFail);
        EXPECT_TRUE(r.isPurchased);
        // One star was collected before the failure, yet it reaches neither the record nor the
        // gems.
        EXPECT_EQ(r.StarCount, 0);
        EXPECT_EQ(stored().coin, 10);
        EXPECT_EQ(stored().gem, 0);
        EXPECT_EQ(questProgress(), 0);
        TearDown();
    }
    // A level passed before keeps its record whatever a failed run does.
    SetUp();
    storeProfile(0);
    Level::updateLevel(*engine_, 1, 2, true, false, 17);
    enter();
    tapStart();
    finish(true);
    // The fields are ID, isLocked, StarCount, isPurchased, isPassed, isFail and bestScore. The
    // failure leaves isFail false as well, so the earlier pass is untouched.
    EXPECT_EQ(record(), (Level{1, false, 2, true, true, false, 17}));
}

TEST_F(ChallengeRunTest, ARunIsScoredOnceByTheEventThatEndsItFirst) {
    storeProfile(0);
    Level::updateLevelPurchase(*engine_, 1);
    enter();
    tapStart();
    // The countdown runs out; a finish reached in the same frame comes too late.
    service().LevelCountdownTimer = 0.001f;
    frames(1);
    finish(false);
    EXPECT_TRUE(record().isFail);
    EXPECT_FALSE(record().isPassed);
    EXPECT_EQ(stored().coin, 10);
    EXPECT_TRUE(shown("GameFailMenu"));
    EXPECT_FALSE(shown("GamePauseMenu"));

    // A finish, then a death and the countdown: paid once.
    enter();
    tapStart();
    finish(false);
    const int coins = stored().coin;
    finish(true);
    // Puts the clock below zero, so the two frames would trigger a time-out if the finished run
    // were still counting.
    service().LevelCountdownTimer = -1.0f;
    frames(2);
    EXPECT_EQ(stored().coin, coins);
    EXPECT_TRUE(record().isPassed);
    EXPECT_EQ(questProgress(), 1);
    EXPECT_FALSE(shown("GameFailMenu"));
}

TEST_F(ChallengeRunTest, PauseFreezesTheCountdownAndTheBallAndResumeGoesOn) {
    storeProfile(0);
    enter();
    tapStart();
    frames(30);
    engine_->findAll("OnClickButtonPauseBtn").front()->getComponent<host::Button>()->click();
    EXPECT_TRUE(shown("PausePopup"));
    EXPECT_EQ(engine_->time().timeScale(), 0.0f);
    const float left = service().LevelCountdownTimer;
    // Ten seconds' worth of frames. At time scale 0 nothing is subtracted, so the comparison below
    // can be exact.
    frames(600);
    EXPECT_EQ(service().LevelCountdownTimer, left);
    engine_->findAll("OnClickButtonResumeBtn").front()->getComponent<host::Button>()->click();
    EXPECT_FALSE(shown("PausePopup"));
    frames(60);
    // Needs a tolerance, because the second is made up of 60 float subtractions.
    EXPECT_NEAR(service().LevelCountdownTimer, left - 1.0f, 1e-3f);
}

TEST_F(ChallengeRunTest, LeavingReturnsToTheMainSceneWithNoRunInPlayAndNothingRecorded) {
    storeProfile(0);
    Level::updateLevelPurchase(*engine_, 1);
    GameContext::isChallengePanelOpened = true;
    enter();
    tapStart();
    frames(10);
    service().backToMainMenu();
    frames(2);
    EXPECT_EQ(engine_->sceneName(), "ART_T");
    EXPECT_FALSE(LevelService::isGamePlay);
    // Leaving is not a failure: the record is still the one the purchase wrote.
    EXPECT_FALSE(record().isFail);
    EXPECT_EQ(GameContext::gameMode, Constants::NORMAL_GAME_MODE);
}

TEST_F(ChallengeRunTest, PlayingAgainSpendsEnergyAndStartsWithTheFullTime) {
    storeProfile(0, 1);
    Level::updateLevelPurchase(*engine_, 1);
    enter();
    tapStart();
    frames(levelTime() * 60 + 2);  // timed out
    ASSERT_TRUE(shown("GameFailMenu"));
    engine_->findAll("FailPlayAgainBtn").front()->getComponent<host::Button>()->click();
    frames(2);
    EXPECT_EQ(stored().energy, 0);
    EXPECT_EQ(stored().lastEnergySpendDate, "2025-03-01 09:55:00") << "the bar was not full";
    EXPECT_TRUE(shown("TapToClickPanel"));
    // Exact equality holds because the countdown has not begun before the tap.
    EXPECT_EQ(service().LevelCountdownTimer, static_cast<float>(levelTime()));
    // With no energy left the panel says so and the scene stays.
    finish(true);
    tapStart();
    finish(true);
    engine_->findAll("FailPlayAgainBtn").front()->getComponent<host::Button>()->click();
    frames(2);
    // A newly loaded scene hides this menu, so its being shown means no reload took place.
    EXPECT_TRUE(shown("GameFailMenu"));
    EXPECT_NE(text("FailPlayAgainInfoText").find("No energy"), std::string::npos);
    EXPECT_EQ(stored().energy, 0);
}

TEST_F(ChallengeRunTest, AStarTouchedFliesIntoTheBallAndIsCountedOnce) {
    storeProfile(0);
    enter();
    tapStart();
    host::GameObject& ball = *service().PlayerObject.get();
    auto stars = engine_->findAll("Star");
    ASSERT_EQ(stars.size(), 3u);
    // Two stars side by side where the ball stands: both are counted, each once.
    stars[0]->setPosition(ball.position() + Vec3{0.6f, 0.3f, 0});
    stars[1]->setPosition(ball.position() + Vec3{-0.6f, 0.3f, 0});
    frames(2);
    // The star pointers are good while the stars are still flying. Counted stars leave the scene
    // within the next frames, so the checks below go through the count and a new search.
    EXPECT_TRUE(stars[0]->getComponent<StarController>()->isMovingToPlayer);
    frames(10);
    EXPECT_EQ(LevelService::starCount, 2);
    EXPECT_EQ(text("InGameStarText"), "2/3");
    EXPECT_EQ(engine_->findAll("Star").size(), 1u);
    frames(60);
    EXPECT_EQ(LevelService::starCount, 2);
}

TEST_F(ChallengeRunTest, AStarMovesByItsStepAndIsCountedTheFrameAfterItArrives) {
    host::GameObject& ball = engine_->createObject("Player");
    ball.setPosition({0, 0, 0});
    host::GameObject& star = engine_->createObject("Star");
    star.setPosition({0, 0, 1.0f});
    auto& c = star.addComponent<StarController>();
    c.Player = ball;
    // Starts the flight directly, so no touch or physics contact is needed and the step can be
    // measured alone.
    c.isMovingToPlayer = true;
    frames(1);
    // Each step covers 0.45: 1.0 becomes 0.55, then 0.10. Arrival is tested before moving, so the
    // star is counted on the third frame.
    EXPECT_NEAR(star.position().z, 0.55f, 1e-5f);
    frames(1);
    EXPECT_NEAR(star.position().z, 0.10f, 1e-5f);
    EXPECT_EQ(LevelService::starCount, 0) << "within reach now, counted next frame";
    frames(1);
    EXPECT_EQ(LevelService::starCount, 1);
    frames(3);
    EXPECT_EQ(LevelService::starCount, 1);
}

TEST_F(ChallengeRunTest, BadRecordsAndMissingTemplatesAreLoggedAndChargeNothing) {
    // A level number with no template: back to the main scene, nothing spent or written.
    storeProfile(0);
    enter(99);
    frames(2);
    EXPECT_EQ(engine_->sceneName(), "ART_T");
    EXPECT_TRUE(log_->contains("challenge level 99 has no template"));
    EXPECT_FALSE(store_->hasKey("Level99"));

    // A record that does not say it was bought counts as bought; with no star paid for it
    // yet, a pass pays its star and writes a sound record, the old text kept aside.
    store_->setString("Level1", "{\"ID\":\"one\"}");
    enter(1);
    tapStart();
    LevelService::updateStarCount();
    finish(false);
    EXPECT_TRUE(log_->contains("Level1"));
    bool keptAside = false;
    for (const auto& [key, value] : store_->entries())
        keptAside |= key.starts_with("Level1.unreadable-") && value == "{\"ID\":\"one\"}";
    EXPECT_TRUE(keptAside);
    // The best score depends on the time left, so it is compared with itself and the other fields
    // are what this checks.
    EXPECT_EQ(record(), (Level{1, false, 1, true, true, false, record().bestScore}));
    // The profile had paid for no stars, so level 1's share starts at 0 and the one star collected
    // pays one gem.
    EXPECT_EQ(stored().gem, 1);
}

// Level 1 was passed with 3 stars (the profile has paid 3 gems for them) and its record was
// damaged since: a 3-star pass pays no gem again, a failed run keeps the stars, and the
// coins of each run are paid once.
TEST_F(ChallengeRunTest, ADamagedRecordNeverPaysTheStarsOfALevelTwice) {
    const std::string head = R"({"ID":1,"isLocked":false,)";
    // Each text must come out as 3 stars. A missing, negative or null count falls back on the
    // profile's totalStar, 3, less the other levels' stars, 0 here. A doubled count gives the
    // higher, 3, and the text "3" is read as a number.
    const std::vector<std::string> damaged = {
        "{}",
        "{not json",
        head + R"("StarCount":-5,"isPurchased":true,"isPassed":true,"bestScore":9})",
        head + R"("StarCount":null,"isPurchased":true,"isPassed":true,"bestScore":9})",
        head + R"("StarCount":3,"isPassed":true,"bestScore":9})",
        head + R"("StarCount":3,"isPurchased":true,"isPassed":false,"bestScore":9})",
        head + R"("StarCount":0,"StarCount":3,"isPurchased":true,"isPassed":true})",
        head + R"("StarCount":"3","isPurchased":true,"isPassed":"true","bestScore":9})",
    };
    const int earn = content::challengeLevelDefs().front().earnCoin;
    for (const std::string& text : damaged) {
        SCOPED_TRACE(text);
        SetUp();
        // Built here rather than by storeProfile(), which leaves gem and totalStar at their
        // defaults; the mending depends on totalStar.
        Player p;
        p.coin = 10;
        p.gem = 3;
        p.totalStar = 3;
        p.energy = 4;
        p.lastEnergySpendDate = "2025-03-01 09:55:00";
        p.unlockedChallengeLevels = {1};
        Player::updatePlayer(*engine_, p);
        store_->setString("Level1", text);

        enter();
        tapStart();
        // The failed run comes first, so the record is mended on a path that pays nothing, and the
        // pass below then starts from the mended text.
        finish(true);
        EXPECT_EQ(record().StarCount, 3) << "a failed run keeps the stars";
        EXPECT_TRUE(record().isPurchased);

        enter();
        tapStart();
        for (int i = 0; i < 3; ++i) LevelService::updateStarCount();
        finish(false);
        // The record already holds 3 stars, so a 3-star pass has 3 - 3 = 0 new ones to pay for.
        EXPECT_EQ(stored().gem, 3);
        EXPECT_EQ(stored().totalStar, 3);
        // The starting 10 plus one pass; the failed run before it added nothing.
        EXPECT_EQ(stored().coin, 10 + LevelService::runCoins(earn, 3, 0));
        EXPECT_EQ(record().StarCount, 3);
        EXPECT_FALSE(shown("EarnedGemItem"));
        bool keptAside = false;
        for (const auto& [key, value] : store_->entries())
            keptAside |= key.starts_with("Level1.unreadable-") && value == text;
        EXPECT_TRUE(keptAside);
        EXPECT_TRUE(log_->contains("Level1"));
    }
}

}  // namespace
