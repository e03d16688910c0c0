// The ad service in the main scene: the service object joins "ART_T", the controller finds
// it, the offer buttons are bound to rewarded ads that pay and count, and every sixth
// finished run asks for an interstitial, also after the scene was loaded again.
#include "content/content.h"
#include "content/tap_to_start_gate.h"
#include "game/ads/ad_manager.h"
#include "game/flow/game_engine.h"
#include "game/quests/daily_reward_info.h"
#include "game/state/ads_info.h"
#include "game/state/constants.h"
#include "game/state/game_context.h"
#include "host/ui.h"
#include "runtime/engine.h"
#include "runtime/memory_store.h"
#include "runtime/seeded_random.h"
#include "runtime/testing/manual_clock.h"
#include "runtime/testing/scripted_ad_network.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Discards every line, since these tests judge by game state, the store and the scripted network
// instead of by log text.
class QuietLog final : public host::Log {
public:
    void write(host::LogLevel, std::string_view) override {}
};

// Runs the real main scene on a scripted network and an in-memory store. Loads and rewards happen
// only when a test raises them, so each test decides whether an ad is ready when the game asks.
class MainSceneAdsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static state outlives an engine, so it is cleared before building one as well as after
        // destroying it.
        reset();
        runtime::EngineServices s;
        auto store = std::make_unique<runtime::MemoryStore>();
        store_ = store.get();
        s.store = std::move(store);
        s.clock = std::make_unique<runtime::ManualClock>(
            host::DateTime::fromFields(2025, 3, 1, 10, 0, 0).value());
        s.random = std::make_unique<runtime::SeededRandom>(7);
        s.ads = &net_;
        s.log = std::make_unique<QuietLog>();
        engine_ = std::make_unique<runtime::Engine>(std::move(s));
        content::registerAll(engine_->resources(), engine_->scenes());
        ASSERT_TRUE(engine_->loadSceneNow(Constants::SCENES::ART_T));
        frames(1);
    }
    void TearDown() override {
        // Destroy the scene objects before clearing the statics that they share.
        engine_.reset();
        reset();
    }
    static void reset() {
        GameContext::reset();
        TapToStartGate::resetStatics();
        GameEngine::resetStatics();
        AdManager::resetStatics();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->runFrame(kFrame);
    }
    // Looked up by tag on each call, so no reference from before a scene reload is kept.
    GameEngine& game() {
        return *engine_->findWithTag(Constants::TAGS::GAME_MANAGER)->getComponent<GameEngine>();
    }
    // The outcome is passed through the static isDied, which must therefore be set before
    // FinishGame() is called.
    void finishRun(bool died) {
        GameEngine::isDied = died;
        game().FinishGame();
    }

    runtime::ScriptedAdNetwork net_;
    runtime::MemoryStore* store_ = nullptr;
    std::unique_ptr<runtime::Engine> engine_;
};

TEST_F(MainSceneAdsTest, TheServiceJoinsTheSceneAndTheControllerFindsIt) {
    ASSERT_NE(AdManager::instance, nullptr);
    EXPECT_TRUE(AdManager::instance->gameObject().persistent());
    EXPECT_EQ(AdManager::instance->gameObject().tag(), "AdManager");
    // The controller must hold the service that registered itself as the instance, not merely some
    // object with the same tag.
    EXPECT_EQ(game().adManager.get(), AdManager::instance);
    EXPECT_EQ(net_.rewarded.size(), 1u);
    EXPECT_EQ(net_.interstitial.size(), 1u);
}

TEST_F(MainSceneAdsTest, EverySixthFinishedRunShowsTheLoadedInterstitial) {
    net_.interstitial.back()->finishLoad();
    // Runs 1 to 5, passes and deaths alike, show nothing; the sixth (a death) shows it.
    const bool died[] = {true, false, true, false, false};
    for (bool d : died) {
        finishRun(d);
        // A passed run waits for this tap before play goes on; after a death the next run can be
        // finished without one.
        if (!d) game().TapToContinueClick();
        frames(1);
    }
    EXPECT_EQ(store_->getInt("playTime", 0), 5);
    EXPECT_EQ(net_.interstitial[0]->showCalls, 0);
    finishRun(true);
    // Checked without a frame in between: the show happens inside FinishGame().
    EXPECT_EQ(net_.interstitial[0]->showCalls, 1);
    ASSERT_EQ(net_.interstitial.size(), 2u);  // the next one is on its way

    // The twelfth asks again; with nothing loaded it shows nothing and the run goes on.
    for (int i = 0; i < 6; ++i) {
        // These are runs 7 to 12, all deaths so that no tap is needed. The second interstitial was
        // never loaded, so the ask at run 12 finds nothing to show.
        finishRun(true);
        frames(1);
    }
    EXPECT_EQ(store_->getInt("playTime", 0), 12);
    EXPECT_EQ(net_.interstitial[1]->showCalls, 0);
    EXPECT_TRUE(GameEngine::isGamePlay);
}

TEST_F(MainSceneAdsTest, AfterTheSceneIsLoadedAgainTheSurvivingServiceShowsIt) {
    AdManager* first = AdManager::instance;
    engine_->loadScene(Constants::SCENES::ART_T);
    // The load happens at the end of the first frame, and the copy is destroyed at the end of its
    // own first frame, the second here.
    frames(3);  // the copy the new scene brought is gone
    EXPECT_EQ(engine_->findAllWithTag("AdManager").size(), 1u);
    EXPECT_EQ(AdManager::instance, first);
    ASSERT_EQ(first->interstitialAd.get(), net_.interstitial[0].get());
    // Index 0 and not the newest ad, which the removed copy requested; loading that one would not
    // help the surviving service.
    net_.interstitial[0]->finishLoad();
    // Five runs already counted in the store make the next finished run the sixth without playing
    // them.
    store_->setInt("playTime", 5);
    finishRun(true);
    EXPECT_EQ(net_.interstitial[0]->showCalls, 1);
}

TEST_F(MainSceneAdsTest, TheOfferButtonsShowARewardedAdThatPaysCountsAndResumesTime) {
    struct Case {
        const char* name;
        // Pointers to members let one loop body fill the panel and button fields of either offer.
        host::Ref<host::GameObject> GameEngine::*panel;
        host::Ref<host::Button> GameEngine::*button;
        const char* adCode;
        int gems;
        int coins;
    };
    // The coin offer pays 3 * level + 50, so 53 at level 1; each offer leaves the other currency
    // unchanged.
    const Case cases[] = {
        {"gems", &GameEngine::GemAdsPanel, &GameEngine::GemAddBtn, Constants::ADS_CODE::GEM_AD, 2,
         0},
        {"coins", &GameEngine::CoinAdsPanel, &GameEngine::CoinAddBtn, Constants::ADS_CODE::COIN_AD,
         0, 3 * 1 + 50},
    };
    // Carried across both cases, because the two offers count toward the same daily quest, while
    // AdsInfo counts each ad code separately and stands at 1 both times.
    int quest = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameEngine& g = game();
        host::GameObject& panel = engine_->createObject(std::string(c.name) + "Panel");
        auto& button = engine_->createObject("WatchBtn", &panel).addComponent<host::Button>();
        // The test's own panel and button take the place of the controller's fields, and must be
        // set before checkAdsAddEvent() binds the button.
        g.*c.panel = &panel;
        g.*c.button = &button;
        g.checkAdsAddEvent();
        g.checkAdsAddEvent();  // binding again replaces, never adds
        // A second listener would start the offer twice on one click.
        ASSERT_EQ(button.listeners().size(), 1u);
        EXPECT_TRUE(button.hasOperation("ShowRewardedAd"));

        // A copy taken before the click, so the gains are checked as differences; the second case
        // starts with the gems that the first one paid.
        const Player before = GameEngine::playerInfo;
        auto& ad = *net_.rewarded.back();
        ad.finishLoad();
        frames(1);
        // The ad's events must be handled at time scale 0, and the finished offer must set it back
        // to 1.
        engine_->time().setTimeScale(0.0f);  // the offer froze the game
        button.click();
        ad.earnReward();
        ad.close();
        frames(1);
        EXPECT_EQ(GameEngine::playerInfo.gem, before.gem + c.gems);
        EXPECT_EQ(GameEngine::playerInfo.coin, before.coin + c.coins);
        // Loading the profile again from the store shows that the reward was saved, not only added
        // in memory.
        EXPECT_EQ(Player::loadPlayer(*engine_)->gem, GameEngine::playerInfo.gem);
        EXPECT_EQ(AdsInfo::getAdsInfo(*engine_, c.adCode).Count, 1);
        EXPECT_EQ(DailyRewardInfo::getDailyRewardInfo(
                      *engine_, Constants::DAILY_REWARD::DAILY_ADS_WATCH_QUEST_TASK_NAME)
                      .playerStatus,
                  ++quest);
        EXPECT_FALSE(panel.activeSelf());
        EXPECT_EQ(engine_->time().timeScale(), 1.0f);
        EXPECT_FALSE(AdManager::instance->checkRewardedAd());  // the next one is requested
    }
}

// The two levels are far apart, so the amount tells which one was used: 3 * 30 + 50 = 140 by the
// normal level, but 3 * 4 + 50 = 62 by the hard one.
TEST_F(MainSceneAdsTest, InHardModeTheCoinOfferStillPaysByTheNormalLevel) {
    GameEngine& g = game();
    GameEngine::playerInfo.level = 30;
    GameEngine::playerInfo.hardLevel = 4;
    GameContext::levelMode = Constants::HARD_LEVEL;
    g.setHardMode();
    net_.rewarded.back()->finishLoad();
    frames(1);
    g.openCoinAdsPanel();
    // The text offered must match the amount paid below, so both have to be worked out from the
    // same level.
    EXPECT_EQ(g.CoinAdInfoText.get()->text, "Do you want to earn 140 Coin (5/5 )?");
    ASSERT_TRUE(g.CoinAddBtn.get()->gameObject().activeInHierarchy());
    g.CoinAddBtn.get()->click();
    // front() is the ad that the click showed. The next one is requested only when the close is
    // handled in the following frame.
    net_.rewarded.front()->earnReward();
    net_.rewarded.front()->close();
    frames(1);
    // The profile starts without coins here, so the total equals the reward.
    EXPECT_EQ(GameEngine::playerInfo.coin, 140);
    EXPECT_EQ(g.CoinText.get()->text, "140");
    EXPECT_EQ(engine_->time().timeScale(), 1.0f);
}

}  // namespace
