#include "game/challenge/challenge_level_info.h"

#include "game/state/constants.h"

#include <string>

std::string ChallengeLevelInfo::templatePath(int level) {
    return std::string(Constants::RESOURCE::LEVELS) + Constants::LEVEL + std::to_string(level);
}

std::optional<ChallengeLevelInfo::Settings> ChallengeLevelInfo::ofTemplate(host::World& world,
                                                                           std::string_view path) {
    const host::Template* t = world.resources().load(path);
    if (!t) return std::nullopt;
    host::GameObject& holder = world.createObject("ChallengeLevelInfoReader");
    holder.setActive(false);
    host::GameObject& copy = world.instantiate(*t, &holder);
    std::optional<Settings> out;
    if (const auto* info = copy.getComponent<ChallengeLevelInfo>()) out = info->settings();
    world.destroy(holder);
    return out;
}
