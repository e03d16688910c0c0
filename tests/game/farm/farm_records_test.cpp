// The farm's stored records and the earning rule: keys and member order, the collection
// time made on first use, damaged dates, and whole minutes up to the cap, never below 0.
#include "game/farm/farm_records.h"
#include "game/farm/tycoon_controller.h"
#include "game/farm/farm_scene_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using farmtest::at;
using FarmRecordsTest = farmtest::FarmSceneTest;

TEST_F(FarmRecordsTest, FarmLevelsAreStoredPerFarmUnderTheirOwnKeys) {
    TrainingFarmInfo::updateTrainingFarmLevel(*engine_, 3, 1);
    TrainingFarmInfo::updateTrainingFarmLevel(*engine_, 2, 7);
    EXPECT_EQ(store_->getString("TrainingFarmInfo3"), "{\"TrainingFarmID\":3,\"TycoonLevel\":1}");
    EXPECT_EQ(TrainingFarmInfo::getTrainingFarmLevel(*engine_, 2)->TycoonLevel, 7);
    EXPECT_EQ(TrainingFarmInfo::getTrainingFarmLevel(*engine_, 3)->TycoonLevel, 1);
    EXPECT_FALSE(TrainingFarmInfo::getTrainingFarmLevel(*engine_, 1).has_value());
}

// A damaged farm record never sells a bought level again: a level that cannot be used is
// the highest this farm has shown (its buildings' records), at least 1; a value that still
// reads as a level is taken; above the last building is the last building. The text is kept
// aside and the mended record stored; a clean record is left byte for byte.
TEST_F(FarmRecordsTest, DamagedFarmLevelNeverSellsABoughtLevelAgain) {
    std::vector<int> ids;  // farm 1's buildings by level: 100 (unbought) to 110
    for (int level = 0; level <= 10; ++level) ids.push_back(100 + level);
    struct Case {
        std::string text;  // stored under TrainingFarmInfo1; "int:N" stores an integer
        int shownUpTo;     // the farm has shown its buildings up to this level
        int level;
        bool mended;
    };
    const std::string id = R"({"TrainingFarmID":1,)";
    const std::vector<Case> cases = {
        {id + R"("TycoonLevel":3})", 3, 3, false},
        {id + R"("TycoonLevel":5})", 3, 5, false},  // a level not shown yet is no damage
        {id + R"("TycoonLevel":"3"})", 3, 3, true},
        {id + R"("TycoonLevel":3.0})", 3, 3, true},
        {id + R"("TycoonLevel":" 4 "})", 3, 4, true},
        {id + R"("TycoonLevel":null})", 3, 3, true},
        {id + R"("TycoonLevel":true})", 3, 3, true},
        {id + R"("TycoonLevel":false})", 3, 3, true},
        {id + R"("TycoonLevel":2.5})", 3, 3, true},
        {id + R"("TycoonLevel":"three"})", 3, 3, true},
        {id + R"("TycoonLevel":-5})", 3, 3, true},
        {id + R"("TycoonLevel":0})", 3, 3, true},
        {id + R"("TycoonLevel":2147483648})", 3, 10, true},
        {id + R"("TycoonLevel":12})", 3, 10, true},
        {R"({"TrainingFarmID":1})", 3, 3, true},
        {R"({"TrainingFarmID":1,"TycoonLevel":1,"TycoonLevel":3})", 3, 3, true},
        {R"({"TrainingFarmID":1,"TycoonLevel":3,"TycoonLevel":1})", 3, 3, true},
        // Damage anywhere means the level is not trusted below what the farm has shown.
        {R"({"TrainingFarmID":"1","TycoonLevel":1})", 3, 3, true},
        {R"({"TrainingFarmID":1,"TycoonLevel":3)", 3, 3, true},
        {"{not json", 3, 3, true},
        {"", 3, 3, true},
        {"int:7", 3, 3, true},
        {id + R"("TycoonLevel":null})", 0, 1, true},  // bought, but no building shown yet
        {"{not json", 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        for (const auto& [key, value] : store_->entries()) store_->removeKey(key);
        log_->lines.clear();
        for (int level = 0; level <= c.shownUpTo; ++level) collectedAt(100 + level, kStart);
        if (c.text.starts_with("int:"))
            store_->setInt("TrainingFarmInfo1", std::stoi(c.text.substr(4)));
        else
            store_->setString("TrainingFarmInfo1", c.text);
        const std::string before = c.text.starts_with("int:") ? c.text.substr(4) : c.text;

        const auto info = TrainingFarmInfo::getTrainingFarmLevel(*engine_, 1, ids);
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->TycoonLevel, c.level);
        EXPECT_EQ(log_->contains("TrainingFarmInfo1"), c.mended);
        if (!c.mended) {
            EXPECT_EQ(store_->getString("TrainingFarmInfo1"), c.text);
            continue;
        }
        EXPECT_EQ(store_->getString("TrainingFarmInfo1"),
                  "{\"TrainingFarmID\":" + std::to_string(info->TrainingFarmID) +
                      ",\"TycoonLevel\":" + std::to_string(c.level) + "}");
        EXPECT_EQ(store_->getString("TrainingFarmInfo1.unreadable-20260101-090000-n1"), before);
        // Every building record is left as it was.
        for (int level = 0; level <= c.shownUpTo; ++level)
            EXPECT_TRUE(store_->hasKey("Tycoon" + std::to_string(100 + level)));
        // Mended once: the next read is clean.
        log_->lines.clear();
        EXPECT_EQ(TrainingFarmInfo::getTrainingFarmLevel(*engine_, 1, ids)->TycoonLevel, c.level);
        EXPECT_TRUE(log_->lines.empty());
    }
}

// A building's collection time is made on first read and kept afterwards; a damaged record
// keeps its date whatever else is wrong with it (the coins it holds are not lost), and only
// a record with no date left in it starts the clock now (paying nothing for the unknown).
TEST_F(FarmRecordsTest, CollectionTimeIsMadeOnFirstReadAndKeptAfterwards) {
    struct Case {
        const char* what;
        std::string stored;  // empty: no record
        bool startsNow;
        bool logged;
    };
    const std::string date = R"("LastCollectDate":"2025-12-31 08:15:00")";
    const std::vector<Case> cases = {
        {"no record", "", true, false},
        {"the minimum date", R"({"TycoonID":1,"LastCollectDate":"0001-01-01 00:00:00"})", true,
         false},
        {"a stored date", R"({"TycoonID":1,)" + date + "}", false, false},
        {"a date that does not parse", R"({"TycoonID":1,"LastCollectDate":"yesterday"})", true,
         true},
        {"a date that is no text", R"({"TycoonID":1,"LastCollectDate":20251231})", true, true},
        {"a date with a byte that is not UTF-8",
         "{\"TycoonID\":1,\"LastCollectDate\":\"2025-12-31 08:15:0\xff\"}", true, true},
        {"a record that does not decode", R"({"TycoonID":)", true, true},
        {"an id of the wrong kind", R"({"TycoonID":"x",)" + date + "}", false, true},
        {"no id", "{" + date + "}", false, true},
        {"cut short after the date", R"({"TycoonID":1,)" + date, false, true},
        {"an unknown member", R"({"TycoonID":1,)" + date + R"(,"coins":50})", false, true},
        {"a repeated date: the latest is read",
         R"({"TycoonID":1,"LastCollectDate":"2025-12-30 08:15:00",)" + date + "}", false, true},
        // Written under a clock that ran ahead: the building earns from now, never locked.
        {"a date later than now", R"({"TycoonID":1,"LastCollectDate":"9999-12-31 23:59:59"})", true,
         true},
    };
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        const std::string key = "Tycoon" + std::to_string(id);
        log_->lines.clear();
        if (!c.stored.empty()) store_->setString(key, c.stored);
        // (The clock only moves on from case to case: the game's time never goes back.)
        const host::DateTime readAt = clock_->now();
        const host::DateTime first = TycoonInfo::getTycoonLastCollectDate(*engine_, id);
        EXPECT_EQ(first, c.startsNow ? readAt : at(2025, 12, 31, 8, 15, 0));
        EXPECT_EQ(log_->contains(key), c.logged);
        bool keptAside = false;
        for (const auto& [k, v] : store_->entries())
            keptAside |= k.starts_with(key + ".unreadable-") && v == c.stored;
        // A sound record with a date ahead of the clock is no damage: nothing is kept aside.
        EXPECT_EQ(keptAside, c.logged && c.stored.find("9999") == std::string::npos);
        // The second read returns the same time, however much later it is.
        clock_->advance(3600);
        EXPECT_EQ(TycoonInfo::getTycoonLastCollectDate(*engine_, id), first);
        if (!c.logged && !c.startsNow) {
            EXPECT_EQ(store_->getString(key), c.stored);
        }
        if (c.startsNow && c.stored.find("yesterday") != std::string::npos) {
            EXPECT_EQ(store_->getString(key),
                      "{\"TycoonID\":1,\"LastCollectDate\":\"" + first.toText() + "\"}");
        }
    }
}

TEST(TycoonEarnings, WholeMinutesUpToTheCapAndNeverBelowZero) {
    const host::DateTime last = at(2026, 1, 1, 9, 0, 0);
    struct Case {
        std::int64_t seconds;  // since the last collection
        int coins;
    };
    const Case cases[] = {
        {0, 0},
        {59, 0},
        {60, 5},
        {10 * 60 + 59, 50},
        {20 * 60, 100},
        {3 * 3600, 100},
        {-30, 0},  // a clock set back half a minute
        {-90, 0},  // and a minute and a half: no debt
        {-400 * 86400, 0},
        {std::int64_t{5000} * 365 * 86400, 100},  // no overflow of the product
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(TycoonController::earningsBetween(last, last.addSeconds(c.seconds), 5, 100),
                  c.coins);
    }
    // A huge rate over a long time stops at the cap rather than wrap.
    EXPECT_EQ(TycoonController::earningsBetween(last, last.addDays(3000),
                                                std::numeric_limits<int>::max(), 2800),
              2800);
}

}  // namespace
