// The challenge menu: the energy clock and its display, the energy offer, opening a level
// (unlock, purchase, energy), and the five states of the cards after real runs.
#include "game/flow/main_scene_fixture.h"

#include "content/art_t_scene.h"
#include "content/challenge_levels.h"
#include "content/challenge_menu.h"
#include "game/challenge/challenge_level_controller.h"
#include "game/challenge/energy_clock.h"
#include "game/challenge/level.h"
#include "game/challenge/level_controller.h"
#include "game/challenge/level_service.h"
#include "game/state/ads_info.h"
#include "game/state/constants.h"
#include "game/state/game_clock.h"
#include "game/state/player.h"
#include "host/json_record.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using host::DateTime;

DateTime at(int h, int m, int s = 0) { return DateTime::fromFields(2025, 3, 1, h, m, s).value(); }

// A store that keeps, at every save, a copy of what a crash right then would leave.
class DurableStore : public host::Store {
public:
    bool hasKey(std::string_view key) const override { return now_.hasKey(key); }
    std::string getString(std::string_view key) const override { return now_.getString(key); }
    void setString(std::string_view key, std::string_view value) override {
        now_.setString(key, value);
    }
    std::int32_t getInt(std::string_view key, std::int32_t fallback) const override {
        return now_.getInt(key, fallback);
    }
    void setInt(std::string_view key, std::int32_t value) override { now_.setInt(key, value); }
    void commit() override { durable = now_.entries(); }
    void removeKey(std::string_view key) override { now_.removeKey(key); }
    std::vector<std::pair<std::string, std::string>> entries() const override {
        return now_.entries();
    }

    std::vector<std::pair<std::string, std::string>> durable;
    std::string durableText(const std::string& key) const {
        for (const auto& [k, v] : durable)
            if (k == key) return v;
        return "(none)";
    }

private:
    runtime::MemoryStore now_;
};

class ChallengeMenuTest : public testing_support::MainSceneTest {
protected:
    std::unique_ptr<host::Store> makeStore() override {
        auto s = std::make_unique<DurableStore>();
        durable_ = s.get();
        return s;
    }
    // The profile as the main scene will load it.
    void storeProfile(int energy, const char* lastSpend, std::vector<int> unlocked = {1},
                      int coin = 0, int gem = 0) {
        Player p;
        p.energy = energy;
        p.lastEnergySpendDate = lastSpend;
        // Every tenth normal level passed unlocks the next challenge (the load mends any
        // other list).
        p.level = 10 * static_cast<int>(unlocked.size()) + 1;
        p.unlockedChallengeLevels = std::move(unlocked);
        p.coin = coin;
        p.gem = gem;
        Player::updatePlayer(*engine_, p);
    }
    void openMenu() {
        game().openChallengeMenu();
        frames(2);  // the cards are made, then fill themselves in
    }
    ChallengeLevelController& menu() {
        return *object("ChallengeMenuPanel").getComponent<ChallengeLevelController>();
    }
    std::vector<LevelController*> cards() {
        std::vector<LevelController*> out;
        host::GameObject& group = object("ChallengeLevelGroup");
        for (std::size_t i = 0; i < group.childCount(); ++i)
            if (!group.child(i)->destroyPending())
                out.push_back(group.child(i)->getComponent<LevelController>());
        return out;
    }
    Player stored() { return *Player::loadPlayer(*engine_); }
    // The stored text as it stands, without the load's mending.
    std::string storedText() { return engine_->store().getString("PlayerInfo"); }
    DurableStore* durable_ = nullptr;
};

TEST_F(ChallengeMenuTest, EnergyComesBackOneUnitForEachFullTenMinutes) {
    struct Case {
        const char* what;
        int energy;
        DateTime now;
        int energyAfter;
        const char* storedAfter;
        const char* text;  // the display of that frame ("" when it stays as it was)
    };
    const Case cases[] = {
        {"at ten minutes nothing yet", 4, at(12, 10, 0), 4, "2025-03-01 12:00:00", "4 / 5 00:00"},
        {"one second more brings it back", 4, at(12, 10, 1), 5, "2025-03-01 12:10:00", ""},
        {"four at once, the clock moved by forty minutes", 1, at(12, 45, 30), 5,
         "2025-03-01 12:40:00", ""},
        {"two of three", 2, at(12, 25, 0), 4, "2025-03-01 12:20:00", "4 / 5 05:00"},
        {"a date later than now (spent under a clock that ran ahead) restarts the wait now", 3,
         at(10, 55, 0), 3, "2025-03-01 10:55:00", "3 / 5 10:00"},
        {"a full bar shows no countdown", 5, at(13, 0, 0), 5, "2025-03-01 12:00:00", "5 / 5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock_->set(c.now);
        // Each case is a game of its own: none has seen the others' times.
        engine_->store().removeKey(GameClock::kLatestSeenKey);
        Player p;
        p.energy = c.energy;
        p.lastEnergySpendDate = "2025-03-01 12:00:00";
        const energy_clock::Reading r = energy_clock::tick(*engine_, p);
        EXPECT_EQ(p.energy, c.energyAfter);
        EXPECT_EQ(p.lastEnergySpendDate, c.storedAfter);
        EXPECT_EQ(r.text.value_or(""), c.text);
        EXPECT_EQ(r.belowMax, c.energy < 5);
        if (c.energyAfter != c.energy) {
            EXPECT_EQ(storedText(), host::toJson(p)) << "saved as it came back";
        }
    }
    // A date that does not parse starts the clock again now, and says so.
    clock_->set(at(12, 0, 0));
    Player p;
    p.energy = 2;
    p.lastEnergySpendDate = "24/12/2026 10:00";
    EXPECT_EQ(energy_clock::tick(*engine_, p).text.value_or(""), "2 / 5 10:00");
    EXPECT_EQ(p.lastEnergySpendDate, "2025-03-01 12:00:00");
    EXPECT_TRUE(log_->contains("24/12/2026 10:00"));
}

// The open menu ticks the clock every frame: a frame gives the display a text only when what
// it shows changes, and a stored date set from elsewhere is read afresh.
TEST_F(ChallengeMenuTest, TheClockGivesTheDisplayATextOnlyWhenTheShownTextChanges) {
    Player p;
    p.energy = 2;
    p.lastEnergySpendDate = "2025-03-01 12:00:00";
    energy_clock::Memory memory;
    const auto frame = [&](DateTime now) {
        clock_->set(now);
        return energy_clock::tick(*engine_, p, memory).text.value_or("(same)");
    };
    EXPECT_EQ(frame(at(12, 25, 0)), "4 / 5 05:00");
    EXPECT_EQ(frame(at(12, 25, 0)), "(same)");
    EXPECT_EQ(frame(at(12, 25, 1)), "4 / 5 04:59");
    EXPECT_EQ(frame(at(12, 25, 1)), "(same)");
    p.lastEnergySpendDate = "2025-03-01 12:24:00";  // the stored date moved elsewhere
    EXPECT_EQ(frame(at(12, 25, 1)), "4 / 5 08:59");
    p.maxEnergy = 6;
    EXPECT_EQ(frame(at(12, 25, 1)), "4 / 6 08:59");
    energy_clock::addOne(*engine_, p);
    EXPECT_EQ(frame(at(12, 25, 1)), "5 / 6 08:59");
    // The frame that fills the bar leaves the display as it was; the next shows the full bar.
    EXPECT_EQ(frame(at(12, 34, 1)), "(same)");
    EXPECT_EQ(p.energy, 6);
    EXPECT_EQ(frame(at(12, 34, 2)), "6 / 6");
    EXPECT_EQ(frame(at(12, 50, 0)), "(same)");
    // A date that does not parse is restarted once, then read as the restarted one.
    p.energy = 5;
    p.lastEnergySpendDate = "soon";
    EXPECT_EQ(frame(at(13, 0, 0)), "5 / 6 10:00");
    EXPECT_EQ(p.lastEnergySpendDate, "2025-03-01 13:00:00");
    EXPECT_EQ(frame(at(13, 0, 0)), "(same)");
    EXPECT_EQ(frame(at(13, 1, 0)), "5 / 6 09:00");
    EXPECT_EQ(storedText(), host::toJson(p)) << "saved as it came back";
}

// Years of waiting come back in one step: the right number of units, the date moved on by
// exactly as many periods, and one save.
TEST_F(ChallengeMenuTest, AnyNumberOfPeriodsComesBackInOneStep) {
    Player p;
    p.energy = 0;
    p.maxEnergy = 1000000;  // only in memory: a stored profile's cap is mended to 5
    p.lastEnergySpendDate = "2020-01-01 00:00:00";
    clock_->set(at(12, 0, 0));
    const std::int64_t seconds =
        at(12, 0, 0).secondsSince(DateTime::parse("2020-01-01 00:00:00").value());
    const int periods = static_cast<int>((seconds - 1) / 600);
    energy_clock::tick(*engine_, p);
    EXPECT_EQ(p.energy, periods);
    EXPECT_EQ(p.lastEnergySpendDate,
              DateTime::parse("2020-01-01 00:00:00")->addSeconds(std::int64_t{periods} * 600).toText());
    EXPECT_EQ(storedText(), host::toJson(p));

    // A bar a unit short fills with that unit only, however long the wait.
    p.maxEnergy = 5;
    p.energy = 4;
    p.lastEnergySpendDate = "2020-01-01 00:00:00";
    energy_clock::tick(*engine_, p);
    EXPECT_EQ(p.energy, 5);
    EXPECT_EQ(p.lastEnergySpendDate, "2020-01-01 00:10:00");
}

TEST_F(ChallengeMenuTest, AStoredCapOfAMillionWithA2020DateOpensTheMenuAtOnce) {
    clock_->set(at(12, 0, 0));
    engine_->store().setString(
        "PlayerInfo", R"({"currentLevel":1,"totalStar":0,"gem":0,"level":11,"hardLevel":1,)"
                      R"("coin":0,"type":0,"energy":0,"maxEnergy":1000000,)"
                      R"("lastEnergySpendDate":"2020-01-01 00:00:00","unlockedChallengeLevels":[1]})");
    boot();
    openMenu();
    EXPECT_EQ(text("energyTxt"), "5 / 5");
    EXPECT_EQ(stored().maxEnergy, 5);
    EXPECT_EQ(stored().energy, 5);
    EXPECT_EQ(stored().lastEnergySpendDate, "2020-01-01 00:50:00");
}

TEST_F(ChallengeMenuTest, TheMenuRunsTheClockAndShowsTheEnergyAdButtonBelowTheMaximum) {
    clock_->set(at(12, 25, 0));
    storeProfile(2, "2025-03-01 12:00:00");
    boot();
    openMenu();
    EXPECT_EQ(text("energyTxt"), "4 / 5 05:00");
    EXPECT_TRUE(shown("EnergyAdsPanelBtn"));
    EXPECT_EQ(stored().energy, 4);
    EXPECT_EQ(stored().lastEnergySpendDate, "2025-03-01 12:20:00");
    // The wall clock runs the clock while the world stands still behind the menu.
    EXPECT_EQ(engine_->time().timeScale(), 0.0f);
    clock_->set(at(12, 30, 1));
    frames(2);
    EXPECT_EQ(text("energyTxt"), "5 / 5");
    EXPECT_FALSE(shown("EnergyAdsPanelBtn"));
    // Closed, the clock stops: an hour later it has not moved until the menu is shown again.
    game().closeChallengeMenu();
    GameEngine::playerInfo.energy = 3;
    clock_->set(at(13, 30, 0));
    frames(2);
    EXPECT_EQ(GameEngine::playerInfo.energy, 3);
}

TEST_F(ChallengeMenuTest, TheEnergyOfferCountsItsAdsAndPaysNothingAtAFullBar) {
    storeProfile(5, "2025-03-01 09:00:00");
    boot();
    openMenu();
    AdsUtil::updateAdInfo(*engine_, Constants::ADS_CODE::Energy_AD);
    AdsUtil::updateAdInfo(*engine_, Constants::ADS_CODE::Energy_AD);
    menu().openEnergyAdsPanel();
    EXPECT_TRUE(shown("EnergyAdsPanel"));
    EXPECT_EQ(text("EnergyAdInfoText"), "Do you want to earn 1 Energy (3/5 )?");
    EXPECT_FALSE(shown("EnergyAddBtn")) << "no rewarded ad is loaded here";
    EXPECT_TRUE(shown("PlayerInfoPanel")) << "the offer says why it has no button";
    EXPECT_EQ(text("PlayerInfoPanelText"), GameEngine::kNoAdReady);
    EXPECT_EQ(engine_->time().timeScale(), 0.0f);
    menu().addEnergyReward();
    EXPECT_EQ(stored().energy, 5);
    EXPECT_EQ(AdsInfo::getAdsInfo(*engine_, Constants::ADS_CODE::Energy_AD).Count, 3);
    EXPECT_FALSE(shown("EnergyAdsPanel"));
    GameEngine::playerInfo.energy = 2;
    menu().addEnergyReward();
    EXPECT_EQ(stored().energy, 3);
    EXPECT_EQ(stored().lastEnergySpendDate, "2025-03-01 09:00:00");
    menu().addEnergyReward();
    menu().openEnergyAdsPanel();
    EXPECT_EQ(text("EnergyAdInfoText"), "Do you want to earn 1 Energy (0/5 )?");
    EXPECT_EQ(text("PlayerInfoPanelText"), GameEngine::kNoWatchesLeft);
    menu().closeEnergyAdsPanel();
    EXPECT_FALSE(shown("EnergyAdsPanel"));
    // One listener on the watch button after every build of the cards.
    game().closeChallengeMenu();
    openMenu();
    openMenu();
    EXPECT_EQ(menu().EnergyAddBtn.get()->listeners().size(), 1u);
}

TEST_F(ChallengeMenuTest, OpeningChecksTheUnlockThePriceAndTheEnergy) {
    clock_->set(at(12, 0, 0));
    struct Case {
        const char* what;
        std::vector<int> unlocked;
        int coin, energy;
        bool recorded;  // a Level1 record (unlocked, not bought) is stored first
        bool priceShort;  // the card shows its price in the colour of a short balance
        // after the tap on the card:
        bool loads;
        int coinAfter, energyAfter;
        bool bought;
        const char* lastSpend;
    };
    // Level 2 sells for 100 coins. The menu is open, its energy clock 5 minutes into its wait.
    ASSERT_EQ(content::challengeLevelDefs()[1].price, 100);
    ASSERT_EQ(content::challengeLevelDefs()[1].priceType, 0);
    const Case cases[] = {
        {"not unlocked", {1}, 500, 5, true, false, false, 500, 5, false, "2025-03-01 11:55:00"},
        {"a coin short", {1, 2}, 99, 5, true, true, false, 99, 5, false, "2025-03-01 11:55:00"},
        {"bought with its price, a full bar starts the clock",
         {1, 2},
         100,
         5,
         true,
         false,
         true,
         0,
         4,
         true,
         "2025-03-01 12:00:00"},
        {"a bar not full keeps its clock",
         {1, 2},
         130,
         3,
         true,
         false,
         true,
         30,
         2,
         true,
         "2025-03-01 11:55:00"},
        {"no record: opened without a payment",
         {1, 2},
         20,
         5,
         false,
         false,
         true,
         20,
         4,
         false,
         "2025-03-01 12:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        clock_->set(at(12, 0, 0));
        storeProfile(c.energy, "2025-03-01 11:55:00", c.unlocked, c.coin);
        if (c.recorded) Level::updateLevelLock(*engine_, 2);
        boot();
        openMenu();
        LevelController& card = *cards()[1];
        const host::Text& price = *card.PurchasePriceText.get();
        EXPECT_EQ(price.color == card.Short, c.priceShort);
        card.gameObject().getComponent<host::Button>()->click();
        frames(1);
        EXPECT_EQ(engine_->sceneName(), c.loads ? "GamePlay" : "ART_T");
        if (c.priceShort) {
            // The tap on a card the balance cannot buy says nothing: the card has said it.
            EXPECT_FALSE(shown("PlayerInfoPanel"));
        }
        EXPECT_EQ(stored().coin, c.coinAfter);
        EXPECT_EQ(stored().energy, c.energyAfter);
        EXPECT_EQ(stored().lastEnergySpendDate, c.lastSpend);
        EXPECT_EQ(Level::load(*engine_, 2).value_or(Level{}).isPurchased, c.bought);
        if (c.loads) {
            EXPECT_EQ(GameContext::selectedChallengeLevel, 2);
        }
        TearDown();
    }
}

TEST_F(ChallengeMenuTest, WithNoEnergyTheOfferOpensAndAPaymentIsDurableWithItsPurchase) {
    storeProfile(0, "2025-03-01 09:55:00", {1}, 40);
    Level::updateLevelLock(*engine_, 1);
    boot();
    openMenu();
    game().OpenChallengeLevel(1);
    frames(1);
    EXPECT_EQ(engine_->sceneName(), "ART_T");
    EXPECT_TRUE(shown("EnergyAdsPanel"));
    EXPECT_NE(text("EnergyAdInfoText").find("Do you want to earn 1 Energy"), std::string::npos);
    // What a crash now would leave: the payment and the purchase together.
    EXPECT_NE(durable_->durableText("PlayerInfo").find("\"coin\":0"), std::string::npos);
    EXPECT_NE(durable_->durableText("Level1").find("\"isPurchased\":true"), std::string::npos);
    EXPECT_EQ(GameEngine::playerInfo.coin, 0);
    // Opened again once energy is back: no second payment.
    GameEngine::playerInfo.energy = 1;
    GameEngine::playerInfo.coin = 40;
    game().OpenChallengeLevel(1);
    frames(1);
    EXPECT_EQ(engine_->sceneName(), "GamePlay");
    EXPECT_EQ(stored().coin, 40);
}

TEST_F(ChallengeMenuTest, BadTemplatesAndRecordsChargeNothingTwice) {
    // A level with no template is refused before anything is charged.
    std::vector<int> thirteen;
    for (int id = 1; id <= 13; ++id) thirteen.push_back(id);
    storeProfile(5, "2025-03-01 09:00:00", thirteen, 1000, 50);
    Level::updateLevelLock(*engine_, 13);
    // An unreadable record counts as bought: the level opens without a second payment.
    engine_->store().setString("Level2", "not json");
    boot();
    ASSERT_EQ(content::challengeLevelDefs().size(), 12u);
    game().OpenChallengeLevel(13);
    frames(1);
    EXPECT_EQ(engine_->sceneName(), "ART_T");
    EXPECT_TRUE(log_->contains("challenge level 13 has no template"));
    EXPECT_EQ(stored().energy, 5);
    game().OpenChallengeLevel(2);
    frames(1);
    EXPECT_EQ(engine_->sceneName(), "GamePlay");
    EXPECT_EQ(stored().coin, 1000);
    EXPECT_EQ(stored().gem, 50);
    // The record now says so, and the text as it stood is kept aside.
    EXPECT_TRUE(Level::load(*engine_, 2)->isPurchased);
    bool keptAside = false;
    for (const auto& [key, value] : engine_->store().entries())
        keptAside |= key.starts_with("Level2.unreadable-") && value == "not json";
    EXPECT_TRUE(keptAside);
}

TEST_F(ChallengeMenuTest, CardsShowEachStateAfterRealRuns) {
    clock_->set(at(12, 0, 0));
    storeProfile(5, "2025-03-01 09:00:00", {1, 2, 3, 4}, 1000, 100);
    Level::updateLevelLock(*engine_, 1);
    Level::updateLevelLock(*engine_, 3);
    Level::updateLevelLock(*engine_, 4);
    // Level 1: bought, then passed with two stars. Level 4: bought, then failed.
    GameContext::isChallengePanelOpened = true;
    boot();
    auto play = [&](int level, bool pass, int stars) {
        game().OpenChallengeLevel(level);
        frames(2);
        ASSERT_EQ(engine_->sceneName(), "GamePlay");
        auto& service = *engine_->findWithTag("GameManager")->getComponent<LevelService>();
        service.TapToStartClick();
        for (int i = 0; i < stars; ++i) LevelService::updateStarCount();
        service.LevelCountdownTimer = 17.5f;
        LevelService::isDied = !pass;
        service.FinishGame();
        service.backToMainMenu();
        frames(3);  // back in the main scene, the menu open again, its cards filled in
        ASSERT_EQ(engine_->sceneName(), "ART_T");
    };
    play(1, true, 2);
    play(4, false, 1);
    ASSERT_TRUE(shown("ChallengeMenuPanel")) << "back with the menu open";
    const auto all = cards();
    ASSERT_EQ(all.size(), content::challengeLevelDefs().size());
    auto lit = [](const LevelController& c) {
        int n = 0;
        for (const auto& s : c.Stars) n += s.get()->activeSelf() ? 1 : 0;
        return n;
    };
    auto on = [](const host::Ref<host::GameObject>& o) { return o.get()->activeSelf(); };
    const LevelController& passed = *all[0];
    EXPECT_EQ(passed.LevelText.get()->text, "1");
    EXPECT_TRUE(on(passed.ScorePanel));
    EXPECT_FALSE(on(passed.PurchasePanel));
    EXPECT_FALSE(on(passed.LockFrame));
    EXPECT_EQ(passed.ScoreText.get()->text, "17");
    EXPECT_EQ(passed.levelBackground.get()->color, passed.Green);
    EXPECT_EQ(lit(passed), 2);
    EXPECT_EQ(passed.Stars.size(), 3u);

    const LevelController& noRecord = *all[1];  // unlocked, never recorded
    EXPECT_TRUE(on(noRecord.PurchasePanel));
    EXPECT_EQ(noRecord.PurchasePriceText.get()->text,
              std::to_string(content::challengeLevelDefs()[1].price));
    EXPECT_EQ(noRecord.levelBackground.get()->color, noRecord.Gray);
    const LevelController& forSale = *all[2];  // level 3 is sold for gems
    EXPECT_TRUE(on(forSale.PurchasePanel));
    EXPECT_EQ(forSale.levelBackground.get()->color, forSale.Blue);
    EXPECT_TRUE(on(forSale.gemImage));
    EXPECT_FALSE(on(forSale.coinImage));
    EXPECT_EQ(lit(forSale), 0);
    const LevelController& failed = *all[3];
    EXPECT_TRUE(on(failed.FailPanel));
    EXPECT_FALSE(on(failed.PurchasePanel));
    EXPECT_EQ(failed.levelBackground.get()->color, failed.Red);
    EXPECT_EQ(lit(failed), 0);
    const LevelController& locked = *all[4];
    EXPECT_TRUE(on(locked.LockFrame));
    EXPECT_FALSE(on(locked.PurchasePanel) || on(locked.ScorePanel) || on(locked.FailPanel));
    EXPECT_EQ(locked.LevelText.get()->text, "5");
    // A tap on a locked card does nothing.
    const int energy = stored().energy;
    locked.gameObject().getComponent<host::Button>()->click();
    frames(1);
    EXPECT_EQ(engine_->sceneName(), "ART_T");
    EXPECT_EQ(stored().energy, energy);
}

// With four level templates the menu shows exactly four cards, numbered 1 to 4. The fourth
// has a price type that is neither coins nor gems: its card shows the price without a
// currency, and opening it takes nothing and records no purchase.
TEST(ChallengeMenuCards, OneCardPerTemplateFound) {
    GameContext::reset();
    TapToStartGate::resetStatics();
    GameEngine::resetStatics();
    runtime::EngineServices s;
    s.store = std::make_unique<runtime::MemoryStore>();
    runtime::Engine engine(std::move(s));
    content::registerArtTScene(engine.resources(), engine.scenes());
    std::vector<content::ChallengeLevelDef> four;
    for (int id = 1; id <= 4; ++id)
        four.push_back({id, "Test", 10, id == 4 ? 7 : 0, 5, 30, 0, "x: S1 S1*0 S1*1 S1*-1"});
    content::registerChallengeLevels(engine.resources(), four);
    ASSERT_TRUE(engine.loadSceneNow("ART_T"));
    engine.runFrame(1.0f / 60.0f);
    engine.findWithTag("GameManager")->getComponent<GameEngine>()->openChallengeMenu();
    engine.runFrame(1.0f / 60.0f);
    engine.runFrame(1.0f / 60.0f);
    const auto texts = engine.findAll("Level_text");
    ASSERT_EQ(texts.size(), 4u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(texts[static_cast<std::size_t>(i)]->getComponent<host::Text>()->text,
                  std::to_string(i + 1));

    GameEngine::playerInfo.level = 41;
    GameEngine::playerInfo.unlockedChallengeLevels = {1, 2, 3, 4};
    GameEngine::playerInfo.coin = 50;
    Level::updateLevelLock(engine, 4);
    GameEngine& game = *engine.findWithTag("GameManager")->getComponent<GameEngine>();
    game.closeChallengeMenu();
    engine.runFrame(1.0f / 60.0f);
    game.openChallengeMenu();
    engine.runFrame(1.0f / 60.0f);
    engine.runFrame(1.0f / 60.0f);
    const auto cards = engine.findAll("ChallengeLevelCard");
    ASSERT_EQ(cards.size(), 4u);
    const auto& odd = *cards[3]->getComponent<LevelController>();
    EXPECT_TRUE(odd.PurchasePanel.get()->activeSelf());
    EXPECT_EQ(odd.PurchasePriceText.get()->text, "10");
    EXPECT_FALSE(odd.coinImage.get()->activeSelf());
    EXPECT_FALSE(odd.gemImage.get()->activeSelf());
    EXPECT_TRUE(cards[0]->getComponent<LevelController>()->coinImage.get()->activeSelf());
    game.OpenChallengeLevel(4);
    EXPECT_EQ(GameEngine::playerInfo.coin, 50);
    EXPECT_EQ(GameEngine::playerInfo.energy, 4);
    EXPECT_FALSE(Level::load(engine, 4)->isPurchased);
    EXPECT_EQ(GameContext::selectedChallengeLevel, 4);
    GameContext::reset();
    TapToStartGate::resetStatics();
    GameEngine::resetStatics();
}

TEST_F(ChallengeMenuTest, ATapOnALockedCardSaysWhichLevelUnlocksIt) {
    storeProfile(5, "2025-03-01 09:00:00", {1}, 500);
    boot();
    openMenu();
    ASSERT_GE(cards().size(), 3u);
    struct Case {
        std::size_t card;
        const char* message;
    };
    for (const Case& c : {Case{1, "Pass level 20 to unlock this challenge."},
                          Case{2, "Pass level 30 to unlock this challenge."}}) {
        SCOPED_TRACE(c.message);
        cards()[c.card]->gameObject().getComponent<host::Button>()->click();
        frames(1);
        EXPECT_EQ(engine_->sceneName(), "ART_T");
        EXPECT_TRUE(shown("PlayerInfoPanel"));
        EXPECT_EQ(text("PlayerInfoPanelText"), c.message);
    }
    EXPECT_EQ(stored().coin, 500);
    EXPECT_EQ(stored().energy, 5);
}

}  // namespace
