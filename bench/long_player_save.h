// A long-time player's save, as the game writes it after 200 normal levels (200 stored
// courses), 12 challenge levels and a farm, the ad counters, the daily quests and the shop's
// flags: for the benchmarks that open, load or store one (save_load_bench, and the browser's
// save commit bench through long_player_save).
#pragma once

#include "game/challenge/level.h"
#include "game/course/level_generator.h"
#include "game/course/level_info.h"
#include "game/farm/farm_records.h"
#include "game/state/ads_info.h"
#include "game/state/player.h"
#include "host/json_record.h"
#include "runtime/sqlite_store.h"
#include "runtime/testing/capturing_log.h"

#include <filesystem>
#include <string>
#include <vector>

namespace bench_saves {

// A course of normal level `level` at its longest, laid out as the generator lays it out.
inline std::vector<FloorInfo> courseOf(int level) {
    const int n = LevelGenerator::getMaxLevelLength(0, level) - 1;
    std::vector<FloorInfo> c = {{"StartGround", {0, -24.5f, 0}, {0, 0, 0}},
                                {"CornerGround", {8, -24.5f, 0}, {0, 0, 0}}};
    float x = 8, z = 0;
    int previous = 1;
    for (int i = 0; i < n; ++i) {
        const int d = (i * 7 + level) % 3 == 0 ? 2 : 1;
        if (d != previous) {
            (previous == 1 ? x : z) += 6;
            c.push_back({"CornerGround", {x, -24.5f, z}, {0, 0, 0}});
        }
        (d == 1 ? x : z) += 6;
        c.push_back({"PusherGround", {x, -24.5f, z}, {0, d == 2 ? 90.0f : 0.0f, 0}});
        previous = d;
    }
    (previous == 1 ? x : z) += 6;
    c.push_back({"FinishGround", {x, -24.5f, z}, {0, 0, 0}});
    return c;
}

// Writes the save into `dir` (which must exist) as save.db.
inline void writeLongPlayerSave(const std::filesystem::path& dir) {
    runtime::CapturingLog log;
    auto store = runtime::SqliteStore::open(dir, log);
    Player p;
    p.level = 201;
    p.hardLevel = 31;
    p.coin = 48210;
    p.gem = 57;
    p.totalStar = 30;
    p.type = 6;
    p.lastEnergySpendDate = "2026-01-01 09:00:00";
    for (int i = 1; i <= 20; ++i) p.unlockedChallengeLevels.push_back(i);
    store->setString("PlayerInfo", host::toJson(p));
    for (int level = 1; level <= 201; ++level) {
        LevelInfo info;
        info.levelPattern = courseOf(level);
        store->setString(LevelInfo::patternKey(0, level), host::toJson(info));
    }
    for (int id = 1; id <= 20; ++id)
        store->setString("Level" + std::to_string(id),
                         host::toJson(Level{id, false, id <= 12 ? 3 : 0, id <= 12, id <= 12,
                                            false, 1000 - id}));
    for (int id = 0; id < 6; ++id) {
        store->setString(TrainingFarmInfo::keyOf(id), host::toJson(TrainingFarmInfo{id, 3}));
        store->setString(TycoonInfo::keyOf(id),
                         host::toJson(TycoonInfo{id, "2026-01-01 09:00:00"}));
    }
    for (const char* ad : {"GemAd", "CoinAd", "EnergyAd", "TycoonCollectAd"})
        store->setString(ad, host::toJson(AdsInfo{ad, 2, "2026-01-01 00:00:00"}));
    for (const char* q : {"DailyNormalLevelQuest", "DailyHardLevelQuest",
                          "DailyChallengeLevelQuest", "DailyAdsWatchQuest"})
        store->setString(q, R"({"playerStatus":4,"lastCollectDate":"0001-01-01 00:00:00",)"
                            R"("lastUpdateDate":"2026-01-01 00:00:00"})");
    for (int item = 0; item < 8; ++item)
        store->setInt("PlayerInfoShopItemInfo" + std::to_string(item), 1);
    store->setInt("playTime", 1315);
    store->save();
}

}  // namespace bench_saves
