// The ball templates, one per ball type, in ball id order (type 0 is the default ball). Each
// ball is a sphere of diameter 1 with a rigid body, the ball controller with its own top
// speed, the shop data (PlayerPrefabInfo) and the tag "Player", and a look of its own: a
// colour and a pattern of bands and studs that shows it rolling.
//
// The economy: three balls for coins a player earns in about 10, 25 and 40 levels (50, 250,
// 500), a fourth for 750, and three for gems (10, 20, 40). The balls with a coin bonus
// (types 3 to 7) cost the most, the x2 ball most of all.
#pragma once

#include "host/game_object.h"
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

// The shop's display balls under `parent`, one per type in type order ("ShopBall0", ...):
// the same look, shop data and controller (read for its speed) as the ball in play, no
// body, and a ShopBallRotator; all hidden.
std::vector<host::GameObject*> buildDisplayBalls(host::GameObject& parent);

}  // namespace content
