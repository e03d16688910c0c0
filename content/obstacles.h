// The moving and reacting parts of the obstacle floor pieces: each function takes a freshly
// built piece (its named parts already laid out) and gives those parts their behaviours and
// settings. Every part that moves carries a kinematic body, so that it pushes the ball instead
// of passing through it.
//
// None of the parts draws a random number: the course generator places pieces between its
// own draws, and a draw here would change every course after it.
#pragma once

#include "host/game_object.h"

namespace content::obstacles {

// Surface height of a piece in its local y (the walking surface).
inline constexpr float kSurface = 24.5f;

void bumpers(host::GameObject& piece);         // two bumpers that knock the ball back
void rotatingWall(host::GameObject& piece);    // a wall turning about the vertical axis
void scalableWall(host::GameObject& piece);    // a wall growing across the run and back
void pusher(host::GameObject& piece);          // a block shuttling across the run
void brokenFloor(host::GameObject& piece);     // the floor drops 0.5 s after the first touch
void rotator(host::GameObject& piece);         // a single bar spinning flat
void plusRotator(host::GameObject& piece);     // four arms spinning flat, the other way
void pendulums(host::GameObject& piece);       // one or two pendulums across the run
void ramp(host::GameObject& piece);            // a pad shoving the ball along world +z
void verticalPusher(host::GameObject& piece);  // a block rising out of half the floor
void lineDestroyer(host::GameObject& piece);   // a full-width bar rising and sinking
void lineRotator(host::GameObject& piece);     // a full-width paddle turning over the floor

}  // namespace content::obstacles
