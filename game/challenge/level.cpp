// Writers of the challenge level records: each replaces the whole record.
#include "game/challenge/level.h"

#include "game/state/constants.h"
#include "game/state/data_controller.h"

namespace {

void write(host::World& world, int level, int starCount, bool isPurchased, bool isPassed,
           bool isFail, int bestScore) {
    Level record;
    record.ID = level;
    record.isLocked = false;
    record.StarCount = starCount;
    record.isPurchased = isPurchased;
    record.isPassed = isPassed;
    record.isFail = isFail;
    record.bestScore = bestScore;
    DataController<Level>::SaveData(world.store(), Level::keyOf(level), record);
}

}  // namespace

std::string Level::keyOf(int level) { return Constants::LEVEL + std::to_string(level); }

void Level::updateLevelLock(host::World& world, int level) {
    write(world, level, 0, false, false, false, 0);
}

void Level::updateLevelPurchase(host::World& world, int level) {
    write(world, level, 0, true, false, false, 0);
}

void Level::updateLevelFail(host::World& world, int level) {
    write(world, level, 0, true, false, true, 0);
}

void Level::updateLevel(host::World& world, int level, int starCount, bool isPassed, bool isFail,
                        int bestScore) {
    write(world, level, starCount, true, isPassed, isFail, bestScore);
}

std::optional<Level> Level::load(host::World& world, int level) {
    return DataController<Level>::LoadData(world.store(), keyOf(level), &world.log());
}

std::optional<Level> Level::loadInUse(host::World& world, int level) {
    const std::string key = keyOf(level);
    if (!world.store().hasKey(key)) return std::nullopt;
    if (std::optional<Level> r = load(world, level)) return r;
    world.log().warning(
        "challenge level " + std::to_string(level) +
        " is taken as bought and not passed; its record read: " + world.store().getString(key));
    Level bought;
    bought.ID = level;
    bought.isPurchased = true;
    return bought;
}
