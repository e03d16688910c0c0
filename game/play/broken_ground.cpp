#include "game/play/broken_ground.h"

#include "game/state/constants.h"
#include "host/game_object.h"

void BrokenGround::onTriggerEnter(host::Collider& other) {
    if (!isPlayerTrigger && other.gameObject().compareTag(Constants::PLAYER))
        isPlayerTrigger = true;
}

void BrokenGround::update() {
    if (isPlayerTrigger && !isBroked) {
        isBroked = true;
        startRoutine(breakGround());
    }
}

host::Routine BrokenGround::breakGround() {
    co_await host::waitSeconds(kBreakDelay);
    // The floor may have gone with its course while the routine waited.
    if (host::RigidBody* body = rb.get()) body->isKinematic = false;
}
