// ShopBallRotator: turns the shop's display ball about its own vertical axis, 0.7 degrees
// a frame in the negative sense (a frame, not a second: the game asks for 60 frames a
// second). It turns while the game clock stands still too.
#pragma once

#include "host/component.h"
#include "host/game_object.h"
#include "host/slot.h"

class ShopBallRotator : public host::Component {
public:
    static constexpr float kDegreesPerFrame = -0.7f;

    host::Ref<host::GameObject> _transform;  // the object itself when not set up

    void awake() override;
    void update() override;
};
