// BigSmallWallObstacle: a wall that grows towards targetScale and shrinks back towards
// startScale without end. Every frame its local scale closes a fixed fraction of the gap to
// the goal (scaleSpeed x frame time), so it never quite arrives; the direction flips once the
// lengths of the goal and the scale are within 0.05 of each other. Stands still while the
// game clock is stopped.
#pragma once

#include "host/component.h"
#include "host/math.h"

class BigSmallWallObstacle : public host::Component {
public:
    host::Vec3 startScale{1.0f};   // set by the template
    host::Vec3 targetScale{1.0f};  // set by the template
    float scaleSpeed = 2.0f;
    bool scalingUp = true;

    // How near the lengths must come before the wall turns round.
    static constexpr float kTurnDistance = 0.05f;

    void update() override;
};
