// The farm scene: farms showing the building of their level, earnings by the clock, the
// building panel's texts and buttons, buying, upgrading, collecting (plain and doubled for
// an ad), panning, the training balls, the way back, and damaged saves.
#include "game/farm/farm_scene_fixture.h"

#include "game/farm/tycoon_ball_movement.h"
#include "game/state/ads_info.h"
#include "host/physics.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using farmtest::at;
using FarmSceneTest = farmtest::FarmSceneTest;

// The order carries meaning: a farm's index here is also its viewpoint index, so panTo(2) brings
// South into view, and its farm id is the index plus one.
const char* const kFarms[] = {"North", "East", "South", "West"};

// Builds the object path that the fixture's lookups take, for example "South/Tycoon0" for the
// unbought building of South.
std::string path(const std::string& farm, int level) {
    return farm + "/Tycoon" + std::to_string(level);
}

// The levels whose building a farm shows.
std::vector<int> shownLevels(FarmSceneTest& t, const std::string& farm,
                             const std::function<bool(const std::string&)>& shown) {
    (void)t;
    // Every level from 0 to 10 is asked, so comparing the result with a single-entry list also
    // fails when an old building stays visible beside the new one.
    std::vector<int> out;
    for (int level = 0; level <= 10; ++level)
        if (shown(path(farm, level))) out.push_back(level);
    return out;
}

class FarmScene : public FarmSceneTest {
protected:
    // The fixture's shown() is protected, so the free function cannot call it; the lambda made
    // inside this class can, and is handed over instead.
    std::vector<int> levelsShown(const std::string& farm) {
        return shownLevels(*this, farm, [this](const std::string& p) { return shown(p); });
    }
    // Pans only to the right: an index at or below the current one does nothing, and one past the
    // last viewpoint would loop for ever, since the scene refuses that step. The 20 frames after
    // each tap cover the whole pan and the frame that frees the arrows; a tap made earlier would
    // meet a disabled button.
    void panTo(int index) {
        while (scene().currentCameraPos < index) {
            tapButton("RightBtn");
            frames(20);
        }
    }
    // Balls marked for destruction are left out, because they can still hang under the building
    // when the count is taken.
    int liveBalls(const std::string& building) {
        int n = 0;
        host::GameObject& b = object(building);
        for (std::size_t i = 0; i < b.childCount(); ++i)
            if (b.child(i)->name() == "TrainingBall" && !b.child(i)->destroyPending()) ++n;
        return n;
    }
    std::string body() { return text("BuildingInfoTxt"); }
    bool pressable(const std::string& name) { return button(name).interactable; }
    // This is the balance the running scene holds, while storedCoins() loads the profile from the
    // store again. Checking both shows that a change was saved and not just displayed.
    // storedCoins() needs a stored profile, as it dereferences the result unchecked.
    int coins() { return TycoonSceneController::playerInfo.coin; }
    int storedCoins() { return Player::loadPlayer(*engine_)->coin; }
};

TEST_F(FarmScene, FreshInstallShowsEveryUnboughtBuildingAndStartsTheirClocks) {
    profile(0);
    boot();
    for (const char* farm : kFarms) {
        SCOPED_TRACE(farm);
        EXPECT_EQ(levelsShown(farm), std::vector<int>{0});
        // Building ids are the farm id times 100 plus the level, so South's unbought building is
        // 300 and its first bought one 301.
        const int id = farm == std::string("North")   ? 1
                       : farm == std::string("East")  ? 2
                       : farm == std::string("South") ? 3
                                                      : 4;
        // Showing a farm at level 0 must not write a farm record; the missing record is what marks
        // it as unbought.
        EXPECT_FALSE(store_->hasKey("TrainingFarmInfo" + std::to_string(id)));
        // The building starts in the second frame, a sixtieth of a second after nine, but the
        // stored text holds whole seconds and still reads 09:00:00.
        EXPECT_EQ(store_->getString("Tycoon" + std::to_string(id * 100)),
                  "{\"TycoonID\":" + std::to_string(id * 100) +
                      ",\"LastCollectDate\":\"2026-01-01 09:00:00\"}");
        // Only the shown building has started.
        EXPECT_FALSE(store_->hasKey("Tycoon" + std::to_string(id * 100 + 1)));
    }
    EXPECT_EQ(text("CoinTxt"), "0");
    EXPECT_FALSE(shown("BuildingInfoPanel"));
}

TEST_F(FarmScene, BuyingInFarmThreeStoresItsLevelAndTheSceneReopensAtIt) {
    // Exactly the price of South's first level, so the purchase also covers the case where the
    // balance equals the price and must end at 0.
    profile(1200);
    boot();
    // tapBuilding presses the point where the building appears in the main camera, so the camera
    // has to reach South first.
    panTo(2);
    tapBuilding("South/Tycoon0");
    ASSERT_TRUE(shown("BuildingInfoPanel"));
    EXPECT_EQ(text("TrainingCampInfoTxt"), "South  Lv.0");
    EXPECT_TRUE(pressable("PurchaseTycoonBtn"));
    tapButton("PurchaseTycoonBtn");
    EXPECT_EQ(store_->getString("TrainingFarmInfo3"), "{\"TrainingFarmID\":3,\"TycoonLevel\":1}");
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(storedCoins(), 0);
    EXPECT_EQ(text("CoinTxt"), "0");
    EXPECT_EQ(levelsShown("South"), std::vector<int>{1});
    EXPECT_FALSE(shown("BuildingInfoPanel"));

    // Loads the scene a second time over the same store, without writing anything in between, so
    // the bought level has to survive the reload and the other farms must stay at theirs.
    ASSERT_TRUE(engine_->loadSceneNow(Constants::SCENES::TYCOON_PLAY));
    frames(2);
    EXPECT_EQ(levelsShown("South"), std::vector<int>{1});
    EXPECT_EQ(levelsShown("North"), std::vector<int>{0});
    EXPECT_EQ(farm("South").tycoonLevel, 1);
}

TEST_F(FarmScene, EarningsFollowTheClockInWholeMinutesUpToTheCap) {
    profile(30);
    farmLevel(1, 1);  // North level 1: 5 a minute, at most 100
    // One second short of eleven minutes: ten whole minutes at 5 coins make 50, and the two frames
    // of boot are too short to complete the eleventh.
    const host::DateTime last = kStart.addSeconds(-(10 * 60 + 59));
    collectedAt(101, last);
    farmLevel(2, 1);
    collectedAt(201, kStart.addSeconds(90));  // the device clock was set back since
    boot();
    TycoonController& north = building("North/Tycoon1");
    host::GameObject& star = *north.TrainingCampStar.get();
    EXPECT_EQ(north.earningCoin, 50);
    EXPECT_FALSE(star.activeSelf());

    // A collection time in the future earns nothing, and collecting it takes nothing.
    TycoonController& east = building("East/Tycoon1");
    EXPECT_EQ(east.earningCoin, 0);
    // East is outside the first view, so the selection is set by hand along with the panel instead
    // of by a tap.
    scene().currentSelectedTycoon = object("East/Tycoon1");
    scene().openBuildingInfoPanel(object("East/Tycoon1"));
    EXPECT_FALSE(pressable("CollectBtn"));
    // Calling the method directly goes past the disabled button, so the balance of 30 must hold by
    // the method's own handling of zero waiting coins.
    scene().collectCoin(1);
    EXPECT_EQ(coins(), 30);
    EXPECT_EQ(storedCoins(), 30);

    // Exactly twenty minutes after the last collection: 20 times 5 reaches the cap of 100. The
    // star stays off in the frame that computes this amount and comes on in the next, hence the
    // two separate frames below.
    clock_->set(last.addSeconds(20 * 60));
    frames(1);
    EXPECT_EQ(north.earningCoin, 100);
    EXPECT_FALSE(star.activeSelf());
    frames(1);
    EXPECT_TRUE(star.activeSelf());
    // By now 200 minutes have passed, which would be 1000 coins without the cap.
    clock_->set(clock_->now().addSeconds(3 * 3600));
    frames(1);
    EXPECT_EQ(north.earningCoin, 100);
    EXPECT_TRUE(star.activeSelf());
}

TEST_F(FarmScene, PanelTextsForUnboughtBoughtAndTopLevelBuildings) {
    profile(1000);
    farmLevel(1, 3);
    farmLevel(2, 10);
    farmLevel(3, 9);
    boot();
    // North level 3 with the example's values: 50 of 100 waiting, 5 a minute, 300 to upgrade.
    TycoonController& north = building("North/Tycoon3");
    // The values are written straight into the running building, so the expected text does not
    // depend on the figures the content gives this level.
    north.coinPerMinutes = 5;
    north.maxCoin = 100;
    north.upgradePrice = 300;
    // Ten minutes back at 5 a minute gives the 50 in the text. The frame that follows is needed,
    // because the waiting amount is worked out in the building's update and the panel shows what
    // it finds there.
    north.lastCollectDate = clock_->now().addSeconds(-10 * 60);
    frames(1);
    tapBuilding("North/Tycoon3");
    EXPECT_EQ(text("TrainingCampInfoTxt"), "North  Lv.3");
    EXPECT_EQ(body(),
              "While you were away\nYou earned <b>50/100</b> coin.\n"
              "Earning Coin Per Minute: <b>5</b>\nUpgrade Price: <b>300</b> coin.\n");
    EXPECT_TRUE(shown("CollectBtn") && pressable("CollectBtn"));
    EXPECT_TRUE(shown("UpgradeBtn") && pressable("UpgradeBtn"));
    EXPECT_FALSE(shown("PurchaseTycoonBtn"));
    EXPECT_FALSE(shown("Collect2xBtn"));  // no ad loaded

    struct Case {
        const char* building;
        const char* title;
        const char* body;
        bool upgrade;  // shown
        bool purchase;
    };
    // One building for each form of the panel: the top level without any price, a bought one with
    // an upgrade price, and an unbought one that has only a purchase price and no earnings.
    const Case cases[] = {
        {"East/Tycoon10", "East  Lv.10",
         "While you were away\nYou earned <b>0/5600</b> coin.\n"
         "Earning Coin Per Minute: <b>140</b>\nTycoon Level: Max\n",
         false, false},
        {"South/Tycoon9", "South  Lv.9",
         "While you were away\nYou earned <b>0/6300</b> coin.\n"
         "Earning Coin Per Minute: <b>171</b>\nUpgrade Price: <b>24000</b> coin.\n",
         true, false},
        {"West/Tycoon0", "West  Lv.0", "Purchase Price: <b>3000</b> coin.\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.building);
        // Opening the panel directly avoids panning to each farm. The same panel is reused from
        // case to case, so a button left over from the previous building would be caught here.
        scene().openBuildingInfoPanel(object(c.building));
        EXPECT_EQ(text("TrainingCampInfoTxt"), c.title);
        EXPECT_EQ(body(), c.body);
        EXPECT_EQ(shown("UpgradeBtn"), c.upgrade);
        EXPECT_EQ(shown("PurchaseTycoonBtn"), c.purchase);
        EXPECT_EQ(shown("CollectBtn"), !c.purchase);
        // Nothing waits yet, and neither price is within 1000 coins.
        if (!c.purchase) {
            EXPECT_FALSE(pressable("CollectBtn"));
        }
        if (c.upgrade) {
            EXPECT_FALSE(pressable("UpgradeBtn"));
        }
        if (c.purchase) {
            EXPECT_FALSE(pressable("PurchaseTycoonBtn"));
        }
    }
}

TEST_F(FarmScene, BuyingAndUpgradingCheckTheBalanceAndLevelAtThePress) {
    profile(99);
    farmLevel(2, 10);
    boot();
    tapBuilding("North/Tycoon0");
    EXPECT_FALSE(pressable("PurchaseTycoonBtn"));
    // The button is disabled at 99 coins, so the method is called directly; it must refuse by
    // itself and write no farm record.
    scene().upgradeTycoon();  // refused however it is reached
    EXPECT_EQ(coins(), 99);
    EXPECT_FALSE(store_->hasKey("TrainingFarmInfo1"));

    // Changes only the balance in memory; the stored profile is not touched until the purchase
    // saves it. The building is tapped again so that the panel judges the button by the new
    // balance.
    TycoonSceneController::playerInfo.coin = 100;
    tapBuilding("North/Tycoon0");
    ASSERT_TRUE(pressable("PurchaseTycoonBtn"));
    tapButton("PurchaseTycoonBtn");
    EXPECT_EQ(coins(), 0);  // 100 - 100 + the 0 the unbought building held
    EXPECT_EQ(storedCoins(), 0);
    EXPECT_EQ(levelsShown("North"), std::vector<int>{1});

    // The panel opened with enough for the upgrade, and the balance dropped before the press.
    TycoonSceneController::playerInfo.coin = 300;
    tapBuilding("North/Tycoon1");
    ASSERT_TRUE(pressable("UpgradeBtn"));
    // One coin under the price of 300. The button was enabled when the panel opened and can still
    // be pressed, so the refusal has to come from a check made at the press.
    TycoonSceneController::playerInfo.coin = 299;
    tapButton("UpgradeBtn");
    EXPECT_EQ(coins(), 299);
    EXPECT_EQ(store_->getString("TrainingFarmInfo1"), "{\"TrainingFarmID\":1,\"TycoonLevel\":1}");
    EXPECT_EQ(levelsShown("North"), std::vector<int>{1});

    // An upgrade pays out what the old building held: 300 - 300 + its coins.
    TycoonSceneController::playerInfo.coin = 300;
    // Four minutes at 5 a minute leave 20 coins in the old building. The next frame works them out
    // before the upgrade replaces that building, and the balance becomes 300 - 300 + 20.
    building("North/Tycoon1").lastCollectDate = clock_->now().addSeconds(-4 * 60);
    frames(1);
    tapBuilding("North/Tycoon1");
    tapButton("UpgradeBtn");
    EXPECT_EQ(coins(), 20);
    EXPECT_EQ(store_->getString("TrainingFarmInfo1"), "{\"TrainingFarmID\":1,\"TycoonLevel\":2}");
    EXPECT_EQ(levelsShown("North"), std::vector<int>{2});

    // Level 10 is the top, whatever the balance.
    TycoonSceneController::playerInfo.coin = 1'000'000;
    // East is not in view, so selection and panel are set by hand. With a million coins, price
    // cannot be the reason for the refusal; only the top level can.
    scene().currentSelectedTycoon = object("East/Tycoon10");
    scene().openBuildingInfoPanel(object("East/Tycoon10"));
    scene().upgradeTycoon();
    EXPECT_EQ(coins(), 1'000'000);
    EXPECT_EQ(store_->getString("TrainingFarmInfo2"), "{\"TrainingFarmID\":2,\"TycoonLevel\":10}");
}

TEST_F(FarmScene, CollectingPaysTheWaitingCoinsAndRestartsTheClock) {
    profile(10);
    farmLevel(1, 1);
    // Twelve and a half minutes pay for twelve: 12 times 5 is 60, and with the 10 already in the
    // profile the balance becomes 70.
    collectedAt(101, kStart.addSeconds(-(12 * 60 + 30)));
    boot();
    tapBuilding("North/Tycoon1");
    ASSERT_TRUE(pressable("CollectBtn"));
    tapButton("CollectBtn");
    EXPECT_EQ(coins(), 70);
    EXPECT_EQ(storedCoins(), 70);
    EXPECT_EQ(text("CoinTxt"), "70");
    EXPECT_FALSE(shown("BuildingInfoPanel"));
    TycoonController& north = building("North/Tycoon1");
    EXPECT_EQ(north.earningCoin, 0);
    const std::string collected = north.lastCollectDate.toText();
    // The stored time must be the same one the running building counts from, or a reload would pay
    // a different amount.
    EXPECT_EQ(store_->getString("Tycoon101"),
              "{\"TycoonID\":101,\"LastCollectDate\":\"" + collected + "\"}");
    // The half minute in progress was not paid and does not carry over.
    clock_->set(north.lastCollectDate.addSeconds(59));
    frames(1);
    EXPECT_EQ(north.earningCoin, 0);
}

TEST_F(FarmScene, DoubledCollectionPaysTwiceAndIsOfferedFiveTimesADay) {
    profile(0);
    farmLevel(1, 1);
    farmLevel(2, 1);
    collectedAt(101, kStart.addSeconds(-8 * 60));  // 40 waiting
    boot();
    tapBuilding("North/Tycoon1");
    EXPECT_FALSE(shown("Collect2xBtn"));  // no ad loaded yet
    loadRewardedAd();
    // Tapped again now that an ad is ready, so the panel is filled with the doubled offer
    // available.
    tapBuilding("North/Tycoon1");
    ASSERT_TRUE(shown("Collect2xBtn"));
    ASSERT_TRUE(pressable("Collect2xBtn"));

    // Plays one doubled collection from the press to the payout. The ad is taken before the press,
    // so the calls stay on the one being shown even if the scene requests another meanwhile. The
    // reward is reported before the close, and two frames let the result reach the scene.
    auto watchDoubled = [&] {
        auto ad = net_.rewarded.back();
        tapButton("Collect2xBtn");
        EXPECT_EQ(ad->showCalls, 1);
        ad->earnReward();
        ad->close();
        frames(2);
    };
    watchDoubled();
    // Eight minutes at 5 make 40 coins, paid twice. The balance started at 0, so 80 is the whole
    // payout.
    EXPECT_EQ(coins(), 80);
    EXPECT_EQ(storedCoins(), 80);
    EXPECT_EQ(building("North/Tycoon1").earningCoin, 0);
    EXPECT_EQ(store_->getString("Tycoon101"),
              "{\"TycoonID\":101,\"LastCollectDate\":\"" +
                  building("North/Tycoon1").lastCollectDate.toText() + "\"}");
    EXPECT_FALSE(shown("BuildingInfoPanel"));
    EXPECT_EQ(AdsInfo::getAdsInfo(*engine_, "TycoonCollectAd").Count, 1);

    for (int i = 2; i <= 5; ++i) {
        SCOPED_TRACE(i);
        // One minute after the last collection 5 coins wait, so each of these four rounds pays 10
        // and the total ends at 120.
        clock_->set(clock_->now().addSeconds(60));
        loadRewardedAd();
        tapBuilding("North/Tycoon1");
        ASSERT_TRUE(shown("Collect2xBtn"));
        watchDoubled();
    }
    EXPECT_EQ(coins(), 80 + 4 * 10);
    EXPECT_EQ(AdsInfo::getAdsInfo(*engine_, "TycoonCollectAd").Count, 5);

    // Spent for today, on every building, with an ad ready.
    clock_->set(clock_->now().addSeconds(60));
    // With an ad loaded, a hidden button can only come from the spent daily count. East, which has
    // not been collected at all, is checked too, because the count is shared by all buildings.
    loadRewardedAd();
    tapBuilding("North/Tycoon1");
    EXPECT_FALSE(shown("Collect2xBtn"));
    scene().openBuildingInfoPanel(object("East/Tycoon1"));
    EXPECT_FALSE(shown("Collect2xBtn"));
    // Five seconds into the next day the count no longer applies, and the ad loaded before
    // midnight is still unused.
    clock_->set(at(2026, 1, 2, 0, 0, 5));
    frames(1);
    tapBuilding("North/Tycoon1");
    EXPECT_TRUE(shown("Collect2xBtn"));
}

TEST_F(FarmScene, ArrowsArePressableOnlyTowardMoreViewpointsAndNeverDuringAPan) {
    profile(0);
    boot();
    TycoonSceneController& c = scene();
    ASSERT_EQ(c.cameraPositions.size(), 4u);
    EXPECT_FALSE(pressable("LeftBtn"));
    EXPECT_TRUE(pressable("RightBtn"));
    EXPECT_EQ(text("FarmNameTxt"), "North");

    // The name and the index change at the press, before the camera has arrived, and both arrows
    // are disabled from then on.
    tapButton("RightBtn");
    EXPECT_EQ(text("FarmNameTxt"), "East");  // the farm the camera pans to
    EXPECT_EQ(c.currentCameraPos, 1);
    EXPECT_FALSE(pressable("LeftBtn"));
    EXPECT_FALSE(pressable("RightBtn"));
    host::GameObject& cam = *c.camera.get();
    int moving = 0;
    // The limit of 100 frames turns a camera that never arrives into a failed count below, instead
    // of a test that hangs.
    while (cam.localPosition() != c.cameraPositions[1] && moving < 100) {
        EXPECT_FALSE(pressable("LeftBtn") || pressable("RightBtn"));
        frames(1);
        ++moving;
    }
    // 34 divided by 2.5 is 13.6, so the pan takes 14 steps; the tap's release frame has already
    // made the first one.
    EXPECT_EQ(moving, 13);  // 34 units at 2.5 a frame, after the release frame's first step
    frames(1);              // the frame after arriving frees the arrows
    EXPECT_TRUE(pressable("LeftBtn"));
    EXPECT_TRUE(pressable("RightBtn"));

    panTo(3);
    EXPECT_EQ(cam.localPosition(), c.cameraPositions[3]);
    EXPECT_TRUE(pressable("LeftBtn"));
    EXPECT_FALSE(pressable("RightBtn"));
    // Calls the handler directly, since the disabled button would swallow a tap. The index must
    // stay at 3 and the left arrow must stay usable, so no pan may begin.
    c.rightButtonClick();  // past the end: nothing
    EXPECT_EQ(c.currentCameraPos, 3);
    EXPECT_TRUE(pressable("LeftBtn"));
}

// A panel button lying over another building acts on the building the panel shows: the
// press belongs to the UI and selects nothing.
TEST_F(FarmScene, APressOnAControlNeverSelectsTheBuildingUnderIt) {
    profile(0);
    farmLevel(1, 1);
    farmLevel(2, 1);
    // The two buildings hold different amounts, 50 and 60, so the balance after the press tells
    // which one was collected.
    collectedAt(101, kStart.addSeconds(-10 * 60));  // North: 50
    collectedAt(201, kStart.addSeconds(-6 * 60));   // East: 60
    boot();
    tapBuilding("North/Tycoon1");
    ASSERT_TRUE(shown("BuildingInfoPanel"));

    // Bring East under the collect button.
    const host::Vec2 press =
        object("CollectBtn").getComponent<host::UiRect>()->worldRect().center();
    const host::Ray ray = engine_->mainCamera()->screenPointToRay(press);
    // Solves origin.y + t * direction.y = 4 for the point where the ray passes at height 4. Moving
    // the farm under that point carries its building into the path of the press.
    const float t = (4.0f - ray.origin.y) / ray.direction.y;
    const host::Vec3 under = ray.origin + ray.direction * t;
    object("East").setPosition({under.x, 0.0f, under.z});
    // Proves the setup before the press: the ray really meets East's building first. Without this
    // check the test would also pass with nothing under the button.
    const auto hit = engine_->physics().raycast(ray, std::numeric_limits<float>::infinity(), true);
    ASSERT_TRUE(hit.has_value());
    ASSERT_EQ(hit->gameObject.get(), &object("East/Tycoon1"));

    tapButton("CollectBtn");
    EXPECT_EQ(coins(), 50);
    EXPECT_EQ(building("North/Tycoon1").earningCoin, 0);
    EXPECT_EQ(building("East/Tycoon1").earningCoin, 60);
    EXPECT_EQ(scene().currentSelectedTycoon.get(), &object("North/Tycoon1"));
    // A press on open ground or the farm's own building still selects as before.
    tapBuilding("North/Tycoon1");
    EXPECT_EQ(text("TrainingCampInfoTxt"), "North  Lv.1");
}

TEST_F(FarmScene, BoughtBuildingsKeepUpToThreeBallsAndReplaceLostOnes) {
    profile(0);
    farmLevel(1, 1);
    boot();
    // Six seconds of frames. The limit is checked after each one, so a fourth ball that appears
    // only briefly is caught as well.
    for (int frame = 0; frame < 6 * 60; ++frame) {
        frames(1);
        ASSERT_LE(liveBalls("North/Tycoon1"), 3) << frame;
    }
    EXPECT_EQ(liveBalls("North/Tycoon1"), 3);
    EXPECT_EQ(liveBalls("East/Tycoon0"), 0);  // the unbought building makes none

    // Two lost within the same second: the next pass adds one, the pass after the other.
    TycoonController& north = building("North/Tycoon1");
    // Raw pointers taken from the building's list, skipping entries whose ball is gone. They may
    // be used only while their ball lives, so balls[0] and balls[1] are not touched after the
    // destroy calls.
    std::vector<host::GameObject*> balls;
    for (auto& b : north.trainingBalls)
        if (b) balls.push_back(b.get());
    ASSERT_EQ(balls.size(), 3u);
    engine_->destroy(*balls[0]);
    engine_->destroy(*balls[1]);
    frames(1);
    EXPECT_EQ(liveBalls("North/Tycoon1"), 1);
    // Sixty frames are one second, the time from one pass to the next, and a pass adds one ball
    // however many are missing.
    frames(60);
    EXPECT_EQ(liveBalls("North/Tycoon1"), 2);
    frames(60);
    EXPECT_EQ(liveBalls("North/Tycoon1"), 3);

    // A ball that leaves its building's volume is gone.
    const host::Ref<host::GameObject> runaway(balls[2]);
    // Twelve units away along z puts the ball outside the volume. Two frames leave time for the
    // exit to be noticed and the destruction carried out.
    balls[2]->setPosition(object("North/Tycoon1").position() + host::Vec3{0, 1, -12});
    frames(2);
    EXPECT_FALSE(runaway);
}

TEST_F(FarmScene, TheBackControlClearsTheChallengePanelFlagAndOpensTheMainScene) {
    profile(0);
    boot();
    // Set by hand beforehand, so that the check at the end sees the control clear it rather than a
    // value that was false all along.
    GameContext::isChallengePanelOpened = true;
    tapButton("openMainPlaySceneBtn");
    EXPECT_EQ(engine_->sceneName(), Constants::SCENES::ART_T);
    EXPECT_FALSE(GameContext::isChallengePanelOpened);
}

// Hostile values in the record of a bought farm that has reached level 3: the farm shows the
// level it has reached (or its last building), the next press upgrades from there and never
// sells the farm again, nothing else of the save moves, and the record is mended once with
// its text kept aside.
TEST_F(FarmScene, ADamagedFarmRecordNeverChargesForALevelTwice) {
    struct Case {
        std::string level;  // the TycoonLevel member as stored; empty: no member at all
        int shown;
    };
    // Values that give no usable level fall back to 3, the highest building with a record. The two
    // numbers above the last building become 10. The entry starting with 1 closes its own value
    // and adds a second TycoonLevel member, giving a record with a repeated key.
    const Case cases[] = {
        {"\"3\"", 3},       {"3.0", 3}, {"null", 3},      {"true", 3}, {"false", 3},
        {"-5", 3},          {"2.5", 3}, {"\"three\"", 3}, {"", 3},     {"1,\"TycoonLevel\":3", 3},
        {"2147483648", 10}, {"12", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // All cases share one engine and one store, so records and log lines of the previous case
        // have to go before the next save is built.
        for (const auto& [key, value] : store_->entries()) store_->removeKey(key);
        log_->lines.clear();
        profile(1000);
        const std::string stored = c.level.empty()
                                       ? "{\"TrainingFarmID\":1}"
                                       : "{\"TrainingFarmID\":1,\"TycoonLevel\":" + c.level + "}";
        store_->setString("TrainingFarmInfo1", stored);
        // The records of buildings 100 to 103 are the evidence that North has reached level 3; the
        // fallback reads the level from them.
        for (int level = 0; level <= 3; ++level) collectedAt(100 + level, kStart);
        farmLevel(2, 2);
        for (int level = 0; level <= 2; ++level) collectedAt(200 + level, kStart);
        // Kept as text so that the end of the case can show East's record unchanged byte for byte.
        const std::string east = store_->getString("TrainingFarmInfo2");
        boot();

        EXPECT_EQ(levelsShown("North"), std::vector<int>{c.shown});
        EXPECT_EQ(levelsShown("East"), std::vector<int>{2});
        EXPECT_TRUE(log_->contains("TrainingFarmInfo1"));
        bool keptAside = false;
        for (const auto& [key, value] : store_->entries())
            keptAside |= key.starts_with("TrainingFarmInfo1.unreadable-") && value == stored;
        EXPECT_TRUE(keptAside);
        EXPECT_EQ(store_->getString("TrainingFarmInfo1"),
                  "{\"TrainingFarmID\":1,\"TycoonLevel\":" + std::to_string(c.shown) + "}");

        const std::string at = path("North", c.shown);
        tapBuilding(at);
        if (c.shown < 10) {
            // Read before the press, because the upgrade replaces this building with the next one.
            // The building was collected at the start time and less than a minute has run, so no
            // waiting coins are added and the balance falls by exactly the price.
            const int price = building(at).upgradePrice;
            EXPECT_FALSE(shown("PurchaseTycoonBtn"));
            ASSERT_TRUE(pressable("UpgradeBtn"));
            tapButton("UpgradeBtn");
            EXPECT_EQ(storedCoins(), 1000 - price);
            EXPECT_EQ(store_->getString("TrainingFarmInfo1"),
                      "{\"TrainingFarmID\":1,\"TycoonLevel\":" + std::to_string(c.shown + 1) + "}");
        } else {
            EXPECT_FALSE(shown("UpgradeBtn"));
            EXPECT_EQ(storedCoins(), 1000);
        }
        EXPECT_EQ(store_->getString("TrainingFarmInfo2"), east);
    }
}

TEST_F(FarmScene, WithoutAProfileTheSceneHandsOverToTheMainScene) {
    // No profile is stored, and the hand-over happens within the two frames boot runs. One more
    // frame lets the main scene create the profile.
    boot();
    EXPECT_EQ(engine_->sceneName(), Constants::SCENES::ART_T);
    frames(1);
    EXPECT_TRUE(store_->hasKey(Constants::PLAYER_INFO));  // made by the main scene
}

// --- the training ball on its own ------------------------------------------------------

class TrainingBall : public FarmSceneTest {
protected:
    // The profile has to be stored before the load, since the farm scene leaves for the main scene
    // without one. The scene is loaded without boot, and the single frame at the end starts the
    // new ball.
    void SetUp() override {
        FarmSceneTest::SetUp();
        profile(0);
        ASSERT_TRUE(engine_->loadSceneNow(Constants::SCENES::TYCOON_PLAY));
        // Far from every building's volume.
        host::GameObject& o = engine_->createObject("TrainingBall");
        o.setPosition({0.0f, 50.0f, -300.0f});
        auto& body = o.addComponent<host::RigidBody>();
        // Without gravity the ball's velocity changes only through the movement code, and it stays
        // where it was placed.
        body.useGravity = false;
        o.addComponent<host::SphereCollider>();
        move_ = &o.addComponent<TycoonBallMovement>();
        ball_ = &o;
        frames(1);
    }
    TycoonBallMovement* move_ = nullptr;
    host::GameObject* ball_ = nullptr;
};

TEST_F(TrainingBall, EachFramePushesAlongTheDirectionUpToTheCap) {
    host::RigidBody& rb = *move_->rb.get();
    // The cases use directions of length 3, and one update adds twice the direction times the
    // fixed step, hence 6.
    const float step = 6.0f * host::Time::kFixedDeltaTime;
    struct Case {
        host::Vec3 velocity, direction, expected;
    };
    // The second case pushes against the motion and must leave the y speed of 2 alone. The last
    // starts at 30 and must come down to 10, so the cap also slows a ball that is already too
    // fast.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 3}, {0, 0, step}},
        {{1, 2, 0}, {-3, 0, 0}, {1 - step, 2, 0}},
        {{9.99f, 0, 0}, {3, 0, 0}, {10, 0, 0}},  // capped at exactly 10
        {{0, 0, -30}, {0, 0, -3}, {0, 0, -10}},
    };
    for (const Case& c : cases) {
        rb.setVelocity(c.velocity);
        move_->direction = c.direction;
        // Called directly, so exactly one push is applied and no physics step comes between
        // setting the velocity and reading it.
        move_->update();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(rb.velocity()[k], c.expected[k], 1e-5f);
    }
}

TEST_F(TrainingBall, TwoChainsSteerItAndTheDirectionListStaysFour) {
    EXPECT_EQ(move_->randomMoveList.size(), 4u);
    EXPECT_EQ(move_->randomMoveList[0], (host::Vec3{1, 0, 0}));
    EXPECT_EQ(move_->randomMoveList[3], (host::Vec3{0, 0, -1}));
    // The list holds directions of length 1, while the chosen direction has length 3, so it is an
    // entry scaled by three.
    const float d = glm::length(move_->direction);
    EXPECT_FLOAT_EQ(d, 3.0f);
    // Switching the object off and on runs its enabling code again. The list must not be filled a
    // second time, neither by that nor during the 200 frames of steering after it.
    ball_->setActive(false);
    ball_->setActive(true);
    frames(200);
    EXPECT_EQ(move_->randomMoveList.size(), 4u);
}

TEST_F(TrainingBall, LeavingATycoonVolumeDestroysItAndOtherVolumesDoNot) {
    host::GameObject& fence = engine_->createObject("Fence");
    auto& other = fence.addComponent<host::BoxCollider>();
    // The handler is called directly with a volume the ball never touched. Both objects are bare
    // box colliders, so their names are what sets them apart: "Fence" is ignored and "Tycoon3"
    // destroys the ball.
    move_->onTriggerExit(other);
    EXPECT_FALSE(ball_->destroyPending());
    host::GameObject& yard = engine_->createObject("Tycoon3");
    auto& volume = yard.addComponent<host::BoxCollider>();
    move_->onTriggerExit(volume);
    EXPECT_TRUE(ball_->destroyPending());
}

}  // namespace
