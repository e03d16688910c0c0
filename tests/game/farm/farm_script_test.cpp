// The farm through the automation driver, as separate program runs on one data folder: a
// building bought with the simulated clock, coins earned while the program is not running,
// and the coins reaching the main scene.
#include "app/zigroll_process.h"
#include "runtime/sqlite_store.h"
#include "runtime/stderr_log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A save holding a profile with `coin` coins, as the main scene would have left it.
void saveWithCoins(const apptest::TempDir& data, int coin) {
    runtime::StderrLog log;
    auto store = runtime::SqliteStore::open(data.path(), log);
    ASSERT_NE(store, nullptr);
    store->setString("PlayerInfo",
                     "{\"currentLevel\":1,\"totalStar\":0,\"gem\":0,\"level\":1,\"hardLevel\":1,"
                     "\"coin\":" +
                         std::to_string(coin) +
                         ",\"type\":0,\"energy\":5,\"maxEnergy\":5,\"lastEnergySpendDate\":"
                         "\"2026-01-01 09:00:00\",\"unlockedChallengeLevels\":[]}");
    store->save();
}

apptest::RunResult farmRun(const apptest::TempDir& data, const char* clock,
                           const std::string& script) {
    return apptest::runZigroll({"--headless", "--data-dir", data.str(), "--seed", "4", "--clock",
                                clock, "--scene", "TycoonPlay", "--script", "-"},
                               script);
}

TEST(FarmScript, BoughtBuildingEarnsAcrossProgramRunsAndPaysIntoTheMainScene) {
    apptest::TempDir data;
    saveWithCoins(data, 130);
    auto r = farmRun(data, "2026-01-01 09:00:00", R"script(frames 2
expect text CoinTxt "130"
expect active North/Tycoon0
expect store TrainingFarmInfo1 "(none)"
tap-object North/Tycoon0
expect text TrainingCampInfoTxt "North  Lv.0"
expect text BuildingInfoTxt "Purchase Price: <b>100</b> coin.\n"
tap PurchaseTycoonBtn
expect store TrainingFarmInfo1 "{\"TrainingFarmID\":1,\"TycoonLevel\":1}"
expect text CoinTxt "30"
expect active North/Tycoon1
expect inactive North/Tycoon0
clock +10m
seconds 1
tap-object North/Tycoon1
expect text BuildingInfoTxt "While you were away\nYou earned <b>50/100</b> coin.\nEarning Coin Per Minute: <b>5</b>\nUpgrade Price: <b>300</b> coin.\n"
expect inactive North/Tycoon1/TrainingCampStar
tap CollectBtn
expect text CoinTxt "80"
expect inactive BuildingInfoPanel
tap openMainPlaySceneBtn
frames 2
expect scene ART_T
expect text CoinText "80"
)script");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

    // A day later the building is full, and its star shows.
    r = farmRun(data, "2026-01-02 09:00:00", R"script(frames 3
expect active North/Tycoon1
expect active North/Tycoon1/TrainingCampStar
tap-object North/Tycoon1
expect text BuildingInfoTxt "While you were away\nYou earned <b>100/100</b> coin.\nEarning Coin Per Minute: <b>5</b>\nUpgrade Price: <b>300</b> coin.\n"
tap CollectBtn
expect text CoinTxt "180"
expect store Tycoon101 "{\"TycoonID\":101,\"LastCollectDate\":\"2026-01-02 09:00:00\"}"
)script");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
}

}  // namespace
