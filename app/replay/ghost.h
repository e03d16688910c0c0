// Ghosts: the ball of an earlier run rolling beside the player's own, translucent. In a
// challenge level it is the player's best run there (or one brought in from a file or a
// link); in the main scene one brought in for the level's course, else on a retry the
// previous attempt on the same course.
//
// A ghost never touches the world: it is an object with a look and nothing else (no collider,
// no body, no sound), moved after each frame to where the replay's ball stood after as many
// frames of its own run. Its path is worked out once, when the run starts: the replay's
// track filled in between its samples, or, for an older replay kept without one, by playing
// it headless (a few milliseconds for a minute of play). A replay of another version of the
// game races only by its track (it cannot be played here). The settings' ghosts choice
// ("settingsGhosts", 1/0, shown by default) hides them.
#pragma once

#include "app/replay/recorder.h"
#include "app/replay/replay.h"
#include "game/state/settings.h"
#include "host/game_object.h"
#include "host/slot.h"
#include "runtime/engine.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace replay {

inline constexpr const char* kGhostsKey = Settings::kGhostsKey;
inline constexpr const char* kGhostName = "Ghost";

// The ball of the run in the engine's scene (the main scene's or a challenge level's).
host::GameObject* runBall(runtime::Engine& engine);

// Where a replay's ball stood after each of its frames; empty, with `error`, when it did not
// play as recorded. A replay that carries its track (recorded here, or shared from another
// machine) follows the track, filled in between its samples.
struct GhostPath {
    std::vector<host::Vec3> places;
    std::vector<host::Quat> turns;
};
std::optional<GhostPath> ghostPathOf(const Replay& r, std::string& error);

class Ghosts {
public:
    Ghosts(runtime::Engine& engine, const Recorder& recorder)
        : engine_(engine), recorder_(recorder) {}
    // After the recorder's afterFrame.
    void afterFrame();
    // A replay to race in place of the kept one, for the level it was recorded on.
    void race(Replay r) { raced_ = std::move(r); }
    bool showing() const { return object_.get() != nullptr; }

private:
    std::optional<Replay> sourceFor(const Replay& run);
    void show(const GhostPath& path);
    void hide();

    runtime::Engine& engine_;
    const Recorder& recorder_;
    std::uint64_t run_ = 0;  // the recorder's number of the run the ghost races
    std::optional<Replay> raced_;
    std::optional<GhostPath> path_;
    // The frame after which the ghost's run left its tap-to-start panel: the ghost sets off
    // when the player does, however long either waited on the panel.
    std::optional<std::uint32_t> ghostTap_;
    host::Ref<host::GameObject> object_;
};

}  // namespace replay
