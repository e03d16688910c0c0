// The ad on the screen, as a phone shows one: a full-screen cover over the game and its UI
// with a labelled ad card ("Ad", the ad kind), a countdown of whole seconds in the top-right
// corner, and there, once the countdown has ended, the close control. While the cover is up
// the pointer belongs to it: the game behind sees no press, and a press on the close control
// closes the ad. Esc closes it at any time (before the countdown ends a rewarded ad then
// earns nothing, as when a player leaves a phone ad early).
#pragma once

#include "app/desktop/letterbox.h"
#include "app/desktop/ui_painter.h"
#include "host/input.h"
#include "host/ui.h"
#include "host/world.h"
#include "runtime/sim_ad_network.h"

#include <optional>
#include <string>
#include <vector>

struct ImDrawList;

namespace desktop {

// Where the cover's parts sit, in the 1080 x 1920 reference space.
struct AdCoverLayout {
    static constexpr host::Rect kBadge{48, 84, 132, 72};           // the "Ad" pill, top-left
    static constexpr host::Rect kCloseControl{912, 66, 120, 120};  // countdown, then close
    static constexpr host::Rect kCard{110, 470, 860, 980};         // the ad's own card
    // How far around the close control a press still counts (a fingertip is wide).
    static constexpr float kCloseSlop = 24;
};

// The countdown's whole seconds left (rounded up, so "1" shows until the very end).
int adCountdownSeconds(const runtime::SimAdNetwork::Screen& screen);
// The close control shows (and works) once the countdown has ended.
bool adClosable(const runtime::SimAdNetwork::Screen& screen);

// Called after the player's input is written for a frame: when an ad is on `network`'s
// screen, takes this frame's pointer press (closing the ad on a press of the close control)
// and holds the joystick still, so nothing of it reaches the game. True while a cover is up.
bool adCoverTakesInput(runtime::SimAdNetwork& network, host::Input& input);

// The ad on `world`'s simulated network, if one is on the screen.
std::optional<runtime::SimAdNetwork::Screen> adOnScreen(host::World& world);

// One text of the cover as shown, in the room it has (reference space): drawn on one line,
// centred in its box or from its left edge.
struct AdCoverText {
    std::string text;
    host::Rect box;
    float size = 0;
    bool bold = false;
    bool centred = true;
    host::Color color{1, 1, 1, 1};
};
// The cover's texts for `screen`, in the language of `texts`, measured as drawn at `scale`
// (the "Ad" pill grows with its word, and the line beside it starts after the pill).
std::vector<AdCoverText> adCoverTexts(const runtime::SimAdNetwork::Screen& screen,
                                      const host::Texts& texts, UiFonts fonts, float scale);
// The "Ad" pill behind its word.
host::Rect adBadge(const host::Texts& texts, UiFonts fonts, float scale);

// Paints the cover of `screen` over the whole fitted screen `box`.
void paintAdCover(const runtime::SimAdNetwork::Screen& screen, ImDrawList& draw,
                  const Letterbox& box, UiFonts fonts, const host::Texts& texts);

}  // namespace desktop
