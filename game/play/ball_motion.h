// The physics-step pieces shared by the ball controllers: steering from the joystick, holding
// the ball still outside a run, the wind push and the speed cap. Everything here is handed to
// the rigid body as a queued push, so it takes effect when the current step integrates.
#pragma once

#include "host/physics.h"
#include "host/ui.h"

namespace ball_motion {

// Steady force of a wind zone along world +x.
inline constexpr float kWindForce = 10.0f;

// Adds (h, 0, v) * speed * dt as a pure velocity change: at full deflection the ball gains
// `speed` units per second, whatever its mass. No joystick gives no push.
void steer(host::RigidBody& rb, const host::OnScreenJoystick* joystick, float speed, float dt);
// Zeroes linear and angular velocity.
void holdStill(host::RigidBody& rb);
void pushByWind(host::RigidBody& rb);
// Scales the velocity held now down to `maxSpeed` when it is strictly faster (all three
// axes, so a fall is capped too). The push queued this step is not part of it.
void capSpeed(host::RigidBody& rb, float maxSpeed);

}  // namespace ball_motion
