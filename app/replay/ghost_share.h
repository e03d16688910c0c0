// "SHARE GHOST" on a challenge run's end panels: the run just played (a passed one, else
// the level's best, else the failed one) with its track, handed to the front-end's way of
// sharing: a file in the data folder on the desktop, a link in the browser.
//
// The end panels' buttons ("PassShareGhostBtn", "FailShareGhostBtn") are the scene's; they reach
// this through the engine (`host::World::ghostShare`) for as long as it lives.
#pragma once

#include "app/replay/recorder.h"
#include "app/replay/replay.h"
#include "host/slot.h"
#include "host/ui.h"
#include "runtime/engine.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace replay {

// The data folder's subfolder the desktop writes shared ghosts into.
inline constexpr const char* kGhostFolder = "ghosts";

class GhostSharing final : public host::GhostShare {
public:
    // Hands on a shared replay's bytes (replay::encode, with its track).
    using Deliver = std::function<void(const std::string& bytes, const Replay& r)>;

    GhostSharing(runtime::Engine& engine, const Recorder& recorder, Deliver deliver)
        : engine_(engine), recorder_(recorder), deliver_(std::move(deliver)) {
        engine_.setGhostShare(this);
    }
    ~GhostSharing() override { engine_.setGhostShare(nullptr); }
    GhostSharing(const GhostSharing&) = delete;
    GhostSharing& operator=(const GhostSharing&) = delete;

    // Every finished run, from the recorder.
    void finished(const Replay& r);
    // What the buttons do.
    void shareGhost() override;

    // The desktop's way: writes the replay as text into `folder`
    // (ghost-N-YYYYMMDD-HHMMSS.replay, N the challenge level) and says where in the message panel.
    static Deliver toFolder(runtime::Engine& engine, std::filesystem::path folder);

private:
    std::optional<Replay> pick();

    runtime::Engine& engine_;
    const Recorder& recorder_;
    Deliver deliver_;
    std::optional<Replay> last_;  // the last finished challenge run
};

}  // namespace replay
