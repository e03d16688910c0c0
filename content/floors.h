// The 22 floor piece templates of the generated courses, and the set-up of the course
// generator that uses them.
//
// Every piece has its origin at y = -24.5 and its walking surface at world y = 0: a pillar
// 49 units tall centred on the origin, with obstacles standing on its top (local y = 24.5).
// Body pieces run 6 units along their local x and are turned (0, 90, 0) on a +z stretch;
// start, corner and finish pieces are never turned. Corner and finish pieces are 6 x 6
// squares; the start piece reaches from x = -3 to x = 5, where the first corner at x = 8
// begins. All tops lie in the same plane, so pieces meet without a step or a gap.
#pragma once

#include "host/game_object.h"
#include "host/resources.h"
#include "host/world.h"

#include <string>
#include <vector>

class LevelGenerator;

namespace content {

// Folder of the floor templates: "Floors/" + ground type name.
inline constexpr const char* kFloorFolder = "Floors/";

// Registers the 22 floor templates under kFloorFolder (each named as its ground type).
void registerFloors(host::Resources& resources);

// The pool order: plain floors first, then the obstacles in the order a growing type count
// brings them in. 19 entries.
const std::vector<std::string>& groundTypePoolOrder();

// Fills the generator's 22 templates and its pool from the registered floor templates
// (registering them first when they are missing). When `courseParent` is null, a root
// object "dynamicLevel" at the origin is made as the course parent.
void setUpLevelGenerator(LevelGenerator& generator, host::Resources& resources,
                         host::GameObject* courseParent = nullptr);

// Paints the obstacles already built (the course on screen, shown or hidden) in the chosen
// palette: every mesh in the other palette's obstacle colour takes this one's.
void repaintHazards(host::World& world, bool colourBlind);
// Every mesh under `root`, shown or hidden, in colour `from` takes colour `to`.
void recolour(host::GameObject& root, host::Color from, host::Color to);

}  // namespace content
