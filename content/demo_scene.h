// The demo scene: the smallest scene that shows the whole pipeline (UI, taps, the
// joystick, physics, triggers, the store) before the game's own scenes exist, and the
// scene the driver's own tests run in.
#pragma once

#include "host/resources.h"

namespace content {

inline constexpr const char* kDemoScene = "Demo";

void registerDemoScene(host::Resources& resources, host::SceneRegistry& scenes);

}  // namespace content
