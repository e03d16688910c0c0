// The ball shop in the running main scene: browsing, the labels and buttons of each ball,
// buying with coins and gems, selecting, the display balls and the bad stored values.
#include "game/flow/main_scene_fixture.h"

#include "content/balls.h"
#include "game/play/player_joystick_main.h"
#include "game/shop/new_shop_panel_controller.h"
#include "game/shop/player_prefab_info.h"
#include "game/shop/shop_ball_rotator.h"
#include "host/render.h"

namespace {

// Plays the ball shop in the booted main scene and checks results in several places: the panel's
// labels and buttons, the ball in play, GameEngine::playerInfo and the store. A test typically
// stores a profile, boots, opens the shop and browses with the arrows, then buys or selects
// through the controller. Stored values have to be in place before the boot that is to load them.
// Ownership has one entry per bought ball, PlayerInfoShopItemInfo plus the type, apart from the
// profile, which holds the balances and the type in play.
class Shop : public testing_support::MainSceneTest {
protected:
    // Boots with this profile stored.
    void bootWith(const Player& p) {
        store_->setString("PlayerInfo", json(p));
        boot();
    }
    // Only gem, level, coin and type are taken from p; the rest is fixed text, so setting another
    // field of Player, such as hardLevel, changes nothing here.
    static std::string json(const Player& p) {
        return "{\"currentLevel\":1,\"totalStar\":0,\"gem\":" + std::to_string(p.gem) +
               ",\"level\":" + std::to_string(p.level) +
               ",\"hardLevel\":1,\"coin\":" + std::to_string(p.coin) +
               ",\"type\":" + std::to_string(p.type) +
               ",\"energy\":5,\"maxEnergy\":5,\"lastEnergySpendDate\":\"2025-03-01 "
               "10:00:00\",\"unlockedChallengeLevels\":[]}";
    }
    // Looked up at each call, not kept, since some tests tear the scene down and boot again.
    NewShopPanelController& shop() {
        return *object("NewShopPanel").getComponent<NewShopPanelController>();
    }
    void open() {
        game().OpenNewShopPanel();
        frames(1);
    }
    // Browses from the shown ball to `type` with the arrows.
    void browseTo(int type) {
        while (shop().selectedBallType < type) shop().changeSelectedBallType(1);
        while (shop().selectedBallType > type) shop().changeSelectedBallType(0);
    }
    bool pressable(const std::string& name) {
        return object(name).getComponent<host::Button>()->interactable;
    }
    // Read from the ball object in the scene, so it can differ from GameContext::playerType, as
    // when a test below sets that to 42 by hand.
    int ballTypeInPlay() { return ball().getComponent<PlayerPrefabInfo>()->ItemID; }
};

TEST_F(Shop, FreshInstallShowsTheDefaultBallOwnedAndInPlay) {
    boot();
    open();
    EXPECT_EQ(shop().selectedBallType, 0);
    EXPECT_TRUE(shown("ShopBall0"));
    EXPECT_EQ(text("ItemName"), "Classic");
    EXPECT_EQ(text("ItemSpeed"), "Speed : 15");
    EXPECT_TRUE(shown("selectBtn"));
    EXPECT_FALSE(pressable("selectBtn")) << "the ball in play cannot be selected again";
    EXPECT_FALSE(shown("purchaseBtn"));
    EXPECT_FALSE(shown("ItemPrice"));
    EXPECT_FALSE(shown("ItemExtraAttribute"));
    EXPECT_FALSE(pressable("LeftArrow"));
    EXPECT_TRUE(pressable("RightArrow"));
    // The default ball counts as owned with no entry, and looking at it writes none.
    EXPECT_FALSE(store_->hasKey("PlayerInfoShopItemInfo0"));
}

TEST_F(Shop, EachBallShowsItsNameSpeedPriceCurrencyAndCoinBonus) {
    // Enough for the dearest ball in either currency, 750 coins or 40 gems, so the buy button is
    // live in each row.
    bootWith(Player{.gem = 100, .coin = 10000});
    open();
    struct Row {
        int type;
        const char* name;
        const char* speed;
        const char* price;
        bool gems;
        const char* bonus;  // null: the label is hidden
    };
    // Ball 0 is left out because it is owned and shows no price. The rows run upwards by type, so
    // each browseTo is one press of the right arrow and the loop ends on the last ball.
    const Row rows[] = {
        {1, "Ocean", "Speed : 16", "50", false, nullptr},
        {2, "Leaf", "Speed : 16.5", "250", false, nullptr},
        {3, "Honey", "Speed : 17", "500", false, "Coin x1.3"},
        {4, "Candy", "Speed : 17.5", "10", true, "Coin x1.2"},
        {5, "Ember", "Speed : 18", "20", true, "Coin x1.7"},
        {6, "Ruby", "Speed : 20", "40", true, "Coin x2"},
        {7, "Frost", "Speed : 18.5", "750", false, "Coin x1.5"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        browseTo(r.type);
        EXPECT_EQ(text("ItemName"), r.name);
        EXPECT_EQ(text("ItemSpeed"), r.speed);
        EXPECT_EQ(text("ItemPriceText"), r.price);
        EXPECT_EQ(shown("ItemPriceGemIcon"), r.gems);
        EXPECT_EQ(shown("ItemPriceCoinIcon"), !r.gems);
        EXPECT_TRUE(shown("purchaseBtn"));
        EXPECT_TRUE(pressable("purchaseBtn"));
        EXPECT_FALSE(shown("selectBtn"));
        EXPECT_EQ(shown("ItemExtraAttribute"), r.bonus != nullptr);
        if (r.bonus) {
            EXPECT_EQ(text("ItemExtraAttribute"), r.bonus);
        }
        // Only the shown display ball is out.
        for (int t = 0; t < content::kBallTypeCount; ++t)
            EXPECT_EQ(shown("ShopBall" + std::to_string(t)), t == r.type);
    }
    EXPECT_FALSE(pressable("RightArrow")) << "the last ball";
    EXPECT_TRUE(pressable("LeftArrow"));
}

TEST_F(Shop, ACoinBallForExactlyItsPriceIsBoughtAndPlayedAlsoAfterARestart) {
    // Ball 1 costs 50, so this checks that having exactly the price is enough: 50 - 50 leaves 0.
    bootWith(Player{.coin = 50});
    open();
    browseTo(1);
    EXPECT_TRUE(pressable("purchaseBtn"));
    shop().purchaseShopItem();
    EXPECT_EQ(GameEngine::playerInfo.coin, 0);
    EXPECT_EQ(Player::loadPlayer(*engine_)->coin, 0);
    EXPECT_EQ(Player::loadPlayer(*engine_)->type, 1);
    EXPECT_EQ(store_->getInt("PlayerInfoShopItemInfo1", 0), 1);
    // The type in play is held in three places, the profile, the ball in the scene and
    // GameContext, and a purchase has to change them together.
    EXPECT_EQ(ballTypeInPlay(), 1);
    EXPECT_EQ(GameContext::playerType, 1);
    EXPECT_EQ(text("CoinText"), "0");
    EXPECT_FALSE(shown("NewShopPanel")) << "buying ends the visit";
    EXPECT_TRUE(GameEngine::isGamePlay);

    // A new launch over the same save plays the bought ball and shows it owned.
    auto saved = store_->entries();
    // saved is a copy, so it outlives the fixture state torn down here. The entries are put back
    // after SetUp and before boot(), as a new launch would find them.
    TearDown();
    SetUp();
    // Ownership entries go back as numbers and the rest as text. The key PlayerInfo itself does
    // not match the longer prefix, so the profile is not run through stoi.
    for (const auto& [key, value] : saved)
        if (key.starts_with("PlayerInfoShop"))
            store_->setInt(key, std::stoi(value));
        else
            store_->setString(key, value);
    boot();
    EXPECT_EQ(ballTypeInPlay(), 1);
    open();
    EXPECT_EQ(shop().selectedBallType, 1);
    EXPECT_TRUE(shown("selectBtn"));
    EXPECT_FALSE(pressable("selectBtn"));
}

TEST_F(Shop, OneCoinShortThePurchaseDoesNothing) {
    bootWith(Player{.coin = 49});
    open();
    browseTo(1);
    EXPECT_FALSE(pressable("purchaseBtn"));
    // Called straight on the controller, past the disabled button, to show that the purchase
    // checks the balance itself.
    shop().purchaseShopItem();
    EXPECT_EQ(GameEngine::playerInfo.coin, 49);
    EXPECT_FALSE(store_->hasKey("PlayerInfoShopItemInfo1"));
    EXPECT_EQ(ballTypeInPlay(), 0);
    EXPECT_TRUE(shown("NewShopPanel"));
}

TEST_F(Shop, AGemBallPricedTwentyNeedsTwentyGems) {
    bootWith(Player{.gem = 19});
    open();
    browseTo(5);
    EXPECT_TRUE(shown("ItemPriceGemIcon"));
    EXPECT_EQ(text("ItemPriceText"), "20");
    EXPECT_FALSE(pressable("purchaseBtn"));
    GameEngine::playerInfo.gem = 20;
    frames(1);  // a balance that changes while the shop is up counts at once
    EXPECT_TRUE(pressable("purchaseBtn"));
    shop().purchaseShopItem();
    EXPECT_EQ(GameEngine::playerInfo.gem, 0);
    EXPECT_EQ(store_->getInt("PlayerInfoShopItemInfo5", 0), 1);
    EXPECT_EQ(ballTypeInPlay(), 5);
    EXPECT_EQ(Player::loadPlayer(*engine_)->type, 5);
}

TEST_F(Shop, AnOwnedBallNotInPlayIsSelectedWithoutTouchingBalancesOrEntries) {
    store_->setInt("PlayerInfoShopItemInfo3", 1);
    bootWith(Player{.gem = 7, .coin = 9, .type = 3});
    open();
    EXPECT_EQ(shop().selectedBallType, 3);
    browseTo(0);
    EXPECT_TRUE(pressable("selectBtn"));
    shop().selectShopItem();
    EXPECT_EQ(ballTypeInPlay(), 0);
    EXPECT_EQ(Player::loadPlayer(*engine_)->type, 0);
    EXPECT_EQ(GameEngine::playerInfo.coin, 9);
    EXPECT_EQ(GameEngine::playerInfo.gem, 7);
    EXPECT_EQ(store_->getInt("PlayerInfoShopItemInfo3", 0), 1);
    EXPECT_FALSE(store_->hasKey("PlayerInfoShopItemInfo0"));
    EXPECT_FALSE(shown("NewShopPanel"));
}

TEST_F(Shop, TheBallInPlayIsShownFirstEveryTime) {
    store_->setInt("PlayerInfoShopItemInfo6", 1);
    bootWith(Player{.type = 6});
    open();
    EXPECT_EQ(shop().selectedBallType, 6);
    EXPECT_EQ(text("ItemExtraAttribute"), "Coin x2");
    EXPECT_FALSE(pressable("selectBtn"));
    // Leaves the shop on ball 2 without selecting it, so 6 is still in play at the next open.
    browseTo(2);
    game().CloseNewShopPanel();
    open();
    EXPECT_EQ(shop().selectedBallType, 6) << "the browsing position is not remembered";
}

TEST_F(Shop, InHardModeTheShopLightsItsBallOnlyWhileOpen) {
    GameContext::levelMode = Constants::HARD_LEVEL;
    bootWith(Player{.level = 21});
    EXPECT_FALSE(shown("ShopDirectionalLight"));
    open();
    EXPECT_TRUE(shown("ShopDirectionalLight"));
    game().CloseNewShopPanel();
    EXPECT_FALSE(shown("ShopDirectionalLight"));

    GameContext::levelMode = Constants::NORMAL_LEVEL;
    game().setNormalMode();
    open();
    EXPECT_FALSE(shown("ShopDirectionalLight")) << "the scene's own light serves";
}

TEST_F(Shop, TheDisplayBallTurnsAFixedAngleEachFrameEvenWithTimeStopped) {
    boot();
    open();
    host::GameObject& b = object("ShopBall0");
    const host::Quat start = b.localRotation();
    // Stopped only after the shop is open. A turn worked out from scaled time would come to zero
    // here.
    engine_->time().setTimeScale(0.0f);
    frames(100);
    // 100 frames at -0.7 degrees each make -70 degrees. Multiplying on the right turns about the
    // ball's own Y axis.
    const host::Quat turned = start * glm::angleAxis(glm::radians(-70.0f), host::Vec3{0, 1, 0});
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped. The tolerance lets through about 1.6 degrees of difference.
    EXPECT_NEAR(std::abs(glm::dot(b.localRotation(), turned)), 1.0f, 1e-4f);
}

TEST_F(Shop, EveryBallAndDisplayBallCarriesItsShopDataAndTheSameSpeedAndColour) {
    boot();
    const auto& templates = game().PlayerPrefabList;
    ASSERT_EQ(templates.size(), static_cast<std::size_t>(content::kBallTypeCount));
    std::vector<host::Color> colours;
    for (int t = 0; t < content::kBallTypeCount; ++t) {
        SCOPED_TRACE(t);
        // A live copy made from the template, destroyed at the end of each pass so that balls do
        // not pile up in the scene.
        host::GameObject& played = engine_->instantiate(*templates[static_cast<std::size_t>(t)]);
        // Within this loop the name hides the fixture's shown().
        host::GameObject& shown = object("ShopBall" + std::to_string(t));
        const auto* a = played.getComponent<PlayerPrefabInfo>();
        const auto* b = shown.getComponent<PlayerPrefabInfo>();
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->ItemID, t);
        EXPECT_EQ(b->ItemID, t);
        EXPECT_EQ(a->ItemName, b->ItemName);
        EXPECT_EQ(a->Price, b->Price);
        EXPECT_EQ(a->purchaseType, b->purchaseType);
        EXPECT_TRUE(a->purchaseType == 0 || a->purchaseType == 1);
        EXPECT_EQ(played.getComponent<PlayerJoystickMain>()->maxSpeed,
                  shown.getComponent<PlayerJoystickMain>()->maxSpeed);
        EXPECT_EQ(shown.getComponent<host::RigidBody>(), nullptr) << "a display ball never moves";
        EXPECT_NE(shown.getComponent<ShopBallRotator>(), nullptr);
        const host::Color c = played.getComponent<host::MeshRenderer>()->color;
        EXPECT_EQ(shown.getComponent<host::MeshRenderer>()->color, c);
        // Compared with the colours of all earlier balls, so by the last pass each pair has been
        // checked once.
        for (const host::Color& other : colours) EXPECT_NE(other, c) << "each ball looks its own";
        colours.push_back(c);
        engine_->destroy(played);
    }
}

// --- bad stored values and content ---

TEST_F(Shop, AnOwnershipEntryHoldingTextCountsAsBoughtAndIsNeverChargedAgain) {
    struct Case {
        const char* stored;
        bool owned;
    };
    for (const Case& c : {Case{"yes", true}, Case{"1", true}, Case{"0", false}}) {
        SCOPED_TRACE(c.stored);
        // The framework has already run SetUp, so it is undone and repeated to start each case
        // afresh. The framework's own TearDown closes the last one.
        TearDown();
        SetUp();
        store_->setString("PlayerInfoShopItemInfo1", c.stored);
        // 60 covers the price of 50, so a refusal cannot come from a lack of coins.
        bootWith(Player{.coin = 60});
        open();
        browseTo(1);
        EXPECT_EQ(shown("selectBtn"), c.owned);
        EXPECT_EQ(shown("purchaseBtn"), !c.owned);
        if (c.owned) {
            shop().purchaseShopItem();  // an owned ball is not for sale
            EXPECT_EQ(GameEngine::playerInfo.coin, 60);
            EXPECT_EQ(store_->getString("PlayerInfoShopItemInfo1"), c.stored) << "left in place";
            shop().selectShopItem();
            EXPECT_EQ(ballTypeInPlay(), 1);
        }
        // The std::string makes this compare characters and not pointers. "1" and "0" are numbers,
        // so only "yes" is logged.
        EXPECT_EQ(log_->contains("PlayerInfoShopItemInfo1"), c.stored == std::string("yes"))
            << "text that is no number is logged";
    }
}

TEST_F(Shop, ABallTypeWithoutATemplateBrowsesFromTheDefaultBall) {
    // The stored profile is mended to the default ball when it loads.
    bootWith(Player{.type = 42});
    EXPECT_EQ(ballTypeInPlay(), 0);
    open();
    EXPECT_EQ(shop().selectedBallType, 0);
    game().CloseNewShopPanel();
    // A ball in play that the shop has no display ball for (a type from a later build).
    GameContext::playerType = 42;
    open();
    EXPECT_EQ(shop().selectedBallType, 0);
    EXPECT_TRUE(shown("ShopBall0"));
    EXPECT_TRUE(pressable("selectBtn")) << "the default ball can replace the unknown one";
    EXPECT_TRUE(log_->contains("no ball of type 42"));
    shop().selectShopItem();
    EXPECT_EQ(Player::loadPlayer(*engine_)->type, 0);
    // The selection brings the type that was set by hand to 42 back in line with the stored
    // profile.
    EXPECT_EQ(GameContext::playerType, 0);
}

TEST_F(Shop, ABallPricedInAnUnknownCurrencyCannotBeBought) {
    // Both balances cover the price of 50, so only the currency can stop the purchase.
    bootWith(Player{.gem = 100, .coin = 100});
    // The shop takes the currency from the display ball, so changing that one object is enough. 7
    // is neither of the two known values, 0 and 1.
    object("ShopBall1").getComponent<PlayerPrefabInfo>()->purchaseType = 7;
    open();
    browseTo(1);
    EXPECT_FALSE(pressable("purchaseBtn"));
    EXPECT_FALSE(shown("ItemPriceCoinIcon"));
    EXPECT_FALSE(shown("ItemPriceGemIcon"));
    shop().purchaseShopItem();
    EXPECT_EQ(GameEngine::playerInfo.coin, 100);
    EXPECT_EQ(GameEngine::playerInfo.gem, 100);
    EXPECT_FALSE(store_->hasKey("PlayerInfoShopItemInfo1"));
    EXPECT_EQ(ballTypeInPlay(), 0);
    EXPECT_TRUE(log_->contains("unknown currency"));
}

}  // namespace
