// Registers every scene set-up function and object template of the game.
#pragma once

#include "host/resources.h"

namespace content {

// Fills the registries; call once before the first scene load.
void registerAll(host::Resources& resources, host::SceneRegistry& scenes);

// The scene a program run starts in.
const char* startScene();

}  // namespace content
