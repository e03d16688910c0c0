#include "game/flow/player_info_panel_controller.h"

void PlayerInfoPanelController::onEnable() { restartWait(); }

void PlayerInfoPanelController::restartWait() {
    stopAllRoutines();
    startRoutine(hideLater());
}

host::Routine PlayerInfoPanelController::hideLater() {
    co_await host::waitSeconds(kShowSeconds);
    gameObject().setActive(false);
}

void PlayerInfoPanelController::show(const host::Ref<host::GameObject>& panel,
                                     const host::Ref<host::Text>& text, std::string message) {
    if (host::Text* t = text.get()) t->setText(std::move(message));
    host::GameObject* p = panel.get();
    if (!p) return;
    if (!p->activeSelf()) {
        p->setActive(true);  // onEnable starts the wait
    } else if (auto* c = p->getComponent<PlayerInfoPanelController>()) {
        c->restartWait();
    }
}
