// The camera and light followers: their offsets from the ball, the rate they follow at, and
// standing still without a ball.
#include "game/play/player_camera_controller.h"
#include "game/play/player_camera_controller_main.h"
#include "game/play/point_light_player_tracker.h"
#include "runtime/engine.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using host::Vec3;
constexpr float kFrame = 1.0f / 60.0f;

class FollowersTest : public ::testing::Test {
protected:
    runtime::Engine engine_;
    host::GameObject& ball_ = [this]() -> host::GameObject& {
        host::GameObject& b = engine_.createObject("Player");
        b.setPosition({0, 1, 0});
        return b;
    }();
};

TEST_F(FollowersTest, CameraAndLightKeepTheirOffsetsFromTheBall) {
    auto& camera = engine_.createObject("Camera").addComponent<PlayerCameraControllerMain>();
    auto& light = engine_.createObject("Light").addComponent<PointLightPlayerTracker>();
    auto& perFrame = engine_.createObject("FrameCamera").addComponent<PlayerCameraController>();
    camera.player = ball_;
    light.player = ball_;
    perFrame.player = ball_;
    engine_.runFrame(kFrame);
    EXPECT_EQ(camera.gameObject().position(), Vec3(0, 26, -27));
    EXPECT_EQ(light.gameObject().position(), Vec3(0, 5, 0));
    EXPECT_EQ(perFrame.gameObject().position(), Vec3(0, 26, -27));

    ball_.setPosition({4, 1, 30});
    engine_.runFrame(kFrame);
    EXPECT_EQ(camera.gameObject().position(), Vec3(4, 26, 3));
    EXPECT_EQ(light.gameObject().position(), Vec3(4, 5, 30));
}

TEST_F(FollowersTest, WithoutABallTheyStayWhereTheScenePutThem) {
    auto& camera = engine_.createObject("Camera").addComponent<PlayerCameraControllerMain>();
    auto& light = engine_.createObject("Light").addComponent<PointLightPlayerTracker>();
    auto& perFrame = engine_.createObject("FrameCamera").addComponent<PlayerCameraController>();
    camera.gameObject().setPosition({1, 2, 3});
    light.gameObject().setPosition({4, 5, 6});
    perFrame.gameObject().setPosition({7, 8, 9});
    engine_.runFrame(kFrame);
    EXPECT_EQ(camera.gameObject().position(), Vec3(1, 2, 3));
    EXPECT_EQ(light.gameObject().position(), Vec3(4, 5, 6));
    EXPECT_EQ(perFrame.gameObject().position(), Vec3(7, 8, 9));
}

TEST_F(FollowersTest, StepFollowersWaitForPhysicsStepsWhileTheFrameFollowerDoesNot) {
    auto& camera = engine_.createObject("Camera").addComponent<PlayerCameraControllerMain>();
    auto& perFrame = engine_.createObject("FrameCamera").addComponent<PlayerCameraController>();
    camera.player = ball_;
    perFrame.player = ball_;
    engine_.runFrame(kFrame);
    engine_.time().setTimeScale(0.0f);  // no physics steps
    ball_.setPosition({10, 1, 10});
    engine_.runFrame(kFrame);
    EXPECT_EQ(camera.gameObject().position(), Vec3(0, 26, -27));
    EXPECT_EQ(perFrame.gameObject().position(), Vec3(10, 26, -17));
}

}  // namespace
