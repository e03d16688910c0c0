// Vector maths shared by the game and the runtime: y up, +z forward, +x right.
// Euler angles are degrees, applied z, then x, then y, and read back in [0, 360).
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace host {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

// Red, green, blue, alpha, each 0..1.
using Color = glm::vec4;

inline constexpr Quat kIdentityRotation{1.0f, 0.0f, 0.0f, 0.0f};

// Rotation from Euler angles in degrees: z first, then x, then y (all about world axes
// of the parent frame), so that a positive turn about y carries +z onto +x.
inline Quat eulerToQuat(Vec3 degrees) {
    const Quat qx = glm::angleAxis(glm::radians(degrees.x), Vec3{1, 0, 0});
    const Quat qy = glm::angleAxis(glm::radians(degrees.y), Vec3{0, 1, 0});
    const Quat qz = glm::angleAxis(glm::radians(degrees.z), Vec3{0, 0, 1});
    return qy * qx * qz;
}

inline float normaliseDegrees(float d) {
    float r = std::fmod(d, 360.0f);
    if (r < 0.0f) r += 360.0f;
    // fmod can return 360 - epsilon rounding up to 360 after the addition.
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

// Inverse of eulerToQuat, each angle normalised to [0, 360).
inline Vec3 quatToEuler(Quat q) {
    q = glm::normalize(q);
    const Mat4 m = glm::mat4_cast(q);
    // With R = Ry * Rx * Rz, element (row 1, col 2) is -sin(x). glm is column-major: m[col][row].
    const float sx = -m[2][1];
    const float clamped = sx > 1.0f ? 1.0f : (sx < -1.0f ? -1.0f : sx);
    float x = std::asin(clamped);
    float y, z;
    if (std::abs(clamped) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {normaliseDegrees(glm::degrees(x)), normaliseDegrees(glm::degrees(y)),
            normaliseDegrees(glm::degrees(z))};
}

}  // namespace host
