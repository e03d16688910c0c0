// PointLightPlayerTracker: the ball's lamp in hard mode, kept above the ball every physics
// step. Does nothing until a ball is handed over.
#pragma once

#include "host/component.h"
#include "host/game_object.h"
#include "host/math.h"
#include "host/slot.h"

class PointLightPlayerTracker : public host::Component {
public:
    host::Ref<host::GameObject> player;
    host::Vec3 pointLightPosition{0.0f, 4.0f, 0.0f};  // 4 up

    void fixedUpdate() override;
};
