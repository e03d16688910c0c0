// The ad service object of the main scene: a root object tagged "AdManager" carrying the
// AdManager. The first one made stays for the whole run; one brought by a later load of the
// scene removes itself at the end of that frame.
#pragma once

#include "game/ads/ad_manager.h"
#include "host/game_object.h"
#include "host/world.h"

namespace content {

host::GameObject& addAdService(host::World& world,
                               AdManager::Settings settings = AdManager::Settings());

}  // namespace content
