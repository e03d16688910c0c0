// Playback: a replay played again in a game of its own (an in-memory save that holds only
// what the run started from, a fixed simulated clock, the recorded random state), frame by
// frame with the recorded stick. The player's own save is never touched.
//
// A playback checks itself as it goes: the world's fingerprint at every whole second and at
// the end must be the recorded one, and the run must end as it ended. The first mismatch
// stops it and names the second. A course that does not stand as recorded (another build's
// levels, a hand-edited course) is refused before the first frame.
//
// The game's class-level state (the profile in memory, the run flags, the level mode) is
// the playback's while it exists, and is put back as it was when it goes, so a playback can
// run inside a live session (an import is checked that way).
#pragma once

#include "app/replay/recorder.h"
#include "app/replay/replay.h"
#include "host/texts.h"
#include "runtime/engine.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace replay {

struct Outcome {
    bool finished = false;             // every frame played (or the run ended on its frame)
    std::optional<int> divergedAt;     // the whole second whose fingerprint did not match
    std::optional<Result> result;      // how the played run ended (none: it did not end)
    std::uint64_t endFingerprint = 0;  // the world after the last frame played
    std::size_t framesPlayed = 0;
    double secondsPlayed = 0.0;
    host::Vec3 ball{0.0f};
    // Ended as recorded: every fingerprint and the result matched.
    bool exact() const;
    const Replay* recorded = nullptr;
};

class Playback {
public:
    // Null, with `error` saying why, when the replay's start cannot be stood up here.
    static std::unique_ptr<Playback> open(const Replay& r, host::Message& why);
    static std::unique_ptr<Playback> open(const Replay& r, std::string& error);  // in English
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Plays one recorded frame; false once the replay is over (ended, diverged or done).
    bool step();
    // Plays to the end.
    const Outcome& run();
    // Plays on after a fingerprint that does not match (divergedAt names the first), to see
    // how far the run strays: another machine's maths plays a run a hair differently.
    void keepGoingPastDivergence() { stopAtDivergence_ = false; }
    const Outcome& outcome() const { return outcome_; }
    bool done() const { return done_; }
    // Recorded frames played so far, and the replay time they took.
    std::size_t framesPlayed() const { return next_; }
    // The second just checked, for a caller printing each one (0 until the first).
    int secondsChecked() const { return static_cast<int>(checked_); }
    std::uint32_t lastSecondFingerprint() const { return lastSecond_; }

    runtime::Engine& engine() { return *engine_; }
    const Recorder& recorder() const { return *recorder_; }
    const Replay& replay() const { return replay_; }

private:
    struct Saved;
    Playback(const Replay& r);
    bool standUp(host::Message& error);
    void finishWith(std::optional<Result> result);

    Replay replay_;
    std::unique_ptr<Saved> saved_;
    std::unique_ptr<runtime::Engine> engine_;
    std::unique_ptr<Recorder> recorder_;
    WorldPrint print_;
    Outcome outcome_;
    std::size_t next_ = 0;
    std::size_t checked_ = 0;
    std::uint32_t lastSecond_ = 0;
    bool done_ = false;
    bool live_ = false;  // the recorded run is the one playing
    bool stopAtDivergence_ = true;
};

// "passed after 12.35 s" and the like, for both a recording and a playback; in English, or
// in the language of `texts`.
std::string describeEnd(std::optional<Result> result, double runSeconds);
std::string describeEnd(std::optional<Result> result, double runSeconds, const host::Texts& texts);
// Why a playback did not end as recorded, in the language of `texts`: the second whose world
// first differed ("the replay diverged from its recording at second 3; stopped there"), or
// how it ended beside how its recording did. Empty when it ended as recorded.
std::string notAsRecorded(const Outcome& o, const host::Texts& texts);

}  // namespace replay
