// The course obstacles' rules: per-frame against per-second steps, what stands still while the
// game clock is stopped, the shuttle's stops, the breaking floor's single delayed break, the
// spinners' rates, the pendulum's bounds and period, and the two pushes (push pad and bumper)
// on the real physics.
#include "content/balls.h"
#include "content/floors.h"
#include "game/flow/game_engine.h"
#include "game/play/player_joystick_main.h"
#include "game/state/game_context.h"
#include "game/play/big_small_wall_obstacle.h"
#include "game/play/bounce.h"
#include "game/play/broken_ground.h"
#include "game/play/ground_movement.h"
#include "game/play/ground_rotational_movement.h"
#include "game/play/line_ramp.h"
#include "game/play/pendulum.h"
#include "game/play/rotator.h"
#include "game/state/constants.h"
#include "host/audio.h"
#include "host/physics.h"
#include "host/ui.h"
#include "runtime/engine.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>

namespace {

using host::Vec3;
constexpr float kFrame = 1.0f / 60.0f;

class ObstacleTest : public ::testing::Test {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_.runFrame(kFrame);
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s * 60.0f))); }
    host::GameObject& object(const std::string& name = "Part") {
        return engine_.createObject(name);
    }
    // A ball of the given weight, tagged and named as the level run controllers make it.
    host::GameObject& ball(Vec3 at, float mass = 1.0f) {
        host::GameObject& o = engine_.createObject(Constants::PLAYER);
        o.setTag(Constants::PLAYER);
        o.setPosition(at);
        o.addComponent<host::SphereCollider>().radius = 0.5f;
        o.addComponent<host::RigidBody>().mass = mass;
        return o;
    }
    // Angle about z in (-180, 180].
    static float zAngle(const host::GameObject& o) {
        float z = o.localEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }

    runtime::Engine engine_;
};

// --- per-second turns, and the stopped game clock -------------------------------------------

TEST_F(ObstacleTest, SpinnersTurnByGameTimeAndStandStillWhileTheClockIsStopped) {
    struct Case {
        const char* what;
        std::function<void(host::GameObject&)> attach;
        float axis;  // 1 for z (Rotator), 0 for y (turning floor)
        float degreesPerSecond;
    };
    const Case cases[] = {
        {"Rotator default", [](host::GameObject& o) { o.addComponent<Rotator>(); }, 1, 300.0f},
        {"Rotator reversed",
         [](host::GameObject& o) { o.addComponent<Rotator>().isReverseRotate = true; }, 1, -300.0f},
        {"Rotator speed 0.6", [](host::GameObject& o) { o.addComponent<Rotator>().speed = 0.6f; },
         1, 60.0f},
        {"turning floor default",
         [](host::GameObject& o) { o.addComponent<GroundRotationalMovement>(); }, 0, 2.0f},
        {"turning floor reversed",
         [](host::GameObject& o) {
             auto& t = o.addComponent<GroundRotationalMovement>();
             t.turnSpeed = 30.0f;
             t.rotateReverse = true;
         },
         0, -30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host::GameObject& o = object();
        c.attach(o);
        frames(1);  // start
        const host::Quat before = o.localRotation();
        frames(15);  // a quarter of a second
        const float turned = glm::degrees(glm::angle(glm::inverse(before) * o.localRotation()));
        EXPECT_NEAR(turned, std::abs(c.degreesPerSecond) * 0.25f, 0.05f);
        const Vec3 axis = glm::axis(glm::inverse(before) * o.localRotation());
        const Vec3 expected = c.axis == 1 ? Vec3{0, 0, 1} : Vec3{0, 1, 0};
        EXPECT_NEAR(glm::dot(axis, expected), c.degreesPerSecond > 0 ? 1.0f : -1.0f, 1e-3f);

        engine_.time().setTimeScale(0.0f);
        const host::Quat stopped = o.localRotation();
        frames(30);
        EXPECT_EQ(o.localRotation(), stopped);
        engine_.time().setTimeScale(1.0f);
        engine_.destroy(o);
        frames(1);
    }
}

TEST_F(ObstacleTest, PendulumSwingsBetweenItsLimitsWithAPeriodOfTwoPi) {
    host::GameObject& o = object();
    auto& pendulum = o.addComponent<Pendulum>();
    host::GameObject& apart = object("Apart");
    auto& opposite = apart.addComponent<Pendulum>();
    opposite.random = std::numbers::pi_v<float> / opposite.speed;  // half a period later
    float low = 0, high = 0;
    const int period = static_cast<int>(std::lround(2.0 * std::numbers::pi * 60.0));
    for (int i = 0; i < period; ++i) {
        frames(1);
        const double t = engine_.time().time();
        EXPECT_NEAR(zAngle(o), 75.0 * std::sin(t), 1e-2) << "at " << t;
        EXPECT_NEAR(zAngle(apart), -zAngle(o), 1e-2) << "at " << t;
        low = std::min(low, zAngle(o));
        high = std::max(high, zAngle(o));
    }
    EXPECT_NEAR(low, -pendulum.limit, 0.05f);
    EXPECT_NEAR(high, pendulum.limit, 0.05f);
    EXPECT_FALSE(pendulum.randomStart);

    engine_.time().setTimeScale(0.0f);
    const float stopped = zAngle(o);
    frames(20);
    EXPECT_EQ(zAngle(o), stopped);
}

TEST_F(ObstacleTest, PendulumWithARandomStartDrawsItsOffsetOnceWhenCreated) {
    host::GameObject& o = object();
    auto& p = o.addComponent<Pendulum>();  // awake already ran with randomStart off
    EXPECT_EQ(p.random, 0.0f);
    host::Template t{"Swing",
                     [](host::GameObject& g) { g.addComponent<Pendulum>().randomStart = true; }};
    host::GameObject& drawn = engine_.instantiate(t);
    const float r = drawn.getComponent<Pendulum>()->random;
    EXPECT_GE(r, 0.0f);
    EXPECT_LE(r, 1.0f);
    frames(10);
    EXPECT_EQ(drawn.getComponent<Pendulum>()->random, r);
}

// --- the growing wall -----------------------------------------------------------------------

TEST_F(ObstacleTest, GrowingWallClosesAFractionOfTheGapAndTurnsNearTheGoal) {
    host::GameObject& o = object();
    auto& wall = o.addComponent<BigSmallWallObstacle>();
    wall.startScale = {1, 1, 1};
    wall.targetScale = {1, 1, 5};
    o.setLocalScale(wall.startScale);
    frames(1);
    // One frame: t = 2 / 60 of the remaining 4.
    EXPECT_NEAR(o.localScale().z, 1.0f + 4.0f * (2.0f / 60.0f), 1e-4f);
    EXPECT_TRUE(wall.scalingUp);

    int turnedAt = -1;
    for (int i = 1; i < 600 && turnedAt < 0; ++i) {
        frames(1);
        if (!wall.scalingUp) turnedAt = i;
    }
    ASSERT_GT(turnedAt, 0) << "the wall never turned";
    EXPECT_LE(std::abs(glm::length(wall.targetScale) - glm::length(o.localScale())), 0.05f);
    EXPECT_LT(o.localScale().z, 5.0f) << "it never reaches the goal exactly";
    const float atTurn = o.localScale().z;
    frames(1);
    EXPECT_LT(o.localScale().z, atTurn) << "and now heads back";

    engine_.time().setTimeScale(0.0f);
    const Vec3 stopped = o.localScale();
    frames(20);
    EXPECT_EQ(o.localScale(), stopped);
}

// --- the shuttle ----------------------------------------------------------------------------

TEST_F(ObstacleTest, ShuttleStopsFirstThenMovesPerFrameAndStopsAtEachEnd) {
    host::GameObject& o = object();
    auto& move = o.addComponent<GroundMovement>();
    move.startPosition = {0, 0, 0};
    move.targetPosition = {0, 0, 0.9f};  // 30 frames of 0.03

    seconds(1.9f);
    EXPECT_EQ(o.localPosition(), Vec3(0.0f)) << "a new part first stands for stopDuration";
    EXPECT_TRUE(move.isPause);
    seconds(0.2f);
    EXPECT_FALSE(move.isPause);
    const float z0 = o.localPosition().z;
    frames(10);
    EXPECT_NEAR(o.localPosition().z - z0, 0.3f, 1e-4f) << "0.03 a frame";

    // Arrives (within 0.01 of the goal), turns and stops there.
    frames(30);
    EXPECT_NEAR(glm::distance(o.localPosition(), move.targetPosition), 0.0f, 0.01f);
    const Vec3 end = o.localPosition();
    EXPECT_TRUE(move.isPause);
    EXPECT_FALSE(move.toTarget);
    seconds(1.5f);
    EXPECT_EQ(o.localPosition(), end);
    seconds(1.0f);
    EXPECT_LT(o.localPosition().z, 0.9f) << "on its way back";
}

TEST_F(ObstacleTest, ShuttleTravelsOnWhileTheClockIsStoppedButItsStopDoesNotCount) {
    host::GameObject& o = object();
    auto& move = o.addComponent<GroundMovement>();
    move.targetPosition = {3, 0, 0};
    seconds(2.2f);
    ASSERT_FALSE(move.isPause);

    engine_.time().setTimeScale(0.0f);
    const float x = o.localPosition().x;
    frames(20);
    EXPECT_NEAR(o.localPosition().x - x, 0.6f, 1e-4f) << "the step is per frame";

    frames(120);  // reaches the goal (3 units) and stops there
    ASSERT_TRUE(move.isPause);
    frames(600);
    EXPECT_TRUE(move.isPause) << "the stop counts game time, which stands still";
    EXPECT_NEAR(glm::distance(o.localPosition(), move.targetPosition), 0.0f, 0.01f);
    engine_.time().setTimeScale(1.0f);
    seconds(2.1f);
    EXPECT_FALSE(move.isPause);
}

TEST_F(ObstacleTest, ShuttleWithEqualEndsStandsStillStoppingAgainAndAgain) {
    host::GameObject& o = object();
    o.setLocalPosition({1, 2, 3});
    auto& move = o.addComponent<GroundMovement>();
    move.startPosition = move.targetPosition = {1, 2, 3};
    move.stopDuration = 0.5f;
    int flips = 0;
    bool last = move.toTarget;
    for (int i = 0; i < 240; ++i) {
        frames(1);
        EXPECT_EQ(o.localPosition(), Vec3(1, 2, 3));
        if (move.toTarget != last) ++flips;
        last = move.toTarget;
    }
    // Each stop of 0.5 s ends with one frame spent finding the goal reached: about 7 in 4 s.
    EXPECT_GE(flips, 6);
    EXPECT_LE(flips, 8);
}

// --- the breaking floor ---------------------------------------------------------------------

TEST_F(ObstacleTest, BreakingFloorBreaksOnceHalfASecondAfterTheFirstTouch) {
    host::GameObject& floor = object("Floor");
    floor.addComponent<host::BoxCollider>().size = {6, 1, 6};
    auto& rb = floor.addComponent<host::RigidBody>();
    rb.isKinematic = true;
    auto& breaking = floor.addComponent<BrokenGround>();
    breaking.rb = rb;

    host::GameObject& stranger = object("Crate");
    auto& crate = stranger.addComponent<host::BoxCollider>();
    breaking.onTriggerEnter(crate);
    frames(60);
    EXPECT_FALSE(breaking.isPlayerTrigger) << "only the ball counts";
    EXPECT_TRUE(rb.isKinematic);

    host::GameObject& b = ball({0, 10, 0});
    auto& touch = *b.getComponent<host::SphereCollider>();
    breaking.onTriggerEnter(touch);
    frames(18);  // 0.3 s, then a second touch
    breaking.onTriggerEnter(touch);
    frames(11);  // 0.483 s after the first touch
    EXPECT_TRUE(breaking.isBroked);
    EXPECT_TRUE(rb.isKinematic);
    frames(2);
    EXPECT_FALSE(rb.isKinematic) << "0.5 s after the first touch, not the second";
}

TEST_F(ObstacleTest, BreakingFloorPieceFallsAwayUnderTheBall) {
    content::registerFloors(engine_.resources());
    const host::Template* t = engine_.resources().load(std::string(content::kFloorFolder) +
                                                       Constants::GROUND_TYPE::BROKEN_GROUND);
    ASSERT_NE(t, nullptr);
    host::GameObject& piece = engine_.instantiate(*t, {0, -24.5f, 0}, host::kIdentityRotation);
    ball({0, 0.5f, 0});
    frames(20);
    EXPECT_NEAR(piece.position().y, -24.5f, 1e-4f);
    frames(40);
    EXPECT_LT(piece.position().y, -25.0f) << "the floor dropped after the touch";
}

// --- the push pad and the bumper ------------------------------------------------------------

TEST_F(ObstacleTest, PushPadShovesAlongAWorldAxisWhateverTheCourseTurn) {
    content::registerFloors(engine_.resources());
    const host::Template* t = engine_.resources().load(std::string(content::kFloorFolder) +
                                                       Constants::GROUND_TYPE::SIMPLE_RAMP_GROUND);
    ASSERT_NE(t, nullptr);
    // A +z piece (turned 90) on the course turned by -45.
    engine_.instantiate(*t, {0, -24.5f, 0}, host::eulerToQuat({0, 45, 0}));
    host::GameObject& b = ball({0, 0.55f, 0}, 2.0f);
    auto& rb = *b.getComponent<host::RigidBody>();
    frames(8);  // lands on the pad, and the push acts with the next step
    auto* pad = engine_.find("Ramp")->getComponent<LineRamp>();
    ASSERT_NE(pad, nullptr);
    EXPECT_EQ(pad->Direction, RampDirection::Forward);
    EXPECT_EQ(pad->PlayerRB.get(), &rb);
    // 500 for one step on a ball of weight 2 gains 500 / 2 / 60 along +z, less what the
    // floor's grip turns into spin.
    const float gain = 500.0f / 2.0f / 60.0f;
    EXPECT_GT(rb.velocity().z, 0.6f * gain);
    EXPECT_LE(rb.velocity().z, gain + 1e-3f);
    EXPECT_NEAR(rb.velocity().x, 0.0f, 0.01f);
}

TEST_F(ObstacleTest, PushPadAxesAndNames) {
    struct Case {
        RampDirection d;
        const char* name;
        Vec3 axis;
    };
    const Case cases[] = {{RampDirection::Left, "Left", {-1, 0, 0}},
                          {RampDirection::Right, "Right", {1, 0, 0}},
                          {RampDirection::Forward, "Forward", {0, 0, 1}},
                          {RampDirection::Back, "Back", {0, 0, -1}},
                          {static_cast<RampDirection>(7), "", {1, 0, 0}}};
    for (const Case& c : cases) {
        EXPECT_EQ(rampDirectionName(c.d), c.name);
        EXPECT_EQ(rampAxis(c.d), c.axis);
    }
    EXPECT_EQ(LineRamp{}.Direction, RampDirection::Left);
}

TEST_F(ObstacleTest, BumperKnocksTheBallAwayAndPlaysItsSound) {
    host::GameObject& bumper = object("Bumper");
    bumper.setPosition({0, 0.5f, 0});
    bumper.addComponent<host::BoxCollider>().size = {1, 1, 1};
    auto& sound = bumper.addComponent<host::AudioSource>();
    auto& bounce = bumper.addComponent<Bounce>();
    host::GameObject& b = ball({-2, 0.5f, 0}, 2.0f);
    auto& rb = *b.getComponent<host::RigidBody>();
    rb.useGravity = false;
    rb.setVelocity({4, 0, 0});
    frames(40);
    EXPECT_EQ(bounce._boingEffect.get(), &sound);
    EXPECT_EQ(sound.playCount(), 1);
    EXPECT_NEAR(bounce.hitDir.x, 1.0f, 1e-3f) << "from the ball into the bumper";
    // The impulse of 50 on weight 2 throws it back at about 25.
    EXPECT_LT(rb.velocity().x, -20.0f);
    EXPECT_LT(b.position().x, -2.0f);
}

TEST_F(ObstacleTest, BumperIgnoresOtherBodiesAndContactsWithoutPoints) {
    host::GameObject& bumper = object("Bumper");
    auto& sound = bumper.addComponent<host::AudioSource>();
    auto& bounce = bumper.addComponent<Bounce>();
    frames(1);
    host::GameObject& crate = object("Crate");
    auto& crateBody = crate.addComponent<host::RigidBody>();
    host::GameObject& b = ball({0, 5, 0});
    auto& ballBody = *b.getComponent<host::RigidBody>();

    host::Collision fromCrate;
    fromCrate.gameObject = crate;
    fromCrate.contacts.push_back({{0, 0, 0}, {1, 0, 0}});
    bounce.onCollisionEnter(fromCrate);
    host::Collision noPoints;
    noPoints.gameObject = b;
    bounce.onCollisionEnter(noPoints);
    EXPECT_EQ(sound.playCount(), 0);
    EXPECT_EQ(crateBody.takePending().velocityChange, Vec3(0.0f));
    EXPECT_EQ(ballBody.takePending().velocityChange, Vec3(0.0f));
}

// --- the ball over the seams ---------------------------------------------------------------

// The default ball, steered through the joystick along a row of pieces that covers every kind
// of seam on a course (start to corner, corner to body, body to body, floors with flush pads
// and sunk bars in them, body to finish), their parts standing still: at any speed up to its
// top speed it stays on the surface, never hopping.
TEST_F(ObstacleTest, BallRollsOverEverySeamWithoutHopping) {
    namespace G = Constants::GROUND_TYPE;
    const char* const row[] = {
        G::START_GROUND,          G::CORNER_GROUND,          G::SIMPLE_1_GROUND,
        G::SIMPLE_2_GROUND,       G::SIMPLE_4_GROUND,        G::SIMPLE_RAMP_GROUND,
        G::LINE_DESTROYER_GROUND, G::VERTICAL_PUSHER_GROUND, G::CORNER_GROUND,
        G::SIMPLE_3_GROUND,       G::BROKEN_GROUND,          G::FINISH_GROUND};
    struct Case {
        float speed;
    };
    for (const Case c : {Case{4.0f}, Case{9.0f}, Case{15.0f}}) {
        SCOPED_TRACE(testing::Message() << "at " << c.speed);
        runtime::Engine engine;
        content::registerFloors(engine.resources());
        host::GameObject& course = engine.createObject("Course");
        float x = 0.0f;
        for (const char* type : row) {
            const host::Template* t =
                engine.resources().load(std::string(content::kFloorFolder) + type);
            ASSERT_NE(t, nullptr) << type;
            engine.instantiate(*t, {x, -24.5f, 0}, host::kIdentityRotation, &course);
            x += x == 0.0f ? 8.0f : 6.0f;
        }
        const float end = x - 6.0f;  // the finish square's middle
        // Only the seams are tested: the parts that would rise, sink or push stand still.
        std::vector<host::GameObject*> stack{&course};
        while (!stack.empty()) {
            host::GameObject* o = stack.back();
            stack.pop_back();
            for (std::size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->child(i));
            if (auto* m = o->getComponent<GroundMovement>()) m->setEnabled(false);
            if (auto* b = o->getComponent<BrokenGround>()) b->setEnabled(false);
            if (auto* r = o->getComponent<LineRamp>()) r->RampPower = 0.0f;
        }
        engine.createObject("Joystick").setTag("PlayerJoystick");
        engine.find("Joystick")->addComponent<host::OnScreenJoystick>();
        host::GameObject& ball =
            engine.instantiate(*content::ballTemplates(engine.resources()).front(), {0, 0.5f, 0},
                               host::kIdentityRotation);
        ball.setName(Constants::PLAYER);
        auto& rb = *ball.getComponent<host::RigidBody>();
        GameContext::gameMode = Constants::NORMAL_GAME_MODE;
        GameEngine::isGamePlay = true;
        float low = 1, high = 0, rising = 0;
        for (int f = 0; f < 60 * 25 && ball.position().x < end - 3.0f; ++f) {
            const Vec3 v = rb.velocity();
            engine.input().setJoystick({std::clamp((c.speed - v.x) * 2.0f, -1.0f, 1.0f),
                                        std::clamp(-v.z * 2.0f, -1.0f, 1.0f)});
            engine.runFrame(kFrame);
            if (f < 30) continue;  // settled on the start piece
            low = std::min(low, ball.position().y);
            high = std::max(high, ball.position().y);
            rising = std::max(rising, rb.velocity().y);
        }
        GameEngine::isGamePlay = false;
        EXPECT_GT(ball.position().x, end - 3.0f) << "no seam stopped the ball";
        EXPECT_NEAR(low, 0.5f, 0.01f);
        EXPECT_NEAR(high, 0.5f, 0.01f);
        EXPECT_LT(rising, 0.1f);
    }
}

}  // namespace
