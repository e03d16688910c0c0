// Replays: what recording costs a frame beside the frame itself, how fast a replay plays back
// headless, and the sweep that records the autopilot's runs of every challenge level (at each
// skill) and of a hundred normal levels and counts the replays that end exactly as recorded.
#include "app/replay/playback.h"
#include "app/replay/recorder.h"
#include "app/replay/rig.h"
#include "content/challenge_levels.h"
#include "game/state/constants.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// How often the system has switched this thread out for another so far.
long involuntarySwitches() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_nivcsw;
}

// The longest of a few autopilot runs, for timing the playback.
replay::Replay longRun() {
    replay::Replay best;
    for (int level : {12, 18, 25}) {
        for (replay::Replay& r :
             replay::recordLevel(Constants::NORMAL_LEVEL, level, bot::Skill::Casual, 3, 2))
            if (r.frames.size() > best.frames.size()) best = std::move(r);
    }
    return best;
}

// A replay's playback: frames of simulated play a second of wall time, as a multiple of
// real time.
void BM_PlaybackSpeed(benchmark::State& state) {
    const replay::Replay r = longRun();
    double wall = 0.0;
    std::size_t frames = 0;
    bool exact = true;
    for (auto _ : state) {
        const Clock::time_point t = Clock::now();
        std::string error;
        auto p = replay::Playback::open(r, error);
        if (!p) {
            state.SkipWithError(error.c_str());
            return;
        }
        exact = exact && p->run().exact();
        wall += seconds(Clock::now() - t);
        frames += r.frames.size();
    }
    state.counters["run_seconds"] = r.durationSeconds();
    state.counters["x_real_time"] = static_cast<double>(frames) / 60.0 / wall;
    state.counters["exact"] = exact ? 1 : 0;
}
BENCHMARK(BM_PlaybackSpeed)->Unit(benchmark::kMillisecond)->Iterations(5);

// Recording's share of a headless frame: the same replay played with a second recorder on
// it, that recorder's afterFrame timed apart from the frame. The timer's own cost (a clock
// read, timed the same way around nothing) is taken off: record_us is the recorder's.
// The recorder's whole time is a fraction of a millisecond, so one turn of another program
// on the core inside a timed call would weigh more than the recorder itself: a frame in
// which the system switched this thread out is left out whole, its frame, recorder and
// timer alike (switched counts them).
// fingerprint_us: one world fingerprint as the recorder takes it each second (its list of
// bodies kept), timed apart on a WorldPrint of its own; the recorder's share is a 60th of it.
void BM_RecordingCostPerFrame(benchmark::State& state) {
    const replay::Replay r = longRun();
    double frameSeconds = 0.0, recordSeconds = 0.0, timerSeconds = 0.0, printSeconds = 0.0;
    std::size_t frames = 0, prints = 0, timed = 0, switched = 0;
    for (auto _ : state) {
        std::string error;
        auto p = replay::Playback::open(r, error);
        if (!p) {
            state.SkipWithError(error.c_str());
            return;
        }
        replay::Recorder second(p->engine());
        replay::WorldPrint print;
        for (;;) {
            const long switchesBefore = involuntarySwitches();
            const Clock::time_point t0 = Clock::now();
            const bool more = p->step();
            const Clock::time_point t1 = Clock::now();
            second.afterFrame();
            const Clock::time_point t2 = Clock::now();
            const Clock::time_point t3 = Clock::now();
            double printed = -1.0;
            if (frames % replay::kCheckEvery == replay::kCheckEvery / 2) {
                const Clock::time_point t4 = Clock::now();
                benchmark::DoNotOptimize(print.of(p->engine()));
                // The first lists the bodies: the seconds after it are timed.
                if (frames > replay::kCheckEvery) printed = seconds(Clock::now() - t4);
            }
            if (involuntarySwitches() == switchesBefore) {
                frameSeconds += seconds(t1 - t0);
                recordSeconds += seconds(t2 - t1);
                timerSeconds += seconds(t3 - t2);
                ++timed;
                if (printed >= 0.0) {
                    printSeconds += printed;
                    ++prints;
                }
            } else {
                ++switched;
            }
            ++frames;
            if (!more) break;
        }
    }
    const double own = recordSeconds - timerSeconds;
    const double n = static_cast<double>(timed);
    state.counters["frame_us"] = frameSeconds / n * 1e6;
    state.counters["timer_us"] = timerSeconds / n * 1e6;
    state.counters["record_us"] = own / n * 1e6;
    state.counters["record_percent"] = 100.0 * own / frameSeconds;
    state.counters["switched"] = static_cast<double>(switched);
    const double timer = timerSeconds / n;
    state.counters["fingerprint_us"] =
        prints ? (printSeconds / static_cast<double>(prints) - timer) * 1e6 : 0.0;
}
BENCHMARK(BM_RecordingCostPerFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// A minute of recorded play at each skill (the autopilot's runs of a few normal levels), in
// bytes and in the text kept in the save, in the newest format and in format 1.
void BM_ReplaySize(benchmark::State& state) {
    const auto skill = static_cast<bot::Skill>(state.range(0));
    double runSeconds = 0.0, bytes = 0.0, text = 0.0, oldBytes = 0.0, course = 0.0;
    int replays = 0;
    for (auto _ : state) {
        for (int level : {3, 8, 12, 18, 25})
            for (replay::Replay& r :
                 replay::recordLevel(Constants::NORMAL_LEVEL, level, skill, 3, 2)) {
                // The course layout rides along whatever the player did: left out.
                const std::string b = replay::encode(r);
                runSeconds += r.durationSeconds();
                bytes += static_cast<double>(b.size() - r.course.size());
                text += static_cast<double>(replay::toText(b).size()) -
                        static_cast<double>(r.course.size()) * 4.0 / 3.0;
                course += static_cast<double>(r.course.size());
                ++replays;
                r.format = 1;
                oldBytes += static_cast<double>(replay::encode(r).size() - r.course.size());
            }
    }
    state.SetLabel(bot::skillName(skill));
    state.counters["bytes_a_minute"] = bytes / runSeconds * 60.0;
    state.counters["text_a_minute"] = text / runSeconds * 60.0;
    state.counters["format1_bytes_a_minute"] = oldBytes / runSeconds * 60.0;
    state.counters["course_bytes_a_replay"] = course / replays;
}
BENCHMARK(BM_ReplaySize)
    ->Arg(static_cast<int>(bot::Skill::Novice))
    ->Arg(static_cast<int>(bot::Skill::Casual))
    ->Arg(static_cast<int>(bot::Skill::Expert))
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// The sweep: every challenge level at each skill and normal levels 1-100 (the skill turning
// with the level), each run recorded and played back; the count of exact ends.
void BM_ReplaySweep(benchmark::State& state) {
    int runs = 0, exact = 0;
    for (auto _ : state) {
        runs = exact = 0;
        auto check = [&](const std::vector<replay::Replay>& replays, const std::string& what) {
            for (const replay::Replay& r : replays) {
                ++runs;
                std::string error;
                auto p = replay::Playback::open(r, error);
                if (p && p->run().exact()) {
                    ++exact;
                } else {
                    std::printf("not exact: %s (%s) %s\n", r.title().c_str(), what.c_str(),
                                p ? (p->outcome().divergedAt
                                         ? ("diverged at second " +
                                            std::to_string(*p->outcome().divergedAt))
                                               .c_str()
                                         : "ended otherwise")
                                  : error.c_str());
                }
            }
        };
        const bot::Skill skills[] = {bot::Skill::Novice, bot::Skill::Casual, bot::Skill::Expert};
        for (const auto& def : content::challengeLevelDefs())
            for (bot::Skill s : skills)
                check(replay::recordChallenge(def.id, s, 7), bot::skillName(s));
        for (int level = 1; level <= 100; ++level) {
            const bot::Skill s = skills[level % 3];
            check(replay::recordLevel(Constants::NORMAL_LEVEL, level, s, 7, 2), bot::skillName(s));
        }
        for (int level = 1; level <= 5; ++level)
            for (bot::Skill s : skills)
                check(replay::recordLevel(Constants::HARD_LEVEL, level, s, 7, 1),
                      bot::skillName(s));
    }
    std::printf("replay sweep: %d of %d replays ended exactly as recorded\n", exact, runs);
    state.counters["replays"] = runs;
    state.counters["exact"] = exact;
}
BENCHMARK(BM_ReplaySweep)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
