// The hand-built challenge levels, "Levels/Level1" to "Levels/Level12", and the star template.
//
// Each level is written as a few lines of data (challenge_levels.cpp): its settings, its look
// and its course as runs of floor pieces, the same pieces the generated courses use, laid on
// the same 6-unit grid and turned the same way, so the ball and the camera meet familiar
// ground. A run is "x:" or "z:" (its direction on the grid) and its pieces; a corner joins
// consecutive runs. A piece may carry a star ("*" and its lane across the piece, "*-2.1") and a
// wind zone ("~", blowing along world +x, to the screen's right).
//
// A level template's root carries ChallengeLevelInfo and holds:
//   Course   the pieces in course order (start, corners, bodies, finish)
//   Stars    its three stars
//   Winds    its wind zones
//   Scenery  islands, trees, rocks and lamps beside the course (no colliders)
//   DieArea  the death volume under the whole level
#pragma once

#include "host/math.h"
#include "host/resources.h"
#include "host/world.h"

#include <string>
#include <vector>

namespace content {

// Path of the star template (outside "Levels/", which holds the levels alone).
inline constexpr const char* kStarTemplate = "Props/Star";
// Name of the child of a level's root that holds its pieces in course order.
inline constexpr const char* kCourseName = "Course";

// The look of a level's world.
struct LevelTheme {
    std::string name;
    host::Color skyTop;
    host::Color skyHorizon;
    host::Color ambient;
    host::Color floorA;  // plain floors alternate between these two
    host::Color floorB;
    host::Color corner;
    // The obstacles in the colour-blind-safe palette: the game's deep blue where it stands
    // apart from this world's floors for every kind of colour blindness, else a colour that
    // does (a deeper navy on ice, a scarlet at night).
    host::Color safeHazard;
};

struct ChallengeLevelDef {
    int id = 0;
    std::string title;  // shown on the tap-to-start panel
    int price = 0;
    int priceType = 0;  // 0 coins, 1 gems
    int earnCoin = 0;
    int time = 60;
    int theme = 0;  // index into challengeThemes()
    std::string course;
};

// Every shipped level, in number order (level i at index i - 1).
const std::vector<ChallengeLevelDef>& challengeLevelDefs();
const std::vector<LevelTheme>& challengeThemes();
// The theme of a level number; the first theme for a number without a level.
const LevelTheme& themeOfLevel(int level);
// The obstacles' colour in a level of this theme, in the palette chosen.
host::Color hazardColour(const LevelTheme& theme, bool colourBlindSafe);
// Paints the obstacles of the level on screen (built, shown or hidden) in the palette chosen.
void repaintLevelHazards(host::World& world, const LevelTheme& theme, bool colourBlindSafe);

// One piece of a parsed course.
struct CoursePiece {
    std::string groundType;
    bool hasStar = false;
    float starLane = 0.0f;
    bool wind = false;
};
struct CourseRun {
    bool alongX = true;
    std::vector<CoursePiece> pieces;
};
// Parses a course text; throws std::invalid_argument naming the bad word.
std::vector<CourseRun> parseCourse(const std::string& text);

// Registers the star template and every level template under "Levels/" (and the floor
// templates they are made of, when missing).
void registerChallengeLevels(host::Resources& resources);

// Registers `defs` as the levels instead (tests use a set of their own): the folder then
// holds exactly these.
void registerChallengeLevels(host::Resources& resources,
                             const std::vector<ChallengeLevelDef>& defs);

}  // namespace content
