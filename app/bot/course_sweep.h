// Level runs played by the autopilot in a fresh main scene each, for the passability tests,
// the pass-rate benchmark and the soaks: any mode and level, any seed, with the course's
// obstacles live or switched off.
#pragma once

#include "app/bot/bot_runner.h"
#include "host/game_object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace runtime {
class Engine;
}

namespace bot {

// Puts the game's class-level state back to a fresh process's (before and after a game of
// its own).
void resetGameStatics();

// Stops every obstacle behaviour under `root`: the moving parts stand where they are, the
// breaking floors hold, the bumpers and push pads push no more.
void switchOffObstacles(host::GameObject& root);

struct SweepCase {
    int levelMode = 0;
    int level = 1;
    std::uint64_t seed = 1;
};

struct SweepOptions {
    bool obstacles = true;  // false: switched off before every attempt
    int attempts = 1;       // runs per level at most (the same stored course each time)
    double timeLimit = 90;  // simulated seconds per run
    Skill skill = Skill::Expert;
    Steering steering = Steering::Keys;
};

struct LevelOutcome {
    SweepCase level;
    std::vector<RunRecord> runs;  // in order; the last one passed when any did
    bool passed() const { return !runs.empty() && runs.back().result == "passed"; }
    std::vector<std::string> course;  // ground types of the course, in order
};

// A main scene of its own (in-memory store, manual clock, seeded random source) at one level.
class SweepScene {
public:
    explicit SweepScene(std::uint64_t seed, Skill skill = Skill::Expert,
                        Steering steering = Steering::Keys);
    ~SweepScene();
    SweepScene(const SweepScene&) = delete;
    SweepScene& operator=(const SweepScene&) = delete;

    // Puts the game at this mode and level and builds its course (a new one, stored).
    void goTo(int levelMode, int level);
    // Plays the attempts of one level.
    LevelOutcome play(const SweepCase& c, const SweepOptions& options);
    // Plays runs one after the other as the game moves on (for soaks).
    RunRecord playNext(double timeLimit = 90);

    runtime::Engine& engine() { return *engine_; }
    std::vector<std::string> courseTypes();

private:
    std::unique_ptr<runtime::Engine> engine_;
    std::unique_ptr<BotRunner> runner_;
    bool obstaclesOff_ = false;
};

// Plays every case in its own scene.
std::vector<LevelOutcome> sweep(const std::vector<SweepCase>& cases, const SweepOptions& options);

// The cases of the passability sweep: normal levels 1..normalLast and hard 1..hardLast for
// each seed.
std::vector<SweepCase> levelCases(int normalLast, int hardLast,
                                  const std::vector<std::uint64_t>& seeds);

}  // namespace bot
