#include "app/desktop/shadow_box.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace desktop {
namespace {

using R = ShadowBoxRules;

// The light's view, seen from one unit up the light from the world origin: a point's light
// depth is dot(p, lightDir) + 1, and the whole texel grid is fixed to the world.
host::Mat4 lightView(host::Vec3 lightDir) {
    const host::Vec3 up = std::abs(lightDir.y) > 0.99f ? host::Vec3{0, 0, 1} : host::Vec3{0, 1, 0};
    return glm::lookAt(-lightDir, host::Vec3{0.0f}, up);
}

struct Bounds {
    host::Vec3 lo{1e30f}, hi{-1e30f};
    bool empty() const { return lo.x > hi.x; }
    void add(host::Vec3 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
};

// The light-space bounds of the camera's view, cut at kReach along the view and to the slab
// lo <= y <= hi: the corners of the cut view volume inside the slab and the points where its
// twelve edges cross the slab's two planes (the vertices of the convex volume they share).
Bounds slabInView(const host::Mat4& viewProj, host::Vec3 eye, host::Vec3 forward, float lo,
                  float hi, const host::Mat4& light) {
    const host::Mat4 inverse = glm::inverse(viewProj);
    std::array<host::Vec3, 8> corner;
    for (int i = 0; i < 8; ++i) {
        const host::Vec4 c = inverse * host::Vec4((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                                                  (i & 4) ? 1.0f : -1.0f, 1.0f);
        corner[static_cast<std::size_t>(i)] = host::Vec3(c) / c.w;
    }
    // Cut the four side edges (near corner i, far corner i + 4) at kReach of view depth.
    for (std::size_t i = 0; i < 4; ++i) {
        const float dn = glm::dot(corner[i] - eye, forward);
        const float df = glm::dot(corner[i + 4] - eye, forward);
        if (df > R::kReach && df > dn)
            corner[i + 4] = corner[i] + (corner[i + 4] - corner[i]) * ((R::kReach - dn) / (df - dn));
    }
    Bounds b;
    const auto keep = [&](host::Vec3 p) { b.add(host::Vec3(light * host::Vec4(p, 1.0f))); };
    for (const host::Vec3& c : corner)
        if (c.y >= lo && c.y <= hi) keep(c);
    static constexpr std::array<std::array<int, 2>, 12> kEdges{
        {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}}};
    for (const auto& [i, j] : kEdges) {
        const host::Vec3 a = corner[static_cast<std::size_t>(i)];
        const host::Vec3 c = corner[static_cast<std::size_t>(j)];
        for (const float y : {lo, hi}) {
            if ((a.y - y) * (c.y - y) >= 0.0f) continue;  // does not cross
            keep(a + (c - a) * ((y - a.y) / (c.y - a.y)));
        }
    }
    return b;
}

}  // namespace

ShadowBox fitShadowBox(const host::Mat4& viewProj, host::Vec3 eye, host::Vec3 forward,
                       host::Vec3 lightDir, int mapSize, float previousSide) {
    ShadowBox box;
    const host::Mat4 light = lightView(lightDir);
    Bounds b;
    // Light space looks down -z: a receiver's light depth is -z. `beyond` is how far past the
    // farthest receiver the box reaches.
    float beyond = 1.0f;
    // The walking surface is world y = 0; casters wholly below it only matter when the
    // camera looks down onto it from above.
    if (forward.y < -0.05f && eye.y > 0.0f) {
        box.floorLevel = 0.0f;
        b = slabInView(viewProj, eye, forward, box.floorLevel - R::kBelowFloor,
                       box.floorLevel + R::kAboveFloor, light);
        if (b.empty()) return box;  // the camera shows no floor: nothing to shade
        const float wide = std::max(b.hi.x - b.lo.x, b.hi.y - b.lo.y);
        const float need = std::min(std::ceil(wide / R::kSideStep) * R::kSideStep, R::kMaxSide);
        const bool keep = previousSide >= need && previousSide <= need + R::kSideStep;
        box.side = keep ? previousSide : need;
    } else {
        b.add(host::Vec3(light * host::Vec4(eye + forward * R::kFallbackDistance, 1.0f)));
        box.side = R::kFallbackSide;
        beyond = R::kFallbackBeyond;
    }
    box.any = true;
    const float texel = box.side / static_cast<float>(mapSize);
    const float half = 0.5f * box.side;
    const float cx = std::round(0.5f * (b.lo.x + b.hi.x) / texel) * texel;
    const float cy = std::round(0.5f * (b.lo.y + b.hi.y) / texel) * texel;
    // Casters reach kCasterReach up the light from the nearest receiver.
    const float depthNear = -b.hi.z - R::kCasterReach;
    const float depthFar = -b.lo.z + beyond;
    box.lightViewProj =
        glm::ortho(cx - half, cx + half, cy - half, cy + half, depthNear, depthFar) * light;
    return box;
}

}  // namespace desktop
