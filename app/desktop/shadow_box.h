// The sun's box for the shadow map: an orthographic view along the light that holds what the
// camera can show of the walking surface, and as little else as it can, so a small map keeps
// the texels fine. No GL here; the renderer turns the box into its light matrix.
#pragma once

#include "host/math.h"

namespace desktop {

struct ShadowBox {
    host::Mat4 lightViewProj{1.0f};
    // Side of the square box across the light, in world units (a texel is side / map size).
    float side = 0.0f;
    // The floor the camera looks down on (world y), or -1e9 when it does not look down.
    float floorLevel = -1e9f;
    // False when nothing the camera shows could receive a shadow: the map can be skipped.
    bool any = false;
};

// Receivers are taken to lie in a slab from kBelowFloor under the floor to kAboveFloor over
// it, within kReach of the eye along its view: a camera looking down onto the floor (the
// play, menu and farm cameras) gets the box that holds the slab's part of its view, its
// centre on whole texels and its side in whole kSideStep units, kept from the frame before
// while that still holds the view and is at most one step larger than needed: the texel
// size, and with it every shadow edge, holds still while the camera follows the ball up and
// down (a side that flipped between two steps made the edges shimmer). Any other
// camera gets a fixed box of kFallbackSide around the point kFallbackDistance ahead of it,
// reaching kFallbackBeyond past that point along the light.
// Casters up to kCasterReach towards the sun from the receivers are in the box's depth.
struct ShadowBoxRules {
    static constexpr float kBelowFloor = 1.0f;
    static constexpr float kAboveFloor = 6.0f;
    static constexpr float kReach = 120.0f;
    static constexpr float kSideStep = 4.0f;
    static constexpr float kMaxSide = 120.0f;
    static constexpr float kFallbackSide = 90.0f;
    static constexpr float kFallbackDistance = 30.0f;
    static constexpr float kFallbackBeyond = 140.0f;
    static constexpr float kCasterReach = 120.0f;
};

// `viewProj` is the camera's projection times view, `eye` and `forward` its place and view
// direction, `lightDir` the direction the sunlight travels (unit length), `mapSize` the
// shadow map's side in texels, `previousSide` the side of the box the frame before (0 for
// none).
ShadowBox fitShadowBox(const host::Mat4& viewProj, host::Vec3 eye, host::Vec3 forward,
                       host::Vec3 lightDir, int mapSize, float previousSide = 0.0f);

}  // namespace desktop
