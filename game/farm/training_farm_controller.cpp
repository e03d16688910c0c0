/*
 * Decides which of a farm's buildings is visible. A farm without a record shows its first entry;
 * otherwise the stored level is loaded, brought within the building list and kept in tycoonLevel,
 * which openActiveTycoon then turns into one active object.
 */
#include "game/farm/training_farm_controller.h"

#include "game/farm/tycoon_controller.h"
#include "game/state/data_controller.h"
#include "host/world.h"

#include <string>

void TrainingFarmController::getTrainingFarmInfo() {
    host::World& w = world();
    // This path hides nothing and leaves tycoonLevel alone, so it relies on the buildings starting
    // inactive.
    if (!w.store().hasKey(TrainingFarmInfo::keyOf(trainingFarmID))) {
        if (!tycoonList.empty())
            if (host::GameObject* first = tycoonList.front().get()) first->setActive(true);
        return;
    }
    // The building ids by level tell the load the farm's top level and the levels it has shown.
    std::vector<int> buildingIds;
    // An empty slot still adds an entry, -1, because the position in this list is the level;
    // skipping it would shift all later buildings down by one.
    for (const auto& t : tycoonList) {
        const host::GameObject* o = t.get();
        const TycoonController* building = o ? o->getComponent<TycoonController>() : nullptr;
        buildingIds.push_back(building ? building->TycoonID : -1);
    }
    trainingFarmInfo = TrainingFarmInfo::getTrainingFarmLevel(w, trainingFarmID, buildingIds);
    int level = trainingFarmInfo ? trainingFarmInfo->TycoonLevel : 0;
    const int last = static_cast<int>(tycoonList.size()) - 1;
    if (last >= 0 && (level < 0 || level > last)) {
        const int shown = level < 0 ? 0 : last;
        w.log().warning("farm " + std::to_string(trainingFarmID) + " is stored at level " +
                        std::to_string(level) + ", which has no building; level " +
                        std::to_string(shown) + " is shown");
        level = shown;
    }
    tycoonLevel = level;
    openActiveTycoon();
}

void TrainingFarmController::openActiveTycoon() {
    // A building already on show is switched off here as well and comes back on below.
    for (const auto& t : tycoonList)
        if (host::GameObject* o = t.get(); o && o->activeSelf()) o->setActive(false);
    if (tycoonLevel >= 0 && tycoonLevel < static_cast<int>(tycoonList.size()))
        if (host::GameObject* o = tycoonList[static_cast<std::size_t>(tycoonLevel)].get())
            o->setActive(true);
}
