// BrokenGround: a floor that drops away half a second of game time after the ball ("Player"
// tag) first enters its trigger volume. It sits on the trigger's object; `rb` is the floor's
// body, kinematic until the break makes it fall under gravity. It breaks once and never
// recovers: the next course brings a new piece.
#pragma once

#include "host/component.h"
#include "host/physics.h"
#include "host/routine.h"
#include "host/slot.h"

class BrokenGround : public host::Component {
public:
    host::Ref<host::RigidBody> rb;  // set by the template
    bool isPlayerTrigger = false;
    bool isBroked = false;

    // Game-clock delay between the first touch and the fall.
    static constexpr float kBreakDelay = 0.5f;

    void update() override;
    void onTriggerEnter(host::Collider& other) override;

private:
    host::Routine breakGround();
};
