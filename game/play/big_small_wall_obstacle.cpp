#include "game/play/big_small_wall_obstacle.h"

#include "host/game_object.h"
#include "host/world.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

void BigSmallWallObstacle::update() {
    const host::Vec3 goal = scalingUp ? targetScale : startScale;
    const float t = std::clamp(scaleSpeed * world().time().deltaTime(), 0.0f, 1.0f);
    const host::Vec3 current = gameObject().localScale();
    const host::Vec3 next = current + (goal - current) * t;
    gameObject().setLocalScale(next);
    // Only the lengths are compared: a goal of another shape but the same size also counts.
    if (std::abs(glm::length(goal) - glm::length(next)) <= kTurnDistance) scalingUp = !scalingUp;
}
