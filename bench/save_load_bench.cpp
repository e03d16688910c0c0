// Opening and loading a save as a long-time player has it: every record the game writes
// after 200 normal levels (200 stored courses), 12 challenge levels and a farm, the ad
// counters, the daily quests and the shop's flags. Timed: opening save.db (every entry read
// into memory), and loading the records the game reads at start-up, both with the
// forgiving, mending load and with the plain decode it replaced.
#include "app/headless/game_setup.h"
#include "game/challenge/level.h"
#include "game/course/level_info.h"
#include "game/quests/daily_reward_info.h"
#include "game/state/ads_info.h"
#include "game/state/data_controller.h"
#include "game/state/player.h"
#include "long_player_save.h"
#include "runtime/engine.h"
#include "runtime/sqlite_store.h"
#include "runtime/testing/capturing_log.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Save {
    fs::path dir;
    Save() {
        std::string tmpl = (fs::temp_directory_path() / "zigroll-bench-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        bench_saves::writeLongPlayerSave(dir);
    }
    ~Save() { fs::remove_all(dir); }
};

const Save& save() {
    static const Save s;
    return s;
}

void BM_OpenSaveAfter200Levels(benchmark::State& state) {
    runtime::CapturingLog log;
    std::size_t entries = 0;
    for (auto _ : state) {
        auto store = runtime::SqliteStore::open(save().dir, log);
        entries = store->entries().size();
        benchmark::DoNotOptimize(store);
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["bytes"] = static_cast<double>(fs::file_size(save().dir / "save.db"));
}
BENCHMARK(BM_OpenSaveAfter200Levels)->Unit(benchmark::kMicrosecond);

// The game's own start of the store: the data folder, its lock (one running copy per save)
// when `locked`, and the same save opened; the two differ by the lock's cost alone.
template <bool locked>
void BM_OpenGameStore(benchmark::State& state) {
    runtime::CapturingLog log;
    const std::string dir = save().dir.string();
    for (auto _ : state) {
        app::OpenedStore opened =
            app::openGameStore(dir, log, locked ? app::SaveLocking::Take : app::SaveLocking::Skip);
        if (!opened.store || (locked && !opened.lock)) state.SkipWithError("no store");
        benchmark::DoNotOptimize(opened);
    }
}
BENCHMARK_TEMPLATE(BM_OpenGameStore, false)
    ->Name("BM_OpenGameStore/unlocked")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_OpenGameStore, true)
    ->Name("BM_OpenGameStore/locked")
    ->Unit(benchmark::kMicrosecond);

// An engine over a store opened once; `checked` picks the load.
template <bool checked>
void loadStartRecords(runtime::Engine& engine) {
    host::Store& store = engine.store();
    if constexpr (checked) {
        benchmark::DoNotOptimize(Player::loadPlayer(engine, 8));
        benchmark::DoNotOptimize(
            DataController<LevelInfo>::LoadChecked(engine, LevelInfo::patternKey(0, 200)));
        for (int id = 1; id <= 20; ++id)
            benchmark::DoNotOptimize(
                DataController<Level>::LoadChecked(engine, "Level" + std::to_string(id)));
        for (const char* ad : {"GemAd", "CoinAd", "EnergyAd", "TycoonCollectAd"})
            benchmark::DoNotOptimize(DataController<AdsInfo>::LoadChecked(engine, ad));
    } else {
        benchmark::DoNotOptimize(DataController<Player>::LoadData(store, "PlayerInfo"));
        benchmark::DoNotOptimize(
            DataController<LevelInfo>::LoadData(store, LevelInfo::patternKey(0, 200)));
        for (int id = 1; id <= 20; ++id)
            benchmark::DoNotOptimize(
                DataController<Level>::LoadData(store, "Level" + std::to_string(id)));
        for (const char* ad : {"GemAd", "CoinAd", "EnergyAd", "TycoonCollectAd"})
            benchmark::DoNotOptimize(DataController<AdsInfo>::LoadData(store, ad));
    }
}

template <bool checked>
void BM_LoadStartRecords(benchmark::State& state) {
    runtime::CapturingLog log;
    runtime::EngineServices s;
    s.store = runtime::SqliteStore::open(save().dir, log);
    runtime::Engine engine(std::move(s));
    for (auto _ : state) loadStartRecords<checked>(engine);
}
BENCHMARK_TEMPLATE(BM_LoadStartRecords, true)
    ->Name("BM_LoadStartRecords/mending")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_LoadStartRecords, false)
    ->Name("BM_LoadStartRecords/plain")
    ->Unit(benchmark::kMicrosecond);

// The longest course a player can have, and the 30,000-piece one a damaged save held.
template <bool checked>
void BM_DecodeCourse(benchmark::State& state) {
    LevelInfo info;
    if (state.range(0) <= 119) {
        info.levelPattern = bench_saves::courseOf(400);
    } else {
        info.levelPattern = {{"StartGround", {0, -24.5f, 0}, {0, 0, 0}}};
        for (int i = 1; i < state.range(0); ++i)
            info.levelPattern.push_back({"PusherGround", {6.0f * i, -24.5f, 0}, {0, 0, 0}});
    }
    const std::string text = host::toJson(info);
    for (auto _ : state) {
        if constexpr (checked)
            benchmark::DoNotOptimize(host::fromJsonChecked<LevelInfo>(text));
        else
            benchmark::DoNotOptimize(host::fromJson<LevelInfo>(text));
    }
    state.counters["pieces"] = static_cast<double>(info.levelPattern.size());
}
BENCHMARK_TEMPLATE(BM_DecodeCourse, true)
    ->Name("BM_DecodeCourse/checked")
    ->Arg(119)
    ->Arg(30000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_DecodeCourse, false)
    ->Name("BM_DecodeCourse/plain")
    ->Arg(119)
    ->Arg(30000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
