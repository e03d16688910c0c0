#include "game/play/bounce.h"

#include "game/state/constants.h"
#include "host/game_object.h"
#include "host/physics.h"

void Bounce::start() { _boingEffect = gameObject().getComponent<host::AudioSource>(); }

void Bounce::onCollisionEnter(const host::Collision& collision) {
    host::GameObject* other = collision.gameObject.get();
    if (!other || !other->compareTag(Constants::PLAYER) || collision.contacts.empty()) return;
    if (host::AudioSource* sound = _boingEffect.get()) sound->play();
    hitDir = collision.contacts.front().normal;
    if (auto* body = other->getComponent<host::RigidBody>())
        body->addForce(-hitDir * force, host::ForceMode::Impulse);
}
