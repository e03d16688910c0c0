// PlayerJoystickTest: the bare steering of a ball for trying out templates: the joystick push
// every physics step, nothing else (no run, no cap, no wind, no triggers).
#pragma once

#include "host/component.h"
#include "host/physics.h"
#include "host/slot.h"
#include "host/ui.h"

class PlayerJoystickTest : public host::Component {
public:
    float speed = 15.0f;
    host::Ref<host::OnScreenJoystick> joystick;
    host::Ref<host::RigidBody> rb;

    void fixedUpdate() override;
};
