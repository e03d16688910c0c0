// Pendulum: a bar that swings about its own z axis, its local rotation set every frame to
// limit x sin(T + random x speed) degrees, T being the game clock in seconds. The period is
// 2 pi seconds whatever speed is (speed only scales the phase offset `random`), so pendulums
// without randomStart swing in step; a template may give `random` to set one apart. Stands
// still while the game clock is stopped.
//
// randomStart draws from the game's random source when the object is created: a template
// placed by the course generator must leave it off, or the course's own draws would shift.
#pragma once

#include "host/component.h"

class Pendulum : public host::Component {
public:
    float speed = 1.5f;
    float limit = 75.0f;  // degrees
    bool randomStart = false;
    float random = 0.0f;

    void awake() override;
    void update() override;
};
