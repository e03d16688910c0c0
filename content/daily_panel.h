// The daily quest panel of the main scene: the "DailyReward" panel with its
// DailyRewardController, four quest rows (progress text, claim button, claimed mark), the
// close control inside the panel, and the open control for the main menu.
#pragma once

#include "host/game_object.h"
#include "host/ui.h"

class DailyRewardController;

namespace content {

// What the main scene set-up wires: the panel (hidden when built), the controller on it,
// and the two controls, which carry no listener yet: the caller adds
// "openDailyRewardPanel" / "closeDailyRewardPanel" bound to the scene controller.
struct DailyPanel {
    host::GameObject* DailyReward = nullptr;
    DailyRewardController* controller = nullptr;
    host::Button* openDailyRewardPanel =
        nullptr;  // object "openDailyRewardPanel", under the canvas
    host::Button* closeDailyRewardPanel = nullptr;  // object "closeDailyRewardPanel", in the panel
};

// Builds the panel under `canvas` (an object with a Canvas and a full-screen UiRect). The
// four claim buttons are wired to the controller's claim actions.
DailyPanel buildDailyPanel(host::World& world, host::GameObject& canvas);

}  // namespace content
