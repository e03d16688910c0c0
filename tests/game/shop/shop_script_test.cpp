// The ball shop in the running game, through the automation driver, on a fresh data
// folder: the owned default ball, the arrows' ends, a purchase that the next launch keeps,
// a purchase button that cannot be pressed, and ownership entries damaged in the save.
#include "app/zigroll_process.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace {

using apptest::runGameScript;

TEST(ShopScript, BrowseBuyWithAdCoinsAndKeepTheBallAfterARestart) {
    apptest::TempDir data;
    const auto r = runGameScript(data, R"(seconds 1
tap OpenNewShopPanel
expect text ItemName "Classic"
expect active selectBtn
expect unpressable selectBtn
expect inactive purchaseBtn
expect unpressable LeftArrow
tap RightArrow
expect text ItemName "Ocean"
expect text ItemPriceText "50"
expect active ItemPriceCoinIcon
expect unpressable purchaseBtn
tap RightArrow
tap RightArrow
tap RightArrow
tap RightArrow
tap RightArrow
tap RightArrow
expect text ItemName "Frost"
expect unpressable RightArrow
tap CloseNewShopPanel
tap openCoinAdsPanel
tap CoinAddBtn
ads watch
seconds 1
tap OpenNewShopPanel
tap RightArrow
expect pressable purchaseBtn
tap purchaseBtn
expect inactive NewShopPanel
expect text CoinText "3"
expect store PlayerInfoShopItemInfo1 "1"
expect active Player/Stripe2
expect active TapToClickPanel
print timescale
)");
    ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "1\n");

    const auto again = runGameScript(data, R"(frames 2
expect active Player/Stripe2
tap OpenNewShopPanel
expect text ItemName "Ocean"
expect unpressable selectBtn
tap LeftArrow
expect pressable selectBtn
tap selectBtn
expect store PlayerInfoShopItemInfo1 "1"
expect text CoinText "3"
expect store PlayerInfo "{\"currentLevel\":1,\"totalStar\":0,\"gem\":0,\"level\":1,\"hardLevel\":1,\"coin\":3,\"type\":0,\"energy\":5,\"maxEnergy\":5,\"lastEnergySpendDate\":\"2026-01-01 09:00:00\",\"unlockedChallengeLevels\":[]}"
tap OpenNewShopPanel
tap RightArrow
tap RightArrow
expect text ItemName "Leaf"
expect unpressable purchaseBtn
tap purchaseBtn
)");
    EXPECT_EQ(again.exitCode, 2) << again.out << again.err;
    EXPECT_NE(
        again.err.find("line 17: cannot tap Canvas/NewShopPanel/purchaseBtn: the button is not "
                       "pressable"),
        std::string::npos)
        << again.err;
}

// Ownership entries written into the save as the wrong kind (a real, a blob, an integer
// past 32 bits, an unknown kind) still say "bought": those balls are offered for play, never
// for sale, the one in play keeps its place, the coins stay, and the entries are written
// back as integers with their originals kept aside.
TEST(ShopScript, OwnershipEntriesOfTheWrongKindStayBought) {
    apptest::TempDir data;
    ASSERT_EQ(runGameScript(data, "frames 2\n").exitCode, 0);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data.path() / "save.db").c_str(), &db), SQLITE_OK);
    const char* plant =
        "INSERT OR REPLACE INTO entries VALUES ('PlayerInfoShopItemInfo1', 'int', 1.0);"
        "INSERT OR REPLACE INTO entries VALUES ('PlayerInfoShopItemInfo2', 'text', x'31');"
        "INSERT OR REPLACE INTO entries VALUES ('PlayerInfoShopItemInfo3', 'int', 4294967296);"
        "INSERT OR REPLACE INTO entries VALUES ('PlayerInfoShopItemInfo4', 'blob', 'x');"
        "UPDATE entries SET value = replace(replace(value, '\"coin\":0', '\"coin\":1000'),"
        " '\"type\":0', '\"type\":3') WHERE key = 'PlayerInfo';";
    EXPECT_EQ(sqlite3_exec(db, plant, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);

    const auto r = runGameScript(data, R"(frames 2
expect text CoinText "1000"
tap OpenNewShopPanel
expect text ItemName "Honey"
expect unpressable selectBtn
tap LeftArrow
expect text ItemName "Leaf"
expect active selectBtn
expect inactive purchaseBtn
tap LeftArrow
expect text ItemName "Ocean"
expect active selectBtn
tap RightArrow
tap RightArrow
tap RightArrow
expect text ItemName "Candy"
expect active selectBtn
tap RightArrow
expect active purchaseBtn
expect text CoinText "1000"
expect store PlayerInfoShopItemInfo1 "1"
expect store PlayerInfoShopItemInfo3 "2147483647"
)");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    for (const char* key : {"PlayerInfoShopItemInfo1", "PlayerInfoShopItemInfo2",
                            "PlayerInfoShopItemInfo3", "PlayerInfoShopItemInfo4"})
        EXPECT_NE(r.err.find(std::string("\"") + key + "\" holds"), std::string::npos) << key;
}

}  // namespace
