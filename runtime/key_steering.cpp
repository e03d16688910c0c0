#include "runtime/key_steering.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace runtime {

host::Vec2 keyJoystick(bool up, bool down, bool left, bool right) {
    const host::Vec2 v{(right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f),
                       (up ? 1.0f : 0.0f) - (down ? 1.0f : 0.0f)};
    const float len = glm::length(v);
    return len > 1.0f ? v / len : v;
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
    // Stick per unit of drift speed: a drift of 3 units a second takes the whole stick.
    constexpr float kDriftGain = 0.35f;
    // A held key rolls the ball at a steady speed rather than ever faster: full push up to
    // two units short of it, none at it.
    constexpr float kCruise = 6.0f, kCruiseGain = 0.5f;
    const host::Vec2 dir = keys / len;
    const float along = glm::dot(ballVelocity, dir);
    const host::Vec2 drift = ballVelocity - dir * along;
    const float push =
        std::clamp((kCruise - along) * kCruiseGain, -1.0f, 1.0f) * std::min(len, 1.0f);
    const host::Vec2 v = dir * push - drift * kDriftGain;
    const float vl = glm::length(v);
    return vl > 1.0f ? v / vl : v;
}

}  // namespace runtime
