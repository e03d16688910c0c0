/*
 * Moves a ball through two cooperating parts: a chain of routines picks a direction and holds it
 * for a while, and update adds that shared direction to the body's velocity on every frame. The
 * direction list has to be filled before a chain starts, so both entry points fill it first.
 */
#include "game/farm/tycoon_ball_movement.h"

#include "host/game_object.h"
#include "host/world.h"

#include <glm/geometric.hpp>

#include <string>

void TycoonBallMovement::awake() {
    if (!rb) rb = gameObject().getComponent<host::RigidBody>();
}

void TycoonBallMovement::onEnable() {
    initBallMoves();
    StartBallMove();
}

void TycoonBallMovement::start() {
    initBallMoves();
    StartBallMove();
}

void TycoonBallMovement::initBallMoves() {
    // Both onEnable and start call this; without the check the second call would append the four
    // directions again.
    if (randomMoveList.size() == 4) return;
    randomMoveList.push_back({1, 0, 0});
    randomMoveList.push_back({-1, 0, 0});
    randomMoveList.push_back({0, 0, 1});
    randomMoveList.push_back({0, 0, -1});
}

void TycoonBallMovement::StartBallMove() { startRoutine(MoveController()); }

host::Routine TycoonBallMovement::MoveController() {
    const float d = world().random().range(1.0f, 1.9f);
    const int i = world().random().range(0, 4);
    const host::Vec3 dir = static_cast<std::size_t>(i) < randomMoveList.size()
                               ? randomMoveList[static_cast<std::size_t>(i)]
                               : host::Vec3{0.0f};
    // The push runs as a routine of its own, and this one polls it once a frame until it ends.
    const host::RoutineStatus push = startRoutine(Move(d, dir, true));
    while (push.running()) co_await host::nextFrame();
    // The next link of the chain draws at once; this one ends.
    StartBallMove();
}

host::Routine TycoonBallMovement::Move(float _duration, host::Vec3 _directon,
                                       bool isRandomDuration) {
    direction = _directon * 3.0f;
    // The second draw widens the first: a duration of 1.2 gives a push of 0.7 to 1.7 seconds.
    const float pushTime =
        isRandomDuration ? world().random().range(_duration - 0.5f, _duration + 0.5f) : _duration;
    float elapsed = 0.0f;
    // The direction is not cleared at the end, so the ball keeps being pushed the same way until
    // another Move sets a new one.
    while (elapsed <= pushTime) {
        elapsed += world().time().deltaTime();
        co_await host::nextFrame();
    }
}

void TycoonBallMovement::update() {
    host::RigidBody* body = rb.get();
    if (!body) return;
    // A direct change of velocity (mass ignored), read back at once for the cap.
    host::Vec3 v = body->velocity() + direction * speed * world().time().fixedDeltaTime();
    // Scaling the whole vector keeps its heading: at speed 12.5 with a cap of 10 it is multiplied
    // by 0.8. Vertical speed counts too, so a fast fall is also slowed.
    const float length = glm::length(v);
    if (length > maxSpeed && length > 0.0f) v *= maxSpeed / length;
    body->setVelocity(v);
}

void TycoonBallMovement::onTriggerExit(host::Collider& other) {
    if (other.gameObject().name().find("Tycoon") != std::string::npos)
        world().destroy(gameObject());
}
