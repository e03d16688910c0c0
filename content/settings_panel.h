// The settings panel's UI objects ("SettingsPanel", hidden when built) and its controller,
// which every scene builds: the main menu opens it with the gear in its top bar, the window's
// pause card with its SETTINGS control ("openSettingsPanel"). Rows of a caption and a control:
// the music's and the sounds' volumes (- and +), the sound on or off, vibration (where the
// device has it), the stick (floating or fixed, its size, its side), the keys, camera motion,
// the colours and the language. Each control is named after the operation it calls.
#pragma once

#include "host/game_object.h"
#include "host/world.h"

class SettingsPanelController;

namespace content {

struct SettingsPanel {
    host::GameObject* panel = nullptr;
    SettingsPanelController* controller = nullptr;
};

// Builds the panel under `canvas` and its controller on `owner` (an object of the scene
// that lives as long as it). Build it after the scene's other panels, so it draws over them.
SettingsPanel buildSettingsPanel(host::World& world, host::GameObject& canvas,
                                 host::GameObject& owner);

// The gear control ("openSettingsPanelBtn") that opens the panel, centred at `offset` in
// `bar`.
void settingsGear(host::GameObject& bar, SettingsPanel panel, host::Vec2 offset);

}  // namespace content
