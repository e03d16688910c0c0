// The headless front-end: the game's engine with its store in the data folder, a simulated
// wall clock and a seeded random source, run in frames of exactly 1/60 s as fast as the
// machine allows. The same script, seed and clock give the same run, bit for bit.
#pragma once

#include "app/driver/driver.h"
#include "app/headless/stream_log.h"
#include "app/replay/ghost_share.h"
#include "app/replay/recorder.h"
#include "host/clock.h"
#include "runtime/engine.h"
#include "runtime/save_lock.h"
#include "runtime/testing/manual_clock.h"

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct HeadlessOptions {
    std::optional<std::string> dataDir;   // --data-dir; else the usual data folder
    std::uint64_t seed = 0;               // --seed
    std::optional<host::DateTime> clock;  // --clock; else the real time at start
    std::optional<std::string> scene;     // --scene; else the game's start scene
    bool waitForSave = false;             // --wait: wait while another copy holds the save
    std::optional<std::string> language;  // --lang; else the player's pick, else English
};

class HeadlessSession final : public DriverHost {
    struct Token {
        explicit Token() = default;
    };

public:
    // Makes the data folder, takes its lock (one running copy per save; with waitForSave it
    // waits for the other copy), opens save.db (an unreadable one is set aside with a
    // warning) and builds the engine with the game's content registered; no scene is loaded
    // yet. Null, with `error` set, when the folder or the store cannot be made or another
    // copy holds the save (nothing is written then).
    static std::unique_ptr<HeadlessSession> open(const HeadlessOptions& options,
                                                 std::ostream& logStream, std::string& error);

    HeadlessSession(Token, std::ostream& logStream) : log_(logStream) {}
    ~HeadlessSession() override;
    HeadlessSession(const HeadlessSession&) = delete;
    HeadlessSession& operator=(const HeadlessSession&) = delete;

    // Loads the start scene. False, with `error` naming the scenes there are, when the
    // scene is unknown.
    bool start(std::string& error);
    const std::string& startScene() const { return startScene_; }

    // DriverHost
    runtime::Engine& engine() override { return *engine_; }
    void runFrame() override;
    runtime::ManualClock* manualClock() override { return clock_; }
    runtime::SqliteStore* durableStore() override { return sqlite_; }
    void keepAlive(std::shared_ptr<void> helper) override { kept_.push_back(std::move(helper)); }

    host::Log& log() { return log_; }

private:
    // Declared first so that they outlive the engine: the store logs into log_ until it
    // closes, and the engine may point at kept helpers.
    StreamLog log_;
    // Released only after the engine's store has closed.
    std::unique_ptr<runtime::SaveLock> saveLock_;
    std::vector<std::shared_ptr<void>> kept_;
    std::unique_ptr<runtime::Engine> engine_;
    runtime::ManualClock* clock_ = nullptr;  // owned by the engine
    runtime::SqliteStore* sqlite_ = nullptr;  // the engine's store, owned by the engine
    std::unique_ptr<replay::Recorder> recorder_;  // every run, kept in the save
    std::unique_ptr<replay::GhostSharing> sharing_;  // SHARE GHOST: a file in the data folder
    std::string startScene_;
};

// `zigroll --headless`: opens a session, registers every command module, checks the script,
// starts the scene and runs the script. Returns the exit code (0, 1 or 2).
int runHeadless(const HeadlessOptions& options, std::istream& script, std::ostream& out,
                std::ostream& err);

}  // namespace app
