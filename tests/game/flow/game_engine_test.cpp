// The main scene's level run: start-up with and without a stored profile, the run start,
// a death, the mode switch and the two looks, the ball spawn.
#include "game/course/level_info.h"
#include "game/flow/game_engine.h"
#include "game/play/player_camera_controller_main.h"
#include "game/play/point_light_player_tracker.h"
#include "game/quests/daily_reward_info.h"
#include "game/state/data_controller.h"
#include "game/state/player.h"
#include "host/audio.h"
#include "host/physics.h"

#include "game/flow/main_scene_fixture.h"

#include <gtest/gtest.h>

namespace {

using host::Vec3;
using MainScene = testing_support::MainSceneTest;

// Writes the profile under the key the engine reads at start-up, so a test has to call this before
// boot() for its profile to be the one that is loaded.
void storeProfile(host::Store& store, const Player& p) {
    DataController<Player>::SaveData(store, "PlayerInfo", p);
}

TEST_F(MainScene, FirstStartMakesTheProfileBuildsLevelOneAndWaitsForTheTap) {
    boot();

    // Read back from the store, not from the engine's copy, so this also proves the new profile
    // was saved; value() throws and fails the test if nothing was stored.
    const Player p = Player::loadPlayer(*engine_).value();
    // Only the date is named, so the other fields are compared with the defaults of Player; the
    // date is the simulated clock's time at boot.
    EXPECT_EQ(p, Player{.lastEnergySpendDate = "2025-03-01 10:00:00"});
    EXPECT_EQ(GameEngine::playerInfo, p);
    // The key ends in the mode digit followed by the level: 01 is normal mode (0), level 1, and
    // 025 further down is normal mode, level 25.
    EXPECT_TRUE(store_->hasKey("LevelPatterns01"));
    EXPECT_FALSE(course().empty());
    EXPECT_EQ(text("LevelTxt"), "Level 1");
    EXPECT_EQ(text("CoinText"), "0");
    EXPECT_EQ(text("GemText"), "0");
    EXPECT_TRUE(shown("TapToClickPanel"));
    EXPECT_TRUE(shown("PlayerInventoryPanel"));
    EXPECT_FALSE(shown("EarnedInfoPanel"));
    EXPECT_FALSE(shown("hardLevelModeImage"));
    EXPECT_FALSE(shown("mainPlatform"));
    EXPECT_FALSE(shown("NewShopPanel"));
    EXPECT_TRUE(GameEngine::isGamePlay);
    EXPECT_FALSE(GameEngine::isDied);
    EXPECT_EQ(GameContext::gameMode, Constants::NORMAL_GAME_MODE);
    EXPECT_EQ(engine_->time().targetFrameRate(), 60);

    EXPECT_EQ(ball().name(), "Player");
    // Height gets a tolerance because physics may already have moved the ball a little, while x
    // below has to be exact: nothing should push it sideways.
    EXPECT_NEAR(ball().position().y, 1.0f, 0.05f)
        << "put at (0, 1, 0), settling on the start piece";
    EXPECT_EQ(ball().position().x, 0.0f);
}

TEST_F(MainScene, StoredProfileIsLoadedAndItsBallSpawned) {
    Player stored{.gem = 4,
                  .level = 25,
                  .hardLevel = 3,
                  .coin = 900,
                  .type = 5,
                  .lastEnergySpendDate = "2025-02-01 08:00:00",
                  .unlockedChallengeLevels = {1, 2}};
    storeProfile(*store_, stored);
    store_->setInt("PlayerInfoShopItemInfo5", 1);
    boot();

    EXPECT_EQ(GameEngine::playerInfo, stored);
    EXPECT_EQ(GameContext::playerType, 5);
    // A second object made from the same template supplies the expected colour, so the test does
    // not repeat a colour value that lives in the template.
    host::GameObject& type5 = engine_->instantiate(*game().PlayerPrefabList[5]);
    EXPECT_EQ(ball().getComponent<host::MeshRenderer>()->color,
              type5.getComponent<host::MeshRenderer>()->color);
    EXPECT_EQ(text("CoinText"), "900");
    EXPECT_EQ(text("GemText"), "4");
    // 25 is a multiple of five in normal mode, hence the BOSS prefix; the stored hardLevel of 3
    // plays no part in the label here.
    EXPECT_EQ(text("LevelTxt"), "BOSS Level 25");
    EXPECT_TRUE(shown("hardLevelModeImage")) << "past level 20 the scene's sign stays";
    EXPECT_TRUE(store_->hasKey("LevelPatterns025"));
}

TEST_F(MainScene, BallTypeWithoutATemplateIsMendedToTheDefaultBall) {
    const Player stored{.level = 7, .coin = 30, .type = 42};
    storeProfile(*store_, stored);
    // Taken before boot(), which overwrites this key with the mended profile; the copy set aside
    // is later compared with this exact text.
    const std::string original = store_->getString("PlayerInfo");
    boot();
    EXPECT_TRUE(log_->contains("\"type\" was 42"));
    host::GameObject& type0 = engine_->instantiate(*game().PlayerPrefabList[0]);
    EXPECT_EQ(ball().getComponent<host::MeshRenderer>()->color,
              type0.getComponent<host::MeshRenderer>()->color);
    EXPECT_EQ(GameEngine::playerInfo.type, 0);
    EXPECT_EQ(Player::loadPlayer(*engine_)->type, 0) << "the mended profile is stored";
    // The set-aside key is the original key plus the boot time of the simulated clock, 2025-03-01
    // 10:00:00 written as 20250301-100000, and a number, here n1.
    EXPECT_EQ(store_->getString("PlayerInfo.unreadable-20250301-100000-n1"), original);
    // Mending replaces the bad type and keeps the rest of the record: the stored level 7 is still
    // the one being played.
    EXPECT_EQ(text("LevelTxt"), "Level 7");
}

TEST_F(MainScene, ProfileThatIsNoRecordIsKeptAsideAndReplacedByAFreshOne) {
    // JSON cut off after the colon cannot be parsed at all, so unlike a bad ball type there are no
    // fields to keep and the whole profile starts over.
    store_->setString("PlayerInfo", R"({"coin":)");
    boot();

    EXPECT_TRUE(log_->contains("PlayerInfo"));
    EXPECT_EQ(store_->getString("PlayerInfo.unreadable-20250301-100000-n1"), R"({"coin":)");
    EXPECT_EQ(GameEngine::playerInfo, Player{.lastEnergySpendDate = "2025-03-01 10:00:00"});
    EXPECT_EQ(Player::loadPlayer(*engine_).value(), GameEngine::playerInfo);
    EXPECT_EQ(text("LevelTxt"), "Level 1");
}

TEST_F(MainScene, LevelLabelsMarkEveryFifthNormalLevelOnly) {
    boot();
    struct Case {
        int mode;
        int level;
        const char* label;
    };
    // Normal levels 5 and 10 get the prefix while 7 and 1 do not; hard levels 5 and 20 are
    // multiples of five too, and show that the mode decides as well.
    for (const Case& c :
         {Case{0, 5, "BOSS Level 5"}, Case{0, 10, "BOSS Level 10"}, Case{0, 7, "Level 7"},
          Case{0, 1, "Level 1"}, Case{1, 5, "Level 5"}, Case{1, 20, "Level 20"}}) {
        SCOPED_TRACE(c.label);
        // Mode and level are set directly in the shared state that StartGame reads, so one boot
        // serves all cases. The conditional below picks the field to assign to: each mode keeps
        // its own level number.
        GameContext::levelMode = c.mode;
        (c.mode == 0 ? GameEngine::playerInfo.level : GameEngine::playerInfo.hardLevel) = c.level;
        game().StartGame();
        EXPECT_EQ(text("LevelTxt"), c.label);
        EXPECT_TRUE(store_->hasKey(LevelInfo::patternKey(c.mode, c.level)));
    }
}

TEST_F(MainScene, TapToStartHidesTheOverlayAndMenusAndKeepsTheRunGoing) {
    boot();
    game().TapToStartClick();
    EXPECT_FALSE(shown("TapToClickPanel"));
    EXPECT_FALSE(shown("PlayerInventoryPanel"));
    // The flag is already true after boot(), before the tap; the tap only clears the overlay and
    // must not reset it.
    EXPECT_TRUE(GameEngine::isGamePlay);
}

TEST_F(MainScene, DeathRestartsTheSameCourseAtOnceAndPaysNothing) {
    boot();
    game().TapToStartClick();
    // Course and stored pattern are copied before the death, because the restart lays the course
    // again; equal copies show that it was rebuilt from the same pattern and not generated anew.
    const auto before = course();
    const std::string pattern = store_->getString("LevelPatterns01");
    // Puts the ball far from the start in all three axes, so the position check below can pass
    // only if the restart really moves it back.
    ball().setPosition({3.0f, -20.0f, 40.0f});

    die();

    expectSameCourse(course(), before);
    EXPECT_EQ(store_->getString("LevelPatterns01"), pattern);
    EXPECT_EQ(store_->getInt("playTime", 0), 1);
    EXPECT_EQ(GameEngine::playerInfo.coin, 0);
    EXPECT_EQ(GameEngine::playerInfo.level, 1);
    EXPECT_FALSE(shown("EarnedInfoPanel"));
    EXPECT_TRUE(shown("TapToClickPanel"));
    EXPECT_EQ(ball().position(), Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_TRUE(GameEngine::isGamePlay);
    EXPECT_FALSE(GameEngine::isDied);
    // A death must not advance the daily quest for normal levels, just as it leaves coins and
    // level untouched.
    EXPECT_EQ(DailyRewardInfo::getDailyRewardInfo(*engine_, "DailyNormalLevelQuest").playerStatus,
              0);
}

TEST_F(MainScene, PlayTimeCountsEveryFinishedRunAndContinuesFromTheStore) {
    // The counter goes on from the stored value: 4, plus one for the death and one for the passed
    // level, gives 6.
    store_->setInt("playTime", 4);
    boot();
    die();
    pass();
    game().TapToContinueClick();
    EXPECT_EQ(store_->getInt("playTime", 0), 6);
}

TEST_F(MainScene, StartGameRestoresTheTimeScale) {
    boot();
    // With a time scale of zero, scaled time stands still, so a run started without the reset
    // would stay frozen.
    engine_->time().setTimeScale(0.0f);
    game().StartGame();
    EXPECT_EQ(engine_->time().timeScale(), 1.0f);
}

TEST_F(MainScene, ModeSwitchAbandonsTheRunAndStartsTheOtherMode) {
    // The two levels differ, so the label tells which field was read: Level 1 after the switch to
    // hard mode and Level 21 after the switch back.
    storeProfile(*store_, Player{.level = 21, .hardLevel = 1});
    boot();
    game().TapToStartClick();
    // Gives the ball some speed, so the zero velocity expected later proves that the switch stops
    // it and does not just find it at rest.
    ball().getComponent<host::RigidBody>()->setVelocity({4.0f, 0.0f, 9.0f});

    game().levelModeChanged();

    EXPECT_EQ(GameContext::levelMode, Constants::HARD_LEVEL);
    EXPECT_EQ(text("LevelTxt"), "Level 1");
    EXPECT_TRUE(store_->hasKey("LevelPatterns11"));
    EXPECT_EQ(store_->getInt("playTime", 0), 0) << "an abandoned run is not counted";
    EXPECT_EQ(ball().getComponent<host::RigidBody>()->velocity(), Vec3(0.0f));
    EXPECT_TRUE(shown("TapToClickPanel"));
    EXPECT_TRUE(GameEngine::isGamePlay);

    // Switching back abandons the hard run as well; the normal level is still 21 and no coins are
    // paid, so leaving a run neither advances nor rewards the player.
    game().levelModeChanged();
    EXPECT_EQ(GameContext::levelMode, Constants::NORMAL_LEVEL);
    EXPECT_EQ(text("LevelTxt"), "Level 21");
    EXPECT_EQ(GameEngine::playerInfo.coin, 0);
}

TEST_F(MainScene, EachModeHasItsOwnLookAndHandsTheBallToItsFollowers) {
    boot();
    // Kept as an address because the switch reuses the same ball: the followers are checked for
    // pointing at this very object, not at one that merely looks alike.
    host::GameObject* ballObject = &ball();
    // Looks the component up at every call, so the same helper reads whichever target the camera
    // has before or after the switch.
    auto followerOf = [&](const char* camera) {
        return object(camera).getComponent<PlayerCameraControllerMain>()->player.get();
    };
    auto tracker = [&] { return object("PointLighter").getComponent<PointLightPlayerTracker>(); };

    EXPECT_NE(engine_->renderSettings().skybox(), nullptr);
    EXPECT_EQ(engine_->renderSettings().ambientLight(),
              host::Color(156.0f / 255.0f, 156.0f / 255.0f, 156.0f / 255.0f, 1.0f));
    EXPECT_TRUE(shown("NormalGameCamera"));
    EXPECT_FALSE(shown("HardGameCamera"));
    EXPECT_TRUE(shown("DirectionalLighter"));
    EXPECT_FALSE(shown("HardModeObjects"));
    EXPECT_TRUE(shown("BgNormalMusic"));
    EXPECT_FALSE(shown("BgHardMusic"));
    EXPECT_TRUE(object("BgNormalMusic").getComponent<host::AudioSource>()->isPlaying());
    EXPECT_EQ(followerOf("NormalGameCamera"), ballObject);
    EXPECT_EQ(tracker()->player.get(), nullptr) << "normal mode leaves the lamp alone";
    // The mode button's image is untinted white in normal mode and turns reddish (220, 120, 120
    // out of 255) in hard mode.
    EXPECT_EQ(object("hardModeImage").getComponent<host::Image>()->color, host::Color(1, 1, 1, 1));

    game().levelModeChanged();

    EXPECT_EQ(engine_->renderSettings().skybox(), nullptr);
    EXPECT_EQ(engine_->renderSettings().ambientLight(),
              host::Color(5.0f / 255.0f, 5.0f / 255.0f, 5.0f / 255.0f, 1.0f));
    EXPECT_FALSE(shown("NormalGameCamera"));
    EXPECT_TRUE(shown("HardGameCamera"));
    EXPECT_FALSE(shown("DirectionalLighter"));
    EXPECT_TRUE(shown("HardModeObjects"));
    EXPECT_TRUE(shown("PointLighter"));
    EXPECT_FALSE(shown("BgNormalMusic"));
    EXPECT_TRUE(shown("BgHardMusic"));
    EXPECT_TRUE(object("BgHardMusic").getComponent<host::AudioSource>()->isPlaying());
    EXPECT_EQ(followerOf("HardGameCamera"), ballObject);
    EXPECT_EQ(tracker()->player.get(), ballObject);
    // The engine's main camera has to change along with the active camera object; otherwise code
    // that asks for it would still get the normal mode's camera.
    EXPECT_EQ(engine_->mainCamera(), object("HardGameCamera").getComponent<host::Camera>());
    EXPECT_EQ(object("hardModeImage").getComponent<host::Image>()->color,
              host::Color(220.0f / 255.0f, 120.0f / 255.0f, 120.0f / 255.0f, 1.0f));
    EXPECT_GT(object("menuButtonClickSound").getComponent<host::AudioSource>()->playCount(), 0);
}

TEST_F(MainScene, StartUpInHardModeShowsTheHardLook) {
    storeProfile(*store_, Player{.level = 30, .hardLevel = 4});
    // The mode is shared state outside the stored profile, so it is set before boot(), which must
    // start in that mode and not fall back to normal.
    GameContext::levelMode = Constants::HARD_LEVEL;
    boot();
    EXPECT_EQ(text("LevelTxt"), "Level 4");
    EXPECT_TRUE(shown("HardGameCamera"));
    // Read as mode 1, level 4, not as level 14: the level comes from hardLevel and the stored
    // normal level of 30 is ignored.
    EXPECT_TRUE(store_->hasKey("LevelPatterns14"));
}

TEST_F(MainScene, ChallengeMenuReopensWhenTheSceneWasLeftFromIt) {
    // Set before boot() because start-up is when the flag is looked at; the test then opens
    // nothing itself.
    GameContext::isChallengePanelOpened = true;
    boot();
    EXPECT_TRUE(shown("ChallengeMenuPanel"));
}

TEST_F(MainScene, NewBallReplacesTheOldOneAndReachesTheFollowersAtTheNextRunStart) {
    boot();
    host::GameObject* old = &ball();
    // Changed only in memory, without saving: the restart has to take the ball type and the coin
    // label from the live profile.
    GameEngine::playerInfo.type = 3;
    GameEngine::playerInfo.coin = 77;

    game().restartGameWithPlayer();

    host::GameObject* fresh = &ball();
    EXPECT_NE(fresh, old);
    // Destruction is deferred to the end of the frame, so the old pointer may still be read here;
    // these checks have to stay before frames(1).
    EXPECT_TRUE(old->destroyPending());
    EXPECT_FALSE(old->activeSelf()) << "the old ball leaves the physics world at once";
    EXPECT_EQ(fresh->name(), "Player");
    EXPECT_EQ(GameContext::playerType, 3);
    EXPECT_EQ(text("CoinText"), "77");
    EXPECT_EQ(object("NormalGameCamera").getComponent<PlayerCameraControllerMain>()->player.get(),
              fresh);
    // Running one frame carries out the pending destruction, after which a search by name must
    // find the new ball alone.
    frames(1);
    EXPECT_EQ(engine_->findAll("Player").size(), 1u);
}

TEST_F(MainScene, ClosingTheShopShowsTheOverlayAndLevelLabel) {
    boot();
    // All three objects are put in the opposite of their expected state, so each check below
    // depends on what closing the shop does.
    object("NewShopPanel").setActive(true);
    object("TapToClickPanel").setActive(false);
    object("LevelTxt").setActive(false);
    game().CloseNewShopPanel();
    EXPECT_FALSE(shown("NewShopPanel"));
    EXPECT_TRUE(shown("TapToClickPanel"));
    EXPECT_TRUE(shown("LevelTxt"));
}

TEST_F(MainScene, DailyPanelOpensAndClosesFromItsControls) {
    boot();
    EXPECT_FALSE(shown("DailyReward"));
    game().openDailyRewardPanel();
    EXPECT_TRUE(shown("DailyReward"));
    game().closeDailyRewardPanel();
    EXPECT_FALSE(shown("DailyReward"));
}

TEST_F(MainScene, DeathAreaLiesUnderEveryCourseUpToTheLongest) {
    boot();
    host::GameObject& dieArea = object("DieArea");
    const auto* box = dieArea.getComponent<host::BoxCollider>();
    // Stops the test on failure, because the box is dereferenced in the lines that follow.
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger);
    // The lowest and highest corners lie half the box's size either side of its centre. Neither
    // rotation nor scale of the object enters the sum, so the result holds for an area that has
    // neither.
    const Vec3 lo = dieArea.position() + box->center - box->size * 0.5f;
    const Vec3 hi = dieArea.position() + box->center + box->size * 0.5f;
    EXPECT_LT(hi.y, -1.0f) << "below the walking surface and the ball resting on it";
    constexpr float kPieceReach = 6.0f;  // a piece's footprint around its origin, with margin
    std::size_t longest = 0;
    // Hard courses are the longest (up to 59 body pieces); a few normal ones for their shape.
    for (auto [mode, count] :
         {std::pair{Constants::NORMAL_LEVEL, 5}, {Constants::HARD_LEVEL, 25}}) {
        GameContext::levelMode = mode;
        // Covers levels 400 to 404 in normal mode and 400 to 424 in hard mode, with StartGame
        // laying a new course for each.
        for (int level = 400; level < 400 + count; ++level) {
            (mode == 0 ? GameEngine::playerInfo.level : GameEngine::playerInfo.hardLevel) = level;
            game().StartGame();
            const auto pieces = course();
            longest = std::max(longest, pieces.size());
            for (const auto& piece : pieces) {
                // The whole footprint has to lie inside the box, not just the piece's origin: a
                // piece at x = 10 needs the box to reach below 4 and beyond 16.
                ASSERT_GT(piece.position.x - kPieceReach, lo.x) << level;
                ASSERT_LT(piece.position.x + kPieceReach, hi.x) << level;
                ASSERT_GT(piece.position.z - kPieceReach, lo.z) << level;
                ASSERT_LT(piece.position.z + kPieceReach, hi.z) << level;
            }
            frames(1);  // the replaced course goes at the end of the frame
        }
    }
    // Guards the sample itself: if the courses tried were all short, the bounds checks above would
    // pass without saying anything about the long ones.
    EXPECT_GE(longest, 90u) << "the sample reaches the longest courses";
}

}  // namespace
