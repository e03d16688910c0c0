#include "game/play/player_joystick_main.h"

#include "game/challenge/level_service.h"
#include "game/flow/game_engine.h"
#include "game/play/ball_motion.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "host/world.h"

namespace {
constexpr const char* kJoystickTag = "PlayerJoystick";
constexpr const char* kWindZone = "WindZone";
}  // namespace

bool PlayerJoystickMain::inPlay() {
    return (GameContext::gameMode == Constants::NORMAL_GAME_MODE && GameEngine::isGamePlay) ||
           (GameContext::gameMode == Constants::CHALLENGE_GAME_MODE && LevelService::isGamePlay);
}

void PlayerJoystickMain::start() {
    if (!joystick)
        if (host::GameObject* o = world().findWithTag(kJoystickTag))
            joystick = o->getComponent<host::OnScreenJoystick>();
    if (!GameEngineObject) GameEngineObject = world().findWithTag(Constants::TAGS::GAME_MANAGER);
    if (!rb) rb = gameObject().getComponent<host::RigidBody>();
}

void PlayerJoystickMain::fixedUpdate() {
    host::RigidBody* body = rb.get();
    if (!body) return;
    if (inPlay())
        ball_motion::steer(*body, joystick.get(), speed, world().time().fixedDeltaTime());
    else
        ball_motion::holdStill(*body);
    if (inWindZone) ball_motion::pushByWind(*body);
    ball_motion::capSpeed(*body, maxSpeed);
}

void PlayerJoystickMain::onTriggerEnter(host::Collider& other) {
    host::GameObject& volume = other.gameObject();
    // Read before ending the run: the restart may rebuild the course around the volume.
    const bool isWind = volume.name() == kWindZone;
    if (volume.compareTag(Constants::TAGS::DIE_AREA))
        endRun(true);
    else if (volume.compareTag(Constants::TAGS::FINISH))
        endRun(false);
    if (isWind) inWindZone = true;
}

void PlayerJoystickMain::onTriggerExit(host::Collider& other) {
    if (other.gameObject().name() == kWindZone) inWindZone = false;
}

void PlayerJoystickMain::endRun(bool died) {
    host::GameObject* manager = GameEngineObject.get();
    if (GameContext::gameMode == Constants::NORMAL_GAME_MODE) {
        GameEngine::isDied = died;
        if (GameEngine* engine = manager ? manager->getComponent<GameEngine>() : nullptr)
            engine->FinishGame();
    } else if (GameContext::gameMode == Constants::CHALLENGE_GAME_MODE) {
        LevelService::isDied = died;
        if (LevelService* service = manager ? manager->getComponent<LevelService>() : nullptr)
            service->FinishGame();
    }
}
