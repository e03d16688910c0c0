// The farm's stored records and the earning rule: keys and member order, the collection
// time made on first use, damaged dates, and whole minutes up to the cap, never below 0.
#include "game/farm/farm_records.h"
#include "game/farm/tycoon_controller.h"
#include "game/farm/farm_scene_fixture.h"

#include <gtest/gtest.h>

#include <limits>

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

TEST_F(FarmRecordsTest, CollectionTimeIsMadeOnFirstReadAndKeptAfterwards) {
    struct Case {
        const char* what;
        const char* stored;  // null: no record
        bool startsNow;
        bool logged;
    };
    const Case cases[] = {
        {"no record", nullptr, true, false},
        {"the minimum date", "{\"TycoonID\":1,\"LastCollectDate\":\"0001-01-01 00:00:00\"}", true,
         false},
        {"a date that does not parse", "{\"TycoonID\":1,\"LastCollectDate\":\"yesterday\"}", true,
         true},
        {"a record that does not decode", "{\"TycoonID\":", true, true},
        {"a stored date", "{\"TycoonID\":1,\"LastCollectDate\":\"2025-12-31 08:15:00\"}", false,
         false},
        // Written under a clock that ran ahead: the building earns from now, never locked.
        {"a date later than now", "{\"TycoonID\":1,\"LastCollectDate\":\"9999-12-31 23:59:59\"}",
         true, true},
    };
    int id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++id;
        const std::string key = "Tycoon" + std::to_string(id);
        log_->lines.clear();
        if (c.stored) store_->setString(key, c.stored);
        // (The clock only moves on from case to case: the game's time never goes back.)
        const host::DateTime readAt = clock_->now();
        const host::DateTime first = TycoonInfo::getTycoonLastCollectDate(*engine_, id);
        EXPECT_EQ(first, c.startsNow ? readAt : at(2025, 12, 31, 8, 15, 0));
        EXPECT_EQ(log_->contains(key), c.logged);
        // The second read returns the same time, however much later it is.
        clock_->advance(3600);
        EXPECT_EQ(TycoonInfo::getTycoonLastCollectDate(*engine_, id), first);
        if (c.startsNow)
            EXPECT_EQ(store_->getString(key), "{\"TycoonID\":" + std::to_string(id) +
                                                  ",\"LastCollectDate\":\"" + first.toText() +
                                                  "\"}");
        else
            EXPECT_EQ(store_->getString(key), c.stored);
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
