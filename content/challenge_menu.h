// The contents of the challenge menu panel: the energy row with its energy-ad control, the
// grid of level cards with its scroll controls, and the card template ("UI/ChallengeLevelCard").
#pragma once

#include "host/game_object.h"
#include "host/resources.h"

namespace content {

inline constexpr const char* kChallengeCardTemplate = "UI/ChallengeLevelCard";

// Registers the card template.
void registerChallengeMenu(host::Resources& resources);

// Puts ChallengeLevelController on `panel` and fills `card` (the panel's visible card, whose
// top 170 units its title takes) with the energy row and the card grid. The energy offer
// (EnergyAdsPanel, EnergyAdInfoText, EnergyAddBtn) is the scene's to build and wire into the
// controller.
void buildChallengeMenu(host::GameObject& panel, host::GameObject& card);

}  // namespace content
