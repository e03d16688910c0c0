// LevelGenerator: builds the course of every normal and hard level run. It sits on the
// "GameManager" object beside the level run controller, which calls getLevel at each run
// start (after putting the ball at (0, 1, 0)).
//
// A course is a chain of floor pieces under the course parent `dynamicLevel`: a start piece,
// a first corner, n body pieces drawn from the pool, a corner wherever the chain turns, and a
// finish piece. The chain is laid on a 6-unit grid running only along +x and +z, so it never
// crosses itself; after every build the parent turns by -45 degrees about y, so the course
// runs ahead along world +z in a zigzag. The first build of a level stores the layout
// (LevelInfo); every later build of the same level rebuilds it piece for piece without
// drawing a random number.
#pragma once

#include "game/course/level_info.h"
#include "host/component.h"
#include "host/game_object.h"
#include "host/slot.h"
#include "host/template.h"

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

class LevelGenerator : public host::Component {
public:
    // Layout constants.
    static constexpr float kPieceHeight = -24.5f;  // y of every piece's origin
    static constexpr float kFirstCornerX = 8.0f;   // the start piece reaches 8 units
    static constexpr float kGridPitch = 6.0f;      // between consecutive pieces
    static constexpr float kCourseTurnDegrees = -45.0f;
    static constexpr int kDirectionX = 1;
    static constexpr int kDirectionZ = 2;

    // Settings made by the scene set-up: one template per ground type, each named exactly
    // as its ground type (a piece is recorded by its template's name).
    const host::Template* startGround = nullptr;
    const host::Template* finishGround = nullptr;
    const host::Template* cornerGround = nullptr;
    const host::Template* simple1Ground = nullptr;
    const host::Template* simple2Ground = nullptr;
    const host::Template* simple3Ground = nullptr;
    const host::Template* simple4Ground = nullptr;
    const host::Template* tightGround = nullptr;
    const host::Template* simpleObstacleGround = nullptr;
    const host::Template* wallGround = nullptr;
    const host::Template* rotatingWallGround = nullptr;
    const host::Template* scalableGround = nullptr;
    const host::Template* pusherGround = nullptr;
    const host::Template* brokenGround = nullptr;
    const host::Template* rotatorGround = nullptr;
    const host::Template* pendulumGround = nullptr;
    const host::Template* doublePendulumGround = nullptr;
    const host::Template* simpleRampGround = nullptr;
    const host::Template* verticalPusherGround = nullptr;
    const host::Template* lineDestroyerGround = nullptr;
    const host::Template* plusRotatorGround = nullptr;
    const host::Template* lineRotatorGround = nullptr;

    // The pool of body templates: a level whose type count is N draws its body pieces from
    // the first N entries, so it needs at least 19 (the largest count).
    std::vector<const host::Template*> GroundTypeList;

    // The course parent: at the world origin, unturned, unit scale when the scene loads.
    host::Ref<host::GameObject> dynamicLevel;

    // Builds the course of the current mode and level: from its stored pattern when there
    // is a readable one naming only known ground types, else a new course (stored over it).
    void getLevel();
    // Generates, places, turns and stores a new course of the current mode and level.
    void generateRandomLevel();
    // Rebuilds a stored course. A list naming a ground type the catalog does not know is
    // logged and nothing is touched; the result says whether the course was built.
    bool renderCurrentLevel(const std::vector<FloorInfo>& levelPattern);

    // The same builds for an explicit mode and level number (the profile-reading forms
    // above pass GameContext::levelMode and the profile's counter of that mode).
    void getLevel(int levelMode, int level);
    void generateRandomLevel(int levelMode, int level);

    // Length bounds (the maximum excluded) and body type count of a level.
    static int getMinLevelLength(int levelMode, int level);
    static int getMaxLevelLength(int levelMode, int level);
    static int getFloorTypeCount(int levelMode, int level);

    // The most pieces a generated course can have, at any level of either mode (119).
    static int longestCourse();
    // Why a stored course cannot be played, or none: it must start with the start piece at
    // the layout's origin, end with the finish piece, name only known ground types, keep
    // every piece at the course height with a finite position and one of the two rotations,
    // join each piece to the one before along the grid, and be no longer than longestCourse.
    std::optional<std::string> courseProblem(const std::vector<FloorInfo>& levelPattern);

    // The catalog's template for a ground type name; null when the name is unknown.
    const host::Template* getGroundPrefabFromDictionary(const std::string& groundType);

private:
    void destroyCurrentLevel();
    void initGroundTypeDictionary();
    host::GameObject& courseParent();
    host::GameObject& placePiece(const host::Template& t, host::Vec3 position, host::Vec3 euler);

    // Ground type name -> template; filled on the first lookup, kept for the generator's life.
    std::unique_ptr<std::map<std::string, const host::Template*, std::less<>>> GroundTypeDictionary;
};
