// The stored course of one normal or hard level: the floor pieces in the order they were
// placed (start first, finish last), each with its ground type, position and rotation. A level
// is generated once and rebuilt from this record on every later attempt until it is passed.
//
// Key: "LevelPatterns" + level mode digit + that mode's level number ("LevelPatterns07" is
// normal level 7, "LevelPatterns112" hard level 12). The mode digit comes first, so the keys
// of the two modes never collide.
#pragma once

#include "host/world.h"

#include <optional>
#include <string>
#include <vector>

// Position of a piece in the course layout, before the course is turned.
struct FloorPositionInfo {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    FloorPositionInfo() = default;
    FloorPositionInfo(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    bool operator==(const FloorPositionInfo&) const = default;

    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("x", s.x);
        v("y", s.y);
        v("z", s.z);
    }
};

// Euler angles of a piece in degrees; the generator only ever writes (0, 0, 0) and (0, 90, 0).
struct FloorRotationInfo {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    FloorRotationInfo() = default;
    FloorRotationInfo(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    bool operator==(const FloorRotationInfo&) const = default;

    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("x", s.x);
        v("y", s.y);
        v("z", s.z);
    }
};

struct FloorInfo {
    std::string floorType;  // a ground type name, the catalog key of its template
    FloorPositionInfo floorPositionInfo;
    FloorRotationInfo floorRotationInfo;

    bool operator==(const FloorInfo&) const = default;

    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("floorType", s.floorType);
        v("floorPositionInfo", s.floorPositionInfo);
        v("floorRotationInfo", s.floorRotationInfo);
    }
};

struct LevelInfo {
    std::vector<FloorInfo> levelPattern;

    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("levelPattern", s.levelPattern);
    }

    // The current key is computed afresh on every call from GameContext::levelMode and the
    // in-memory profile's level counter of that mode.

    // True when the store holds a value under the current key (readable or not).
    static bool checkLevelPattern(host::World& world);
    // The stored course of the current level; none when the key is absent or its text does
    // not decode (logged), which callers treat as a missing course.
    static std::optional<std::vector<FloorInfo>> getLevelPatterns(host::World& world);
    // Stores `pattern` as the course of the current level, replacing what was there.
    static void updateLevelPatterns(host::World& world, std::vector<FloorInfo> pattern);

    // The same three for an explicit mode and level number.
    static std::string patternKey(int levelMode, int level);
    static bool checkLevelPattern(host::World& world, int levelMode, int level);
    static std::optional<std::vector<FloorInfo>> getLevelPatterns(host::World& world, int levelMode,
                                                                  int level);
    static void updateLevelPatterns(host::World& world, int levelMode, int level,
                                    std::vector<FloorInfo> pattern);

    // The current mode's level number: the profile's hardLevel in hard mode, its level in
    // every other mode.
    static int getCurrentModeLevel();
};
