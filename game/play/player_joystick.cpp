#include "game/play/player_joystick.h"

#include "game/challenge/level_service.h"
#include "game/play/ball_motion.h"
#include "game/play/player_joystick_test.h"
#include "game/state/constants.h"
#include "host/world.h"

namespace {
constexpr const char* kWindZone = "WindZone";
}  // namespace

void PlayerJoystick::fixedUpdate() {
    host::RigidBody* body = rb.get();
    if (!body) return;
    if (LevelService::isGamePlay)
        ball_motion::steer(*body, joystick.get(), speed, world().time().fixedDeltaTime());
    else
        ball_motion::holdStill(*body);
    if (inWindZone) ball_motion::pushByWind(*body);
}

void PlayerJoystick::onTriggerEnter(host::Collider& other) {
    host::GameObject& volume = other.gameObject();
    const bool isWind = volume.name() == kWindZone;
    const bool died = volume.compareTag(Constants::TAGS::DIE_AREA);
    if (died || volume.compareTag(Constants::TAGS::FINISH)) {
        LevelService::isDied = died;
        // The volume goes at the end of the frame, so it can end the run only once.
        world().destroy(volume);
        host::GameObject* manager = LevelManager.get();
        if (LevelService* service = manager ? manager->getComponent<LevelService>() : nullptr)
            service->FinishGame();
    }
    if (isWind) inWindZone = true;
}

void PlayerJoystick::onTriggerExit(host::Collider& other) {
    if (other.gameObject().name() == kWindZone) inWindZone = false;
}

void PlayerJoystickTest::fixedUpdate() {
    if (host::RigidBody* body = rb.get())
        ball_motion::steer(*body, joystick.get(), speed, world().time().fixedDeltaTime());
}
