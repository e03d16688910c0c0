// The ball shop in the running game, through the automation driver, on a fresh data
// folder: the owned default ball, the arrows' ends, a purchase that the next launch keeps,
// and a purchase button that cannot be pressed.
#include "app/zigroll_process.h"

#include <gtest/gtest.h>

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

}  // namespace
