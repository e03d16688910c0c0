#include "game/play/star_controller.h"

#include "game/challenge/level_service.h"
#include "game/state/constants.h"
#include "host/audio.h"
#include "host/physics.h"
#include "host/world.h"

#include <glm/geometric.hpp>

void StarController::onTriggerEnter(host::Collider& other) {
    if (isMovingToPlayer || other.gameObject().name() != Constants::PLAYER) return;
    Player = other.gameObject();
    isMovingToPlayer = true;
}

void StarController::update() {
    if (!isMovingToPlayer || counted_) return;
    const host::GameObject* ball = Player.get();
    if (!ball) return;  // the ball is gone (a scene being left): the star stays where it is
    const host::Vec3 here = gameObject().position();
    const host::Vec3 target = ball->position();
    const float distance = glm::distance(here, target);
    if (distance <= kReachDistance) {
        counted_ = true;
        LevelService::updateStarCount();
        if (host::AudioSource* sound = gameObject().getComponent<host::AudioSource>()) sound->play();
        world().destroy(gameObject());
        return;
    }
    if (distance <= MoveSpeed)
        gameObject().setPosition(target);
    else
        gameObject().setPosition(here + (target - here) / distance * MoveSpeed);
}
