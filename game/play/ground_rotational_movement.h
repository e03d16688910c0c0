// GroundRotationalMovement: a part that turns slowly about its own vertical axis, turnSpeed
// degrees per second of game time (negative when rotateReverse). Stands still while the game
// clock is stopped.
#pragma once

#include "host/component.h"

class GroundRotationalMovement : public host::Component {
public:
    float turnSpeed = 2.0f;  // degrees per second
    bool rotateReverse = false;

    void update() override;
};
