// The window's own pause: a small card over the halted game with its controls. While it is
// up no frame of the game runs (the picture stays as it was, the sound device is paused);
// the game's time scale and state are never touched, so a resume goes on exactly where the
// pause began.
#pragma once

#include "app/desktop/letterbox.h"
#include "app/desktop/ui_painter.h"
#include "host/math.h"
#include "host/texts.h"
#include "host/ui.h"

#include <optional>
#include <vector>

struct ImDrawList;

namespace desktop {

// How the keys steer: along the course's two diagonal directions (the default), or along
// the screen's axes.
enum class KeySteering { Course, Screen };

// Settings opens the scene's settings panel (where the keys' choice is).
enum class PauseAction { Resume, Mute, Settings, Vibration, Sharper, Quit };

struct PauseCardState {
    bool muted = false;
    KeySteering steering = KeySteering::Course;
    // A player on a touch screen is told of taps, not keys.
    bool touch = false;
    // A page cannot quit: the browser's card has no QUIT.
    bool canQuit = true;
    // Shown where the device can vibrate: whether it does.
    std::optional<bool> vibration;
    // Shown where the screen has more pixels than the game draws by default (a phone's
    // pixel ratio of 3): whether it draws them all.
    std::optional<bool> sharper;
};

// Where the card and its controls sit, in the 1080 x 1920 reference space. The controls a
// card shows fill its slots from the top, in the order of pauseActions(). A card with fewer
// controls is shorter and keeps the full card's foot: it still covers the start panel's hint
// ("Drag to steer"), which would otherwise show just under it and read as a line of the card.
struct PauseCardLayout {
    static constexpr host::Rect kCard{160, 520, 760, 930};
    static constexpr host::Rect kResume{250, 700, 580, 140};
    static constexpr host::Rect kMute{250, 880, 580, 140};
    static constexpr host::Rect kSettings{250, 1060, 580, 140};
    static constexpr host::Rect kQuit{250, 1240, 580, 120};
    // A phone's card holds a fifth control (vibration and the sharper picture beside the
    // settings).
    static constexpr host::Rect kFifth{250, 1400, 580, 120};
    static constexpr int kSlots = 5;
    // The room under the last control, for the foot line.
    static constexpr float kFoot = 90;
    static constexpr host::Rect slot(int i) {
        return i == 0 ? kResume : i == 1 ? kMute : i == 2 ? kSettings : i == 3 ? kQuit : kFifth;
    }
    // How far a card of `count` controls sits below the full card's place.
    static constexpr float drop(int count) {
        const host::Rect last = slot(count - 1);
        return kCard.y + kCard.height - (last.y + last.height + kFoot);
    }
    // The card of `count` controls, and its control in slot i.
    static constexpr host::Rect card(int count) {
        return {kCard.x, kCard.y + drop(count), kCard.width, kCard.height - drop(count)};
    }
    static constexpr host::Rect slot(int count, int i) {
        const host::Rect r = slot(i);
        return {r.x, r.y + drop(count), r.width, r.height};
    }
};

// The controls the card shows, top to bottom (at most PauseCardLayout::kSlots).
std::vector<PauseAction> pauseActions(const PauseCardState& state);
// The control under a reference-space point, if any.
std::optional<PauseAction> pauseActionAt(const PauseCardState& state, host::Vec2 referencePoint);
// Where a control of the card sits, if the card shows it.
std::optional<host::Rect> pauseActionRect(const PauseCardState& state, PauseAction action);

// The captions as the card shows them.
const char* muteCaption(bool muted);
const char* vibrationCaption(bool on);
const char* sharperCaption(bool on);
// The line at the card's foot.
const char* pauseFootnote(const PauseCardState& state);

// A small badge under the balances while the sound is off, so a mute is never a mystery.
struct MuteBadgeLayout {
    static constexpr host::Rect kBadge{30, 170, 300, 64};
};
void paintMuteBadge(ImDrawList& draw, const Letterbox& box, UiFonts fonts,
                    const host::Texts& texts);

void paintPauseCard(const PauseCardState& state, ImDrawList& draw, const Letterbox& box,
                    UiFonts fonts, const host::Texts& texts);

}  // namespace desktop
