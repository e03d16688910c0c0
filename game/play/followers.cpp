// The camera and light followers.
#include "game/play/player_camera_controller.h"
#include "game/play/player_camera_controller_main.h"
#include "game/play/point_light_player_tracker.h"
#include "game/state/game_context.h"
#include "host/world.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace {

// Where a following camera goes this step: onto its mark, or with reduced motion part of the
// way there (a gentler follow that takes the ball's small jolts out), except across a jump
// such as a restart, which it takes at once.
host::Vec3 follow(host::Vec3 at, host::Vec3 mark, float seconds) {
    constexpr float kRate = 6.0f, kJump = 8.0f;
    if (!GameContext::reducedMotion || glm::length(mark - at) > kJump) return mark;
    return at + (mark - at) * (1.0f - std::exp(-kRate * seconds));
}

}  // namespace

void PlayerCameraControllerMain::fixedUpdate() {
    if (const host::GameObject* ball = player.get())
        gameObject().setPosition(follow(gameObject().position(), ball->position() + cameraPosition,
                                        world().time().fixedDeltaTime()));
}

void PlayerCameraController::update() {
    // A follower without a ball would have nothing to follow: it stays where it is.
    if (const host::GameObject* ball = player.get())
        gameObject().setPosition(follow(gameObject().position(), ball->position() + cameraPosition,
                                        world().time().deltaTime()));
}

void PointLightPlayerTracker::fixedUpdate() {
    if (const host::GameObject* ball = player.get())
        gameObject().setPosition(ball->position() + pointLightPosition);
}
