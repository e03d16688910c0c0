// Ghosts passed between players: a challenge run shared as a file or a link, and taken in.
//
// A shared replay carries its ball's track (where the ball stood every kTrackEvery frames,
// as the sharer's machine played it). Played here, a run from another machine may stray
// by a hair once its maths differs (the browser's does from the desktop's), and a hair
// grows into another run within seconds; so a shared ghost follows its track, and a
// taken replay is checked against its track up to the first second that no longer
// matches bit for bit.
//
// A link's payload is the replay's bytes (the page packs them with the browser's own
// deflate and base64url after "#ghost="); a file holds the same bytes as base64url text.
#pragma once

#include "app/replay/replay.h"
#include "host/texts.h"
#include "runtime/engine.h"

#include <optional>
#include <string>
#include <string_view>

namespace replay {

// Adds `r`'s track, played here; false, with `error`, when it does not play as recorded.
bool addTrack(Replay& r, std::string& error);

// How a replay plays here against its own record.
struct SharedCheck {
    bool exact = false;               // every fingerprint and the end matched
    std::optional<int> divergedAt;    // the first second that did not
    float agreement = 0.0f;  // the farthest the ball stood from its track before then
    float maxDrift = 0.0f;   // the farthest it strayed from its track in the whole run
    float endDrift = 0.0f;   // and at the end
    std::string error;       // why it cannot be kept (empty: it can), as `texts` say it
};
// A track and the run it came with agree within this, until the run strays.
inline constexpr float kTrackTolerance = 0.01f;
// Plays `r`: a replay without a track must play as recorded; one with a track must agree
// with it until the first second that differs (from there on its ghost follows the track).
// The reason it cannot be kept is in the language of `texts` (English without).
SharedCheck checkShared(const Replay& r, const host::Texts& texts = host::SourceTexts());

// What the page found wrong with a link before its bytes reached the game.
enum class LinkProblem { None = 0, Damaged = 1, TooLarge = 2 };

struct TakenGhost {
    bool kept = false;    // stored as the ghost of its level
    bool opened = false;  // its level is being opened to race it
    std::string message;  // what the player was told (empty: nothing to say)
};
// Takes a link's replay: checks it, keeps it as its challenge level's ghost and opens that
// level when the player owns it (from the main scene; energy is spent as a card's tap
// spends it), else says what is needed. A bad link is told plainly and nothing is kept.
TakenGhost takeGhostLink(runtime::Engine& engine, std::string_view bytes, LinkProblem problem);

// Shows `message` (given in English, shown in the player's language) in the scene's message
// panel for `seconds` of game time; false when the scene has none.
bool showGameMessage(runtime::Engine& engine, host::Phrase message, float seconds);

}  // namespace replay
