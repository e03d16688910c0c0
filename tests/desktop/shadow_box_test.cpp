// The sun's box for the shadow map: it must hold every floor point the play camera shows
// (the top of the screen included), stay tight, keep its texel grid fixed to the world and
// its size steady while the camera bobs, and fall back to a fixed box for a camera that does
// not look down at the floor.
#include "app/desktop/shadow_box.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace {

using desktop::fitShadowBox;
using desktop::ShadowBox;
using Rules = desktop::ShadowBoxRules;

constexpr int kMap = 640;
// The play camera: 26 up and 27 behind the ball, pitched 42.8 degrees down, 50 degrees of
// view in a 1080 x 1920 frame; the sun of the course scenes.
constexpr float kPitch = 42.8f, kFov = 50.0f, kAspect = 1080.0f / 1920.0f;
const host::Vec3 kSun = glm::normalize(host::Vec3{-0.3214f, -0.7660f, 0.5567f});

struct Camera {
    host::Vec3 eye;
    host::Quat turn;
    host::Mat4 viewProj() const {
        const host::Mat4 view = glm::scale(host::Mat4(1.0f), host::Vec3{1, 1, -1}) *
                                glm::mat4_cast(glm::inverse(turn)) *
                                glm::translate(host::Mat4(1.0f), -eye);
        return glm::perspective(glm::radians(kFov), kAspect, 0.3f, 1000.0f) * view;
    }
    host::Vec3 forward() const { return turn * host::Vec3{0, 0, 1}; }
    ShadowBox fit(float previousSide = 0.0f) const {
        return fitShadowBox(viewProj(), eye, forward(), kSun, kMap, previousSide);
    }
};

Camera playCamera(host::Vec3 ball) {
    return {ball + host::Vec3{0, 25.5f, -27}, glm::angleAxis(glm::radians(kPitch), host::Vec3{1, 0, 0})};
}

// Where the ray through screen point (sx, sy) in [-1, 1] meets the floor y = 0.
host::Vec3 floorUnder(const Camera& c, float sx, float sy) {
    const float tanY = std::tan(glm::radians(kFov) * 0.5f);
    const host::Vec3 ray = c.turn * glm::normalize(host::Vec3{sx * tanY * kAspect, sy * tanY, 1});
    return c.eye + ray * (-c.eye.y / ray.y);
}

bool insideBox(const ShadowBox& box, host::Vec3 p) {
    const host::Vec4 q = box.lightViewProj * host::Vec4(p, 1.0f);
    return std::abs(q.x) <= 1.0f && std::abs(q.y) <= 1.0f && std::abs(q.z) <= 1.0f;
}

TEST(ShadowBox, HoldsEveryFloorPointThePlayCameraShowsAndStaysTight) {
    for (const host::Vec3 ball : {host::Vec3{0, 0.5f, 0}, host::Vec3{-37.5f, 0.5f, 212.25f}}) {
        const Camera c = playCamera(ball);
        const ShadowBox box = c.fit();
        ASSERT_TRUE(box.any);
        EXPECT_EQ(box.floorLevel, 0.0f);
        // The square it replaced was 90 units across for the same floor.
        EXPECT_LE(box.side, 68.0f);
        for (float sy = -1.0f; sy <= 1.0f; sy += 0.25f) {
            for (float sx = -1.0f; sx <= 1.0f; sx += 0.25f) {
                const host::Vec3 p = floorUnder(c, sx, sy);
                EXPECT_TRUE(insideBox(box, p)) << sx << ", " << sy;
                // A caster a few units over the floor, and one up the light from it.
                EXPECT_TRUE(insideBox(box, p + host::Vec3{0, 5, 0})) << sx << ", " << sy;
                EXPECT_TRUE(insideBox(box, p - kSun * 60.0f)) << sx << ", " << sy;
            }
        }
    }
}

TEST(ShadowBox, TexelGridIsFixedToTheWorldAndTheSizeHoldsWhileTheCameraBobs) {
    float side = 0.0f;
    for (int frame = 0; frame < 240; ++frame) {
        // Rolling on and hopping a little: the camera follows up and down by half a unit.
        const float t = static_cast<float>(frame) / 60.0f;
        const Camera c = playCamera({3.0f * t, 0.5f + 0.5f * std::sin(t * 9.0f), 12.0f * t});
        const ShadowBox box = c.fit(side);
        if (frame > 0) {
            EXPECT_EQ(box.side, side) << "frame " << frame;
        }
        side = box.side;
        // The world origin lands on a texel corner: shadow edges do not crawl as it follows.
        const host::Vec4 o = box.lightViewProj * host::Vec4(0, 0, 0, 1);
        for (const float v : {o.x, o.y}) {
            const float texels = (v + 1.0f) * 0.5f * kMap;
            EXPECT_NEAR(texels, std::round(texels), 0.02f) << "frame " << frame;
        }
    }
}

TEST(ShadowBox, KeepsTheSizeBeforeOnlyWhileItHoldsTheViewAndIsAtMostAStepLarger) {
    const Camera c = playCamera({0, 0.5f, 0});
    const float need = c.fit().side;
    struct Case {
        float previous, expected;
    } cases[] = {
        {0.0f, need},                                         // first frame
        {need + Rules::kSideStep, need + Rules::kSideStep},   // one step larger: kept
        {need + 2 * Rules::kSideStep, need},                  // wasteful: fitted again
        {need - Rules::kSideStep, need},                      // too small: grows
    };
    for (const Case& k : cases) EXPECT_EQ(c.fit(k.previous).side, k.expected) << k.previous;
}

TEST(ShadowBox, OtherCamerasGetTheFixedBoxOrNone) {
    // Looking level: a fixed box around the point ahead, nothing left out below the floor.
    const Camera level{{0, 3, 0}, host::Quat(1, 0, 0, 0)};
    const ShadowBox ahead = level.fit();
    EXPECT_TRUE(ahead.any);
    EXPECT_EQ(ahead.side, Rules::kFallbackSide);
    EXPECT_LT(ahead.floorLevel, -1e8f);
    EXPECT_TRUE(insideBox(ahead, {0, 3, Rules::kFallbackDistance}));
    // Looking down from so high that the floor lies beyond the shadows' reach: no map at all.
    const Camera high{{0, 400, 0}, glm::angleAxis(glm::radians(80.0f), host::Vec3{1, 0, 0})};
    EXPECT_FALSE(high.fit().any);
}

}  // namespace
