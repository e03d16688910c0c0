// The daily ad-watch counters on the simulated clock: a fresh record, five watches, the
// next day's reset, the four offers counting apart, reads that store nothing, and records
// that cannot be read.
#include "game/state/ads_info.h"
#include "game/state/constants.h"
#include "runtime/testing/capturing_log.h"
#include "runtime/engine.h"
#include "runtime/memory_store.h"
#include "runtime/testing/manual_clock.h"
#include "runtime/testing/null_physics.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace AC = Constants::ADS_CODE;

using RecordingLog = runtime::CapturingLog;

class AdsInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        runtime::EngineServices s;
        auto store = std::make_unique<runtime::MemoryStore>();
        store_ = store.get();
        s.store = std::move(store);
        auto clock = std::make_unique<runtime::ManualClock>(
            host::DateTime::fromFields(2024, 3, 10, 9, 30, 0).value());
        clock_ = clock.get();
        s.clock = std::move(clock);
        auto log = std::make_unique<RecordingLog>();
        log_ = log.get();
        s.log = std::move(log);
        s.physics = std::make_unique<runtime::NullPhysics>();
        engine_ = std::make_unique<runtime::Engine>(std::move(s));
    }

    host::World& world() { return *engine_; }
    std::string stored(const char* key) { return store_->getString(key); }

    runtime::MemoryStore* store_ = nullptr;
    runtime::ManualClock* clock_ = nullptr;
    RecordingLog* log_ = nullptr;
    std::unique_ptr<runtime::Engine> engine_;
};

TEST_F(AdsInfoTest, AFreshCounterIsAvailableAndStoredWithTodaysDate) {
    EXPECT_FALSE(store_->hasKey(AC::GEM_AD));
    EXPECT_TRUE(AdsUtil::checkAdAvailable(world(), AC::GEM_AD));
    EXPECT_EQ(stored(AC::GEM_AD),
              R"({"Name":"GemAd","Count":0,"LastUpdateDate":"2024-03-10 00:00:00"})");
}

TEST_F(AdsInfoTest, FiveWatchesUseUpTheDayAndTheNextDayStartsAgain) {
    for (int i = 0; i < AC::DAILY_MAX_AD_COUNT; ++i) {
        EXPECT_TRUE(AdsUtil::checkAdAvailable(world(), AC::GEM_AD)) << "watch " << i;
        AdsUtil::updateAdInfo(world(), AC::GEM_AD);
    }
    EXPECT_FALSE(AdsUtil::checkAdAvailable(world(), AC::GEM_AD));
    const AdsInfo used = AdsInfo::getAdsInfo(world(), AC::GEM_AD);
    EXPECT_EQ(AC::DAILY_MAX_AD_COUNT - used.Count, 0);  // what the offer shows as remaining

    // The four offers count apart.
    for (const char* other : {AC::COIN_AD, AC::Energy_AD, AC::TYCOON_COLLECT_AD})
        EXPECT_TRUE(AdsUtil::checkAdAvailable(world(), other)) << other;

    // Just before midnight the day is still used up; just after, the first read resets it.
    clock_->set(host::DateTime::fromFields(2024, 3, 10, 23, 59, 59).value());
    EXPECT_FALSE(AdsUtil::checkAdAvailable(world(), AC::GEM_AD));
    clock_->advance(1);
    EXPECT_TRUE(AdsUtil::checkAdAvailable(world(), AC::GEM_AD));
    EXPECT_EQ(stored(AC::GEM_AD),
              R"({"Name":"GemAd","Count":0,"LastUpdateDate":"2024-03-11 00:00:00"})");
}

TEST_F(AdsInfoTest, StoredCountersOfOtherDaysAndUnreadableRecords) {
    struct Case {
        const char* name;
        std::string text;   // stored under "CoinAd" before the read
        bool available;     // what checkAdAvailable says
        std::string after;  // the stored text after it
        bool warns;
    };
    const std::string fresh =
        R"({"Name":"CoinAd","Count":0,"LastUpdateDate":"2024-03-10 00:00:00"})";
    auto today = [](int count) {
        return R"({"Name":"CoinAd","Count":)" + std::to_string(count) +
               R"(,"LastUpdateDate":"2024-03-10 00:00:00"})";
    };
    const std::string day = R"("LastUpdateDate":"2024-03-10 08:15:00")";
    const Case cases[] = {
        {"yesterday, used up",
         R"({"Name":"CoinAd","Count":5,"LastUpdateDate":"2024-03-09 00:00:00"})", true, fresh,
         false},
        // Counted under a clock that ran ahead: the count stands for today, no new watches.
        {"a day still to come",
         R"({"Name":"CoinAd","Count":5,"LastUpdateDate":"2024-03-12 00:00:00"})", false,
         R"({"Name":"CoinAd","Count":5,"LastUpdateDate":"2024-03-10 00:00:00"})", true},
        // Reads of today's counter store nothing: the text stays byte for byte.
        {"today, used up", R"({"Name":"CoinAd","Count":5,)" + day + "}", false,
         R"({"Name":"CoinAd","Count":5,)" + day + "}", false},
        {"today, two left", R"({"Name":"CoinAd","Count":3,)" + day + "}", true,
         R"({"Name":"CoinAd","Count":3,)" + day + "}", false},
        // Damage never hands out a watch twice: a date that cannot be read takes the count
        // as today's, a count that cannot be read (or the whole record) uses the day up.
        {"empty date", R"({"Name":"CoinAd","Count":5,"LastUpdateDate":""})", false, today(5), true},
        {"date that does not parse", R"({"Name":"CoinAd","Count":5,"LastUpdateDate":"10/03/2024"})",
         false, today(5), true},
        {"no date", R"({"Name":"CoinAd","Count":2})", true, today(2), true},
        {"text that does not decode", "{not json", false, today(5), true},
        {"a negative count", R"({"Name":"CoinAd","Count":-1000,)" + day + "}", false,
         R"({"Name":"CoinAd","Count":5,)" + day + "}", true},
        {"a count past the limit", R"({"Name":"CoinAd","Count":9,)" + day + "}", false,
         R"({"Name":"CoinAd","Count":5,)" + day + "}", true},
        {"a count as text", R"({"Name":"CoinAd","Count":"4",)" + day + "}", true,
         R"({"Name":"CoinAd","Count":4,)" + day + "}", true},
        {"a count that is no number", R"({"Name":"CoinAd","Count":null,)" + day + "}", false,
         R"({"Name":"CoinAd","Count":5,)" + day + "}", true},
        {"a repeated count", R"({"Name":"CoinAd","Count":1,"Count":5,)" + day + "}", false,
         R"({"Name":"CoinAd","Count":5,)" + day + "}", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_->setString(AC::COIN_AD, c.text);
        log_->lines.clear();
        EXPECT_EQ(AdsUtil::checkAdAvailable(world(), AC::COIN_AD), c.available);
        EXPECT_EQ(stored(AC::COIN_AD), c.after);
        EXPECT_EQ(!log_->lines.empty(), c.warns);
        bool keptAside = false;
        for (const auto& [key, value] : store_->entries())
            keptAside |= key.starts_with("CoinAd.unreadable-") && value == c.text;
        // A sound counter of a day still to come is no damage: nothing is kept aside.
        EXPECT_EQ(keptAside, c.warns && std::string(c.name) != "a day still to come");
    }
}

TEST_F(AdsInfoTest, CountingAWatchKeepsTheNameAndStampsToday) {
    AdsUtil::updateAdInfo(world(), AC::TYCOON_COLLECT_AD);
    AdsUtil::updateAdInfo(world(), AC::TYCOON_COLLECT_AD);
    const AdsInfo info = AdsInfo::getAdsInfo(world(), AC::TYCOON_COLLECT_AD);
    EXPECT_EQ(info, (AdsInfo{"TycoonCollectAd", 2, "2024-03-10 00:00:00"}));
}

}  // namespace
