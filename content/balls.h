// The ball templates, one per ball type, in ball id order (type 0 is the default ball). Each
// ball is a sphere of diameter 1 with a rigid body, the ball controller with its own top
// speed, and the tag "Player".
#pragma once

#include "host/resources.h"
#include "host/template.h"

#include <vector>

namespace content {

// Number of ball types.
inline constexpr int kBallTypeCount = 8;

// Registers the ball templates under "PlayerPrefabs/" ("PlayerPrefabs/Ball0", ...).
void registerBalls(host::Resources& resources);

// The registered templates by ball type (registering them first when missing): the main
// scene's PlayerPrefabList.
std::vector<const host::Template*> ballTemplates(host::Resources& resources);

}  // namespace content
