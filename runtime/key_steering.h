// Steering keys as the joystick's value: the window's keys, and the human-model players that
// press them, go through the same functions.
#pragma once

#include "host/math.h"

namespace runtime {

// Keys held: the sum of the directions, kept inside the unit circle (a diagonal is not
// faster than a straight line).
host::Vec2 keyJoystick(bool up, bool down, bool left, bool right);
// Keys held, steering along the course: every stretch of a course runs 45 degrees to one
// side of straight ahead, so Right rolls along a stretch that runs up and to the right,
// Left along one that runs up and to the left, Up straight ahead and Down straight back.
host::Vec2 courseKeyJoystick(bool up, bool down, bool left, bool right);
// The same keys with the ball's ground velocity (x, z) known: while a key is held the stick
// also works off the ball's drift across the chosen direction, so a key pressed at a corner
// turns the ball onto the new stretch instead of letting it roll on over the edge; and the
// key holds the ball at a steady rolling speed (6 units a second) instead of ever faster.
host::Vec2 courseKeyJoystick(bool up, bool down, bool left, bool right, host::Vec2 ballVelocity);

}  // namespace runtime
