// Saving records to the SQLite store: encode to JSON, set the text, commit with a full sync.
// The record is a stored course at its largest (119 floor pieces, about 10 KB of JSON), the
// biggest thing the game saves, at the end of a level run; and the two records of a farm
// upgrade, in one commit or in two.
#include "game/farm/farm_records.h"
#include "game/state/data_controller.h"
#include "game/state/player.h"
#include "runtime/sqlite_store.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

struct Piece {
    std::string floorType;
    float x = 0, y = 0, z = 0, rotation = 0;
    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("floorType", s.floorType);
        v("x", s.x);
        v("y", s.y);
        v("z", s.z);
        v("rotation", s.rotation);
    }
};

struct Course {
    int level = 0;
    std::vector<Piece> floors;
    template <class Self, class Visit>
    static void fields(Self& s, Visit& v) {
        v("level", s.level);
        v("floors", s.floors);
    }
};

struct StderrLog final : host::Log {
    void write(host::LogLevel level, std::string_view m) override {
        std::cerr << host::logLevelName(level) << ": " << m << "\n";
    }
};

Course largestCourse() {
    Course c;
    c.level = 120;
    for (int i = 0; i < 119; ++i)
        c.floors.push_back({i % 3 ? "SimpleObstacleGround" : "DoublePendulumGround",
                            6.0f * static_cast<float>(i) + 0.1f, 0.0f,
                            -3.3f * static_cast<float>(i), i % 2 ? 90.0f : 0.0f});
    return c;
}

void BM_SaveCourseRecord(benchmark::State& state) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zigroll-bench-XXXXXX").string();
    const std::filesystem::path dir = ::mkdtemp(tmpl.data());
    StderrLog log;
    {
        auto store = runtime::SqliteStore::open(dir, log);
        Course course = largestCourse();
        state.counters["record_bytes"] = static_cast<double>(host::toJson(course).size());
        for (auto _ : state) {
            ++course.level;  // a new text each time, as a real save would write
            DataController<Course>::SaveData(*store, "LevelPatterns0120", course);
        }
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveCourseRecord)->Unit(benchmark::kMicrosecond);

// The JSON part of the save alone, to tell encoding from the commit and its syncs.
void BM_EncodeCourseRecord(benchmark::State& state) {
    Course course = largestCourse();
    for (auto _ : state) {
        ++course.level;
        benchmark::DoNotOptimize(host::toJson(course));
    }
}
BENCHMARK(BM_EncodeCourseRecord)->Unit(benchmark::kMicrosecond);

// A farm upgrade's writes, the profile with its new balance and the farm's new level: as two
// commits (each record saved on its own, as the game once did) and as the one commit of a
// SaveScope (as it does now). One transaction syncs the disk once instead of twice.
void farmUpgrade(benchmark::State& state, bool oneCommit) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "zigroll-bench-XXXXXX").string();
    const std::filesystem::path dir = ::mkdtemp(tmpl.data());
    StderrLog log;
    {
        auto store = runtime::SqliteStore::open(dir, log);
        Player p;
        p.coin = 1'000'000;
        p.lastEnergySpendDate = "2026-01-01 09:00:00";
        TrainingFarmInfo farm{1, 0};
        for (auto _ : state) {
            p.coin -= 1;
            farm.TycoonLevel = (farm.TycoonLevel + 1) % 20;
            std::optional<host::SaveScope> scope;
            if (oneCommit) scope.emplace(*store);
            DataController<Player>::SaveData(*store, "PlayerInfo", p);
            DataController<TrainingFarmInfo>::SaveData(*store, "TrainingFarmInfo1", farm);
        }
    }
    std::filesystem::remove_all(dir);
}
void BM_FarmUpgradeTwoCommits(benchmark::State& state) { farmUpgrade(state, false); }
void BM_FarmUpgradeOneCommit(benchmark::State& state) { farmUpgrade(state, true); }
BENCHMARK(BM_FarmUpgradeTwoCommits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FarmUpgradeOneCommit)->Unit(benchmark::kMicrosecond);

}  // namespace
