// The main scene "ART_T": the normal and hard levels and the menus around them.
#pragma once

#include "host/resources.h"
#include "host/world.h"

namespace content {

// Registers the scene set-up (and the ball and floor templates it uses).
void registerArtTScene(host::Resources& resources, host::SceneRegistry& scenes);

// Builds the scene's objects into `world` (the registered set-up calls this).
void buildArtTScene(host::World& world);

}  // namespace content
