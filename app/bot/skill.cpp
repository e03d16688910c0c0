#include "app/bot/skill.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace bot {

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
            m.reactionSeconds = 0.18f;
            m.wobble = 0.12f;
            m.eyes.horizon = 2.5f;
            m.eyes.goesPastHorizon = true;
            m.eyes.gain = 0.2f;
            m.eyes.clearance = 0.1f;
            m.eyes.brake = 8.0f;
            m.eyes.cornerSpeed = 4.5f;
            break;
        case Skill::Novice:
            m.reactionSeconds = 0.2f;
            m.wobble = 0.2f;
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
    wobble_ = host::Vec2{0.0f};
}

host::Vec2 Hands::move(host::Vec2 wanted, float frameSeconds) {
    const int frames = static_cast<int>(std::lround(model_.reactionSeconds / frameSeconds));
    delay_.push_back(wanted);
    host::Vec2 out{0.0f};
    if (static_cast<int>(delay_.size()) > frames) {
        out = delay_.front();
        delay_.pop_front();
    }
    if (model_.wobble > 0.0f) {
        // A slow random drift (it lasts about wobbleSeconds), not a buzz.
        std::normal_distribution<float> n(0.0f, 1.0f);
        const float k = std::min(1.0f, frameSeconds / model_.wobbleSeconds);
        const float spread = model_.wobble * std::sqrt(2.0f * k);
        wobble_ = wobble_ * (1.0f - k) + host::Vec2{n(random_), n(random_)} * spread;
        out += wobble_;
    }
    const float len = glm::length(out);
    return len > 1.0f ? out / len : out;
}

}  // namespace bot
