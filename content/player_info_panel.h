// The message panel every scene can show short messages in: "PlayerInfoPanel" (hidden when
// built) with its label "PlayerInfoPanelText" and the PlayerInfoPanelController that hides
// it 1.5 s of game time after each showing. A strip across the middle of the screen that
// lets presses through, so a message never blocks a control.
#pragma once

#include "host/game_object.h"
#include "host/ui.h"

class PlayerInfoPanelController;

namespace content {

struct PlayerInfoPanel {
    host::GameObject* PlayerInfoPanel = nullptr;
    host::Text* PlayerInfoPanelText = nullptr;
    PlayerInfoPanelController* controller = nullptr;
};

// Builds the panel under `canvas` (an object with a Canvas and a full-screen UiRect); build
// it last so it draws over the other panels. Show a message with
// PlayerInfoPanelController::show(panel, text, message).
PlayerInfoPanel buildPlayerInfoPanel(host::GameObject& canvas);

}  // namespace content
