// PlayerJoystick: a reduced ball controller for the challenge scene. It takes every reference
// from its template (no look-ups), plays while LevelService runs whatever the game mode, has
// no speed cap, and removes the death or finish volume it enters before ending the run.
#pragma once

#include "host/component.h"
#include "host/game_object.h"
#include "host/physics.h"
#include "host/slot.h"
#include "host/ui.h"

class PlayerJoystick : public host::Component {
public:
    float speed = 15.0f;
    host::Ref<host::OnScreenJoystick> joystick;
    host::Ref<host::RigidBody> rb;
    host::Ref<host::GameObject> LevelManager;  // carries LevelService
    bool inWindZone = false;

    void fixedUpdate() override;
    void onTriggerEnter(host::Collider& other) override;
    void onTriggerExit(host::Collider& other) override;
};
