// GroundMovement: a part that shuttles between two local positions and stops at each end.
// The step is per frame (MoveSpeed units, 1.8 units per second at 60 frames), so a part that
// is travelling keeps travelling while the game clock is stopped; the stop at each end counts
// game time (stopDuration seconds) and stands still then. A new part first stops, then heads
// for targetPosition. Moving parts carry a kinematic body, so they push the ball.
#pragma once

#include "host/component.h"
#include "host/math.h"
#include "host/physics.h"
#include "host/routine.h"
#include "host/slot.h"

class GroundMovement : public host::Component {
public:
    host::Vec3 startPosition{0.0f};   // local; set by the template
    host::Vec3 targetPosition{0.0f};  // local; set by the template
    bool toTarget = true;
    bool isPause = true;
    bool isPausing = false;
    float MoveSpeed = 0.03f;        // units per frame
    float stopDuration = 2.0f;      // seconds of game time at each end
    host::Ref<host::RigidBody> rb;  // set by the template; the movement itself does not use it

    // Nearer than this to the goal counts as arrived.
    static constexpr float kArrived = 0.01f;

    void update() override;

private:
    host::Routine pauseCountdown();
};
