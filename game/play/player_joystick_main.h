// PlayerJoystickMain: the controller on every playable ball. Each physics step it turns the
// on-screen joystick into a velocity change while a run is in play (holding the ball still
// otherwise), lets a wind zone push it along +x, and caps its speed. Entering a "DieArea" or
// "Finish" volume ends the run of whichever controller owns the scene: GameEngine in the
// normal game mode, LevelService in a challenge level.
#pragma once

#include "host/component.h"
#include "host/game_object.h"
#include "host/physics.h"
#include "host/slot.h"
#include "host/ui.h"

class PlayerCameraControllerMain;
class PointLightPlayerTracker;

class PlayerJoystickMain : public host::Component {
public:
    float speed = 15.0f;     // velocity gained per second at full deflection
    float maxSpeed = 15.0f;  // cap on the velocity's magnitude; set per ball template
    host::Ref<host::OnScreenJoystick> joystick;    // found by the "PlayerJoystick" tag when unset
    host::Ref<host::RigidBody> rb;                 // the ball's own body when unset
    host::Ref<host::GameObject> GameEngineObject;  // found by the "GameManager" tag when unset
    // Set up with the template for the followers; the controller itself never uses them.
    host::Ref<PlayerCameraControllerMain> playerCameraControllerMain;
    host::Ref<PointLightPlayerTracker> pointLightPlayerTracker;
    bool inWindZone = false;

    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(host::Collider& other) override;
    void onTriggerExit(host::Collider& other) override;

    // The current game mode's run is in progress.
    static bool inPlay();

private:
    void endRun(bool died);
};
