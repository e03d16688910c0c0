#include "game/play/pendulum.h"

#include "host/game_object.h"
#include "host/world.h"

#include <cmath>

void Pendulum::awake() {
    if (randomStart) random = world().random().range(0.0f, 1.0f);
}

void Pendulum::update() {
    const double phase = world().time().time() + static_cast<double>(random) * speed;
    gameObject().setLocalEulerAngles({0.0f, 0.0f, limit * static_cast<float>(std::sin(phase))});
}
