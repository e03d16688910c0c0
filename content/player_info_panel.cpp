#include "content/player_info_panel.h"

#include "content/ui_kit.h"
#include "game/flow/player_info_panel_controller.h"

namespace content {

using namespace kit;

PlayerInfoPanel buildPlayerInfoPanel(host::GameObject& canvas) {
    PlayerInfoPanel out;
    // Hidden before the controller joins, so its wait starts only with a real showing.
    host::GameObject& panel = ui(canvas, "PlayerInfoPanel", centred({0, 120}, {940, 220}));
    panel.setActive(false);
    fill(panel, rgba(0.08f, 0.09f, 0.14f, 0.88f), 40.0f).raycastTarget = false;
    out.PlayerInfoPanel = &panel;
    out.PlayerInfoPanelText =
        &label(panel, "PlayerInfoPanelText", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-60, -30}}, "",
               54.0f, rgba(1, 1, 1), true);
    out.controller = &panel.addComponent<PlayerInfoPanelController>();
    return out;
}

}  // namespace content
