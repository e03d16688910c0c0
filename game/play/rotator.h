// Rotator: a spinner turning about its own z axis by speed x frame time / 0.01 degrees each
// frame, that is 100 x speed degrees per second of game time (300 with the default), the
// other way round when isReverseRotate. Stands still while the game clock is stopped.
#pragma once

#include "host/component.h"

class Rotator : public host::Component {
public:
    float speed = 3.0f;
    bool isReverseRotate = false;

    void update() override;
};
