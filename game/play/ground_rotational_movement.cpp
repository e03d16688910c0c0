#include "game/play/ground_rotational_movement.h"

#include "host/game_object.h"
#include "host/world.h"

void GroundRotationalMovement::update() {
    const float degrees = turnSpeed * world().time().deltaTime();
    gameObject().rotate({0.0f, rotateReverse ? -degrees : degrees, 0.0f});
}
