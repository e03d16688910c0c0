// The farm scene "TycoonPlay": four farms in a row, each with its eleven buildings of levels
// 0 to 10, the training balls that roll in them, the camera's viewpoints and the building
// panel.
#pragma once

#include "host/resources.h"
#include "host/world.h"

#include <array>

namespace content {

// One building's settings.
struct TycoonDef {
    int coinPerMinutes;
    int maxCoin;
    int upgradePrice;  // the purchase price at level 0, else the price of the next level
};

struct FarmDef {
    int trainingFarmID;
    const char* name;  // the farm object's name, shown in the panel title
};

inline constexpr int kFarmCount = 4;
inline constexpr int kTycoonLevels = 11;  // 0 (unbought) to 10
const std::array<FarmDef, kFarmCount>& farmDefs();
// The settings of the building of `level` (0..10) in farm `farmIndex` (0..kFarmCount-1).
TycoonDef tycoonDef(int farmIndex, int level);
// The building's identifier: farm id x 100 + level (farm 3's level-1 building is 301).
int tycoonIdOf(int trainingFarmID, int level);

// Registers the scene set-up and the training ball template.
void registerTycoonPlayScene(host::Resources& resources, host::SceneRegistry& scenes);
void buildTycoonPlayScene(host::World& world);

}  // namespace content
