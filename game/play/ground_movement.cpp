#include "game/play/ground_movement.h"

#include "host/game_object.h"
#include "host/world.h"

#include <glm/geometric.hpp>

void GroundMovement::update() {
    if (!isPause) {
        const host::Vec3 goal = toTarget ? targetPosition : startPosition;
        const host::Vec3 here = gameObject().localPosition();
        const float distance = glm::distance(here, goal);
        if (distance > kArrived) {
            gameObject().setLocalPosition(
                distance <= MoveSpeed ? goal : here + (goal - here) / distance * MoveSpeed);
        } else {
            toTarget = !toTarget;
            isPause = true;
        }
    }
    if (isPause && !isPausing) {
        isPausing = true;
        startRoutine(pauseCountdown());
    }
}

host::Routine GroundMovement::pauseCountdown() {
    float p = 0.0f;
    do {
        // A stop of no length ends after one frame (and never divides by zero).
        p += stopDuration > 0.0f ? world().time().deltaTime() / stopDuration : 2.0f;
        co_await host::nextFrame();
    } while (!(p > 1.0f));
    isPause = false;
    isPausing = false;
}
