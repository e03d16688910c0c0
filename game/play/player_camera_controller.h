// PlayerCameraController: the per-frame camera follower, with the same offset as
// PlayerCameraControllerMain. It is meant to always have a ball; without one it stays put.
#pragma once

#include "host/component.h"
#include "host/game_object.h"
#include "host/math.h"
#include "host/slot.h"

class PlayerCameraController : public host::Component {
public:
    host::Ref<host::GameObject> player;
    host::Vec3 cameraPosition{0.0f, 25.0f, -27.0f};

    void update() override;
};
