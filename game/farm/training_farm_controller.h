// TrainingFarmController: one farm of the farm scene. A farm shows exactly one building at a
// time, the one of its stored level: tycoonList[k] is the building of level k, entry 0 the
// unbought one ("Tycoon0"). Every building is a direct child of the farm object and starts
// inactive; the farm switches on the one to show before its first frame and again after each
// upgrade.
#pragma once

#include "game/farm/farm_records.h"
#include "host/component.h"
#include "host/game_object.h"
#include "host/slot.h"

#include <optional>
#include <vector>

class TrainingFarmController : public host::Component {
public:
    int trainingFarmID = 0;
    int tycoonLevel = 0;  // as last loaded; 0 until a record exists
    std::vector<host::Ref<host::GameObject>> tycoonList;
    std::optional<TrainingFarmInfo> trainingFarmInfo;

    void start() override { getTrainingFarmInfo(); }

    // Reads the stored level (mended by the load when it is damaged: never below the levels
    // this farm has shown, never above its last building) and shows its building.
    void getTrainingFarmInfo();
    // Hides every building and shows tycoonList[tycoonLevel].
    void openActiveTycoon();
};
