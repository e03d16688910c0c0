// The floor templates: the catalog and pool they fill, their walking surfaces, and seams
// that a rolling ball crosses without a hop.
#include "course_scene.h"
#include "host/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

namespace G = Constants::GROUND_TYPE;
using host::Vec3;

const char* const kAllGroundTypes[] = {
    G::START_GROUND,           G::FINISH_GROUND,          G::SIMPLE_1_GROUND,
    G::SIMPLE_2_GROUND,        G::SIMPLE_3_GROUND,        G::SIMPLE_4_GROUND,
    G::CORNER_GROUND,          G::SIMPLE_OBSTACLE_GROUND, G::WALL_GROUND,
    G::ROTATING_WALL_GROUND,   G::SCALABLE_GROUND,        G::PUSHER_GROUND,
    G::BROKEN_GROUND,          G::ROTATOR_GROUND,         G::PENDULUM_GROUND,
    G::DOUBLE_PENDULUM_GROUND, G::SIMPLE_RAMP_GROUND,     G::VERTICAL_PUSHER_GROUND,
    G::LINE_DESTROYER_GROUND,  G::PLUS_ROTATOR_GROUND,    G::LINE_ROTATOR_GROUND,
    G::TIGHT_GROUND,
};

struct Box {
    Vec3 min, max;
};

// The walking collider of a piece (the solid box collider on its root) as a box in the
// frame the piece was placed in, for a piece at `position` turned by `euler`.
Box walkingBox(const host::GameObject& piece, Vec3 position, Vec3 euler) {
    const host::BoxCollider* solid = nullptr;
    for (const auto& c : piece.components())
        if (auto* b = dynamic_cast<const host::BoxCollider*>(c.get()); b && !b->isTrigger)
            solid = b;
    EXPECT_NE(solid, nullptr) << piece.name();
    if (!solid) return {};
    const host::Quat q = host::eulerToQuat(euler);
    Box out{Vec3{1e9f}, Vec3{-1e9f}};
    for (int i = 0; i < 8; ++i) {
        const Vec3 corner =
            solid->center +
            solid->size * 0.5f * Vec3{i & 1 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 4 ? 1.f : -1.f};
        const Vec3 p = position + q * corner;
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

class FloorsTest : public coursetest::CourseScene {
protected:
    host::GameObject& spawn(const char* groundType) {
        const host::Template* t =
            engine_->resources().load(std::string(content::kFloorFolder) + groundType);
        EXPECT_NE(t, nullptr) << groundType;
        return engine_->instantiate(*t, Vec3{0, -24.5f, 0}, host::kIdentityRotation);
    }
};

TEST_F(FloorsTest, CatalogHoldsAll22TemplatesNamedAsTheirGroundTypes) {
    seeded(1);
    for (const char* type : kAllGroundTypes) {
        const host::Template* t = generator_->getGroundPrefabFromDictionary(type);
        ASSERT_NE(t, nullptr) << type;
        EXPECT_EQ(t->name, type);
        EXPECT_EQ(spawn(type).name(), type);
    }
    EXPECT_EQ(generator_->getGroundPrefabFromDictionary("Simple5Ground"), nullptr);
}

TEST_F(FloorsTest, PoolHoldsTheNineteenBodyTypesPlainFloorsFirst) {
    seeded(1);
    const auto& pool = generator_->GroundTypeList;
    ASSERT_EQ(pool.size(), 19u);
    std::set<std::string> names;
    for (const host::Template* t : pool) {
        ASSERT_NE(t, nullptr);
        names.insert(t->name);
    }
    EXPECT_EQ(names.size(), 19u);
    for (const char* fixed : {G::START_GROUND, G::FINISH_GROUND, G::CORNER_GROUND})
        EXPECT_EQ(names.count(fixed), 0u) << fixed;
    EXPECT_EQ(pool[0]->name, G::SIMPLE_1_GROUND);
    EXPECT_EQ(pool[1]->name, G::SIMPLE_2_GROUND);
    // The wider of the last two plain floors first (5 across, then 4).
    EXPECT_EQ(pool[2]->name, G::SIMPLE_4_GROUND);
    EXPECT_EQ(pool[3]->name, G::SIMPLE_3_GROUND);
}

TEST_F(FloorsTest, PiecesHaveTheirSurfaceAtZeroAndTheGridLengths) {
    seeded(1);
    struct Case {
        std::string type;
        float minX, maxX;  // along the run
    };
    // A corner reaches 0.7 past its grid square on every side: the apron of a turn.
    std::vector<Case> cases = {
        {G::START_GROUND, -3, 5}, {G::CORNER_GROUND, -3.7f, 3.7f}, {G::FINISH_GROUND, -3, 3}};
    for (const std::string& body : content::groundTypePoolOrder()) cases.push_back({body, -3, 3});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        host::GameObject& piece = spawn(c.type.c_str());
        const Box b = walkingBox(piece, piece.position(), Vec3{0});
        EXPECT_FLOAT_EQ(b.max.y, 0.0f) << "walking surface at world y = 0";
        EXPECT_FLOAT_EQ(b.min.x, c.minX);
        EXPECT_FLOAT_EQ(b.max.x, c.maxX);
        EXPECT_LE(b.max.z, c.type == G::CORNER_GROUND ? 3.7f : 3.0f) << "no wider than a corner";
        EXPECT_FLOAT_EQ(b.min.z, -b.max.z) << "centred across the run";
    }
}

TEST_F(FloorsTest, FinishPieceCarriesTheFinishTriggerOverItsSquare) {
    seeded(1);
    host::GameObject& finish = spawn(G::FINISH_GROUND);
    host::GameObject* trigger = finish.findChild("Finish");
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->compareTag(Constants::TAGS::FINISH));
    auto* c = trigger->getComponent<host::BoxCollider>();
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->isTrigger);
    EXPECT_LE(trigger->position().y - c->size.y * 0.5f, 0.0f) << "reaches down to the surface";
    EXPECT_GT(trigger->position().y + c->size.y * 0.5f, 1.0f) << "and over a resting ball";
}

TEST_F(FloorsTest, ObstaclePiecesNameThePartsTheirBehavioursDrive) {
    seeded(1);
    // Parts that will move carry kinematic bodies (on the part or on what hangs from it),
    // so that they push the ball instead of passing through it.
    struct Case {
        const char* type;
        const char* part;
        bool moves;
    };
    const Case cases[] = {
        {G::SIMPLE_OBSTACLE_GROUND, "Bumper1", false},
        {G::WALL_GROUND, "Wall", false},
        {G::ROTATING_WALL_GROUND, "RotatingWall", true},
        {G::SCALABLE_GROUND, "ScalableWall", true},
        {G::PUSHER_GROUND, "Pusher", true},
        {G::ROTATOR_GROUND, "Rotator", true},
        {G::PENDULUM_GROUND, "Pendulum", true},
        {G::DOUBLE_PENDULUM_GROUND, "Pendulum2", true},
        {G::SIMPLE_RAMP_GROUND, "Ramp", false},
        {G::VERTICAL_PUSHER_GROUND, "VerticalPusher", true},
        {G::LINE_DESTROYER_GROUND, "LineDestroyer", true},
        {G::PLUS_ROTATOR_GROUND, "PlusRotator", true},
        {G::LINE_ROTATOR_GROUND, "LineRotator", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " / " + c.part);
        host::GameObject* part = spawn(c.type).findDescendant(c.part);
        ASSERT_NE(part, nullptr);
        const auto bodies = part->getComponentsInChildren<host::RigidBody>();
        EXPECT_EQ(!bodies.empty(), c.moves);
        for (const host::RigidBody* b : bodies) EXPECT_TRUE(b->isKinematic);
    }
    // The breaking floor is a kinematic body until its behaviour lets it fall, with the
    // volume that hears the ball on the same object, over the walking surface.
    host::GameObject& broken = spawn(G::BROKEN_GROUND);
    auto* rb = broken.getComponent<host::RigidBody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_TRUE(rb->isKinematic);
    const host::BoxCollider* trigger = nullptr;
    for (const auto& c : broken.components())
        if (auto* b = dynamic_cast<const host::BoxCollider*>(c.get()); b && b->isTrigger)
            trigger = b;
    ASSERT_NE(trigger, nullptr);
    EXPECT_GT(trigger->center.y, 24.5f);
    EXPECT_LT(trigger->center.y - trigger->size.y * 0.5f, 24.5f + 0.5f)
        << "a resting ball is inside";
}

// Consecutive pieces of generated courses meet at the same height: edge to edge, or with a
// corner's apron reaching under its neighbour (0.7 for each corner at the seam), never a gap.
TEST_F(FloorsTest, ConsecutivePiecesMeetWithoutStepOrGap) {
    seeded(99);
    for (int level : {3, 150, 300}) {
        SCOPED_TRACE("hard level " + std::to_string(level));
        GameContext::levelMode = Constants::HARD_LEVEL;
        GameEngine::playerInfo.hardLevel = level;
        generator_->getLevel();
        const auto pattern = *LevelInfo::getLevelPatterns(*engine_);
        std::vector<Box> boxes;
        for (const FloorInfo& f : pattern) {
            host::GameObject& piece = spawn(f.floorType.c_str());
            const auto& p = f.floorPositionInfo;
            const auto& r = f.floorRotationInfo;
            boxes.push_back(walkingBox(piece, {p.x, p.y, p.z}, {r.x, r.y, r.z}));
            engine_->destroy(piece);
        }
        for (std::size_t i = 1; i < boxes.size(); ++i) {
            SCOPED_TRACE("seam before piece " + std::to_string(i));
            const Box& a = boxes[i - 1];
            const Box& b = boxes[i];
            EXPECT_FLOAT_EQ(a.max.y, b.max.y);
            const bool alongX = pattern[i].floorPositionInfo.x > pattern[i - 1].floorPositionInfo.x;
            const float overlap =
                0.7f * static_cast<float>((pattern[i - 1].floorType == G::CORNER_GROUND) +
                                          (pattern[i].floorType == G::CORNER_GROUND));
            if (alongX) {
                EXPECT_NEAR(a.max.x - b.min.x, overlap, 1e-4f);
            } else {
                EXPECT_NEAR(a.max.z - b.min.z, overlap, 1e-4f);
            }
        }
        engine_->runFrame(1.0f / 60.0f);
    }
}

// A ball rolled straight down a run of seams (start, corners, plain and narrow floors, the
// finish) stays on the surface: no hop on an internal edge.
TEST_F(FloorsTest, BallRollsAcrossSeamsWithoutHopping) {
    runtime::ScriptedRandom& r = scripted(true);
    // Five bodies along +x: Simple1, Simple2, Simple4, Simple3, TightGround.
    r.queueInts({5, 1, 0, 1, 1, 1, 2, 1, 3, 1, 9});
    generator_->generateRandomLevel(Constants::HARD_LEVEL, 100);

    host::GameObject& ball = engine_->createObject("Player");
    ball.setPosition({0, 0.5f, 0});
    ball.addComponent<host::SphereCollider>().radius = 0.5f;
    auto& body = ball.addComponent<host::RigidBody>();
    body.continuousCollision = true;
    // Layout +x is world (1, 0, 1) / sqrt 2 after the course's turn; roll without sliding.
    const float speed = 8.0f;
    const Vec3 dir = glm::normalize(Vec3{1, 0, 1});
    body.setVelocity(dir * speed);
    body.setAngularVelocity(Vec3{dir.z, 0, -dir.x} * (speed / 0.5f));

    float highest = 0.0f;
    float fastestUp = 0.0f;
    float travelled = 0.0f;
    for (int frame = 0; frame < 300; ++frame) {
        engine_->runFrame(1.0f / 60.0f);
        const Vec3 p = ball.position();
        travelled = glm::dot(p, dir);
        if (travelled > 42.0f) break;  // the end of the finish square
        highest = std::max(highest, p.y);
        fastestUp = std::max(fastestUp, body.velocity().y);
    }
    EXPECT_GT(travelled, 36.0f) << "the ball reached the finish";
    EXPECT_LT(highest, 0.55f);
    EXPECT_LT(fastestUp, 0.3f);
}

}  // namespace
