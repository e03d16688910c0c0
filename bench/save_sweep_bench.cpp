// The long sweeps of the save's robustness, run by `make bench`: a few hundred SIGKILLs of
// the headless game while it plays, a kill after every save of a long session of money
// actions, and a hundred thousand mutated records and scripts. Each benchmark runs once and
// reports what it found; a problem fails the run.
#include "action_kill.h"
#include "crash_sweep.h"
#include "fuzz_corpus.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

// Fifteen folders of twenty kills each: the runs stay among the early levels, where a level
// is passed (and saved) every fraction of a second, so many kills land near a save.
void BM_CrashInjection300Kills(benchmark::State& state) {
    for (auto _ : state) {
        int kills = 0, raises = 0, highest = 0;
        std::string problem;
        for (int folder = 0; folder < 15 && problem.empty(); ++folder) {
            apptest::TempDir data;
            const apptest::CrashSweepResult r =
                apptest::crashSweep(data.path(), 20, 99 + 1000 * folder, 20, 600);
            kills += r.kills;
            raises += r.levelRaises;
            highest = std::max(highest, r.lastLevel);
            problem = r.problem;
        }
        state.counters["kills"] = kills;
        state.counters["level_raises"] = raises;
        state.counters["highest_level"] = highest;
        if (!problem.empty()) state.SkipWithError(problem.c_str());
    }
}
BENCHMARK(BM_CrashInjection300Kills)->Iterations(1)->Unit(benchmark::kSecond);

// Every money action of the game in one session, across the main scene, a challenge and
// the farm, killed after each of its saves in turn: each kill leaves the books exactly as
// they stood after one of the session's lines.
void BM_KillAfterEverySaveOfASession(benchmark::State& state) {
    const std::string profile =
        R"({"currentLevel":1,"totalStar":0,"gem":10,"level":10,"hardLevel":1,"coin":500,)"
        R"("type":0,"energy":4,"maxEnergy":5,"lastEnergySpendDate":"2026-01-01 08:59:00",)"
        R"("unlockedChallengeLevels":[]})";
    const std::string atGoal = R"({"playerStatus":20,"lastCollectDate":"0001-01-01 00:00:00",)"
                               R"("lastUpdateDate":"2026-01-01 08:00:00"})";
    const apptest::Entries planted = {{"PlayerInfo", profile},
                                      {"DailyNormalLevelQuest", atGoal}};
    const std::vector<std::string> lines = {
        // A passed level that unlocks the first challenge.
        "frames 2", "tap TapToStartClick", "frames 2", "move Player @Finish 0 0.5 0", "frames 3",
        "tap TapToContinueClick", "frames 3", "tap closeChallengeUnlockedEffect", "seconds 1",
        // The coin and gem offers, a quest claim, a ball.
        "tap openCoinAdsPanel", "tap CoinAddBtn", "ads watch", "seconds 1", "tap openGemAdsPanel",
        "tap GemAddBtn", "ads watch", "seconds 1", "tap openDailyRewardPanel",
        "tap claimDailyNormalTask", "tap closeDailyRewardPanel", "tap OpenNewShopPanel",
        "tap changeSelectedBallType#2", "tap purchaseShopItem", "frames 3",
        // The energy offer, the challenge bought and opened, a scored run.
        "tap openChallengeMenu", "tap openEnergyAdsPanel", "tap EnergyAddBtn", "ads watch",
        "seconds 1", "tap OpenChallengeLevel#1", "frames 3", "bot challenge 1",
        "tap backToMainMenu", "frames 3", "tap closeChallengeMenu",
        // The farm: a building bought, collected, collected twice over, upgraded.
        "tap openTycoonPlay", "frames 3", "tap-object North/Tycoon0", "tap PurchaseTycoonBtn",
        "clock +10m", "seconds 1", "tap-object North/Tycoon1", "tap CollectBtn", "clock +10m",
        "seconds 1", "tap-object North/Tycoon1", "tap Collect2xBtn", "ads watch", "clock +60m",
        "seconds 1", "tap-object North/Tycoon1", "tap UpgradeBtn", "frames 3"};
    for (auto _ : state) {
        const apptest::SessionResult r = apptest::sweepSession(
            "session", {"--seed", "3", "--clock", "2026-01-01 09:00:00"}, planted, lines);
        state.counters["saves"] = static_cast<double>(r.commits);
        state.counters["kills"] = r.kills;
        if (!r.problem.empty()) state.SkipWithError(r.problem.c_str());
    }
}
BENCHMARK(BM_KillAfterEverySaveOfASession)->Iterations(1)->Unit(benchmark::kSecond);

void BM_FuzzRecords(benchmark::State& state) {
    for (auto _ : state) {
        const apptest::FuzzResult r = apptest::fuzzRecords(100000, 7);
        state.counters["clean"] = r.clean;
        state.counters["mended"] = r.mended;
        state.counters["rejected"] = r.rejected;
        if (!r.problem.empty()) state.SkipWithError(r.problem.c_str());
    }
}
BENCHMARK(BM_FuzzRecords)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FuzzScripts(benchmark::State& state) {
    for (auto _ : state) {
        const apptest::FuzzResult r = apptest::fuzzScripts(50000, 8);
        state.counters["accepted"] = r.clean;
        state.counters["refused"] = r.rejected;
        if (!r.problem.empty()) state.SkipWithError(r.problem.c_str());
    }
}
BENCHMARK(BM_FuzzScripts)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
