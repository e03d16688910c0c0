// Bounce: a bumper. When a collision with the ball ("Player" tag) begins and reports a contact
// point, it plays its sound and knocks the ball away with an impulse of force along the
// opposite of the first contact's normal (which points from the ball into the bumper): the
// ball's velocity changes by force / mass.
#pragma once

#include "host/audio.h"
#include "host/component.h"
#include "host/math.h"
#include "host/slot.h"

class Bounce : public host::Component {
public:
    host::Ref<host::AudioSource> _boingEffect;  // the bumper's own sound, taken at start
    float force = 50.0f;
    host::Vec3 hitDir{0.0f};  // the last contact normal

    void start() override;
    void onCollisionEnter(const host::Collision& collision) override;
};
