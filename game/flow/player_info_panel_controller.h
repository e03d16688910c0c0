// PlayerInfoPanelController: the behaviour of the message panel ("PlayerInfoPanel"). Each
// time the panel is shown it waits 1.5 s of game time (scaled: at time scale 0 the wait
// stands still) and hides the panel. Hiding the panel ends the wait; a new message shown
// while the panel is up starts the wait again, so every message gets its full time.
//
// Any scene's controller shows a message through `show` with its own panel and label; the
// main scene's GameEngine does it in OpenPlayerInfoPanel.
#pragma once

#include "host/component.h"
#include "host/game_object.h"
#include "host/routine.h"
#include "host/slot.h"
#include "host/ui.h"

#include <string>

class PlayerInfoPanelController : public host::Component {
public:
    static constexpr float kShowSeconds = 1.5f;

    void onEnable() override;

    // Starts the wait again from its beginning (the panel stays up).
    void restartWait();

    // Sets `text` to `message` (given in English, shown in the player's language) and shows
    // `panel`; a panel already up shows the new message
    // for the full time. A missing panel or label is left alone.
    static void show(const host::Ref<host::GameObject>& panel, const host::Ref<host::Text>& text,
                     host::Phrase message);
    // The same for a longer message (a file's place, what a shared ghost needs): up for
    // `seconds` of game time instead.
    static void show(const host::Ref<host::GameObject>& panel, const host::Ref<host::Text>& text,
                     host::Phrase message, float seconds);

private:
    host::Routine hideLater();
    float showSeconds_ = kShowSeconds;
};
