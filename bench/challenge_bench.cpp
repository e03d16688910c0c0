// The challenge levels: loading "GamePlay" with the largest level, one headless frame in it
// with the autopilot rolling, and the proof that every shipped level can be finished inside
// its time with all three stars (each at least once over a few tries).
#include "app/bot/challenge_runner.h"
#include "app/bot/course_sweep.h"
#include "content/challenge_levels.h"
#include "game/challenge/energy_clock.h"
#include "game/challenge/level_service.h"
#include "game/flow/game_engine.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "runtime/engine.h"
#include "runtime/testing/manual_clock.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kTries = 5;

// The level with the most pieces.
int largestLevel() {
    int best = 1;
    std::size_t most = 0;
    for (const auto& def : content::challengeLevelDefs()) {
        std::size_t n = 0;
        for (const auto& run : content::parseCourse(def.course)) n += run.pieces.size() + 1;
        if (n > most) {
            most = n;
            best = def.id;
        }
    }
    return best;
}

void enter(runtime::Engine& engine, int level) {
    GameContext::selectedChallengeLevel = level;
    engine.loadSceneNow(Constants::SCENES::GAMEPLAY);
    engine.runFrame(kFrame);
}

void BM_GamePlayLoadLargestLevel(benchmark::State& state) {
    bot::SweepScene scene(1);
    runtime::Engine& engine = scene.engine();
    const int level = largestLevel();
    for (auto _ : state) enter(engine, level);
    state.counters["level"] = level;
    state.counters["objects"] = static_cast<double>(engine.stats().objects);
}
BENCHMARK(BM_GamePlayLoadLargestLevel)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_GamePlayFrameLargestLevel(benchmark::State& state) {
    bot::SweepScene scene(1);
    runtime::Engine& engine = scene.engine();
    const int level = largestLevel();
    enter(engine, level);
    bot::Autopilot pilot(engine, bot::ChallengeRunner::settings());
    bot::BotRunner::press(engine, "TapToStartClick");
    for (auto _ : state) {
        if (!LevelService::isGamePlay) {
            // A run that ended starts again, as a player would play it again.
            state.PauseTiming();
            enter(engine, level);
            bot::BotRunner::press(engine, "TapToStartClick");
            state.ResumeTiming();
        }
        engine.input().setJoystick(pilot.steer());
        engine.runFrame(kFrame);
    }
    state.counters["objects"] = static_cast<double>(engine.stats().objects);
}
BENCHMARK(BM_GamePlayFrameLargestLevel)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// Building the cards: the menu shown (the old cards go, one card per level template is made)
// and the frame after, in which every card reads its template, the profile and its record.
void BM_ChallengeMenuCards(benchmark::State& state) {
    bot::SweepScene scene(1);
    runtime::Engine& engine = scene.engine();
    GameEngine& game = *engine.findWithTag(Constants::TAGS::GAME_MANAGER)->getComponent<GameEngine>();
    for (auto _ : state) {
        game.openChallengeMenu();
        engine.runFrame(kFrame);
        engine.runFrame(kFrame);
        state.PauseTiming();
        game.closeChallengeMenu();
        engine.runFrame(kFrame);
        state.ResumeTiming();
    }
    state.counters["cards"] = static_cast<double>(engine.findAll("ChallengeLevelCard").size());
}
BENCHMARK(BM_ChallengeMenuCards)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The wall clock of a sweep scene, moved by hand.
runtime::ManualClock& wallClock(runtime::Engine& engine) {
    return dynamic_cast<runtime::ManualClock&>(engine.clock());
}

// The energy clock's work for one frame of the open challenge menu, with the bar below full
// and the wall clock moving by a frame: range 0 ticks with a fresh memory every frame (the
// stored date parsed and the label built each time, as every frame once did), range 1 with
// the memory the menu keeps (a parse when the stored date changes, a label once a second).
void BM_EnergyClockTick(benchmark::State& state) {
    bot::SweepScene scene(1);
    runtime::Engine& engine = scene.engine();
    runtime::ManualClock& clock = wallClock(engine);
    Player p;
    p.energy = 2;
    p.lastEnergySpendDate = clock.now().toText();
    const bool kept = state.range(0) == 1;
    energy_clock::Memory memory;
    std::size_t texts = 0;
    int frames = 0;
    for (auto _ : state) {
        clock.advance(kFrame);
        // Every nine minutes the clock starts over, so no unit comes back to fill the bar.
        if (++frames == 9 * 60 * 60) {
            frames = 0;
            p.lastEnergySpendDate = clock.now().toText();
        }
        energy_clock::Memory fresh;
        const energy_clock::Reading r = energy_clock::tick(engine, p, kept ? memory : fresh);
        if (r.text) ++texts;
        benchmark::DoNotOptimize(r);
    }
    state.counters["texts_per_frame"] =
        static_cast<double>(texts) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_EnergyClockTick)->Arg(0)->Arg(1)->Unit(benchmark::kNanosecond);

// One whole frame of the main scene with the challenge menu open and the energy clock
// running (two of five units, the wall clock moving by a frame).
void BM_ChallengeMenuFrame(benchmark::State& state) {
    bot::SweepScene scene(1);
    runtime::Engine& engine = scene.engine();
    runtime::ManualClock& clock = wallClock(engine);
    GameEngine& game =
        *engine.findWithTag(Constants::TAGS::GAME_MANAGER)->getComponent<GameEngine>();
    GameEngine::playerInfo.energy = 2;
    GameEngine::playerInfo.lastEnergySpendDate = clock.now().toText();
    game.openChallengeMenu();
    engine.runFrame(kFrame);
    engine.runFrame(kFrame);
    for (auto _ : state) {
        clock.advance(kFrame);
        engine.runFrame(kFrame);
    }
    // The label counts down what is left of the ten minutes after the frames run.
    const host::GameObject* label = engine.find("energyTxt");
    const host::Text* text = label ? label->getComponent<host::Text>() : nullptr;
    const long long left = 600 - static_cast<long long>(state.iterations()) / 60;
    if (!text || text->text != "2 / 5 " + energy_clock::formatRemaining(left))
        state.SkipWithError("the open menu does not show the energy clock");
}
BENCHMARK(BM_ChallengeMenuFrame)->Iterations(20000)->Unit(benchmark::kMicrosecond);

// Every shipped level: up to kTries runs with one autopilot (each retry of the same course
// takes another speed and a wider berth), until one is passed with three stars in time.
void BM_BotChallengeLevels(benchmark::State& state) {
    for (auto _ : state) {
        int proven = 0;
        const auto& defs = content::challengeLevelDefs();
        std::printf("\n%-6s %-20s %5s %6s %s\n", "level", "title", "time", "tries", "runs");
        for (const auto& def : defs) {
            bot::SweepScene scene(1);
            runtime::Engine& engine = scene.engine();
            bot::ChallengeRunner runner(engine, [&engine](host::Vec2 stick) {
                engine.input().setJoystick(stick);
                engine.runFrame(kFrame);
            });
            std::string runs;
            int tries = 0;
            bool ok = false;
            while (tries < kTries && !ok) {
                const bot::ChallengeRecord r = runner.play(def.id);
                ++tries;
                runs += (runs.empty() ? "" : "; ") + bot::ChallengeRunner::describe(r) +
                        (r.result == "passed" ? "" : " piece=" + r.lastPiece);
                ok = r.result == "passed" && r.stars == 3 && r.secondsLeft > 0;
            }
            if (ok) ++proven;
            std::printf("%-6d %-20s %5d %6d %s\n", def.id, def.title.c_str(), def.time, tries,
                        runs.c_str());
        }
        std::printf("%d of %zu levels passed with three stars inside their time\n", proven,
                    defs.size());
        state.counters["proven"] = proven;
        state.counters["levels"] = static_cast<double>(defs.size());
    }
}
BENCHMARK(BM_BotChallengeLevels)->Iterations(1)->Unit(benchmark::kSecond);

// Human players on every level: thirty casual and thirty novice players (each with hands of
// its own seed), one run each, steering by keys and again by drags. "chase" players go for every
// star as the autopilot does; "safe" players keep to their own line and take only the stars
// on it, as a person who skips a risky star would. Each cell is passed/three stars, then how
// the others failed (d died, t out of time) and on which pieces. A measure of the levels'
// difficulty, not a proof. One benchmark per level (BM_BotChallengeSkills/N), so levels can
// be measured side by side.
void BM_BotChallengeSkills(benchmark::State& state) {
    constexpr int kPlayers = 30;
    const int level = static_cast<int>(state.range(0));
    const auto& defs = content::challengeLevelDefs();
    if (level < 1 || static_cast<std::size_t>(level) > defs.size()) {
        state.SkipWithError("no such level");
        return;
    }
    const auto& def = defs[static_cast<std::size_t>(level - 1)];
    for (auto _ : state) {
        std::string line;
        for (const auto& [steering, way] :
             {std::pair{bot::Steering::Keys, "keys"}, std::pair{bot::Steering::Drag, "drag"}})
        for (const bot::Skill skill : {bot::Skill::Casual, bot::Skill::Novice}) {
            for (const bool chase : {true, false}) {
                int passed = 0, allStars = 0, died = 0, timedOut = 0;
                std::map<std::string, int> where;
                for (int seed = 1; seed <= kPlayers; ++seed) {
                    bot::SweepScene scene(1);
                    runtime::Engine& engine = scene.engine();
                    bot::ChallengeRunner runner(
                        engine,
                        [&engine](host::Vec2 stick) {
                            engine.input().setJoystick(stick);
                            engine.runFrame(kFrame);
                        },
                        skill, static_cast<std::uint64_t>(seed), chase, steering);
                    const bot::ChallengeRecord r = runner.play(def.id);
                    if (r.result == "passed") {
                        ++passed;
                        if (r.stars == 3) ++allStars;
                        continue;
                    }
                    (r.result == "died" ? died : timedOut) += 1;
                    std::string piece = r.lastPiece;
                    if (piece.size() > 6 && piece.ends_with("Ground")) piece.resize(piece.size() - 6);
                    ++where[piece + "#" + std::to_string(r.lastPieceIndex)];
                }
                std::string pieces;
                for (const auto& [piece, count] : where)
                    pieces += (pieces.empty() ? "" : ",") + piece + "x" + std::to_string(count);
                char cell[160];
                std::snprintf(cell, sizeof cell, "\n  %s %s %s %d/%d d%d t%d %s", way,
                              bot::skillName(skill), chase ? "chase" : "safe", passed, allStars,
                              died, timedOut, pieces.c_str());
                line += cell;
                state.counters[std::string(way) + "_" + bot::skillName(skill) +
                               (chase ? "_chase" : "_safe")] = passed;
            }
        }
        std::printf("\nlevel %d %s (%d s):%s\n", def.id, def.title.c_str(), def.time,
                    line.c_str());
    }
}
BENCHMARK(BM_BotChallengeSkills)->DenseRange(1, 12)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
