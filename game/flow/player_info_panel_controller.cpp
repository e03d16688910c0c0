/*
 * Puts a message on a panel and hides the panel again after a timed wait. A panel that was down
 * starts its wait through onEnable and one already up through restartWait, which drops the old
 * wait first, so an earlier message cannot hide a later one.
 */
#include "game/flow/player_info_panel_controller.h"
#include "host/world.h"

void PlayerInfoPanelController::onEnable() { restartWait(); }

void PlayerInfoPanelController::restartWait() {
    stopAllRoutines();
    startRoutine(hideLater());
}

host::Routine PlayerInfoPanelController::hideLater() {
    co_await host::waitSeconds(showSeconds_);
    gameObject().setActive(false);
}

void PlayerInfoPanelController::show(const host::Ref<host::GameObject>& panel,
                                     const host::Ref<host::Text>& text, host::Phrase message) {
    // Passing the default time replaces a longer one left by an earlier message.
    show(panel, text, std::move(message), kShowSeconds);
}

void PlayerInfoPanelController::show(const host::Ref<host::GameObject>& panel,
                                     const host::Ref<host::Text>& text, host::Phrase message,
                                     float seconds) {
    if (host::Text* t = text.get()) t->show(std::move(message));
    host::GameObject* p = panel.get();
    if (!p) return;
    // Set before the panel is activated, because the wait that onEnable starts reads it.
    if (auto* c = p->getComponent<PlayerInfoPanelController>()) c->showSeconds_ = seconds;
    if (!p->activeSelf()) {
        p->setActive(true);  // onEnable starts the wait
    } else if (auto* c = p->getComponent<PlayerInfoPanelController>()) {
        c->restartWait();
    }
}
