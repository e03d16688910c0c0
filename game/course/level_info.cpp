// The level pattern record: keys, load and store.
#include "game/course/level_info.h"

#include "game/flow/game_engine.h"
#include "game/state/constants.h"
#include "game/state/data_controller.h"
#include "game/state/game_context.h"

#include <utility>

// The parts are joined without a separator, so the key is unambiguous only while the mode is a
// single digit: mode 1 with level 12 and mode 11 with level 2 would both give "LevelPatterns112".
std::string LevelInfo::patternKey(int levelMode, int level) {
    return "LevelPatterns" + std::to_string(levelMode) + std::to_string(level);
}

// Since the key follows this counter, a course stored after the counter has moved on is filed
// under the new level, not the one just played.
int LevelInfo::getCurrentModeLevel() {
    return GameContext::levelMode == Constants::HARD_LEVEL ? GameEngine::playerInfo.hardLevel
                                                           : GameEngine::playerInfo.level;
}

bool LevelInfo::checkLevelPattern(host::World& world) {
    return checkLevelPattern(world, GameContext::levelMode, getCurrentModeLevel());
}

std::optional<std::vector<FloorInfo>> LevelInfo::getLevelPatterns(host::World& world) {
    return getLevelPatterns(world, GameContext::levelMode, getCurrentModeLevel());
}

void LevelInfo::updateLevelPatterns(host::World& world, std::vector<FloorInfo> pattern) {
    updateLevelPatterns(world, GameContext::levelMode, getCurrentModeLevel(), std::move(pattern));
}

bool LevelInfo::checkLevelPattern(host::World& world, int levelMode, int level) {
    return world.store().hasKey(patternKey(levelMode, level));
}

std::optional<std::vector<FloorInfo>> LevelInfo::getLevelPatterns(host::World& world, int levelMode,
                                                                  int level) {
    // Passing the log is what lets a failed decode be reported; the caller itself sees the same
    // empty result as for an absent key.
    auto info = DataController<LevelInfo>::LoadData(world.store(), patternKey(levelMode, level),
                                                    &world.log());
    if (!info) return std::nullopt;
    // The list is a member of a local record, so without the explicit move it would be copied.
    return std::move(info->levelPattern);
}

void LevelInfo::updateLevelPatterns(host::World& world, int levelMode, int level,
                                    std::vector<FloorInfo> pattern) {
    LevelInfo info;
    info.levelPattern = std::move(pattern);
    DataController<LevelInfo>::SaveData(world.store(), patternKey(levelMode, level), info);
}
