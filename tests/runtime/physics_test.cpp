// Physics through the engine: bodies, colliders, triggers, contacts, forces and ray casts,
// each run frame by frame at 1/60 s as the game runs them.
#include "host/physics.h"
#include "host/render.h"
#include "runtime/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using host::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

// Writes down every physics callback its object receives.
class Recorder : public host::Component {
public:
    std::vector<std::string> log;
    std::vector<host::Collision> collisions;

    void onTriggerEnter(host::Collider& other) override {
        log.push_back("trigger enter " + other.gameObject().name());
    }
    void onTriggerExit(host::Collider& other) override {
        log.push_back("trigger exit " + other.gameObject().name());
    }
    void onCollisionEnter(const host::Collision& c) override {
        log.push_back("collision enter " + c.gameObject->name());
        collisions.push_back(c);
    }
    void onCollisionExit(const host::Collision& c) override {
        log.push_back("collision exit " + c.gameObject->name());
    }
};

// Runs a callback in every fixed update, before the physics step of that update.
class FixedHook : public host::Component {
public:
    std::function<void()> hook;
    void fixedUpdate() override {
        if (hook) hook();
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    host::GameObject& box(std::string name, Vec3 position, Vec3 size = Vec3{1.0f},
                          host::GameObject* parent = nullptr) {
        host::GameObject& o = engine.createObject(std::move(name), parent);
        o.setPosition(position);
        o.addComponent<host::BoxCollider>().size = size;
        return o;
    }
    host::GameObject& ball(std::string name, Vec3 position, float radius = 0.5f) {
        host::GameObject& o = engine.createObject(std::move(name));
        o.setPosition(position);
        o.addComponent<host::SphereCollider>().radius = radius;
        o.addComponent<host::RigidBody>();
        return o;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine.runFrame(kFrame);
    }
    std::optional<host::RaycastHit> castDown(float x, float z) {
        return engine.physics().raycast({{x, 50.0f, z}, {0.0f, -1.0f, 0.0f}}, 100.0f);
    }

    runtime::Engine engine;
};

void expectNear(Vec3 actual, Vec3 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// --- resting, sizes and scales ------------------------------------------------------------

struct RestCase {
    const char* name;
    Vec3 floorScale;
    Vec3 floorCenter;  // collider centre, local
    Vec3 ballScale;
    float restY;  // expected height of the ball's centre
};

class BallRests : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

TEST_P(BallRests, OnTheFloorAtTheHeightItsSizesGive) {
    const RestCase& c = GetParam();
    // The floor's top is at y = 0 for scale 1: a unit-thick slab centred at y = -0.5.
    host::GameObject& floor = engine.createObject("Floor");
    floor.setLocalScale(c.floorScale);
    auto& collider = floor.addComponent<host::BoxCollider>();
    collider.size = Vec3{8.0f, 1.0f, 8.0f};
    collider.center = c.floorCenter;
    host::GameObject& b = ball("Ball", Vec3{0.0f, 4.0f, 0.0f});
    b.setLocalScale(c.ballScale);

    frames(180);

    EXPECT_NEAR(b.position().y, c.restY, 0.02f);
    EXPECT_NEAR(b.position().x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(b.getComponent<host::RigidBody>()->velocity()), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BallRests,
    ::testing::Values(RestCase{"plain", {1, 1, 1}, {0, -0.5f, 0}, {1, 1, 1}, 0.5f},
                      // Box size and centre offset both follow the lossy scale: top at y = -1.
                      RestCase{"floorScaled", {1, 2, 1}, {0, -1.0f, 0}, {1, 1, 1}, -0.5f},
                      // The sphere takes the largest scale axis: radius 1.5.
                      RestCase{"ballScaled", {1, 1, 1}, {0, -0.5f, 0}, {1, 3, 0.5f}, 1.5f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SameSceneRunsTheSameEveryTime) {
    auto run = [] {
        runtime::Engine e;
        host::GameObject& floor = e.createObject("Floor");
        floor.setEulerAngles(Vec3{0.0f, 0.0f, 10.0f});  // a slope: the ball rolls and spins
        floor.addComponent<host::BoxCollider>().size = Vec3{20.0f, 1.0f, 20.0f};
        host::GameObject& b = e.createObject("Ball");
        b.setPosition(Vec3{0.3f, 3.0f, 0.1f});
        b.addComponent<host::SphereCollider>();
        b.addComponent<host::RigidBody>();
        for (int i = 0; i < 120; ++i) e.runFrame(kFrame);
        return std::pair{b.position(), b.rotation()};
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first.first, second.first);
    EXPECT_EQ(first.second, second.second);
    EXPECT_LT(first.first.x, 0.0f);  // it did roll down the slope
}

// --- triggers -------------------------------------------------------------------------------

enum class Mover { Dynamic, Kinematic };

class TriggerCrossing : public PhysicsTest, public ::testing::WithParamInterface<Mover> {};

TEST_P(TriggerCrossing, EntersAndExitsOnceAndPassesThrough) {
    host::GameObject& zone = box("Zone", Vec3{0.0f, 0.0f, 5.0f}, Vec3{2.0f});
    zone.getComponent<host::BoxCollider>()->isTrigger = true;
    auto& zoneLog = zone.addComponent<Recorder>();

    host::GameObject& mover = ball("Mover", Vec3{0.0f, 0.0f, 0.0f});
    auto& rb = *mover.getComponent<host::RigidBody>();
    rb.useGravity = false;
    auto& moverLog = mover.addComponent<Recorder>();
    auto& hook = mover.addComponent<FixedHook>();
    if (GetParam() == Mover::Kinematic) {
        rb.isKinematic = true;
        hook.hook = [&mover] {
            mover.setPosition(mover.position() + Vec3{0.0f, 0.0f, 5.0f * kFrame});
        };
    } else {
        rb.setVelocity(Vec3{0.0f, 0.0f, 5.0f});
    }

    frames(150);  // 12.5 units: well through the zone and out

    EXPECT_EQ(zoneLog.log, (std::vector<std::string>{"trigger enter Mover", "trigger exit Mover"}));
    EXPECT_EQ(moverLog.log, (std::vector<std::string>{"trigger enter Zone", "trigger exit Zone"}));
    EXPECT_NEAR(mover.position().z, 12.5f, 0.1f);
    if (GetParam() == Mover::Dynamic) expectNear(rb.velocity(), Vec3{0.0f, 0.0f, 5.0f}, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Movers, TriggerCrossing,
                         ::testing::Values(Mover::Dynamic, Mover::Kinematic), [](const auto& info) {
                             return info.param == Mover::Dynamic ? "dynamic" : "kinematic";
                         });

TEST_F(PhysicsTest, ExitsComeBeforeEntersInTheSameStep) {
    for (float z : {0.0f, 5.0f}) {
        host::GameObject& zone =
            box(z == 0.0f ? "First" : "Second", Vec3{0.0f, 0.0f, z}, Vec3{2.0f});
        zone.getComponent<host::BoxCollider>()->isTrigger = true;
    }
    host::GameObject& mover = ball("Mover", Vec3{0.0f});
    mover.getComponent<host::RigidBody>()->useGravity = false;
    auto& log = mover.addComponent<Recorder>();
    frames(2);
    ASSERT_EQ(log.log, (std::vector<std::string>{"trigger enter First"}));

    // One step takes the ball from the first zone straight into the second: it ends inside.
    mover.setPosition(Vec3{0.0f, 0.0f, 5.0f});
    frames(2);

    EXPECT_EQ(log.log, (std::vector<std::string>{"trigger enter First", "trigger exit First",
                                                 "trigger enter Second"}));
}

TEST_F(PhysicsTest, ZoneSwitchedOffCountsAsLeftAndDestroyedOneIsDropped) {
    host::GameObject& zone = box("Zone", Vec3{0.0f}, Vec3{4.0f});
    zone.getComponent<host::BoxCollider>()->isTrigger = true;
    auto& zoneLog = zone.addComponent<Recorder>();
    host::GameObject& mover = ball("Mover", Vec3{0.0f});
    mover.getComponent<host::RigidBody>()->useGravity = false;
    auto& log = mover.addComponent<Recorder>();
    frames(2);
    ASSERT_EQ(log.log, (std::vector<std::string>{"trigger enter Zone"}));

    // Switched off: the ball is told it left; the zone, now inactive, hears nothing.
    zone.setActive(false);
    frames(2);
    EXPECT_EQ(log.log, (std::vector<std::string>{"trigger enter Zone", "trigger exit Zone"}));
    EXPECT_EQ(zoneLog.log, (std::vector<std::string>{"trigger enter Mover"}));

    zone.setActive(true);
    frames(2);
    EXPECT_EQ(log.log.back(), "trigger enter Zone");

    // Destroyed: nothing is left to name as the other collider, so no exit comes.
    engine.destroy(zone);
    frames(2);
    EXPECT_EQ(log.log, (std::vector<std::string>{"trigger enter Zone", "trigger exit Zone",
                                                 "trigger enter Zone"}));
}

TEST_F(PhysicsTest, SceneLoadStartsAFreshWorldAndKeepsSurvivorsColliding) {
    engine.scenes().add("High", [](host::World& w) {
        w.createObject("Floor").addComponent<host::BoxCollider>().size = Vec3{8.0f, 1.0f, 8.0f};
    });
    engine.scenes().add("Low", [](host::World& w) {
        host::GameObject& floor = w.createObject("Floor");
        floor.setPosition(Vec3{0.0f, -3.0f, 0.0f});
        floor.addComponent<host::BoxCollider>().size = Vec3{8.0f, 1.0f, 8.0f};
    });
    ASSERT_TRUE(engine.loadSceneNow("High"));
    host::GameObject& b = ball("Ball", Vec3{0.0f, 2.0f, 0.0f});
    b.dontDestroyOnLoad();
    frames(120);
    ASSERT_NEAR(b.position().y, 1.0f, 0.02f);

    ASSERT_TRUE(engine.loadSceneNow("Low"));
    frames(120);
    EXPECT_NEAR(b.position().y, -2.0f, 0.02f);
    const auto hit = castDown(3.0f, 0.0f);  // beside the ball: only the new floor is there
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, -2.5f, 1e-3f);
}

// --- forces -----------------------------------------------------------------------------------

TEST_F(PhysicsTest, VelocityChangeActsWhenTheStepIntegrates) {
    host::GameObject& b = ball("Ball", Vec3{0.0f});
    auto& rb = *b.getComponent<host::RigidBody>();
    rb.useGravity = false;
    std::vector<float> seen;  // velocity read after the push, in each fixed update
    b.addComponent<FixedHook>().hook = [&] {
        rb.addForce(Vec3{0.0f, 0.0f, 1.0f}, host::ForceMode::VelocityChange);
        seen.push_back(rb.velocity().z);
    };

    frames(3);

    EXPECT_EQ(seen, (std::vector<float>{0.0f, 1.0f, 2.0f}));
    EXPECT_FLOAT_EQ(rb.velocity().z, 3.0f);
}

struct ForceCase {
    const char* name;
    host::ForceMode mode;
    float expectedSpeed;  // after one 1/60 s step, from rest, with mass 2 and a push of 6
};

class ForceModes : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModes, GiveTheVelocityChangeOfTheirKind) {
    host::GameObject& b = ball("Ball", Vec3{0.0f});
    auto& rb = *b.getComponent<host::RigidBody>();
    rb.useGravity = false;
    rb.mass = 2.0f;
    bool pushed = false;
    b.addComponent<FixedHook>().hook = [&] {
        if (!std::exchange(pushed, true)) rb.addForce(Vec3{6.0f, 0.0f, 0.0f}, GetParam().mode);
    };

    frames(1);
    EXPECT_NEAR(rb.velocity().x, GetParam().expectedSpeed, 1e-5f);
    frames(1);  // a force lasts one step only
    EXPECT_NEAR(rb.velocity().x, GetParam().expectedSpeed, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModes,
    ::testing::Values(ForceCase{"force", host::ForceMode::Force, 6.0f / 2.0f / 60.0f},
                      ForceCase{"acceleration", host::ForceMode::Acceleration, 6.0f / 60.0f},
                      ForceCase{"impulse", host::ForceMode::Impulse, 3.0f},
                      ForceCase{"velocityChange", host::ForceMode::VelocityChange, 6.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, SetVelocityAndDragAndGravitySettings) {
    host::GameObject& b = ball("Ball", Vec3{0.0f});
    auto& rb = *b.getComponent<host::RigidBody>();
    rb.drag = 1.0f;
    rb.useGravity = false;
    rb.setVelocity(Vec3{2.0f, 0.0f, 0.0f});
    frames(60);
    // Drag is a decay rate: one second at drag 1 leaves e^-1 of the speed.
    EXPECT_NEAR(rb.velocity().x, 2.0f * std::exp(-1.0f), 0.01f);

    rb.drag = 0.0f;
    rb.useGravity = true;
    rb.setVelocity(Vec3{0.0f});
    frames(30);
    EXPECT_NEAR(rb.velocity().y, -9.81f * 0.5f, 0.01f);

    engine.physics().setGravity(Vec3{0.0f, 0.0f, 2.0f});
    rb.setVelocity(Vec3{0.0f});
    frames(60);
    expectNear(rb.velocity(), Vec3{0.0f, 0.0f, 2.0f}, 0.01f);
}

// --- static colliders follow their transforms ----------------------------------------------

struct FollowCase {
    const char* name;
    std::function<void(host::GameObject& box, host::GameObject& parent)> change;
    Vec3 hitAt;   // x, z of a ray straight down that now hits the top; y is the top
    Vec3 missAt;  // x, z of a ray that now misses
};

class StaticFollows : public PhysicsTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(StaticFollows, ItsTransformBeforeTheStep) {
    host::GameObject& parent = engine.createObject("Parent");
    // A bar 4 long along x, 1 high, 1 deep, top at y = 0.5.
    host::GameObject& bar = box("Bar", Vec3{0.0f}, Vec3{4.0f, 1.0f, 1.0f}, &parent);
    frames(1);
    ASSERT_TRUE(castDown(1.5f, 0.0f));

    GetParam().change(bar, parent);
    frames(1);

    const FollowCase& c = GetParam();
    const auto hit = castDown(c.hitAt.x, c.hitAt.z);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, c.hitAt.y, 1e-3f);
    EXPECT_EQ(hit->gameObject.get(), &bar);
    EXPECT_FALSE(castDown(c.missAt.x, c.missAt.z));
}

INSTANTIATE_TEST_SUITE_P(Changes, StaticFollows,
                         ::testing::Values(FollowCase{"moved",
                                                      [](host::GameObject& b, host::GameObject&) {
                                                          b.setPosition({0, 0, 5});
                                                      },
                                                      {1.5f, 0.5f, 5.0f},
                                                      {1.5f, 0.0f, 0.0f}},
                                           FollowCase{"scaled",
                                                      [](host::GameObject& b, host::GameObject&) {
                                                          b.setLocalScale({2, 3, 1});
                                                      },
                                                      {3.5f, 1.5f, 0.0f},
                                                      {4.5f, 0.0f, 0.0f}},
                                           FollowCase{"rotated",
                                                      [](host::GameObject& b, host::GameObject&) {
                                                          b.setEulerAngles({0, 90, 0});
                                                      },
                                                      {0.0f, 0.5f, 1.5f},
                                                      {1.5f, 0.0f, 0.0f}},
                                           FollowCase{"parentMoved",
                                                      [](host::GameObject&, host::GameObject& p) {
                                                          p.setPosition({0, 2, -5});
                                                      },
                                                      {1.5f, 2.5f, -5.0f},
                                                      {1.5f, 0.0f, 0.0f}},
                                           FollowCase{"colliderResized",
                                                      [](host::GameObject& b, host::GameObject&) {
                                                          auto& c =
                                                              *b.getComponent<host::BoxCollider>();
                                                          c.size = {4, 1, 8};
                                                          c.center = {0, 1, 0};
                                                      },
                                                      {1.5f, 1.5f, 3.5f},
                                                      {2.5f, 0.0f, 0.0f}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- collisions -------------------------------------------------------------------------------

TEST_F(PhysicsTest, CollisionEnterReportsNormalsFromTheOtherIntoTheReceiver) {
    host::GameObject& floor = box("Floor", Vec3{0.0f, -0.5f, 0.0f}, Vec3{8.0f, 1.0f, 8.0f});
    auto& floorLog = floor.addComponent<Recorder>();
    host::GameObject& b = ball("Ball", Vec3{0.0f, 2.0f, 0.0f});
    auto& ballLog = b.addComponent<Recorder>();

    frames(120);

    ASSERT_EQ(ballLog.log, (std::vector<std::string>{"collision enter Floor"}));
    ASSERT_EQ(floorLog.log, (std::vector<std::string>{"collision enter Ball"}));
    const host::Collision& onBall = ballLog.collisions.front();
    const host::Collision& onFloor = floorLog.collisions.front();
    EXPECT_EQ(onBall.collider.get(), floor.getComponent<host::BoxCollider>());
    EXPECT_EQ(onFloor.collider.get(), b.getComponent<host::SphereCollider>());
    ASSERT_FALSE(onBall.contacts.empty());
    ASSERT_FALSE(onFloor.contacts.empty());
    expectNear(onBall.contacts.front().normal, Vec3{0.0f, 1.0f, 0.0f}, 1e-3f);
    expectNear(onFloor.contacts.front().normal, Vec3{0.0f, -1.0f, 0.0f}, 1e-3f);
    expectNear(onBall.contacts.front().point, Vec3{0.0f, 0.0f, 0.0f}, 0.05f);
    // The ball came down at about sqrt(2 g h) = 5.6: the floor rises towards it.
    EXPECT_GT(onBall.relativeVelocity.y, 4.0f);
    EXPECT_LT(onFloor.relativeVelocity.y, -4.0f);
}

TEST_F(PhysicsTest, SideHitNormalPointsAwayFromTheWall) {
    host::GameObject& wall = box("Wall", Vec3{3.0f, 0.0f, 0.0f}, Vec3{1.0f, 4.0f, 4.0f});
    auto& wallLog = wall.addComponent<Recorder>();
    host::GameObject& b = ball("Ball", Vec3{0.0f});
    auto& rb = *b.getComponent<host::RigidBody>();
    rb.useGravity = false;
    rb.setVelocity(Vec3{4.0f, 0.0f, 0.0f});
    auto& ballLog = b.addComponent<Recorder>();

    frames(60);

    ASSERT_EQ(ballLog.collisions.size(), 1u);
    ASSERT_EQ(wallLog.collisions.size(), 1u);
    expectNear(ballLog.collisions.front().contacts.front().normal, Vec3{-1.0f, 0.0f, 0.0f}, 1e-3f);
    expectNear(wallLog.collisions.front().contacts.front().normal, Vec3{1.0f, 0.0f, 0.0f}, 1e-3f);
    EXPECT_LT(b.position().x, 2.0f);  // stopped by the wall, not through it
}

TEST_F(PhysicsTest, BounceOffTheFloorExitsAndEntersAgain) {
    host::GameObject& floor = box("Floor", Vec3{0.0f, -0.5f, 0.0f}, Vec3{8.0f, 1.0f, 8.0f});
    floor.getComponent<host::BoxCollider>()->material.restitution = 1.0f;
    host::GameObject& b = ball("Ball", Vec3{0.0f, 2.0f, 0.0f});
    b.getComponent<host::SphereCollider>()->material.restitution = 1.0f;
    auto& log = b.addComponent<Recorder>();

    frames(90);  // the first bounce reaches the top at about 1.1 s

    ASSERT_GE(log.log.size(), 2u);
    EXPECT_EQ(log.log[0], "collision enter Floor");
    EXPECT_EQ(log.log[1], "collision exit Floor");
    EXPECT_GT(b.position().y, 1.0f);
}

struct SeamCase {
    const char* name;
    float speed;
    bool ballFirst;  // made before the floor (Bullet then pairs the two the other way round)
};

class SeamCrossing : public PhysicsTest, public ::testing::WithParamInterface<SeamCase> {};

TEST_P(SeamCrossing, BallRollsOverJoinedFloorBoxesWithoutHopping) {
    const SeamCase& c = GetParam();
    host::GameObject* b = c.ballFirst ? &ball("Ball", Vec3{0.0f, 0.5f, 0.0f}) : nullptr;
    // Floor pieces as the courses lay them: 49-unit pillars, 6 long, tops flush at y = 0.
    for (int i = 0; i < 12; ++i)
        box("Piece", Vec3{0.0f, -24.5f, i * 6.0f}, Vec3{4.0f, 49.0f, 6.0f});
    if (!b) b = &ball("Ball", Vec3{0.0f, 0.5f, 0.0f});
    auto& rb = *b->getComponent<host::RigidBody>();
    rb.setVelocity(Vec3{0.0f, 0.0f, c.speed});

    float highest = 0.0f;
    float fastestUp = 0.0f;
    for (int i = 0; i < 240 && b->position().z < 66.0f; ++i) {
        frames(1);
        highest = std::max(highest, b->position().y);
        fastestUp = std::max(fastestUp, rb.velocity().y);
    }
    EXPECT_GT(b->position().z, 12.5f);  // it crossed two seams or more
    EXPECT_LT(highest, 0.51f);
    EXPECT_LT(fastestUp, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, SeamCrossing,
                         ::testing::Values(SeamCase{"slow", 5.0f, false},
                                           SeamCase{"maxSpeed", 15.0f, false},
                                           SeamCase{"fast", 25.0f, false},
                                           SeamCase{"ballMadeFirst", 15.0f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, BallLandingOnAnEdgeTipsOffOutward) {
    box("Ledge", Vec3{0.0f, -0.5f, 0.0f}, Vec3{4.0f, 1.0f, 4.0f});
    // Centre 0.35 beyond the edge at x = 2: it meets the edge at about 45 degrees.
    host::GameObject& b = ball("Ball", Vec3{2.35f, 2.0f, 0.0f});
    frames(60);
    EXPECT_GT(b.position().x, 2.5f);
    EXPECT_LT(b.position().y, 0.0f);
}

// A ball off the walking surface drops, however the stick presses it. Beside a body piece,
// just short of the next corner's apron (which sticks out 0.7 past the piece's side), a push
// along the run used to hold the ball on the apron's top edge, half off the piece, for as long
// as the push lasted; now it drops (or climbs onto the corner).
struct OffTheEdgeCase {
    const char* name;
    Vec3 start;
    Vec3 push;  // the stick, in units of a full deflection (15 units a second per second)
};

class OffTheEdge : public PhysicsTest, public ::testing::WithParamInterface<OffTheEdgeCase> {};

TEST_P(OffTheEdge, BallPressedAgainstAFloorsTopEdgeFromBesideItFalls) {
    const OffTheEdgeCase& c = GetParam();
    // A body piece along z (its side at x = 17) and a corner square after it (from z = 8.3).
    box("Body", Vec3{14.0f, -24.5f, 6.0f}, Vec3{6.0f, 49.0f, 6.0f});
    box("Corner", Vec3{14.0f, -24.5f, 12.0f}, Vec3{7.4f, 49.0f, 7.4f});
    host::GameObject& b = ball("Ball", c.start);
    // The game's ball: its material decides how well an edge grips it.
    auto& material = b.getComponent<host::SphereCollider>()->material;
    material.friction = 0.6f;
    material.rollingFriction = 0.01f;
    material.restitution = 0.05f;
    auto& rb = *b.getComponent<host::RigidBody>();
    auto& hook = b.addComponent<FixedHook>();
    hook.hook = [&rb, push = c.push] {
        rb.addForce(push * (15.0f * kFrame), host::ForceMode::VelocityChange);
    };
    frames(120);
    // Dropped, or rolled back up onto a top (the body's, or the corner's): not hanging beside.
    const Vec3 p = b.position();
    const bool onATop = (p.x <= 17.0f || p.z >= 8.3f) && p.y > 0.45f;
    EXPECT_TRUE(p.y < -2.0f || onATop) << "still at " << p.x << " " << p.y << " " << p.z;
}

INSTANTIATE_TEST_SUITE_P(
    Pushes, OffTheEdge,
    ::testing::Values(OffTheEdgeCase{"alongTheRunIntoTheApron", {17.45f, 0.5f, 7.6f}, {0, 0, 0.9f}},
                      OffTheEdgeCase{"slantedIntoTheApron", {17.45f, 0.5f, 7.8f}, {-0.155f, 0, 0.58f}}),
    [](const auto& info) { return std::string(info.param.name); });

// Rolling over the edges of a piece on the course is untouched: a ball driven along a body
// piece right by its side, into the corner, stays up and rolls on over the apron.
TEST_F(PhysicsTest, BallAlongAPiecesSideRollsOnOntoTheCorner) {
    box("Body", Vec3{14.0f, -24.5f, 6.0f}, Vec3{6.0f, 49.0f, 6.0f});
    box("Corner", Vec3{14.0f, -24.5f, 12.0f}, Vec3{7.4f, 49.0f, 7.4f});
    host::GameObject& b = ball("Ball", Vec3{16.7f, 0.5f, 4.0f});
    auto& rb = *b.getComponent<host::RigidBody>();
    auto& hook = b.addComponent<FixedHook>();
    hook.hook = [&rb] { rb.addForce(Vec3{0, 0, 0.5f * 15.0f * kFrame}, host::ForceMode::VelocityChange); };
    float lowest = 1.0f;
    for (int i = 0; i < 90 && b.position().z < 14.0f; ++i) {
        frames(1);
        lowest = std::min(lowest, b.position().y);
    }
    EXPECT_GT(b.position().z, 10.0f);
    EXPECT_GT(lowest, 0.45f);
}

// --- kinematic bodies push --------------------------------------------------------------------

TEST_F(PhysicsTest, KinematicPlatformCarriesAndPushesARestingBall) {
    host::GameObject& platform = box("Platform", Vec3{0.0f, -0.5f, 0.0f}, Vec3{4.0f, 1.0f, 4.0f});
    platform.addComponent<host::RigidBody>().isKinematic = true;
    host::GameObject& b = ball("Ball", Vec3{0.0f, 0.5f, 0.0f});
    frames(30);
    ASSERT_NEAR(b.position().y, 0.5f, 0.02f);

    // Up at 1 unit per second for a second: the ball rides along on top.
    platform.addComponent<FixedHook>().hook = [&] {
        if (platform.position().y < 0.5f)
            platform.setPosition(platform.position() + Vec3{0.0f, kFrame, 0.0f});
    };
    frames(60);
    EXPECT_NEAR(platform.position().y, 0.5f, 1e-3f);
    EXPECT_NEAR(b.position().y, 1.5f, 0.05f);

    // A kinematic wall sweeping sideways shoves it off the platform's middle.
    host::GameObject& wall = box("Wall", Vec3{-2.0f, 2.0f, 0.0f}, Vec3{0.5f, 2.0f, 4.0f});
    wall.addComponent<host::RigidBody>().isKinematic = true;
    wall.addComponent<FixedHook>().hook = [&] {
        wall.setPosition(wall.position() + Vec3{2.0f * kFrame, 0.0f, 0.0f});
    };
    frames(45);
    EXPECT_GT(b.position().x, wall.position().x + 0.7f);
    EXPECT_GT(b.getComponent<host::RigidBody>()->velocity().x, 1.0f);
}

TEST_F(PhysicsTest, KinematicFloorTurnedDynamicDropsAndCodeMovesTeleport) {
    host::GameObject& floor = box("Floor", Vec3{0.0f, -0.5f, 0.0f}, Vec3{4.0f, 1.0f, 4.0f});
    auto& floorBody = floor.addComponent<host::RigidBody>();
    floorBody.isKinematic = true;
    frames(30);
    EXPECT_NEAR(floor.position().y, -0.5f, 1e-6f);

    floorBody.isKinematic = false;  // the floor breaks away
    frames(30);
    EXPECT_NEAR(floor.position().y, -0.5f - 0.5f * 9.81f * 0.25f, 0.05f);

    // Moved by code: it goes there at once and keeps its speed.
    const float speed = floorBody.velocity().y;
    floor.setPosition(Vec3{5.0f, 10.0f, 5.0f});
    frames(1);
    expectNear(floor.position(), Vec3{5.0f, 10.0f + (speed - 9.81f * kFrame) * kFrame, 5.0f},
               1e-3f);
}

struct SlideCase {
    const char* name;
    bool ball;  // a rolling ball, else a sliding box
    float friction;
    float rollingFriction;
    bool stops;  // within two seconds
};

class Materials : public PhysicsTest, public ::testing::WithParamInterface<SlideCase> {};

TEST_P(Materials, FrictionDecidesWhetherItKeepsGoing) {
    const SlideCase& c = GetParam();
    host::GameObject& floor = box("Floor", Vec3{0.0f, -0.5f, 0.0f}, Vec3{100.0f, 1.0f, 100.0f});
    floor.getComponent<host::BoxCollider>()->material = {c.friction, c.rollingFriction, 0.0f};
    host::GameObject& mover = engine.createObject("Mover");
    mover.setPosition(Vec3{0.0f, 0.5f, 0.0f});
    host::Collider* collider = nullptr;
    if (c.ball)
        collider = &mover.addComponent<host::SphereCollider>();
    else
        collider = &mover.addComponent<host::BoxCollider>();
    collider->material = {c.friction, c.rollingFriction, 0.0f};
    auto& rb = mover.addComponent<host::RigidBody>();
    rb.angularDrag = 0.0f;
    rb.setVelocity(Vec3{0.0f, 0.0f, 3.0f});

    frames(120);

    if (c.stops)
        EXPECT_LT(glm::length(rb.velocity()), 0.05f);
    else
        EXPECT_GT(rb.velocity().z, 1.5f);
}

INSTANTIATE_TEST_SUITE_P(Surfaces, Materials,
                         ::testing::Values(SlideCase{"iceBox", false, 0.0f, 0.0f, false},
                                           SlideCase{"roughBox", false, 1.0f, 0.0f, true},
                                           SlideCase{"freeBall", true, 0.6f, 0.0f, false},
                                           SlideCase{"brakedBall", true, 0.6f, 0.3f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class FastBall : public PhysicsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FastBall, ContinuousCollisionStopsItAtAThinFloor) {
    box("Thin", Vec3{0.0f, -0.05f, 0.0f}, Vec3{10.0f, 0.1f, 10.0f});
    host::GameObject& b = ball("Ball", Vec3{0.0f, 3.0f, 0.0f}, 0.2f);
    auto& rb = *b.getComponent<host::RigidBody>();
    rb.continuousCollision = GetParam();
    rb.setVelocity(Vec3{0.0f, -150.0f, 0.0f});  // 2.5 units per step

    frames(10);

    if (GetParam())
        EXPECT_GT(b.position().y, 0.0f);
    else
        EXPECT_LT(b.position().y, -1.0f);  // tunnelled through
}

INSTANTIATE_TEST_SUITE_P(Ccd, FastBall, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "continuous" : "discrete"; });

// --- ray casts --------------------------------------------------------------------------------

TEST_F(PhysicsTest, ScreenPointRayFromACameraAboveHitsTheTopFace) {
    host::GameObject& target = box("Target", Vec3{0.0f}, Vec3{2.0f});
    host::GameObject& cameraObject = engine.createObject("Camera");
    cameraObject.setPosition(Vec3{0.0f, 10.0f, 0.0f});
    cameraObject.setEulerAngles(Vec3{90.0f, 0.0f, 0.0f});  // looking straight down
    auto& camera = cameraObject.addComponent<host::Camera>();
    frames(1);

    const host::Ray centre =
        camera.screenPointToRay({host::kReferenceWidth / 2, host::kReferenceHeight / 2});
    const auto hit = engine.physics().raycast(centre, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject.get(), &target);
    EXPECT_EQ(hit->collider.get(), target.getComponent<host::BoxCollider>());
    expectNear(hit->point, Vec3{0.0f, 1.0f, 0.0f}, 1e-3f);
    expectNear(hit->normal, Vec3{0.0f, 1.0f, 0.0f}, 1e-3f);
    EXPECT_NEAR(hit->distance, 9.0f, 1e-3f);

    // A screen point off the box's side misses; a ray too short to reach misses.
    EXPECT_FALSE(engine.physics().raycast(camera.screenPointToRay({0.0f, 0.0f}), 100.0f));
    EXPECT_FALSE(engine.physics().raycast(centre, 8.0f));
}

TEST_F(PhysicsTest, RaycastSkipsTriggersUnlessAskedAndNamesTheCompoundPart) {
    host::GameObject& target = engine.createObject("Target");
    auto& lower = target.addComponent<host::BoxCollider>();
    auto& upper = target.addComponent<host::BoxCollider>();
    upper.center = Vec3{3.0f, 1.0f, 0.0f};
    host::GameObject& zone = box("Zone", Vec3{0.0f, 5.0f, 0.0f}, Vec3{10.0f, 1.0f, 10.0f});
    zone.getComponent<host::BoxCollider>()->isTrigger = true;
    frames(1);

    const host::Ray down{{0.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}};
    auto hit = engine.physics().raycast(down, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), &lower);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);

    hit = engine.physics().raycast({{3.0f, 20.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, 100.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider.get(), &upper);
    EXPECT_NEAR(hit->point.y, 1.5f, 1e-3f);

    hit = engine.physics().raycast(down, 100.0f, true);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject.get(), &zone);
    EXPECT_NEAR(hit->point.y, 5.5f, 1e-3f);

    // Degenerate rays find nothing rather than garbage.
    EXPECT_FALSE(engine.physics().raycast({{0, 20, 0}, {0, 0, 0}}, 100.0f));
    EXPECT_FALSE(engine.physics().raycast(down, -1.0f));
}

}  // namespace
