// The course generator: length and variety by level, the grid walk that lays out a new
// course, and the rebuild of a stored one.
#include "game/course/level_generator.h"

#include "game/state/constants.h"
#include "game/state/data_controller.h"
#include "game/state/game_context.h"
#include "host/world.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

namespace {

// Body type count of a normal level without the boss boost: {highest level, count}.
constexpr std::pair<int, int> kNormalTypeCounts[] = {
    {5, 5},    {10, 6},   {20, 7},   {30, 8},   {45, 9},   {60, 10},  {80, 11},
    {100, 12}, {130, 13}, {165, 14}, {200, 15}, {240, 16}, {260, 17}, {280, 18},
};
constexpr int kNormalTypeCountAbove = 19;

constexpr std::pair<int, int> kHardTypeCounts[] = {
    {10, 8},   {18, 9},   {26, 10},  {34, 11},  {56, 12},  {72, 13},
    {102, 14}, {132, 15}, {168, 16}, {194, 17}, {220, 18},
};
constexpr int kHardTypeCountAbove = 19;

template <std::size_t N>
int lookUpTypeCount(const std::pair<int, int> (&table)[N], int level, int above) {
    for (const auto& [highest, count] : table)
        if (level <= highest) return count;
    return above;
}

// Every fifth normal level up to 200 is a boss level: longer and more varied.
bool hasBossBoost(int level) { return level % 5 == 0 && level <= 201; }

}  // namespace

// --- Length bounds and type count -------------------------------------------------------

int LevelGenerator::getMinLevelLength(int levelMode, int level) {
    if (levelMode == Constants::NORMAL_LEVEL)
        return std::min(level / 18, 18) + 3 + (hasBossBoost(level) ? 3 : 0);
    if (levelMode == Constants::HARD_LEVEL) return std::min(level / 13, 26) + 5;
    return 0;
}

int LevelGenerator::getMaxLevelLength(int levelMode, int level) {
    if (levelMode == Constants::NORMAL_LEVEL)
        return std::min(level / 12, 30) + 6 + (hasBossBoost(level) ? 2 : 0);
    if (levelMode == Constants::HARD_LEVEL) return std::min(level / 8, 50) + 9;
    return 0;
}

int LevelGenerator::getFloorTypeCount(int levelMode, int level) {
    if (levelMode == Constants::NORMAL_LEVEL)
        return hasBossBoost(level)
                   ? 17
                   : lookUpTypeCount(kNormalTypeCounts, level, kNormalTypeCountAbove);
    if (levelMode == Constants::HARD_LEVEL)
        return lookUpTypeCount(kHardTypeCounts, level, kHardTypeCountAbove);
    return 5;
}

// --- Building ---------------------------------------------------------------------------

void LevelGenerator::getLevel() {
    getLevel(GameContext::levelMode, LevelInfo::getCurrentModeLevel());
}

void LevelGenerator::generateRandomLevel() {
    generateRandomLevel(GameContext::levelMode, LevelInfo::getCurrentModeLevel());
}

void LevelGenerator::getLevel(int levelMode, int level) {
    host::World& w = world();
    const std::string key = LevelInfo::patternKey(levelMode, level);
    if (LevelInfo::checkLevelPattern(w, levelMode, level)) {
        // A course that does not decode or cannot be played is logged and kept aside by the
        // load, and comes back as none.
        auto info = DataController<LevelInfo>::LoadChecked(
            w, key,
            [&](LevelInfo& course, const host::RecordReading&, std::vector<std::string>& changes) {
                const std::optional<std::string> problem = courseProblem(course.levelPattern);
                if (problem) changes.push_back("the course " + *problem);
                return !problem;
            });
        if (info && renderCurrentLevel(info->levelPattern)) return;
        w.log().warning("stored course \"" + key +
                        "\" cannot be rebuilt; a new course is generated and stored over it");
    }
    generateRandomLevel(levelMode, level);
}

int LevelGenerator::longestCourse() {
    // The longest body is drawn below the largest maximum: far up either mode, or on the
    // last boss level of the normal mode. Every body piece may bring a corner of its own.
    const int maxBody = std::max({getMaxLevelLength(Constants::NORMAL_LEVEL, INT_MAX),
                                  getMaxLevelLength(Constants::NORMAL_LEVEL, 200),
                                  getMaxLevelLength(Constants::HARD_LEVEL, INT_MAX)}) -
                        1;
    return 2 * maxBody + 3;
}

std::optional<std::string> LevelGenerator::courseProblem(const std::vector<FloorInfo>& pattern) {
    namespace G = Constants::GROUND_TYPE;
    const auto piece = [](std::size_t i) { return "piece " + std::to_string(i + 1); };
    if (pattern.empty()) return "holds no pieces";
    if (pattern.size() > static_cast<std::size_t>(longestCourse()))
        return "holds " + std::to_string(pattern.size()) + " pieces, more than the " +
               std::to_string(longestCourse()) + " of the longest course there can be";
    if (pattern.size() < 3) return "has fewer than a start, a corner and a finish piece";
    if (pattern.front().floorType != G::START_GROUND) return "does not begin with a start piece";
    if (pattern.back().floorType != G::FINISH_GROUND) return "does not end with a finish piece";
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const FloorInfo& f = pattern[i];
        const auto& p = f.floorPositionInfo;
        const auto& r = f.floorRotationInfo;
        if (!getGroundPrefabFromDictionary(f.floorType))
            return "names unknown ground type \"" + f.floorType.substr(0, 40) + "\"";
        if ((f.floorType == G::START_GROUND && i != 0) ||
            (f.floorType == G::FINISH_GROUND && i + 1 != pattern.size()))
            return "has a start or finish piece inside it (" + piece(i) + ")";
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            return "has " + piece(i) + " at a position that is not a finite number";
        if (p.y != kPieceHeight) return "has " + piece(i) + " off the course height";
        if (r.x != 0.0f || r.z != 0.0f || (r.y != 0.0f && r.y != 90.0f))
            return "has " + piece(i) + " turned otherwise than the grid allows";
        if (i == 0) {
            if (p.x != 0.0f || p.z != 0.0f) return "has its start piece away from the origin";
            continue;
        }
        // Each piece one pitch on from the one before, along +x or +z (the first corner 8).
        const auto& q = pattern[i - 1].floorPositionInfo;
        const float pitch = i == 1 ? kFirstCornerX : kGridPitch;
        const bool alongX = p.x - q.x == pitch && p.z == q.z;
        const bool alongZ = i > 1 && p.z - q.z == pitch && p.x == q.x;
        if (!alongX && !alongZ) return "has " + piece(i) + " that does not join the one before";
    }
    return std::nullopt;
}

void LevelGenerator::generateRandomLevel(int levelMode, int level) {
    host::World& w = world();
    const int minLength = getMinLevelLength(levelMode, level);
    const int maxLength = getMaxLevelLength(levelMode, level);
    const int typeCount = getFloorTypeCount(levelMode, level);

    // The pool must cover the type count; a short pool only narrows the choice.
    const int drawable = std::min<int>(typeCount, static_cast<int>(GroundTypeList.size()));
    const bool poolComplete =
        std::all_of(GroundTypeList.begin(), GroundTypeList.begin() + std::max(drawable, 0),
                    [](const host::Template* t) { return t != nullptr; });
    // A scene set-up without these templates cannot lay out any course.
    if (!startGround || !cornerGround || !finishGround || drawable <= 0 || !poolComplete) {
        w.log().error(
            "course generator is missing its start, corner or finish template or a body "
            "template of its pool; no course built");
        return;
    }
    if (drawable < typeCount)
        w.log().error("course pool holds " + std::to_string(GroundTypeList.size()) +
                      " body templates, fewer than the level's " + std::to_string(typeCount));

    destroyCurrentLevel();
    std::vector<FloorInfo> pattern;

    // Each piece is recorded with the layout place it was put at: the world place with the
    // course parent at the origin, before the parent's turn (for the start piece, its place
    // relative to the parent). Rotations are recorded as laid out, exactly 0 or 90.
    auto record = [&](const host::Template& t, float x, float z, float rotY) {
        placePiece(t, {x, kPieceHeight, z}, {0.0f, rotY, 0.0f});
        pattern.push_back({t.name, {x, kPieceHeight, z}, {0.0f, rotY, 0.0f}});
    };

    record(*startGround, 0.0f, 0.0f, 0.0f);
    record(*cornerGround, kFirstCornerX, 0.0f, 0.0f);

    const int n = w.random().range(minLength, maxLength);
    float x = kFirstCornerX;
    float z = 0.0f;
    int previous = kDirectionX;
    auto step = [&](int direction) {
        if (direction == kDirectionX)
            x += kGridPitch;
        else
            z += kGridPitch;
    };

    for (int i = 0; i < n; ++i) {
        // Only two directions exist; anything else from the random source reads as +x.
        const int d = w.random().range(1, 3) == kDirectionZ ? kDirectionZ : kDirectionX;
        if (d != previous) {
            // The corner stands one pitch further along the old direction.
            step(previous);
            record(*cornerGround, x, z, 0.0f);
        }
        step(d);
        const int k = std::clamp(w.random().range(0, typeCount), 0, drawable - 1);
        const host::Template& body = *GroundTypeList[static_cast<std::size_t>(k)];
        record(body, x, z, d == kDirectionZ ? 90.0f : 0.0f);
        previous = d;
    }

    // With no body piece the cursor still sits on the first corner and moves along +x.
    step(previous);
    record(*finishGround, x, z, 0.0f);

    courseParent().rotate({0.0f, kCourseTurnDegrees, 0.0f});
    LevelInfo::updateLevelPatterns(w, levelMode, level, std::move(pattern));
}

bool LevelGenerator::renderCurrentLevel(const std::vector<FloorInfo>& levelPattern) {
    // Check the whole list first, so a damaged record never leaves half a course behind.
    std::vector<const host::Template*> templates;
    templates.reserve(levelPattern.size());
    for (const FloorInfo& floor : levelPattern) {
        const host::Template* t = getGroundPrefabFromDictionary(floor.floorType);
        if (!t) {
            world().log().warning("stored course names unknown ground type \"" + floor.floorType +
                                  "\"");
            return false;
        }
        templates.push_back(t);
    }

    destroyCurrentLevel();
    for (std::size_t i = 0; i < levelPattern.size(); ++i) {
        const FloorInfo& floor = levelPattern[i];
        const auto& p = floor.floorPositionInfo;
        const auto& r = floor.floorRotationInfo;
        placePiece(*templates[i], {p.x, p.y, p.z}, {r.x, r.y, r.z});
    }
    courseParent().rotate({0.0f, kCourseTurnDegrees, 0.0f});
    return true;
}

// --- Pieces and catalog -----------------------------------------------------------------

void LevelGenerator::destroyCurrentLevel() {
    host::GameObject& parent = courseParent();
    for (std::size_t i = 0; i < parent.childCount(); ++i) {
        host::GameObject* piece = parent.child(i);
        if (!piece->destroyPending()) world().destroy(*piece);
    }
}

host::GameObject& LevelGenerator::courseParent() {
    if (host::GameObject* parent = dynamicLevel.get()) return *parent;
    // A scene without a course parent gets one at the origin, as the layout expects.
    world().log().warning("course generator has no course parent; making \"dynamicLevel\"");
    host::GameObject& made = world().createObject("dynamicLevel");
    dynamicLevel = &made;
    return made;
}

host::GameObject& LevelGenerator::placePiece(const host::Template& t, host::Vec3 position,
                                             host::Vec3 euler) {
    // World position and rotation at the moment of placing; the parent's turn comes after.
    host::GameObject& piece =
        world().instantiate(t, position, host::eulerToQuat(euler), &courseParent());
    piece.setName(t.name);
    return piece;
}

const host::Template* LevelGenerator::getGroundPrefabFromDictionary(const std::string& groundType) {
    if (!GroundTypeDictionary) initGroundTypeDictionary();
    auto it = GroundTypeDictionary->find(groundType);
    return it == GroundTypeDictionary->end() ? nullptr : it->second;
}

void LevelGenerator::initGroundTypeDictionary() {
    GroundTypeDictionary =
        std::make_unique<std::map<std::string, const host::Template*, std::less<>>>();
    namespace G = Constants::GROUND_TYPE;
    const std::pair<const char*, const host::Template*> entries[] = {
        {G::START_GROUND, startGround},
        {G::FINISH_GROUND, finishGround},
        {G::CORNER_GROUND, cornerGround},
        {G::SIMPLE_1_GROUND, simple1Ground},
        {G::SIMPLE_2_GROUND, simple2Ground},
        {G::SIMPLE_3_GROUND, simple3Ground},
        {G::SIMPLE_4_GROUND, simple4Ground},
        {G::TIGHT_GROUND, tightGround},
        {G::SIMPLE_OBSTACLE_GROUND, simpleObstacleGround},
        {G::WALL_GROUND, wallGround},
        {G::ROTATING_WALL_GROUND, rotatingWallGround},
        {G::SCALABLE_GROUND, scalableGround},
        {G::PUSHER_GROUND, pusherGround},
        {G::BROKEN_GROUND, brokenGround},
        {G::ROTATOR_GROUND, rotatorGround},
        {G::PENDULUM_GROUND, pendulumGround},
        {G::DOUBLE_PENDULUM_GROUND, doublePendulumGround},
        {G::SIMPLE_RAMP_GROUND, simpleRampGround},
        {G::VERTICAL_PUSHER_GROUND, verticalPusherGround},
        {G::LINE_DESTROYER_GROUND, lineDestroyerGround},
        {G::PLUS_ROTATOR_GROUND, plusRotatorGround},
        {G::LINE_ROTATOR_GROUND, lineRotatorGround},
    };
    // A template the scene did not set is left out, so a stored course naming it is refused
    // rather than built with a hole.
    for (const auto& [name, t] : entries)
        if (t) GroundTypeDictionary->emplace(name, t);
}
