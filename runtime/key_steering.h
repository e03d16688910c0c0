// Steering keys and a held drag as the joystick's value: the window's keys, the runtime's
// drags, and the human-model players that press and drag them go through the same functions.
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

// A drag's stick (on the floor) with the ball's ground velocity (x, z) known: the stick also
// works off the ball's drift across the drag's direction, as a held key does, so a finger
// resting along a stretch keeps the ball on it between the player's corrections. The drag's
// own length still sets the push, and a drag sideways is a direction of its own that the ball
// turns onto. The correction grows with the square of the drag up to a quarter of its reach
// (a finger resting by the base, whose direction is its tremble, steers and corrects next to
// nothing) and fades for a drag turned back
// against the ball's travel (a brake). Always within the unit circle; a velocity that is not
// finite leaves the drag as it stands.
host::Vec2 holdDragLine(host::Vec2 stick, host::Vec2 ballVelocity);

}  // namespace runtime
