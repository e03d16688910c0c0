// The hand-built challenge levels.
//
// Sections: 1. the levels  2. themes  3. reading a course  4. the star  5. building a level
// 6. registration
//
// Piece words: S1 S2 S3 S4 (plain floors, 6, 5, 4 and 5 wide), TG (tight, 2 wide), OB (two
// bumpers), WA (a wall with a gap on the +lane side), RW (turning wall), SC (growing wall),
// PU (shuttling block), BR (breaking floor), RO (spinning bar), PR (spinning plus), PE and DP
// (one or two pendulums), RA (push pad), VP (rising block on the -lane half), LD (rising bar),
// LR (turning paddle).
//
// Stars reward the risky line: the very edge of a wide floor, the gap beside a moving part,
// the far side of a wind zone, the middle of a tight bridge. Each level has exactly three.
#include "content/challenge_levels.h"

#include "content/floors.h"
#include "content/hazard_palette.h"
#include "game/challenge/challenge_level_info.h"
#include "game/play/rotator.h"
#include "game/play/star_controller.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "host/game_object.h"
#include "host/audio.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/world.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>

namespace content {

// --- 1. The levels --------------------------------------------------------------------------

const std::vector<ChallengeLevelDef>& challengeLevelDefs() {
    // Rising in difficulty: first the edges of plain floors, then static parts, wind, moving
    // parts, and last long runs of moving parts. Fair to people: a level holds only a few of
    // the parts that catch a player out (spinners, turning and fixed walls, the growing wall),
    // each with a plain floor after it to settle on; wind, push pads, walls and tight bridges
    // lie on runs along x, where the wind blows with the run rather than across it; from
    // level 8 on, a piece that asks for a line or a run-up (a fixed, turning or growing wall,
    // a breaking floor, a tight bridge) comes after a plain floor, not straight off a corner,
    // where the turn and the line-up would come at once; the time leaves room for waiting at
    // the moving parts. The stars lie off the safe line, further
    // out level by level: a player who leaves them can still finish.
    static const std::vector<ChallengeLevelDef> defs = {
        {1, host::markText("Meadow Steps"), 40, 0, 20, 30, 0,
         "x: S1 S1*1.0 S2 S1 | z: S4 S1 S1*-1.0 | x: S2 S1 S3*-0.8 S1"},
        {2, host::markText("Bumper Green"), 100, 0, 24, 34, 0,
         "x: S1 WA S1*1.2 OB S1*-1.2 OB S1*1.2 | z: S4 S1 S4 | x: S1 S4 S4 | z: S1 S2 S4"},
        {3, host::markText("Windmill Hill"), 3, 1, 28, 36, 0,
         "x: S1 S1~ S1*1.4 S1~ S1*1.4 | z: S1 S2 S2 | x: TG S1*1.4 S1 | z: S4 S2 S4"},
        {4, host::markText("Dune Crossing"), 200, 0, 32, 40, 1,
         "x: S1 S1~ S1 | z: S4 S1 S2 | x: S2 S4 S2 | z: PU S2*1.5 BR S1*-1.5 PU S1*-1.5"},
        {5, host::markText("Sand Spinners"), 5, 1, 36, 44, 1,
         "x: S1 TG S1*-1.6 | z: RO S1*-1.6 S1 | x: RW S1 S2 | z: PU S2*1.6 S4"},
        {6, host::markText("Canyon Gusts"), 300, 0, 40, 48, 1,
         "x: S1 S1~ S1 S1~ S4*1.6 | z: PE S1 S1 | x: VP S1*-1.7 S2 | z: SC S1*-1.7 S1 | "
         "x: S2 S2 S2"},
        {7, host::markText("Frozen Falls"), 8, 1, 44, 50, 2,
         "x: S1 PE S1*1.8 RA S1*-1.8 | z: S1 S4 S4 | x: BR S1 BR S4*1.6 | z: DP S1 S2 | "
         "x: LR S1 S4"},
        {8, host::markText("Ice Gate"), 400, 0, 48, 56, 2,
         "x: S1 PE S1 WA S1 | z: S2 S4 S4 | x: S2 WA S2*1.6 LD S4*1.6 | z: S1 PU S1 | "
         "x: S4 TG S4*1.6"},
        {9, host::markText("Blizzard Ridge"), 10, 1, 52, 58, 2,
         "x: S1 S1~ S4 S1~ S1*-1.9 | z: VP S1*1.9 S4 | x: S1 DP S1 | z: PE S1*-1.9 RO S1 | "
         "x: S4 S1 S4"},
        {10, host::markText("Neon Night"), 500, 0, 56, 62, 3,
         "x: S1 S1 S2 | z: S1 SC S1 | x: S1 DP S1*-2.0 | z: PU S1 RO S1 BR S1 | "
         "x: LR S2*-1.6 S1~ S2*-1.6"},
        {11, host::markText("Lantern Maze"), 14, 1, 60, 66, 3,
         "x: S1 WA S2*1.6 | z: RO S1 S1 | x: S1 WA S1 PE S1*-2.0 LD S1 | z: S2 S1 S2 | "
         "x: S1 S1~ S2*1.6 S1"},
        {12, host::markText("Midnight Gauntlet"), 18, 1, 70, 76, 3,
         "x: S1 LR S1*2.1 | z: S1 RO S1*2.1 LD S1*2.1 | x: DP S1 S1~ S1 VP S1 | z: PE S1 S2 | "
         "x: S1 RW S1 PU S1 | z: S1 BR S1"},
    };
    return defs;
}

// --- 2. Themes -------------------------------------------------------------------------------

namespace {

host::Color rgb(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }
host::Color shade(host::Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

}  // namespace

const std::vector<LevelTheme>& challengeThemes() {
    const host::Color deepBlue = hazardPalette(true).obstacle;
    static const std::vector<LevelTheme> themes = {
        {"meadow", rgb(0.30f, 0.58f, 0.95f), rgb(0.86f, 0.95f, 1.0f), rgb(0.62f, 0.62f, 0.62f),
         rgb(0.56f, 0.82f, 0.46f), rgb(0.47f, 0.74f, 0.40f), rgb(0.95f, 0.90f, 0.72f), deepBlue},
        {"desert", rgb(0.93f, 0.55f, 0.33f), rgb(1.0f, 0.88f, 0.66f), rgb(0.66f, 0.60f, 0.55f),
         rgb(0.95f, 0.80f, 0.55f), rgb(0.88f, 0.70f, 0.46f), rgb(0.80f, 0.52f, 0.36f), deepBlue},
        // The deep blue comes close to the pale blue corners under every kind.
        {"ice", rgb(0.45f, 0.66f, 0.88f), rgb(0.92f, 0.97f, 1.0f), rgb(0.66f, 0.70f, 0.76f),
         rgb(0.84f, 0.92f, 0.98f), rgb(0.72f, 0.85f, 0.95f), rgb(0.55f, 0.70f, 0.90f),
         rgb(0.0f, 0.20f, 0.45f)},
        // The deep blue all but vanishes on the violet floors.
        {"night", rgb(0.05f, 0.04f, 0.16f), rgb(0.30f, 0.16f, 0.40f), rgb(0.42f, 0.40f, 0.50f),
         rgb(0.36f, 0.32f, 0.58f), rgb(0.28f, 0.25f, 0.48f), rgb(0.95f, 0.45f, 0.75f),
         rgb(0.85f, 0.10f, 0.05f)},
    };
    return themes;
}

host::Color hazardColour(const LevelTheme& theme, bool colourBlindSafe) {
    return colourBlindSafe ? theme.safeHazard : hazardPalette(false).obstacle;
}

void repaintLevelHazards(host::World& world, const LevelTheme& theme, bool colourBlindSafe) {
    const host::Color from = hazardColour(theme, !colourBlindSafe);
    const host::Color to = hazardColour(theme, colourBlindSafe);
    for (host::GameObject* root : world.roots()) recolour(*root, from, to);
}

const LevelTheme& themeOfLevel(int level) {
    const auto& defs = challengeLevelDefs();
    const auto& themes = challengeThemes();
    if (level < 1 || static_cast<std::size_t>(level) > defs.size()) return themes.front();
    const int t = defs[static_cast<std::size_t>(level - 1)].theme;
    return themes[static_cast<std::size_t>(std::clamp<int>(t, 0, int(themes.size()) - 1))];
}

// --- 3. Reading a course ---------------------------------------------------------------------

namespace {

namespace G = Constants::GROUND_TYPE;

const std::map<std::string, const char*>& pieceWords() {
    static const std::map<std::string, const char*> words = {
        {"S1", G::SIMPLE_1_GROUND},
        {"S2", G::SIMPLE_2_GROUND},
        {"S3", G::SIMPLE_3_GROUND},
        {"S4", G::SIMPLE_4_GROUND},
        {"TG", G::TIGHT_GROUND},
        {"OB", G::SIMPLE_OBSTACLE_GROUND},
        {"WA", G::WALL_GROUND},
        {"RW", G::ROTATING_WALL_GROUND},
        {"SC", G::SCALABLE_GROUND},
        {"PU", G::PUSHER_GROUND},
        {"BR", G::BROKEN_GROUND},
        {"RO", G::ROTATOR_GROUND},
        {"PR", G::PLUS_ROTATOR_GROUND},
        {"PE", G::PENDULUM_GROUND},
        {"DP", G::DOUBLE_PENDULUM_GROUND},
        {"RA", G::SIMPLE_RAMP_GROUND},
        {"VP", G::VERTICAL_PUSHER_GROUND},
        {"LD", G::LINE_DESTROYER_GROUND},
        {"LR", G::LINE_ROTATOR_GROUND},
    };
    return words;
}

bool isPlainFloor(const std::string& type) {
    return type == G::SIMPLE_1_GROUND || type == G::SIMPLE_2_GROUND || type == G::SIMPLE_3_GROUND ||
           type == G::SIMPLE_4_GROUND || type == G::TIGHT_GROUND;
}

}  // namespace

std::vector<CourseRun> parseCourse(const std::string& text) {
    std::vector<CourseRun> runs;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        if (word == "|") continue;
        if (word == "x:" || word == "z:") {
            runs.push_back({word == "x:", {}});
            continue;
        }
        if (runs.empty())
            throw std::invalid_argument("course must start with x: or z:, not " + word);
        CoursePiece piece;
        std::string code = word.substr(0, 2);
        const auto it = pieceWords().find(code);
        if (it == pieceWords().end()) throw std::invalid_argument("unknown piece \"" + word + "\"");
        piece.groundType = it->second;
        std::size_t i = 2;
        while (i < word.size()) {
            if (word[i] == '~') {
                piece.wind = true;
                ++i;
            } else if (word[i] == '*') {
                std::size_t used = 0;
                try {
                    piece.starLane = std::stof(word.substr(i + 1), &used);
                } catch (const std::exception&) {
                    throw std::invalid_argument("star without a lane in \"" + word + "\"");
                }
                piece.hasStar = true;
                i += 1 + used;
            } else {
                throw std::invalid_argument("unexpected \"" + word.substr(i) + "\" in \"" + word +
                                            "\"");
            }
        }
        runs.back().pieces.push_back(piece);
    }
    for (const CourseRun& r : runs)
        if (r.pieces.empty()) throw std::invalid_argument("a run without pieces");
    if (runs.empty()) throw std::invalid_argument("a course without runs");
    return runs;
}

// --- 4. The star -----------------------------------------------------------------------------

namespace {

const host::Color kStarGold = rgb(1.0f, 0.80f, 0.22f);

// A small spinning, glowing star: four crossed arms and a core, in a soft halo. The root
// ("Star") is the part that flies into the ball; its trigger is what the ball touches.
void buildStar(host::GameObject& o) {
    auto& trigger = o.addComponent<host::SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = 0.9f;
    o.addComponent<StarController>();
    o.addComponent<host::AudioSource>().clip = "star";  // heard (and felt) as it is counted
    host::GameObject& spin = o.world().createObject("StarSpin", &o);
    spin.setLocalEulerAngles({-90.0f, 0.0f, 0.0f});  // its own z points up: a turn about it
    spin.addComponent<Rotator>().speed = 1.6f;       // 160 degrees a second
    for (int arm = 0; arm < 4; ++arm) {
        host::GameObject& a = o.world().createObject("StarArm" + std::to_string(arm), &spin);
        a.setLocalEulerAngles({0.0f, 45.0f * static_cast<float>(arm), 0.0f});
        auto& m = a.addComponent<host::MeshRenderer>();
        m.shape = host::MeshShape::Box;
        m.size = {0.26f, 0.18f, arm % 2 == 0 ? 1.5f : 0.95f};
        m.color = kStarGold;
        m.emissive = true;
        m.castShadows = false;
    }
    host::GameObject& core = o.world().createObject("StarCore", &o);
    auto& c = core.addComponent<host::MeshRenderer>();
    c.shape = host::MeshShape::Sphere;
    c.size = host::Vec3{0.5f};
    c.color = rgb(1.0f, 0.95f, 0.70f);
    c.emissive = true;
    c.castShadows = false;
    host::GameObject& halo = o.world().createObject("StarHalo", &o);
    auto& h = halo.addComponent<host::MeshRenderer>();
    h.shape = host::MeshShape::Sphere;
    h.size = host::Vec3{1.8f};
    h.color = rgb(1.0f, 0.85f, 0.35f, 0.28f);
    h.emissive = true;
    h.castShadows = false;
}

// --- 5. Building a level ---------------------------------------------------------------------

constexpr float kPieceY = -24.5f;
constexpr float kGrid = 6.0f;
constexpr float kFirstCornerX = 8.0f;
constexpr float kCourseTurn = -45.0f;
constexpr float kStarHeight = 1.0f;  // above the floor: the ball rolls through it

host::MeshRenderer& meshOn(host::GameObject& o, host::MeshShape shape, host::Vec3 size,
                           host::Color color) {
    auto& m = o.addComponent<host::MeshRenderer>();
    m.shape = shape;
    m.size = size;
    m.color = color;
    return m;
}

host::GameObject& group(host::GameObject& root, const char* name) {
    host::GameObject& g = root.world().createObject(name, &root);
    g.setLocalEulerAngles({0.0f, kCourseTurn, 0.0f});
    return g;
}

// Plain floors take the level's colours, alternating down the course like laid tiles.
void paint(host::GameObject& piece, const LevelTheme& theme, int index, bool corner) {
    const host::Color top = corner ? theme.corner : (index % 2 == 0 ? theme.floorA : theme.floorB);
    if (host::GameObject* plate = piece.findChild("Top"))
        if (auto* m = plate->getComponent<host::MeshRenderer>()) m->color = top;
    if (auto* side = piece.getComponent<host::MeshRenderer>()) side->color = shade(top, 0.62f);
}

// A wind zone over a piece: a pale volume with streaks that show which way it blows.
void windZone(host::GameObject& winds, host::Vec3 at, bool alongX, int index) {
    host::GameObject& zone = winds.world().createObject("WindZone", &winds);
    zone.setLocalPosition(at + host::Vec3{0.0f, 1.5f, 0.0f});
    zone.setLocalEulerAngles({0.0f, alongX ? 0.0f : 90.0f, 0.0f});
    auto& box = zone.addComponent<host::BoxCollider>();
    box.isTrigger = true;
    box.size = {kGrid, 3.0f, kGrid};
    meshOn(zone, host::MeshShape::Box, {kGrid, 3.0f, kGrid}, rgb(0.75f, 0.92f, 1.0f, 0.16f))
        .castShadows = false;
    // Streaks along world +x: the course is turned -45 degrees, so they undo that turn.
    for (int s = 0; s < 4; ++s) {
        host::GameObject& streak = winds.world().createObject(
            "WindStreak" + std::to_string(index) + "_" + std::to_string(s), &zone);
        const float across = -2.2f + 1.45f * static_cast<float>(s);
        streak.setLocalPosition({across * 0.3f, -0.6f + 0.45f * static_cast<float>(s % 3), across});
        streak.setLocalEulerAngles({0.0f, 45.0f - (alongX ? 0.0f : 90.0f), 0.0f});
        auto& m = meshOn(streak, host::MeshShape::Box, {1.8f, 0.06f, 0.06f}, rgb(1, 1, 1, 0.7f));
        m.emissive = true;
        m.castShadows = false;
    }
}

// Scenery on a little floating island beside a piece: a tree, a cactus, an ice crystal or a
// lamp, by the level's theme.
void prop(host::GameObject& scenery, const LevelTheme& theme, host::Vec3 at, int index) {
    host::World& w = scenery.world();
    host::GameObject& island = w.createObject("Island" + std::to_string(index), &scenery);
    island.setLocalPosition(at);
    const float r = 1.6f + 0.4f * static_cast<float>(index % 3);
    meshOn(island, host::MeshShape::Cylinder, {2.0f * r, 0.8f, 2.0f * r},
           shade(theme.floorB, 0.9f));
    host::GameObject& rock = w.createObject("IslandRock", &island);
    rock.setLocalPosition({0.0f, -1.1f, 0.0f});
    meshOn(rock, host::MeshShape::Cylinder, {1.3f * r, 1.6f, 1.3f * r}, rgb(0.45f, 0.38f, 0.34f));
    auto part = [&](const char* name, host::MeshShape shape, host::Vec3 pos, host::Vec3 size,
                    host::Color color, bool glow = false) {
        host::GameObject& p = w.createObject(name, &island);
        p.setLocalPosition(pos);
        auto& m = meshOn(p, shape, size, color);
        m.emissive = glow;
        return std::ref(p);
    };
    if (theme.name == "meadow") {
        part("Trunk", host::MeshShape::Cylinder, {0, 1.0f, 0}, {0.35f, 2.0f, 0.35f},
             rgb(0.50f, 0.33f, 0.20f));
        part("Crown", host::MeshShape::Sphere, {0, 2.6f, 0}, host::Vec3{1.9f + 0.2f * (index % 2)},
             rgb(0.25f, 0.60f, 0.28f));
    } else if (theme.name == "desert") {
        part("Cactus", host::MeshShape::Cylinder, {0, 1.3f, 0}, {0.5f, 2.6f, 0.5f},
             rgb(0.30f, 0.58f, 0.32f));
        part("CactusArm", host::MeshShape::Cylinder, {0.45f, 1.6f, 0}, {0.3f, 1.0f, 0.3f},
             rgb(0.30f, 0.58f, 0.32f));
    } else if (theme.name == "ice") {
        for (int k = 0; k < 3; ++k) {
            host::GameObject& c =
                part("Crystal", host::MeshShape::Box,
                     {-0.5f + 0.5f * static_cast<float>(k), 0.9f + 0.3f * static_cast<float>(k % 2),
                      0.2f * static_cast<float>(k)},
                     {0.4f, 1.8f + 0.6f * static_cast<float>(k % 2), 0.4f},
                     rgb(0.70f, 0.88f, 1.0f, 0.85f));
            c.setLocalEulerAngles(
                {0.0f, 30.0f * static_cast<float>(k), 12.0f - 12.0f * static_cast<float>(k)});
        }
    } else {
        part("LampPost", host::MeshShape::Cylinder, {0, 1.4f, 0}, {0.18f, 2.8f, 0.18f},
             rgb(0.20f, 0.20f, 0.26f));
        part("Lamp", host::MeshShape::Sphere, {0, 3.0f, 0}, host::Vec3{0.7f},
             index % 2 == 0 ? rgb(1.0f, 0.55f, 0.85f) : rgb(0.45f, 0.95f, 1.0f), true);
    }
}

struct Placed {
    host::Vec3 at;  // grid place on the surface (y = 0), in the turned course frame
    bool alongX;
};

void buildLevel(host::GameObject& root, const ChallengeLevelDef& def,
                const std::vector<CourseRun>& runs, host::Resources& resources) {
    host::World& w = root.world();
    auto& info = root.addComponent<ChallengeLevelInfo>();
    info.Price = def.price;
    info.PriceType = def.priceType;
    info.EarnCoin = def.earnCoin;
    info.Time = def.time;
    const LevelTheme& theme = themeOfLevel(def.id);

    host::GameObject& course = group(root, kCourseName);
    host::GameObject& stars = group(root, "Stars");
    host::GameObject& winds = group(root, "Winds");
    host::GameObject& scenery = group(root, "Scenery");

    auto place = [&](const char* type, host::Vec3 at, bool turned) -> host::GameObject* {
        const host::Template* t = resources.load(std::string(kFloorFolder) + type);
        if (!t) return nullptr;
        // Placed in the course's own (turned) frame, like the stars, winds and scenery.
        host::GameObject& piece = w.instantiate(*t, &course);
        piece.setLocalPosition({at.x, kPieceY, at.z});
        piece.setLocalEulerAngles({0.0f, turned ? 90.0f : 0.0f, 0.0f});
        piece.setName(type);
        return &piece;
    };

    if (host::GameObject* start = place(G::START_GROUND, host::Vec3{0.0f}, false))
        paint(*start, theme, 0, true);
    host::Vec3 cursor{kFirstCornerX, 0.0f, 0.0f};
    if (host::GameObject* corner = place(G::CORNER_GROUND, cursor, false))
        paint(*corner, theme, 0, true);

    const host::Template* starTemplate = resources.load(kStarTemplate);
    std::vector<Placed> bodies;
    int index = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const CourseRun& run = runs[r];
        const host::Vec3 step = run.alongX ? host::Vec3{kGrid, 0, 0} : host::Vec3{0, 0, kGrid};
        const host::Vec3 across = run.alongX ? host::Vec3{0, 0, 1} : host::Vec3{1, 0, 0};
        if (r > 0) {
            // The corner carries on the run before; this run leaves it the new way.
            cursor += runs[r - 1].alongX ? host::Vec3{kGrid, 0, 0} : host::Vec3{0, 0, kGrid};
            if (host::GameObject* corner = place(G::CORNER_GROUND, cursor, false))
                paint(*corner, theme, index, true);
        }
        for (const CoursePiece& p : run.pieces) {
            cursor += step;
            host::GameObject* piece = place(p.groundType.c_str(), cursor, !run.alongX);
            if (piece && isPlainFloor(p.groundType)) paint(*piece, theme, index, false);
            // The piece came with the obstacles of the generated courses; here they take
            // this world's colour.
            if (piece && !isPlainFloor(p.groundType))
                recolour(*piece, hazardPalette(GameContext::colourBlindPalette).obstacle,
                         hazardColour(theme, GameContext::colourBlindPalette));
            if (p.hasStar && starTemplate) {
                host::GameObject& star = w.instantiate(*starTemplate, &stars);
                star.setName(Constants::TAGS::STAR);
                star.setLocalPosition(cursor + across * p.starLane + host::Vec3{0, kStarHeight, 0});
            }
            if (p.wind) windZone(winds, cursor, run.alongX, index);
            bodies.push_back({cursor, run.alongX});
            ++index;
        }
    }
    cursor += runs.back().alongX ? host::Vec3{kGrid, 0, 0} : host::Vec3{0, 0, kGrid};
    place(G::FINISH_GROUND, cursor, false);

    // Scenery beside every other body piece, on alternate sides, one grid cell out: the
    // course only ever runs on along +x and +z, so that cell is never part of it.
    for (std::size_t i = 0; i < bodies.size(); i += 2) {
        const Placed& b = bodies[i];
        const host::Vec3 across = b.alongX ? host::Vec3{0, 0, 1} : host::Vec3{1, 0, 0};
        const float side = (i / 2) % 2 == 0 ? 1.0f : -1.0f;
        const float drop = -1.5f - 0.8f * static_cast<float>(i % 3);
        prop(scenery, theme, b.at + across * (side * 7.5f) + host::Vec3{0, drop, 0},
             static_cast<int>(i));
    }

    // The death volume: under the whole level with a wide margin, its top 6 below the floor.
    host::Vec3 lo{-6.0f, 0.0f, -6.0f};
    host::Vec3 hi = cursor + host::Vec3{6.0f, 0.0f, 6.0f};
    host::GameObject& die = w.createObject(Constants::TAGS::DIE_AREA, &group(root, "DieAreaFrame"));
    die.setTag(Constants::TAGS::DIE_AREA);
    die.setLocalPosition({(lo.x + hi.x) * 0.5f, -11.0f, (lo.z + hi.z) * 0.5f});
    auto& volume = die.addComponent<host::BoxCollider>();
    volume.isTrigger = true;
    volume.size = {hi.x - lo.x + 80.0f, 10.0f, hi.z - lo.z + 80.0f};
}

}  // namespace

// --- 6. Registration -------------------------------------------------------------------------

void registerChallengeLevels(host::Resources& resources) {
    registerChallengeLevels(resources, challengeLevelDefs());
}

void registerChallengeLevels(host::Resources& resources,
                             const std::vector<ChallengeLevelDef>& defs) {
    if (!resources.load(std::string(kFloorFolder) + G::START_GROUND)) registerFloors(resources);
    resources.add(kStarTemplate, host::Template{Constants::TAGS::STAR, buildStar});
    for (const ChallengeLevelDef& def : defs) {
        const std::vector<CourseRun> runs = parseCourse(def.course);
        const std::string name = std::string(Constants::LEVEL) + std::to_string(def.id);
        host::Resources* res = &resources;
        resources.add(std::string(Constants::RESOURCE::LEVELS) + name,
                      host::Template{name, [def, runs, res](host::GameObject& o) {
                                         buildLevel(o, def, runs, *res);
                                     }});
    }
}

}  // namespace content
