// PlayerCameraControllerMain: keeps the camera at a fixed offset from the ball, placed every
// physics step (the rate at which the ball moves). Does nothing until a ball is handed over;
// the level run controller sets `player` whenever it switches mode.
#pragma once

#include "host/component.h"
#include "host/game_object.h"
#include "host/math.h"
#include "host/slot.h"

class PlayerCameraControllerMain : public host::Component {
public:
    host::Ref<host::GameObject> player;
    host::Vec3 cameraPosition{0.0f, 25.0f, -27.0f};  // 25 up, 27 behind

    void fixedUpdate() override;
};
