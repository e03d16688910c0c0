// The autopilot over the courses of normal levels 1-60 and hard levels 1-30 for three seeds:
//   BM_BotPassRate        obstacles live, up to five attempts a level: the pass rate per
//                         attempt and a table of failed attempts by the body type they ended on
//   BM_BotPassability     obstacles switched off: every course must be finished at the first
//                         attempt (the full sweep; the test suite runs a sample of it)
//   BM_BotSoak            500 runs one after another as the game moves on: simulated seconds
//                         per wall second
#include "app/bot/course_sweep.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

const std::vector<std::uint64_t> kSeeds{1, 2, 3};

void BM_BotPassRate(benchmark::State& state) {
    for (auto _ : state) {
        bot::SweepOptions options;
        options.attempts = 5;
        const auto outcomes = bot::sweep(bot::levelCases(60, 30, kSeeds), options);
        int attempts = 0, passes = 0, levelsPassed = 0, firstTry = 0;
        std::map<std::string, int> failedOn, met;
        for (const auto& o : outcomes) {
            for (const std::string& t : o.course) ++met[t];
            for (const auto& r : o.runs) {
                ++attempts;
                if (r.result == "passed")
                    ++passes;
                else
                    ++failedOn[r.lastPiece.empty() ? "(none)" : r.lastPiece];
            }
            if (o.passed()) ++levelsPassed;
            if (!o.passed())
                std::printf("never passed: mode %d level %d seed %llu\n", o.level.levelMode,
                            o.level.level, static_cast<unsigned long long>(o.level.seed));
            if (o.passed() && o.runs.size() == 1) ++firstTry;
        }
        std::printf(
            "\nbot pass rate: %d of %d attempts (%.1f%%); %d of %zu levels passed, %d at "
            "the first attempt\n",
            passes, attempts, 100.0 * passes / std::max(attempts, 1), levelsPassed, outcomes.size(),
            firstTry);
        // Every type met, with the failed attempts that ended on it (the ball over that piece
        // or heading for it).
        std::printf("%-24s %8s %8s\n", "body type", "failures", "pieces");
        for (const auto& [type, n] : met)
            std::printf("%-24s %8d %8d\n", type.c_str(), failedOn.count(type) ? failedOn[type] : 0,
                        n);
        for (const auto& [type, n] : failedOn)
            if (!met.count(type)) std::printf("%-24s %8d %8d\n", type.c_str(), n, 0);
        state.counters["pass_rate"] = static_cast<double>(passes) / std::max(attempts, 1);
        state.counters["levels_passed"] = levelsPassed;
        state.counters["levels"] = static_cast<double>(outcomes.size());
    }
}
BENCHMARK(BM_BotPassRate)->Iterations(1)->Unit(benchmark::kSecond);

void BM_BotPassability(benchmark::State& state) {
    for (auto _ : state) {
        bot::SweepOptions options;
        options.obstacles = false;
        const auto outcomes = bot::sweep(bot::levelCases(60, 30, kSeeds), options);
        int passed = 0;
        for (const auto& o : outcomes) {
            if (o.passed()) {
                ++passed;
                continue;
            }
            const auto& r = o.runs.back();
            std::printf("not finished: %s seed %llu: %s\n", bot::BotRunner::describe(r).c_str(),
                        static_cast<unsigned long long>(o.level.seed), r.result.c_str());
        }
        std::printf("\nobstacles off: %d of %zu courses finished\n", passed, outcomes.size());
        state.counters["finished"] = passed;
        state.counters["courses"] = static_cast<double>(outcomes.size());
    }
}
BENCHMARK(BM_BotPassability)->Iterations(1)->Unit(benchmark::kSecond);

void BM_BotSoak(benchmark::State& state) {
    const auto runs = static_cast<int>(state.range(0));
    for (auto _ : state) {
        bot::SweepScene scene(7);
        double simulated = 0;
        int passed = 0, lastLevel = 0;
        std::map<std::string, int> failedOn;
        const auto began = std::chrono::steady_clock::now();
        for (int i = 0; i < runs; ++i) {
            const bot::RunRecord r = scene.playNext();
            simulated += r.seconds;
            lastLevel = r.level;
            if (r.result == "passed")
                ++passed;
            else
                ++failedOn[r.lastPiece];
        }
        // The soak climbs far past level 60, where the last body types join the pool.
        std::printf("\nsoak: %d of %d runs passed, last level %d\n", passed, runs, lastLevel);
        for (const auto& [type, n] : failedOn)
            std::printf("  failed on %-24s %d\n", type.c_str(), n);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        state.counters["sim_per_wall"] = simulated / wall;
        state.counters["simulated_s"] = simulated;
        state.counters["passed"] = passed;
    }
}
BENCHMARK(BM_BotSoak)->Arg(500)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
