#include "game/play/line_ramp.h"

#include "game/state/constants.h"
#include "host/game_object.h"
#include "host/world.h"

#include <string>

std::string_view rampDirectionName(RampDirection d) {
    switch (d) {
        case RampDirection::Left: return "Left";
        case RampDirection::Right: return "Right";
        case RampDirection::Forward: return "Forward";
        case RampDirection::Back: return "Back";
    }
    return {};
}

host::Vec3 rampAxis(RampDirection d) {
    switch (d) {
        case RampDirection::Left: return {-1.0f, 0.0f, 0.0f};
        case RampDirection::Right: return {1.0f, 0.0f, 0.0f};
        case RampDirection::Forward: return {0.0f, 0.0f, 1.0f};
        case RampDirection::Back: return {0.0f, 0.0f, -1.0f};
    }
    return {1.0f, 0.0f, 0.0f};
}

void LineRamp::onCollisionEnter(const host::Collision& collision) {
    host::GameObject* other = collision.gameObject.get();
    if (!other || other->name() != Constants::PLAYER) return;
    const std::string_view name = rampDirectionName(Direction);
    world().log().debug(name.empty() ? std::to_string(static_cast<std::int32_t>(Direction))
                                     : std::string(name));
    PlayerRB = other->getComponent<host::RigidBody>();
    if (host::RigidBody* body = PlayerRB.get())
        body->addForce(rampAxis(Direction) * RampPower, host::ForceMode::Force);
}
