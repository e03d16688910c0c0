// The camera and light followers.
#include "game/play/player_camera_controller.h"
#include "game/play/player_camera_controller_main.h"
#include "game/play/point_light_player_tracker.h"

void PlayerCameraControllerMain::fixedUpdate() {
    if (const host::GameObject* ball = player.get())
        gameObject().setPosition(ball->position() + cameraPosition);
}

void PlayerCameraController::update() {
    // A follower without a ball would have nothing to follow: it stays where it is.
    if (const host::GameObject* ball = player.get())
        gameObject().setPosition(ball->position() + cameraPosition);
}

void PointLightPlayerTracker::fixedUpdate() {
    if (const host::GameObject* ball = player.get())
        gameObject().setPosition(ball->position() + pointLightPosition);
}
