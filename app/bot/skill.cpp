#include "app/bot/skill.h"

#include "game/state/constants.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/ui.h"
#include "runtime/key_steering.h"
#include "runtime/ui_system.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>

namespace bot {

namespace {

// The ball's steering strength at full deflection (units per second, every second): what a
// player who knows the game expects a held key to do.
constexpr float kPush = 15.0f;
// A stick's full deflection as a drag, when the scene has no on-screen stick to say.
constexpr float kDragRadius = 160.0f;

enum Key : unsigned { Up = 1, Down = 2, Left = 4, Right = 8 };
// What a player presses: nothing, one key, or two that make a diagonal.
constexpr std::array<unsigned, 9> kPresses{
    0, Up, Down, Left, Right, Up | Left, Up | Right, Down | Left, Down | Right};

host::Vec2 keyStick(unsigned keys, host::Vec2 ball) {
    return runtime::courseKeyJoystick(keys & Up, keys & Down, keys & Left, keys & Right, ball);
}

}  // namespace

std::optional<Skill> parseSkill(std::string_view name) {
    if (name == "novice") return Skill::Novice;
    if (name == "casual") return Skill::Casual;
    if (name == "expert") return Skill::Expert;
    return std::nullopt;
}

const char* skillName(Skill skill) {
    switch (skill) {
        case Skill::Novice: return "novice";
        case Skill::Casual: return "casual";
        case Skill::Expert: return "expert";
    }
    return "expert";
}

HumanModel humanModel(Skill skill) {
    HumanModel m;
    switch (skill) {
        case Skill::Expert: break;  // the autopilot itself
        case Skill::Casual:
            m.reactionSeconds = 0.13f;
            m.aimSeconds = 0.3f;
            m.shakePixels = 20.0f;
            m.eyes.aimAheadSeconds = 0.3f;
            m.eyes.horizon = 2.5f;
            m.eyes.goesPastHorizon = true;
            m.eyes.gain = 0.2f;
            m.eyes.clearance = 0.1f;
            m.eyes.brake = 8.0f;
            m.eyes.cornerSpeed = 4.5f;
            break;
        case Skill::Novice:
            m.reactionSeconds = 0.15f;
            m.aimSeconds = 0.4f;
            m.shakePixels = 32.0f;
            m.eyes.aimAheadSeconds = 0.3f;
            m.eyes.horizon = 1.2f;
            m.eyes.goesPastHorizon = true;
            m.eyes.gain = 0.15f;
            m.eyes.clearance = 0.05f;
            m.eyes.cruiseSpeed = 8.0f;
            m.eyes.cornerSpeed = 3.5f;
            m.eyes.brake = 6.0f;
            break;
    }
    return m;
}

void Hands::reset(std::uint64_t seed) {
    delay_.clear();
    random_.seed(seed);
    untilLook_ = 0.0f;
    interval_ = model_.aimSeconds;
    keys_ = 0;
    finger_ = from_ = to_ = shake_ = host::Vec2{0.0f};
    glide_ = 1.0f;
}

// The keys that bring the ball nearest the wanted velocity by the next look, as the game's
// key handling would roll it; the keys held keep a small edge (a player does not swap keys
// for a hair's difference).
unsigned Hands::chooseKeys(host::Vec2 ball, host::Vec2 wanted, float horizon) const {
    constexpr float kFrame = 1.0f / 60.0f;
    constexpr float kKeepEdge = 0.3f;  // units per second
    const int steps = std::max(1, static_cast<int>(std::lround(horizon / kFrame)));
    unsigned best = keys_;
    float bestMiss = 1e30f;
    for (unsigned keys : kPresses) {
        host::Vec2 v = ball;
        for (int i = 0; i < steps; ++i) v += keyStick(keys, v) * (kPush * kFrame);
        const float miss = glm::length(v - wanted) - (keys == keys_ ? kKeepEdge : 0.0f);
        if (miss < bestMiss) {
            bestMiss = miss;
            best = keys;
        }
    }
    return best;
}

// A finger `screenOffset` (reference pixels, y down) from the drag's base, read as the game
// reads a drag.
host::Vec2 Hands::dragged(host::World& world, host::Vec2 screenOffset) const {
    const host::GameObject* o = world.findWithTag("PlayerJoystick");
    const host::OnScreenJoystick* js = o ? o->getComponent<host::OnScreenJoystick>() : nullptr;
    if (!js) {
        const float length = glm::length(screenOffset);
        if (length > kDragRadius) screenOffset *= kDragRadius / length;
        return host::Vec2{screenOffset.x, -screenOffset.y} / kDragRadius;
    }
    const host::GameObject* ball =
        steering_ == Steering::Drag && !js->ball.empty() ? world.find(js->ball) : nullptr;
    return runtime::dragJoystick(*js, screenOffset, world.mainCamera(),
                                 ball ? ball->getComponent<host::RigidBody>() : nullptr);
}

host::Vec2 Hands::move(host::World& world, const Wish& wish, float frameSeconds) {
    const host::GameObject* ball = world.find(Constants::PLAYER);
    const host::RigidBody* body = ball ? ball->getComponent<host::RigidBody>() : nullptr;
    const host::Vec2 ballNow =
        body ? host::Vec2{body->velocity().x, body->velocity().z} : host::Vec2{0.0f};
    const host::Camera* camera = world.mainCamera();
    const host::FloorTurn turn = camera ? host::FloorTurn::of(*camera) : host::FloorTurn{};
    const auto radiusOf = [&world] {
        const host::GameObject* o = world.findWithTag("PlayerJoystick");
        const auto* js = o ? o->getComponent<host::OnScreenJoystick>() : nullptr;
        return js && js->radius > 0.0f ? js->radius : kDragRadius;
    };

    if (model_.aimSeconds <= 0.0f) {
        // The autopilot: on keys, the stick as it wants it (a pad); on a drag, the same wish
        // dragged along the line it shows on the screen.
        if (steering_ == Steering::Keys) return wish.stick;
        return dragged(world, turn.toScreen(wish.stick) * radiusOf());
    }

    // The eyes: what the autopilot wanted a reaction time ago.
    const int frames = static_cast<int>(std::lround(model_.reactionSeconds / frameSeconds));
    delay_.push_back({wish, ballNow, {0.0f, 0.0f}});
    std::optional<Seen> seen;
    if (static_cast<int>(delay_.size()) > frames) {
        seen = delay_.front();
        delay_.pop_front();
    }
    untilLook_ -= frameSeconds;
    if (seen && untilLook_ <= 0.0f) {
        std::uniform_real_distribution<float> spread(0.7f, 1.3f);
        interval_ = model_.aimSeconds * spread(random_);
        untilLook_ += interval_;
        if (untilLook_ < 0.0f) untilLook_ = interval_;
        // The ball's velocity as the player expects it now: what they saw, and their own
        // pushes since.
        host::Vec2 expected = seen->ball + seen->stick * (kPush * frameSeconds);
        for (std::size_t i = 0; i + 1 < delay_.size(); ++i)
            expected += delay_[i].stick * (kPush * frameSeconds);
        if (steering_ == Steering::Keys) {
            keys_ = chooseKeys(expected, seen->wish.velocity, interval_);
        } else {
            // The autopilot's own touch on what it wanted then, for the velocity now.
            const host::Vec2 e = (seen->wish.velocity - expected) * model_.eyes.gain;
            const host::Vec2 aim{std::clamp(e.x, -1.0f, 1.0f), std::clamp(e.y, -1.0f, 1.0f)};
            from_ = finger_;
            to_ = turn.toScreen(aim) * radiusOf();
            glide_ = 0.0f;
        }
    }
    if (steering_ == Steering::Keys) return delay_.back().stick = keyStick(keys_, ballNow);

    // The finger: on its way to the new aim (eased in and out), then resting, and drifting.
    glide_ = model_.glideSeconds > 0.0f ? std::min(1.0f, glide_ + frameSeconds / model_.glideSeconds)
                                        : 1.0f;
    const float eased = glide_ * glide_ * (3.0f - 2.0f * glide_);
    finger_ = from_ + (to_ - from_) * eased;
    if (model_.shakePixels > 0.0f) {
        std::normal_distribution<float> n(0.0f, 1.0f);
        const float k = std::min(1.0f, frameSeconds / model_.shakeSeconds);
        const float spread = model_.shakePixels * std::sqrt(2.0f * k);
        shake_ = shake_ * (1.0f - k) + host::Vec2{n(random_), n(random_)} * spread;
    }
    return delay_.back().stick = dragged(world, finger_ + shake_);
}

}  // namespace bot
