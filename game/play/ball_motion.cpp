#include "game/play/ball_motion.h"

#include <glm/geometric.hpp>

namespace ball_motion {

void steer(host::RigidBody& rb, const host::OnScreenJoystick* joystick, float speed, float dt) {
    if (!joystick) return;
    const float h = joystick->horizontal();
    const float v = joystick->vertical();
    rb.addForce(host::Vec3{h, 0.0f, v} * speed * dt, host::ForceMode::VelocityChange);
}

void holdStill(host::RigidBody& rb) {
    rb.setVelocity(host::Vec3{0.0f});
    rb.setAngularVelocity(host::Vec3{0.0f});
}

void pushByWind(host::RigidBody& rb) {
    rb.addForce(host::Vec3{kWindForce, 0.0f, 0.0f}, host::ForceMode::Force);
}

void capSpeed(host::RigidBody& rb, float maxSpeed) {
    const host::Vec3 v = rb.velocity();
    const float magnitude = glm::length(v);
    if (magnitude > maxSpeed) rb.setVelocity(v / magnitude * maxSpeed);
}

}  // namespace ball_motion
