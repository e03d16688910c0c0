#include "game/state/settings.h"

#include "game/state/data_controller.h"

#include <algorithm>
#include <initializer_list>

namespace {

void clampTo(const char* name, int& value, int low, int high, std::vector<std::string>& changes) {
    const int v = std::clamp(value, low, high);
    if (v == value) return;
    changes.push_back(std::string("\"") + name + "\" was " + std::to_string(value) + ", outside " +
                      std::to_string(low) + "-" + std::to_string(high) + "; set to " +
                      std::to_string(v));
    value = v;
}

void oneOf(const char* name, std::string& value, std::initializer_list<const char*> allowed,
           std::vector<std::string>& changes) {
    for (const char* a : allowed)
        if (value == a) return;
    const std::string fallback = *allowed.begin();
    changes.push_back(std::string("\"") + name + "\" was \"" + value.substr(0, 40) +
                      "\", no choice it has; set to \"" + fallback + "\"");
    value = fallback;
}

}  // namespace

bool Settings::mend(Settings& s, std::vector<std::string>& changes) {
    clampTo("musicVolume", s.musicVolume, 0, 100, changes);
    clampTo("soundVolume", s.soundVolume, 0, 100, changes);
    clampTo("muted", s.muted, 0, 1, changes);
    clampTo("vibration", s.vibration, 0, 1, changes);
    clampTo("ghosts", s.ghosts, 0, 1, changes);
    // The first choice of each list is the default.
    oneOf("stick", s.stick, {"floating", "fixed"}, changes);
    oneOf("stickSize", s.stickSize, {"medium", "small", "large"}, changes);
    oneOf("stickHand", s.stickHand, {"right", "left"}, changes);
    oneOf("keys", s.keys, {"course", "screen"}, changes);
    oneOf("motion", s.motion, {"full", "reduced"}, changes);
    oneOf("palette", s.palette, {"standard", "colourblind"}, changes);
    if (!s.language.empty() && !host::isLanguage(s.language)) {
        changes.push_back("\"language\" was \"" + s.language.substr(0, 40) +
                          "\", no language of the game; set to \"\", the system's");
        s.language.clear();
    }
    return true;
}

Settings Settings::load(host::World& world) {
    const auto mend = [](Settings& s, const host::RecordReading&, std::vector<std::string>& changes) {
        return Settings::mend(s, changes);
    };
    host::Store& store = world.store();
    const auto flag = [&](const char* key, int fallback) {
        return std::clamp(store.getInt(key, fallback), 0, 1);
    };
    if (auto stored = DataController<Settings>::LoadChecked(world, kKey, mend)) {
        // An older version's G key wrote the ghosts' choice to its own key alone; this one
        // writes both together, so the key holds the latest choice either way.
        if (store.hasKey(kGhostsKey)) stored->ghosts = flag(kGhostsKey, 1);
        return *stored;
    }
    // No record yet (or none left that could be used): the defaults, with an older save's
    // single keys; the record is stored at the player's first change.
    Settings s;
    s.muted = flag("settingsMuted", 0);
    s.keys = flag("settingsScreenKeys", 0) ? "screen" : "course";
    s.vibration = flag("settingsVibration", 1);
    s.ghosts = flag(kGhostsKey, 1);
    return s;
}

void Settings::save(host::World& world, const Settings& settings) {
    // Written first: the record's save makes both durable in one commit.
    world.store().setInt(kGhostsKey, settings.ghosts);
    DataController<Settings>::SaveData(world.store(), kKey, settings);
}

float Settings::stickRadius() const {
    if (stickSize == "small") return 120.0f;
    if (stickSize == "large") return 210.0f;
    return 160.0f;
}
