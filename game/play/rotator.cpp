#include "game/play/rotator.h"

#include "host/game_object.h"
#include "host/world.h"

void Rotator::update() {
    const float degrees = speed * world().time().deltaTime() / 0.01f;
    gameObject().rotate({0.0f, 0.0f, isReverseRotate ? -degrees : degrees});
}
