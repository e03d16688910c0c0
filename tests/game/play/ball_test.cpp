// The ball controllers on the real physics: steering, the speed cap, holding still outside a
// run, wind, and the end of a run reported to the controller of the current game mode.
#include "game/challenge/level_service.h"
#include "game/flow/game_engine.h"
#include "game/play/player_joystick.h"
#include "game/play/player_joystick_main.h"
#include "game/play/player_joystick_test.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "game/state/player.h"
#include "host/physics.h"
#include "host/ui.h"

#include "game/flow/main_scene_fixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <memory>
#include <string>

namespace {

using host::Vec3;

// A challenge run controller that records how it was told the run ended.
class RecordingLevelService final : public LevelService {
public:
    int finishes = 0;
    bool diedAtFinish = false;
    void FinishGame() override {
        ++finishes;
        diedAtFinish = isDied;
        LevelService::FinishGame();
    }
};

// No scene is loaded: each test puts up the few objects it needs.
class BallTest : public testing_support::MainSceneTest {
protected:
    void SetUp() override {
        MainSceneTest::SetUp();
        host::GameObject& stick = engine_->createObject("Joystick");
        stick.setTag("PlayerJoystick");
        stick.addComponent<host::OnScreenJoystick>();
    }

    // A free ball (no floor under it); without gravity it floats where it is put.
    template <class Controller = PlayerJoystickMain>
    Controller& makeBall(Vec3 at, bool gravity = false) {
        host::GameObject& o = engine_->createObject("Player");
        o.setTag(Constants::PLAYER);
        o.setPosition(at);
        o.addComponent<host::SphereCollider>().radius = 0.5f;
        auto& rb = o.addComponent<host::RigidBody>();
        rb.useGravity = gravity;
        rb_ = &rb;
        auto& c = o.addComponent<Controller>();
        if constexpr (!std::is_same_v<Controller, PlayerJoystickMain>) {
            c.rb = rb;
            c.joystick = engine_->findWithTag("PlayerJoystick")
                             ->template getComponent<host::OnScreenJoystick>();
        }
        return c;
    }
    host::GameObject& volume(const std::string& name, const std::string& tag, Vec3 at) {
        host::GameObject& o = engine_->createObject(name);
        o.setTag(tag);
        o.setPosition(at);
        auto& box = o.addComponent<host::BoxCollider>();
        box.isTrigger = true;
        box.size = Vec3{4.0f};
        return o;
    }
    // The run controllers of both game modes on one "GameManager" object.
    RecordingLevelService& makeManager() {
        host::GameObject& manager = engine_->createObject("GameManager");
        manager.setTag(Constants::TAGS::GAME_MANAGER);
        // Only its FinishGame is wanted here: disabled, it skips the scene start-up.
        manager.addComponent<GameEngine>().setEnabled(false);
        auto& service = manager.addComponent<RecordingLevelService>();
        // The same for the challenge controller: no level is built around the test.
        service.setEnabled(false);
        return service;
    }
    void joystick(float h, float v) { engine_->input().setJoystick({h, v}); }

    host::RigidBody* rb_ = nullptr;
};

TEST_F(BallTest, FullPushForOneSecondFromRestGivesSpeedUnitsPerSecond) {
    GameEngine::isGamePlay = true;
    struct Case {
        float h, v;
        Vec3 expected;
    };
    for (const Case& c : {Case{0, 1, {0, 0, 15}}, Case{1, 0, {15, 0, 0}}, Case{-1, 0, {-15, 0, 0}},
                          Case{0, -0.5f, {0, 0, -7.5f}}, Case{0, 0, {0, 0, 0}}}) {
        SCOPED_TRACE(testing::Message() << c.h << ", " << c.v);
        auto& ball = makeBall({0, 10, 0});
        ball.maxSpeed = 100.0f;
        joystick(c.h, c.v);
        frames(60);
        EXPECT_NEAR(rb_->velocity().x, c.expected.x, 1e-3f);
        EXPECT_NEAR(rb_->velocity().z, c.expected.z, 1e-3f);
        EXPECT_EQ(rb_->velocity().y, 0.0f);
        engine_->destroy(ball.gameObject());
        frames(1);
    }
}

TEST_F(BallTest, SpeedCapHoldsWithinOneStepsPush) {
    GameEngine::isGamePlay = true;
    auto& ball = makeBall({0, 10, 0});
    ball.speed = 30.0f;
    ball.maxSpeed = 12.0f;
    joystick(1, 1);
    float fastest = 0.0f;
    for (int i = 0; i < 120; ++i) {
        frames(1);
        fastest = std::max(fastest, glm::length(rb_->velocity()));
    }
    const float onePush = 30.0f * std::sqrt(2.0f) / 60.0f;
    EXPECT_LE(fastest, 12.0f + onePush + 1e-4f);
    EXPECT_GT(fastest, 12.0f - 1e-4f);
}

TEST_F(BallTest, FreeFallIsCappedToo) {
    GameEngine::isGamePlay = true;
    auto& ball = makeBall({0, 500, 0}, /*gravity=*/true);
    ball.maxSpeed = 15.0f;
    const float oneStep = 9.81f / 60.0f + 1e-3f;
    for (int i = 0; i < 240; ++i) {
        frames(1);
        ASSERT_LE(glm::length(rb_->velocity()), 15.0f + oneStep) << "frame " << i;
    }
    EXPECT_GT(-rb_->velocity().y, 14.0f);
}

TEST_F(BallTest, OutsideARunTheBallIsHeldStill) {
    auto& ball = makeBall({0, 10, 0});
    (void)ball;
    frames(1);
    rb_->setVelocity({3, 1, 4});
    rb_->setAngularVelocity({1, 2, 3});
    joystick(0, 1);
    frames(3);
    EXPECT_EQ(rb_->velocity(), Vec3(0.0f));
    EXPECT_EQ(rb_->angularVelocity(), Vec3(0.0f));
}

TEST_F(BallTest, WindPushesAlongXEvenOutsideARunAndStopsOnLeaving) {
    volume("WindZone", "", {0, 10, 0});
    auto& ball = makeBall({0, 10, 0});
    frames(2);
    ASSERT_TRUE(ball.inWindZone);
    const float x0 = ball.gameObject().position().x;
    frames(30);
    EXPECT_GT(ball.gameObject().position().x, x0) << "not in play, yet the wind moves it";
    EXPECT_EQ(rb_->velocity().z, 0.0f);

    ball.gameObject().setPosition({0, 10, 50});
    frames(2);
    EXPECT_FALSE(ball.inWindZone);
}

struct FinishCase {
    int gameMode;
    const char* tag;
    int playTime;        // GameEngine counts its finished runs
    int levelAfter;      // and a pass raises the level
    int challengeCalls;  // LevelService's FinishGame calls
    bool challengeDied;
};

void PrintTo(const FinishCase& c, std::ostream* os) { *os << "mode " << c.gameMode << " " << c.tag; }

class BallFinishTest : public BallTest, public testing::WithParamInterface<FinishCase> {};

TEST_P(BallFinishTest, DeathAndFinishReachTheControllerOfTheCurrentGameMode) {
    const FinishCase& c = GetParam();
    RecordingLevelService& service = makeManager();
    Player::initPlayer(*engine_);
    GameContext::gameMode = c.gameMode;
    volume("Volume", c.tag, {0, 10, 0});
    makeBall({0, 10, 0});
    frames(2);
    EXPECT_EQ(store_->getInt("playTime", 0), c.playTime);
    EXPECT_EQ(GameEngine::playerInfo.level, c.levelAfter);
    EXPECT_EQ(service.finishes, c.challengeCalls);
    EXPECT_EQ(service.diedAtFinish, c.challengeDied);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, BallFinishTest,
    testing::Values(FinishCase{0, "DieArea", 1, 1, 0, false}, FinishCase{0, "Finish", 1, 2, 0, false},
                    FinishCase{1, "DieArea", 0, 1, 1, true}, FinishCase{1, "Finish", 0, 1, 1, false},
                    FinishCase{2, "DieArea", 0, 1, 0, false}),
    [](const testing::TestParamInfo<FinishCase>& info) {
        return "Mode" + std::to_string(info.param.gameMode) + info.param.tag;
    });

TEST_F(BallTest, AVolumeBothDeadlyAndWindyEndsTheRunAndSetsTheWind) {
    RecordingLevelService& service = makeManager();
    GameContext::gameMode = Constants::CHALLENGE_GAME_MODE;
    volume("WindZone", "DieArea", {0, 10, 0});
    auto& ball = makeBall({0, 10, 0});
    frames(2);
    EXPECT_EQ(service.finishes, 1);
    EXPECT_TRUE(service.diedAtFinish);
    EXPECT_TRUE(ball.inWindZone);
}

TEST_F(BallTest, ReducedControllerPlaysByTheChallengeFlagAndRemovesTheVolume) {
    RecordingLevelService& service = makeManager();
    GameContext::gameMode = Constants::NORMAL_GAME_MODE;  // ignored by this controller
    LevelService::isGamePlay = true;
    auto& ball = makeBall<PlayerJoystick>({0, 10, 0});
    ball.LevelManager = service.gameObject();
    ball.speed = 30.0f;
    joystick(0, 1);
    frames(60);
    EXPECT_NEAR(rb_->velocity().z, 30.0f, 1e-3f) << "no speed cap";

    const host::Ref<host::GameObject> finish =
        volume("FinishVolume", "Finish", ball.gameObject().position());
    frames(1);
    EXPECT_EQ(service.finishes, 1);
    EXPECT_FALSE(service.diedAtFinish);
    EXPECT_EQ(finish, nullptr) << "the volume is removed";
    frames(5);
    EXPECT_EQ(service.finishes, 1) << "a removed volume ends the run once";
    EXPECT_EQ(rb_->velocity(), Vec3(0.0f)) << "held still once the run ended";
}

TEST_F(BallTest, TestControllerAlwaysSteersAndIgnoresTriggers) {
    RecordingLevelService& service = makeManager();
    auto& ball = makeBall<PlayerJoystickTest>({0, 10, 0});
    (void)ball;
    volume("Volume", "DieArea", {0, 10, 0});
    joystick(1, 0);
    frames(60);
    EXPECT_NEAR(rb_->velocity().x, 15.0f, 1e-3f);
    EXPECT_EQ(service.finishes, 0);
    EXPECT_EQ(store_->getInt("playTime", 0), 0);
}

}  // namespace
