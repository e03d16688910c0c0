// The challenge scene "GamePlay": the level chosen in GameContext::selectedChallengeLevel,
// its ball, camera and countdown, and the panels of the run.
#pragma once

#include "host/resources.h"
#include "host/world.h"

namespace content {

// Registers the scene set-up (and the ball, floor, star and level templates it uses).
void registerGamePlayScene(host::Resources& resources, host::SceneRegistry& scenes);

void buildGamePlayScene(host::World& world);

}  // namespace content
