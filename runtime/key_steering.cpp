#include "runtime/key_steering.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace runtime {

namespace {

// Stick per unit of drift speed: a drift of 3 units a second takes the whole stick.
constexpr float kDriftGain = 0.35f;

host::Vec2 withinUnit(host::Vec2 v) {
    const float len = glm::length(v);
    return len > 1.0f ? v / len : v;
}

// The part of the ball's velocity across `dir` (a unit direction).
host::Vec2 driftAcross(host::Vec2 dir, host::Vec2 ballVelocity) {
    return ballVelocity - dir * glm::dot(ballVelocity, dir);
}

}  // namespace

host::Vec2 keyJoystick(bool up, bool down, bool left, bool right) {
    const host::Vec2 v{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f),
                       (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
    return withinUnit(v);
}

host::Vec2 courseKeyJoystick(bool up, bool down, bool left, bool right) {
    constexpr float d = 0.70710678f;  // a stretch's direction: 45 degrees off straight ahead
    host::Vec2 v{0.0f};
    if (right) v += host::Vec2{d, d};
    if (left) v += host::Vec2{-d, d};
    if (up) v += host::Vec2{0.0f, 1.0f};
    if (down) v += host::Vec2{0.0f, -1.0f};
    const float len = glm::length(v);
    return len > 1.0f ? v / len : v;
}

host::Vec2 courseKeyJoystick(bool up, bool down, bool left, bool right, host::Vec2 ballVelocity) {
    const host::Vec2 keys = courseKeyJoystick(up, down, left, right);
    const float len = glm::length(keys);
    if (len < 1e-4f) return keys;
    // A held key rolls the ball at a steady speed rather than ever faster: full push up to
    // two units short of it, none at it.
    constexpr float kCruise = 6.0f, kCruiseGain = 0.5f;
    const host::Vec2 dir = keys / len;
    const float along = glm::dot(ballVelocity, dir);
    const float push =
        std::clamp((kCruise - along) * kCruiseGain, -1.0f, 1.0f) * std::min(len, 1.0f);
    return withinUnit(dir * push - driftAcross(dir, ballVelocity) * kDriftGain);
}

host::Vec2 holdDragLine(host::Vec2 stick, host::Vec2 ballVelocity) {
    constexpr float kFullFrom = 0.25f;  // of the stick's reach
    const float len = glm::length(stick);
    if (!(len > 1e-4f) || !std::isfinite(ballVelocity.x + ballVelocity.y) || !std::isfinite(len))
        return stick;
    const host::Vec2 dir = stick / len;
    const float reach = std::min(1.0f, len / kFullFrom);
    float share = reach * reach;
    // A drag turned back against the ball's travel brakes it: the drift across such a drag is
    // mostly the ball's own travel, and working it off would throw the ball sideways. The
    // correction fades from a drag square to the travel (in full) to one straight back (none).
    if (const float speed = glm::length(ballVelocity); speed > 1e-3f)
        share *= std::clamp(1.0f + glm::dot(dir, ballVelocity / speed), 0.0f, 1.0f);
    return withinUnit(stick - driftAcross(dir, ballVelocity) * (kDriftGain * share));
}

}  // namespace runtime
