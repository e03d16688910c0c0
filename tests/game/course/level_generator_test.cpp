// The course generator: length and variety by level, the grid walk, the order of its random
// draws, the -45 degree turn, and the rebuild of a stored course.
#include "course_scene.h"
#include "host/json_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace G = Constants::GROUND_TYPE;
using host::Vec3;

constexpr int kNormal = Constants::NORMAL_LEVEL;
constexpr int kHard = Constants::HARD_LEVEL;

class CourseTest : public coursetest::CourseScene {};

// The layout position turned by -45 degrees about y (a positive turn carries +z onto +x).
Vec3 turned(const FloorPositionInfo& p) {
    const float c = std::sqrt(0.5f);
    return {c * (p.x - p.z), p.y, c * (p.x + p.z)};
}

void expectNear(Vec3 a, Vec3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// --- Length bounds and type count ---------------------------------------------------------

TEST(LevelGeneratorBounds, FollowTheTablesOfBothModes) {
    struct Case {
        int mode, level, min, max, types;
    };
    const Case cases[] = {
        {kNormal, 1, 3, 6, 5},
        {kNormal, 4, 3, 6, 5},
        {kNormal, 5, 6, 8, 17},
        {kNormal, 6, 3, 6, 6},
        {kNormal, 10, 6, 8, 17},
        {kNormal, 11, 3, 6, 7},
        {kNormal, 51, 5, 10, 10},
        {kNormal, 200, 17, 24, 17},
        {kNormal, 201, 14, 22, 16},
        {kNormal, 205, 14, 23, 16},
        {kNormal, 240, 16, 26, 16},
        {kNormal, 260, 17, 27, 17},
        {kNormal, 280, 18, 29, 18},
        {kNormal, 281, 18, 29, 19},
        {kNormal, 372, 21, 36, 19},
        {kNormal, 5000, 21, 36, 19},
        {kHard, 1, 5, 9, 8},
        {kHard, 10, 5, 10, 8},
        {kHard, 11, 5, 10, 9},
        {kHard, 100, 12, 21, 14},
        {kHard, 220, 21, 36, 18},
        {kHard, 221, 22, 36, 19},
        {kHard, 408, 31, 59, 19},
        {kHard, 9000, 31, 59, 19},
        {2, 7, 0, 0, 5},
        {-1, 7, 0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " level " + std::to_string(c.level));
        EXPECT_EQ(LevelGenerator::getMinLevelLength(c.mode, c.level), c.min);
        EXPECT_EQ(LevelGenerator::getMaxLevelLength(c.mode, c.level), c.max);
        EXPECT_EQ(LevelGenerator::getFloorTypeCount(c.mode, c.level), c.types);
    }
}

TEST(LevelGeneratorBounds, LeaveRoomForTwoLengthsAndNeverOutgrowThePool) {
    for (int mode : {kNormal, kHard})
        for (int level = 1; level <= 1000; ++level) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
            ASSERT_GE(LevelGenerator::getMaxLevelLength(mode, level),
                      LevelGenerator::getMinLevelLength(mode, level) + 2);
            ASSERT_LE(LevelGenerator::getFloorTypeCount(mode, level),
                      static_cast<int>(content::groundTypePoolOrder().size()));
        }
}

// --- The grid walk ---------------------------------------------------------------------

struct Expected {
    const char* type;
    float x, z, rotY;
};

void expectPattern(const std::vector<FloorInfo>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        EXPECT_EQ(got[i].floorType, want[i].type);
        EXPECT_EQ(got[i].floorPositionInfo, FloorPositionInfo(want[i].x, -24.5f, want[i].z));
        EXPECT_EQ(got[i].floorRotationInfo, FloorRotationInfo(0, want[i].rotY, 0));
    }
}

TEST_F(CourseTest, WorkedExamplesDrawLengthThenDirectionAndTypePerPiece) {
    // n = 3, directions 1, 2, 2 with type indices 0, 1, 2 of normal level 1's pool.
    {
        runtime::ScriptedRandom& r = scripted();
        setLevel(kNormal, 1);
        r.queueInts({3, 1, 0, 2, 1, 2, 2});
        generator_->getLevel();
        EXPECT_EQ(r.pendingInts(), 0u);
        expectPattern(stored(kNormal, 1), {{G::START_GROUND, 0, 0, 0},
                                           {G::CORNER_GROUND, 8, 0, 0},
                                           {G::SIMPLE_1_GROUND, 14, 0, 0},
                                           {G::CORNER_GROUND, 20, 0, 0},
                                           {G::SIMPLE_2_GROUND, 20, 6, 90},
                                           {G::SIMPLE_4_GROUND, 20, 12, 90},
                                           {G::FINISH_GROUND, 20, 18, 0}});
    }
    // n = 2, directions 2, 1: a first body piece along +z brings a second corner.
    {
        runtime::ScriptedRandom& r = scripted();
        setLevel(kNormal, 1);
        r.queueInts({2, 2, 4, 1, 3});
        generator_->getLevel();
        EXPECT_EQ(r.pendingInts(), 0u);
        expectPattern(stored(kNormal, 1), {{G::START_GROUND, 0, 0, 0},
                                           {G::CORNER_GROUND, 8, 0, 0},
                                           {G::CORNER_GROUND, 14, 0, 0},
                                           {G::SIMPLE_OBSTACLE_GROUND, 14, 6, 90},
                                           {G::CORNER_GROUND, 14, 12, 0},
                                           {G::SIMPLE_3_GROUND, 20, 12, 0},
                                           {G::FINISH_GROUND, 26, 12, 0}});
    }
}

TEST_F(CourseTest, ModeWithoutBoundsLaysStartCornerAndFinishOnly) {
    runtime::ScriptedRandom& r = scripted();
    GameContext::levelMode = 2;
    r.queueInt(0);
    generator_->getLevel();
    expectPattern(
        stored(2, GameEngine::playerInfo.level),
        {{G::START_GROUND, 0, 0, 0}, {G::CORNER_GROUND, 8, 0, 0}, {G::FINISH_GROUND, 14, 0, 0}});
}

TEST_F(CourseTest, LargestCourseHas119PiecesEveryBodyATurn) {
    // Hard level 408: 58 body pieces, every one a turn (the first goes along +z).
    runtime::ScriptedRandom& r = scripted();
    setLevel(kHard, 408);
    r.queueInt(58);
    for (int i = 0; i < 58; ++i) r.queueInts({i % 2 == 0 ? 2 : 1, i % 19});
    generator_->getLevel();
    const std::vector<FloorInfo> p = stored(kHard, 408);
    ASSERT_EQ(p.size(), 119u);
    EXPECT_EQ(pieces().size(), 119u);
    // Start, finish and corner pieces are never turned, also after a +z stretch.
    for (const FloorInfo& f : p) {
        if (f.floorType == G::START_GROUND || f.floorType == G::FINISH_GROUND ||
            f.floorType == G::CORNER_GROUND) {
            EXPECT_EQ(f.floorRotationInfo, FloorRotationInfo(0, 0, 0)) << f.floorType;
        }
    }
    EXPECT_EQ(p[2].floorType, G::CORNER_GROUND);
    EXPECT_EQ(p[2].floorPositionInfo, FloorPositionInfo(14, -24.5f, 0));
    EXPECT_EQ(p.back().floorPositionInfo, FloorPositionInfo(8 + 6 * 59, -24.5f, 6 * 58));
}

// Over many levels of both modes: the body length, the pool share, the grid and the turns.
TEST_F(CourseTest, GeneratedCoursesKeepTheLayoutRulesOverManyLevels) {
    seeded(20240601);
    const std::vector<std::string>& pool = content::groundTypePoolOrder();
    std::vector<std::pair<int, int>> levels;
    for (int l = 1; l <= 400; l += 9) levels.push_back({kNormal, l});
    for (int l : {5, 10, 200, 205, 281}) levels.push_back({kNormal, l});
    for (int l = 1; l <= 450; l += 13) levels.push_back({kHard, l});

    for (auto [mode, level] : levels) {
        SCOPED_TRACE("mode " + std::to_string(mode) + " level " + std::to_string(level));
        setLevel(mode, level);
        generator_->getLevel();
        const std::vector<FloorInfo> p = stored(mode, level);
        EXPECT_EQ(generator_->courseProblem(p), std::nullopt) << "a course it made is playable";
        ASSERT_GE(p.size(), 3u);
        EXPECT_EQ(p.front().floorType, G::START_GROUND);
        EXPECT_EQ(p.front().floorPositionInfo, FloorPositionInfo(0, -24.5f, 0));
        EXPECT_EQ(p[1].floorType, G::CORNER_GROUND);
        EXPECT_EQ(p[1].floorPositionInfo, FloorPositionInfo(8, -24.5f, 0));
        EXPECT_EQ(p.back().floorType, G::FINISH_GROUND);

        const int types = LevelGenerator::getFloorTypeCount(mode, level);
        int bodies = 0, corners = 0, turns = 0, previous = 1;
        for (std::size_t i = 2; i < p.size(); ++i) {
            const FloorInfo& a = p[i - 1];
            const FloorInfo& b = p[i];
            const float dx = b.floorPositionInfo.x - a.floorPositionInfo.x;
            const float dz = b.floorPositionInfo.z - a.floorPositionInfo.z;
            // One pitch along +x or +z: the chain never turns back or crosses itself.
            ASSERT_TRUE((dx == 6 && dz == 0) || (dx == 0 && dz == 6)) << "piece " << i;
            EXPECT_EQ(b.floorPositionInfo.y, -24.5f);
            const int dir = dx == 6 ? 1 : 2;
            if (b.floorType == G::CORNER_GROUND) {
                // A corner stands one pitch further along the old direction.
                ++corners;
                EXPECT_EQ(dir, previous) << "piece " << i;
                EXPECT_EQ(b.floorRotationInfo, FloorRotationInfo(0, 0, 0));
            } else if (b.floorType != G::FINISH_GROUND) {
                ++bodies;
                // A change of direction, and only that, follows a corner of its own (the
                // first corner at x = 8 is always there).
                const bool turn = dir != previous;
                const bool afterOwnCorner = a.floorType == G::CORNER_GROUND && i - 1 != 1;
                EXPECT_EQ(turn, afterOwnCorner) << "piece " << i;
                turns += turn ? 1 : 0;
                EXPECT_EQ(b.floorRotationInfo, FloorRotationInfo(0, dir == 2 ? 90.0f : 0.0f, 0));
                const auto at = std::find(pool.begin(), pool.end(), b.floorType);
                ASSERT_NE(at, pool.end()) << b.floorType;
                EXPECT_LT(at - pool.begin(), types) << b.floorType;
                previous = dir;
            } else {
                EXPECT_EQ(dir, previous) << "the finish continues the last direction";
            }
        }
        EXPECT_GE(bodies, LevelGenerator::getMinLevelLength(mode, level));
        EXPECT_LT(bodies, LevelGenerator::getMaxLevelLength(mode, level));
        EXPECT_EQ(corners, turns) << "one corner per change of direction";
        EXPECT_EQ(p.size(), static_cast<std::size_t>(bodies + corners + 3));
        EXPECT_EQ(pieces().size(), p.size());
        flushFrame();
    }
}

// --- World frame, rebuild and damaged records -------------------------------------------

TEST_F(CourseTest, EveryBuildEndsTurnedByMinus45AndARebuildPutsPiecesWhereTheyStood) {
    runtime::ScriptedRandom& r = scripted();
    setLevel(kNormal, 51);
    r.queueInts({5, 1, 0, 2, 5, 2, 9, 1, 3, 2, 7});
    generator_->getLevel();
    const std::vector<FloorInfo> p = stored(kNormal, 51);
    ASSERT_EQ(p.size(), 11u);

    struct Placed {
        std::string name;
        Vec3 position;
        Vec3 euler;
    };
    auto snapshot = [&] {
        std::vector<Placed> out;
        for (host::GameObject* piece : pieces())
            out.push_back({piece->name(), piece->position(), piece->eulerAngles()});
        return out;
    };
    const std::vector<Placed> first = snapshot();
    ASSERT_EQ(first.size(), p.size());
    for (std::size_t i = 0; i < p.size(); ++i) {
        SCOPED_TRACE("piece " + std::to_string(i));
        EXPECT_EQ(first[i].name, p[i].floorType);
        expectNear(first[i].position, turned(p[i].floorPositionInfo));
        EXPECT_NEAR(std::cos(glm::radians(first[i].euler.y - p[i].floorRotationInfo.y + 45.0f)),
                    1.0f, 1e-5f);
    }
    // The start lies under the ball's starting point.
    expectNear(first[0].position, {0, -24.5f, 0});

    // A death, a mode switch and back, another death: rebuilt from the record each time,
    // without one random draw (the scripted source would throw), piece for piece in place.
    for (int build = 2; build <= 4; ++build) {
        SCOPED_TRACE("build " + std::to_string(build));
        flushFrame();
        generator_->getLevel();
        const std::vector<Placed> again = snapshot();
        ASSERT_EQ(again.size(), first.size());
        for (std::size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(again[i].name, first[i].name);
            expectNear(again[i].position, first[i].position);
            EXPECT_NEAR(std::cos(glm::radians(again[i].euler.y - first[i].euler.y)), 1.0f, 1e-5f);
        }
        // The parent carries every turn it was given.
        const float parentY = generator_->dynamicLevel->localEulerAngles().y;
        EXPECT_NEAR(std::cos(glm::radians(parentY + 45.0f * static_cast<float>(build))), 1.0f,
                    1e-5f);
    }
    EXPECT_EQ(stored(kNormal, 51), p) << "a readable course is never rewritten";
}

TEST_F(CourseTest, ModesAndLevelsKeepSeparateCourses) {
    seeded(7);
    setLevel(kNormal, 7);
    generator_->getLevel();
    setLevel(kHard, 7);
    generator_->getLevel();
    EXPECT_TRUE(store_->hasKey("LevelPatterns07"));
    EXPECT_TRUE(store_->hasKey("LevelPatterns17"));
    const auto hard7 = stored(kHard, 7);
    // A passed level moves the counter on: the next start generates under a new key, and
    // the old record stays.
    setLevel(kHard, 8);
    flushFrame();
    generator_->getLevel();
    EXPECT_TRUE(store_->hasKey("LevelPatterns18"));
    EXPECT_EQ(stored(kHard, 7), hard7);
}

// A small course that joins up: start, first corner, one body piece, finish.
std::vector<FloorInfo> soundCourse() {
    return {{G::START_GROUND, {0, -24.5f, 0}, {0, 0, 0}},
            {G::CORNER_GROUND, {8, -24.5f, 0}, {0, 0, 0}},
            {G::SIMPLE_1_GROUND, {14, -24.5f, 0}, {0, 0, 0}},
            {G::FINISH_GROUND, {20, -24.5f, 0}, {0, 0, 0}}};
}

std::string courseText(std::vector<FloorInfo> pattern) {
    LevelInfo info;
    info.levelPattern = std::move(pattern);
    return host::toJson(info);
}

template <class Change>
std::string changed(Change change) {
    std::vector<FloorInfo> c = soundCourse();
    change(c);
    return courseText(std::move(c));
}

// A straight run of n body pieces along +x: it joins, but is longer than any course.
std::string straightCourse(int n) {
    std::vector<FloorInfo> c = {{G::START_GROUND, {0, -24.5f, 0}, {0, 0, 0}},
                                {G::CORNER_GROUND, {8, -24.5f, 0}, {0, 0, 0}}};
    for (int i = 1; i <= n + 1; ++i)
        c.push_back({i <= n ? G::SIMPLE_1_GROUND : G::FINISH_GROUND,
                     {8.0f + 6.0f * static_cast<float>(i), -24.5f, 0},
                     {0, 0, 0}});
    return courseText(std::move(c));
}

// Hostile stored courses: each is logged, kept aside as it stood, and replaced by a new
// course stored over it; none is rebuilt.
TEST_F(CourseTest, DamagedOrUnplayableStoredCourseIsKeptAsideAndReplacedByANewOne) {
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    };
    const Case cases[] = {
        {"unknown ground type", changed([](auto& c) { c[2].floorType = "LavaGround"; }),
         "unknown ground type \"LavaGround\""},
        {"not JSON", "{\"levelPattern\":[", "not valid JSON from byte"},
        {"no JSON object", "[]", "does not decode"},
        {"wrong member type", R"({"levelPattern":"StartGround"})", "holds no pieces"},
        {"no pieces", R"({"levelPattern":[]})", "holds no pieces"},
        {"finish at NaN", changed([](auto& c) { c[3].floorPositionInfo.x = std::nanf(""); }),
         "not a finite number"},
        {"no finish piece", changed([](auto& c) { c.pop_back(); }), "does not end with a finish"},
        {"a position at infinity", changed([](auto& c) {
             c[2].floorPositionInfo.z = std::numeric_limits<float>::infinity();
         }),
         "not a finite number"},
        {"a position at 3.4e38", changed([](auto& c) { c[2].floorPositionInfo.x = 3.4e38f; }),
         "does not join"},
        {"pieces that do not join", changed([](auto& c) { c[2].floorPositionInfo.x = 15; }),
         "does not join"},
        {"a piece below the course", changed([](auto& c) { c[2].floorPositionInfo.y = -80; }),
         "off the course height"},
        {"a piece turned askew", changed([](auto& c) { c[2].floorRotationInfo.y = 45; }),
         "turned otherwise"},
        {"start piece not first", changed([](auto& c) { std::swap(c[0], c[1]); }),
         "does not begin with a start piece"},
        {"3000 pieces", straightCourse(3000), "more than the 119"},
        {"120 pieces", straightCourse(117), "holds 120 pieces"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        runtime::ScriptedRandom& r = scripted();  // a fresh scene and store
        setLevel(kNormal, 3);
        store_->setString("LevelPatterns03", c.text);
        r.queueInts({3, 1, 0, 1, 0, 1, 0});
        generator_->getLevel();
        EXPECT_TRUE(log_->contains(c.logged));
        EXPECT_TRUE(log_->contains("LevelPatterns03"));
        EXPECT_EQ(r.pendingInts(), 0u) << "a new course was generated";
        const auto p = stored(kNormal, 3);
        ASSERT_EQ(p.size(), 6u) << "and stored over the damaged one";
        EXPECT_EQ(pieces().size(), 6u);
        for (host::GameObject* piece : pieces()) EXPECT_NE(piece->name(), "LavaGround");
        std::string kept;
        for (const auto& [key, value] : store_->entries())
            if (key.starts_with("LevelPatterns03.unreadable-")) kept = value;
        EXPECT_EQ(kept, c.text) << "the course as it was stored is kept aside";
    }
}

TEST_F(CourseTest, LongestCourseIsTheLargestTheGeneratorCanLayOut) {
    seeded(1);
    EXPECT_EQ(LevelGenerator::longestCourse(), 119);
    const auto longest = host::fromJson<LevelInfo>(straightCourse(116)).record.value();
    ASSERT_EQ(longest.levelPattern.size(), 119u);
    EXPECT_EQ(generator_->courseProblem(longest.levelPattern), std::nullopt);
}

TEST_F(CourseTest, RenderingAListWithAnUnknownTypeLeavesTheCurrentCourseStanding) {
    seeded(3);
    setLevel(kNormal, 2);
    generator_->getLevel();
    const std::size_t before = pieces().size();
    std::vector<FloorInfo> bad = stored(kNormal, 2);
    bad[1].floorType = "NoSuchGround";
    EXPECT_FALSE(generator_->renderCurrentLevel(bad));
    EXPECT_EQ(pieces().size(), before);
}

TEST_F(CourseTest, IncompleteSceneSetUpIsLoggedInsteadOfBuildingAHole) {
    // A pool shorter than the type count only narrows the choice.
    {
        runtime::ScriptedRandom& r = scripted();
        generator_->GroundTypeList.resize(2);
        r.queueInts({3, 1, 4, 1, 0, 1, 3});
        generator_->generateRandomLevel(kNormal, 1);
        EXPECT_TRUE(log_->contains("course pool holds 2 body templates, fewer than the level's 5"));
        for (const FloorInfo& f : stored(kNormal, 1))
            EXPECT_TRUE(f.floorType != G::SIMPLE_3_GROUND && f.floorType != G::SIMPLE_4_GROUND)
                << f.floorType;
    }
    // Without a start template (or with an empty pool entry) nothing is built or stored.
    for (bool noStart : {true, false}) {
        SCOPED_TRACE(noStart ? "no start" : "empty pool entry");
        scripted();
        if (noStart)
            generator_->startGround = nullptr;
        else
            generator_->GroundTypeList[1] = nullptr;
        generator_->generateRandomLevel(kNormal, 1);
        EXPECT_TRUE(log_->contains("no course built"));
        EXPECT_TRUE(pieces().empty());
        EXPECT_FALSE(store_->hasKey("LevelPatterns01"));
    }
}

}  // namespace
