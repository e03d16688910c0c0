// The game's clock through the automation driver: a wall clock set back, or set far ahead and
// then put right, mints no energy, coins or ad watches and locks nothing. Each scenario is a
// save and a few sessions, each started with the device clock where the player had set it
// (`--clock`), some moving it while they play (`clock set`, `clock +N`).
#include "app/zigroll_process.h"
#include "game/state/game_clock.h"
#include "runtime/engine.h"
#include "runtime/memory_store.h"
#include "runtime/sqlite_store.h"
#include "runtime/testing/capturing_log.h"
#include "runtime/testing/manual_clock.h"
#include "runtime/testing/null_physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using apptest::TempDir;

// A player with challenge level 1 unlocked and bought, coins to spend, a full energy bar.
std::string profile(int energy, const char* lastSpend, int maxEnergy = 5) {
    return R"({"currentLevel":1,"totalStar":0,"gem":0,"level":11,"hardLevel":1,"coin":5000,)"
           R"("type":0,"energy":)" +
           std::to_string(energy) + R"(,"maxEnergy":)" + std::to_string(maxEnergy) +
           R"(,"lastEnergySpendDate":")" + lastSpend + R"(","unlockedChallengeLevels":[1]})";
}
const char* const kLevel1Bought =
    R"({"ID":1,"isLocked":false,"StarCount":0,"isPurchased":true,"isPassed":false,)"
    R"("isFail":false,"bestScore":0})";
const char* const kNorthLevel1 = R"({"TrainingFarmID":1,"TycoonLevel":1})";

// Opening challenge level 1 from the open challenge menu spends a unit; the pause panel's
// menu button comes back to the main scene, which opens the challenge menu again.
std::string spend(int times) {
    std::string s;
    for (int i = 0; i < times; ++i)
        s += "tap OpenChallengeLevel#1\nframes 3\ntap OnClickButtonPause\ntap PauseBackToMenuBtn\n"
             "frames 3\n";
    return s;
}
std::string watchCoinAds(int times) {
    std::string s;
    for (int i = 0; i < times; ++i) s += "tap openCoinAdsPanel\ntap CoinAddBtn\nads watch\nseconds 2\n";
    return s;
}
const char* const kMenu = "frames 2\ntap openChallengeMenu\nframes 2\n";
const char* const kFarm = "frames 2\ntap openTycoonPlay\nframes 10\n";
// (The offer's button shows only once an ad has loaded, a few seconds after a start.)
const char* const kCoinOffer = "tap openCoinAdsPanel\nprint text CoinAdInfoText\nprint active CoinAddBtn\n";
const char* const kNorthPanel = "tap-object North/Tycoon1\nprint text BuildingInfoTxt\n";

struct Session {
    const char* clock;
    std::string script;
    std::string expected;  // the script's whole output
};
struct Scenario {
    const char* name;
    std::vector<std::pair<std::string, std::string>> seed;  // key, text
    std::vector<Session> sessions;
};

std::string panel(int earned, int cap = 100) {
    return "While you were away\\nYou earned <b>" + std::to_string(earned) + "/" +
           std::to_string(cap) +
           "</b> coin.\\nEarning Coin Per Minute: <b>5</b>\\nUpgrade Price: <b>300</b> coin.\\n\n";
}

// The rule itself: behind the latest time seen by a day at most, the game stays at that
// time; further behind, it goes by the clock again. Stored dates never come after now.
TEST(GameClock, StaysAtTheLatestTimeSeenUnlessTheClockIsMoreThanADayBehind) {
    const auto at = [](const char* text) { return host::DateTime::parse(text).value(); };
    runtime::EngineServices services;
    services.store = std::make_unique<runtime::MemoryStore>();
    auto clock = std::make_unique<runtime::ManualClock>(at("2026-01-02 12:00:00"));
    runtime::ManualClock& c = *clock;
    services.clock = std::move(clock);
    auto log = std::make_unique<runtime::CapturingLog>();
    runtime::CapturingLog& logged = *log;
    services.log = std::move(log);
    services.physics = std::make_unique<runtime::NullPhysics>();
    runtime::Engine engine(std::move(services));

    struct Step {
        const char* clock;
        const char* game;  // the game's time then
    };
    const Step steps[] = {
        {"2026-01-02 12:00:00", "2026-01-02 12:00:00"},
        {"2026-01-02 12:30:00", "2026-01-02 12:30:00"},
        {"2026-01-02 09:00:00", "2026-01-02 12:30:00"},  // set back a little: no going back
        {"2026-01-01 12:30:00", "2026-01-02 12:30:00"},  // exactly a day back: still not
        {"2026-01-02 12:31:00", "2026-01-02 12:31:00"},
        {"2026-01-01 12:30:59", "2026-01-01 12:30:59"},  // over a day back: the clock again
        {"2026-01-01 12:40:00", "2026-01-01 12:40:00"},
    };
    for (const Step& step : steps) {
        c.set(at(step.clock));
        EXPECT_EQ(GameClock::now(engine).toText(), step.game) << step.clock;
        EXPECT_EQ(engine.store().getString(GameClock::kLatestSeenKey), step.game) << step.clock;
    }
    EXPECT_EQ(std::count_if(logged.lines.begin(), logged.lines.end(),
                            [](const std::string& l) {
                                return l.find("more than a day before the latest time") !=
                                       std::string::npos;
                            }),
              1);
    EXPECT_EQ(GameClock::notAfterNow(engine, at("9999-12-31 23:59:59")).toText(),
              "2026-01-01 12:40:00");
    EXPECT_EQ(GameClock::notAfterNow(engine, at("2026-01-01 08:00:00")).toText(),
              "2026-01-01 08:00:00");
}

TEST(GameClock, AClockSetBackOrPutRightMintsNothingAndLocksNothing) {
    const std::string noWatches = "Do you want to earn 83 Coin (0/5 )?\nfalse\n";
    const std::string fiveWatches = "Do you want to earn 83 Coin (5/5 )?\ntrue\n";
    const std::vector<Scenario> scenarios = {
        {"energy spent with the clock a day back, then put right in play",
         {{"PlayerInfo", profile(5, "2026-01-01 08:00:00")}, {"Level1", kLevel1Bought}},
         {{"2026-01-01 09:00:00",
           "frames 2\nclock set 2025-12-31 09:00:00\ntap openChallengeMenu\nframes 2\n" +
               spend(5) +
               "print text energyTxt\nclock set 2026-01-01 09:05:00\nframes 2\nprint text "
               "energyTxt\n",
           "0 / 5 10:00\n0 / 5 05:00\n"},
          {"2026-01-01 09:11:00", std::string(kMenu) + "print text energyTxt\n", "1 / 5 09:00\n"}}},
        {"energy spent in a session started a day back",
         {{"PlayerInfo", profile(5, "2026-01-01 08:00:00")}, {"Level1", kLevel1Bought}},
         {{"2026-01-01 09:00:00", "frames 2\n", ""},
          {"2025-12-31 09:00:00", kMenu + spend(5) + "print text energyTxt\n", "0 / 5 10:00\n"},
          {"2026-01-01 09:05:00", std::string(kMenu) + "print text energyTxt\n", "0 / 5 05:00\n"}}},
        {"the five ads a day across a day change backwards",
         {{"PlayerInfo", profile(5, "2026-01-01 08:00:00")}},
         {{"2026-01-01 09:00:00", "seconds 3\n" + watchCoinAds(5) + kCoinOffer, noWatches},
          {"2025-12-31 23:30:00", std::string("seconds 3\n") + kCoinOffer, noWatches},
          {"2026-01-02 09:00:00", std::string("seconds 3\n") + kCoinOffer, fiveWatches}}},
        {"a farm building bought with the clock set back",
         {{"PlayerInfo", profile(5, "2026-01-01 08:00:00")}},
         {{"2026-01-01 09:00:00", "frames 2\n", ""},
          {"2025-12-31 09:00:00",
           std::string(kFarm) + "tap-object North/Tycoon0\ntap PurchaseTycoonBtn\nframes 5\n", ""},
          {"2026-01-01 09:10:30", std::string(kFarm) + kNorthPanel, panel(50)}}},
        {"energy spent a year ahead, then the clock put right",
         {{"PlayerInfo", profile(5, "2026-01-01 08:00:00")}, {"Level1", kLevel1Bought}},
         {{"2027-01-01 09:00:00", kMenu + spend(1) + "print text energyTxt\n", "4 / 5 10:00\n"},
          {"2026-01-01 09:00:00",
           std::string(kMenu) + "print text energyTxt\nclock +11m\nframes 2\nprint text energyTxt\n",
           "4 / 5 10:00\n5 / 5\n"}}},
        {"a farm collected a year ahead, then the clock put right",
         {{"PlayerInfo", profile(5, "2026-01-01 08:00:00")},
          {"TrainingFarmInfo1", kNorthLevel1},
          {"Tycoon101", R"({"TycoonID":101,"LastCollectDate":"2026-12-31 09:00:00"})"}},
         {{"2027-01-01 09:00:00", std::string(kFarm) + kNorthPanel + "tap CollectBtn\nframes 2\n",
           panel(100)},
          {"2026-01-01 09:00:00", std::string(kFarm) + "clock +10m\nframes 2\n" + kNorthPanel,
           panel(50)}}},
        {"dates of the year 9999",
         {{"PlayerInfo", profile(0, "9999-12-31 23:59:59")},
          {"TrainingFarmInfo1", kNorthLevel1},
          {"Tycoon101", R"({"TycoonID":101,"LastCollectDate":"9999-12-31 23:59:59"})"},
          {"CoinAd", R"({"Name":"CoinAd","Count":5,"LastUpdateDate":"9999-12-31 00:00:00"})"}},
         {{"2026-01-01 09:00:00",
           std::string(kMenu) +
               "print text energyTxt\nclock +11m\nframes 2\nprint text energyTxt\n"
               "tap closeChallengeMenu\nframes 2\n" +
               kCoinOffer,
           "0 / 5 10:00\n1 / 5 09:00\n" + noWatches},
          {"2026-01-01 09:20:00", std::string(kFarm) + "clock +10m\nframes 2\n" + kNorthPanel,
           panel(50)},
          {"2026-01-02 09:00:00", std::string("seconds 3\n") + kCoinOffer, fiveWatches}}},
        {"a cap of a million with a 2020 date",
         {{"PlayerInfo", profile(0, "2020-01-01 00:00:00", 1000000)}, {"Level1", kLevel1Bought}},
         {{"2026-01-01 09:00:00", std::string(kMenu) + "print text energyTxt\n", "5 / 5\n"}}},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        TempDir data;
        {
            runtime::CapturingLog log;
            auto store = runtime::SqliteStore::open(data.path(), log);
            for (const auto& [key, text] : s.seed) store->setString(key, text);
            store->save();
        }
        for (const Session& session : s.sessions) {
            SCOPED_TRACE(session.clock);
            const auto r = apptest::runGameScriptAt(data, 1, session.clock, session.script);
            ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
            EXPECT_EQ(r.out, session.expected) << r.err;
        }
    }
}

}  // namespace
