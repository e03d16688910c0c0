// TycoonBallMovement: a training ball that wanders inside its building by itself. It is
// pushed along one of four horizontal directions for a random time (0.5 to 2.4 s), then along
// another, without end, with its speed capped; when it rolls out of a "Tycoon" volume (its
// building's) it destroys itself, and the building makes a new one.
//
// A wandering chain starts each time the ball becomes active and once more before its first
// frame, so a new ball runs two chains at once; the last one to begin a push sets `direction`.
#pragma once

#include "host/component.h"
#include "host/math.h"
#include "host/physics.h"
#include "host/routine.h"
#include "host/slot.h"

#include <vector>

class TycoonBallMovement : public host::Component {
public:
    host::Ref<host::RigidBody> rb;  // taken from the ball when not set
    float maxSpeed = 10.0f;
    float speed = 2.0f;
    std::vector<host::Vec3> randomMoveList;
    host::Vec3 direction{0.0f};  // the current push, already times 3

    void awake() override;
    void onEnable() override;
    void start() override;
    // Every frame: the push as a velocity change, then the speed cap.
    void update() override;
    void onTriggerExit(host::Collider& other) override;

    void initBallMoves();
    void StartBallMove();
    host::Routine MoveController();
    host::Routine Move(float _duration, host::Vec3 _directon, bool isRandomDuration);
};
