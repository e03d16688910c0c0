// The ad service on a scripted network: the first creation, a second service object from a
// reloaded scene, watched, early-closed and doubly shown rewarded ads, failed loads and
// their retries, the interstitial shown once per load, events from another thread, and a
// program without an ad network.
#include "content/ad_service.h"
#include "game/ads/ad_manager.h"
#include "game/quests/daily_reward_info.h"
#include "game/state/constants.h"
#include "runtime/testing/capturing_log.h"
#include "runtime/engine.h"
#include "runtime/memory_store.h"
#include "runtime/sim_ad_network.h"
#include "runtime/testing/manual_clock.h"
#include "runtime/testing/null_physics.h"
#include "runtime/testing/scripted_ad_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace DR = Constants::DAILY_REWARD;
// One step of 1/60 s, so 60 frames make one second; the frame counts in the retry tests rest on
// this.
constexpr float kFrame = 1.0f / 60.0f;

using RecordingLog = runtime::CapturingLog;

// Each test gets a new engine with the ad statics cleared, and drives the ads by hand through
// net_. An event raised on an ad reaches the service's handlers only when a later frame runs, so
// the tests call frames(1) after raising events and before checking what they caused.
class AdManagerTest : public ::testing::Test {
protected:
    void SetUp() override { make(&net_); }
    // The engine goes first, while net_ and the statics its objects may still use are in place;
    // clearing the statics afterwards keeps AdManager::instance from leading into the next test.
    void TearDown() override {
        engine_.reset();
        AdManager::resetStatics();
    }

    // Builds the engine around the given network, which it does not own. Statics are cleared
    // before the new scene is registered, because a leftover instance would make the new service
    // behave as a second copy.
    void make(host::AdsSdk* ads) {
        engine_.reset();
        AdManager::resetStatics();
        runtime::EngineServices s;
        auto store = std::make_unique<runtime::MemoryStore>();
        store_ = store.get();
        s.store = std::move(store);
        s.clock = std::make_unique<runtime::ManualClock>(
            host::DateTime::fromFields(2024, 3, 10, 9, 0, 0).value());
        auto log = std::make_unique<RecordingLog>();
        // The pointer is taken before the move hands ownership to the engine, so log_ is valid
        // only while engine_ lives.
        log_ = log.get();
        s.log = std::move(log);
        s.physics = std::make_unique<runtime::NullPhysics>();
        s.ads = ads;
        engine_ = std::make_unique<runtime::Engine>(std::move(s));
        // Registering only stores the recipe. The service is built each time "Main" loads, which
        // is how a reload brings a second one.
        engine_->scenes().add("Main", [](host::World& w) { content::addAdService(w); });
    }

    // Loads the scene with the service and runs its first frame.
    AdManager& boot() {
        EXPECT_TRUE(engine_->loadSceneNow("Main"));
        frames(1);
        EXPECT_NE(AdManager::instance, nullptr);
        return *AdManager::instance;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine_->runFrame(kFrame);
    }
    // The newest requested ad, which is not necessarily the one on screen or the one the service
    // holds: after a close has been handled it is the next ad, and after a scene reload it is the
    // copy's. Tests that need an older ad keep a reference or use an index.
    runtime::ScriptedAdNetwork::Rewarded& rewarded() { return *net_.rewarded.back(); }
    runtime::ScriptedAdNetwork::Interstitial& interstitial() { return *net_.interstitial.back(); }
    int questProgress() {
        return DailyRewardInfo::getDailyRewardInfo(*engine_, DR::DAILY_ADS_WATCH_QUEST_TASK_NAME)
            .playerStatus;
    }
    // Keeps only the debug lines, in order, and cuts the seven characters of "debug: " off each,
    // so info lines cannot disturb a comparison of the whole list.
    std::vector<std::string> debugLines() {
        std::vector<std::string> out;
        for (const auto& l : log_->lines)
            if (l.rfind("debug: ", 0) == 0) out.push_back(l.substr(7));
        return out;
    }

    // Declared before engine_, so it is destroyed after it; the engine holds only a plain pointer
    // to the network.
    runtime::ScriptedAdNetwork net_;
    runtime::MemoryStore* store_ = nullptr;
    RecordingLog* log_ = nullptr;
    std::unique_ptr<runtime::Engine> engine_;
};

TEST_F(AdManagerTest, TheFirstServiceConfiguresTheSdkRequestsBothAdsAndStays) {
    AdManager& ads = boot();
    // One "AdRequest ok" belongs to each of the two requests, while only the rewarded one is
    // announced by a line of its own.
    EXPECT_EQ(debugLines(), (std::vector<std::string>{"Requesting Rewarded ad.", "AdRequest ok",
                                                      "AdRequest ok"}));
    EXPECT_EQ(net_.configuration.testDeviceIds, std::vector<std::string>{"SIMULATOR"});
    EXPECT_EQ(net_.initializeCalls, 1);
    ASSERT_EQ(net_.rewarded.size(), 1u);
    ASSERT_EQ(net_.interstitial.size(), 1u);
    EXPECT_EQ(rewarded().adUnitId(), "zigroll-rewarded");
    EXPECT_EQ(interstitial().adUnitId(), "zigroll-interstitial");
    EXPECT_EQ(rewarded().loadCalls, 1);
    EXPECT_EQ(interstitial().loadCalls, 1);
    EXPECT_TRUE(ads.gameObject().persistent());
    EXPECT_EQ(AdManager::find(*engine_), &ads);
    // Requested is not loaded: the check stays false until the load event has been raised and
    // handled.
    EXPECT_FALSE(ads.checkRewardedAd());

    rewarded().finishLoad();
    EXPECT_EQ(log_->count("debug: Reward ad loaded."), 0) << "handled on the next frame";
    frames(1);
    EXPECT_TRUE(ads.checkRewardedAd());
    EXPECT_EQ(log_->count("debug: Reward ad loaded."), 1);
}

TEST_F(AdManagerTest, ASecondServiceFromAReloadedSceneRequestsItsOwnAdsAndGoes) {
    AdManager& first = boot();
    // Drops the first service's lines, so the list compared below holds only what the copy wrote.
    log_->lines.clear();
    engine_->loadScene("Main");  // at the end of this frame
    frames(1);
    // The copy woke during the load: it requested its own ads without touching the SDK set-up.
    EXPECT_EQ(net_.rewarded.size(), 2u);
    EXPECT_EQ(net_.interstitial.size(), 2u);
    // Still one call each, both from the first service; the copy adds ads but does not configure
    // or initialize again.
    EXPECT_EQ(net_.configurationCalls, 1);
    EXPECT_EQ(net_.initializeCalls, 1);
    EXPECT_EQ(debugLines(), (std::vector<std::string>{"Requesting Rewarded ad.", "AdRequest ok",
                                                      "AdRequest ok"}));
    frames(1);  // its destruction took effect at the end of its first frame
    EXPECT_EQ(engine_->findAllWithTag("AdManager").size(), 1u);
    EXPECT_EQ(AdManager::instance, &first);
    EXPECT_EQ(AdManager::find(*engine_), &first);
    // The first service keeps its own ad at index 0, although the newest ad of the network is now
    // the copy's at index 1.
    EXPECT_EQ(first.rewardedAd.get(), net_.rewarded[0].get());

    // Late events of the gone copy's ads reach nobody.
    log_->lines.clear();
    net_.rewarded[1]->finishLoad();
    frames(1);
    // A handler still attached to the copy's ad would have written "Reward ad loaded." here.
    EXPECT_TRUE(log_->lines.empty());
}

// The strings record the state at the moment each callback runs, so the test pins the order of
// steps and not just their number. The hook sees quest 0 and the reward sees 1, so the quest is
// counted between them; the close sees two requests, so the next ad was already asked for.
TEST_F(AdManagerTest, AWatchedAdRunsTheHookTheQuestAndTheRewardThenTheRequestAndTheClose) {
    AdManager& ads = boot();
    std::vector<std::string> seen;
    ads.OnUserEarnedRewardEvent.add(
        [&] { seen.push_back("hook, quest " + std::to_string(questProgress())); });
    rewarded().finishLoad();
    frames(1);
    ads.ShowRewardedAd([&] { seen.push_back("reward, quest " + std::to_string(questProgress())); },
                       [&] {
                           seen.push_back("close, requests " +
                                          std::to_string(net_.rewarded.size()) +
                                          (ads.checkRewardedAd() ? ", loaded" : ", not loaded"));
                       });
    // Bound before the close is handled, since rewarded() means the second ad from then on.
    auto& shown = rewarded();
    shown.earnReward();
    shown.close();
    EXPECT_TRUE(seen.empty()) << "nothing runs before the frame hands the events over";
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"hook, quest 0", "reward, quest 1",
                                              "close, requests 2, not loaded"}));
    EXPECT_EQ(questProgress(), 1);
    EXPECT_EQ(ads.rewardedAd.get(), net_.rewarded[1].get());
    EXPECT_EQ(log_->count("debug: Reward ad opening."), 1);
    // One request at boot and one after the close.
    EXPECT_EQ(log_->count("debug: Requesting Rewarded ad."), 2);
}

TEST_F(AdManagerTest, AnEarlyCloseRunsOnlyTheCloseAction) {
    AdManager& ads = boot();
    rewarded().finishLoad();
    frames(1);
    // Separate counters show which of the two callbacks ran; without an earned reward the quest
    // count must stay at 0 too.
    int rewards = 0, closes = 0;
    ads.ShowRewardedAd([&] { ++rewards; }, [&] { ++closes; });
    rewarded().close();
    frames(1);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(questProgress(), 0);
    EXPECT_EQ(net_.rewarded.size(), 2u);  // the next ad is on its way
}

TEST_F(AdManagerTest, OneAdPaysAtMostOneReward) {
    AdManager& ads = boot();
    rewarded().finishLoad();
    frames(1);
    int rewards = 0, closes = 0, lateRewards = 0;
    ads.ShowRewardedAd([&] { ++rewards; }, [&] { ++closes; });
    frames(1);
    // This call is refused while the first ad is up, and its callbacks must not replace the stored
    // ones. Both raise the same counter, so lateRewards == 0 proves that neither ran.
    ads.ShowRewardedAd([&] { ++lateRewards; }, [&] { ++lateRewards; });  // still on screen
    EXPECT_EQ(log_->count("debug: Rewarded ad is already showing."), 1);
    // No frame runs between these three events, so they are handed over together and rewarded()
    // means the same ad throughout.
    rewarded().earnReward();
    rewarded().earnReward();  // a network that reports it twice pays once too
    rewarded().close();
    frames(1);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(lateRewards, 0);
    EXPECT_EQ(questProgress(), 1);
    EXPECT_EQ(net_.rewarded[0]->showCalls, 1);
}

// The failed show must drop its callbacks but keep the loaded ad. The second show works on the
// same ad object without another finishLoad(), and "first reward" or "first close" in the list
// would mean that old callbacks had survived.
TEST_F(AdManagerTest, AFailedShowRunsNeitherActionAndMayBeAskedAgain) {
    AdManager& ads = boot();
    auto& ad = rewarded();
    ad.finishLoad();
    frames(1);
    // While this text is not empty, the scripted ad refuses to show and reports the text as its
    // error.
    ad.failMessage = "Screen busy";
    std::vector<std::string> seen;
    ads.ShowRewardedAd([&] { seen.push_back("first reward"); },
                       [&] { seen.push_back("first close"); });
    frames(1);
    EXPECT_EQ(log_->count("debug: Reward ad failed to show with error: Screen busy"), 1);
    ad.failMessage.clear();
    ads.ShowRewardedAd([&] { seen.push_back("second reward"); },
                       [&] { seen.push_back("second close"); });
    ad.earnReward();
    ad.close();
    frames(1);
    EXPECT_EQ(seen, (std::vector<std::string>{"second reward", "second close"}));
}

// The wait starts at firstRetryDelaySeconds, doubles with each failure in a row and stops at
// maxRetryDelaySeconds. With 1 and 3 the waits are 1, 2, 3 (4 cut to 3) and 3 seconds, which is
// 60, 120, 180 and 180 frames.
TEST_F(AdManagerTest, FailedLoadsAreRetriedAfterADoublingCappedDelay) {
    AdManager& ads = boot();
    ads.settings.firstRetryDelaySeconds = 1.0;
    ads.settings.maxRetryDelaySeconds = 3.0;
    // With the time scale at 0, a wait measured in scaled game time would never end, so the retry
    // has to count unscaled time.
    engine_->time().setTimeScale(0.0f);  // a menu froze the game: the retry still comes

    // Frames from a failed load of the current rewarded ad until the next request.
    auto framesUntilRetry = [&] {
        const std::size_t before = net_.rewarded.size();
        rewarded().failLoad();
        int n = 0;
        // The limit turns a retry that never comes into a failed expectation instead of an endless
        // loop.
        while (net_.rewarded.size() == before && n < 1000) {
            frames(1);
            ++n;
        }
        return n;
    };
    // The failure is handled in the first frame, which also counts toward the wait.
    EXPECT_EQ(framesUntilRetry(), 60);
    EXPECT_EQ(log_->count("debug: Reward ad failed to load."), 1);
    EXPECT_EQ(log_->count("info: retrying the rewarded ad load (retry 1, after 1 s)"), 1);
    EXPECT_EQ(framesUntilRetry(), 120);
    EXPECT_EQ(framesUntilRetry(), 180);
    EXPECT_EQ(framesUntilRetry(), 180);  // capped
    EXPECT_EQ(log_->count("info: retrying the rewarded ad load (retry 4, after 3 s)"), 1);
    EXPECT_FALSE(ads.checkRewardedAd());

    // A load that succeeds starts the doubling again.
    rewarded().finishLoad();
    frames(1);
    EXPECT_TRUE(ads.checkRewardedAd());
    // The loaded ad is reported as failed after its success; 60 frames rather than another 180
    // show that the success cleared the count.
    EXPECT_EQ(framesUntilRetry(), 60);

    // Interstitials retry the same way.
    const std::size_t before = net_.interstitial.size();
    interstitial().failLoad();
    // One frame short of the 60 that make up the first delay, so nothing may be requested yet.
    frames(59);
    EXPECT_EQ(net_.interstitial.size(), before);
    frames(1);
    EXPECT_EQ(net_.interstitial.size(), before + 1);
    // The rewarded ad has just used its own retry 1. That this is again retry 1 after 1 s, not
    // retry 2 after 2 s, shows that the two kinds count separately.
    EXPECT_EQ(log_->count("info: retrying the interstitial ad load (retry 1, after 1 s)"), 1);
}

TEST_F(AdManagerTest, AFailedLoadOfAReplacedAdRetriesNothing) {
    AdManager& ads = boot();
    auto& old = rewarded();
    old.finishLoad();
    frames(1);
    ads.ShowRewardedAd([] {}, [] {});
    // Handling this close makes the service request a second ad, so old is no longer the one it
    // holds.
    old.close();
    frames(1);
    ASSERT_EQ(net_.rewarded.size(), 2u);
    old.failLoad();  // about an object no longer current
    // About 3.3 s, longer than the 2 s first delay seen in the script test's log, so a wrongly
    // started retry would have made a third request by now.
    frames(200);
    EXPECT_EQ(net_.rewarded.size(), 2u);
}

// A show uses up the loaded ad and requests the next within the same call. A show without a loaded
// ad does neither, so repeated calls cannot pile up requests.
TEST_F(AdManagerTest, TheInterstitialShowsOncePerLoad) {
    AdManager& ads = boot();
    ads.showInterstitial();  // not loaded: nothing shown, nothing requested
    EXPECT_EQ(interstitial().showCalls, 0);
    EXPECT_EQ(net_.interstitial.size(), 1u);

    interstitial().finishLoad();
    // No frame is needed between the load and the show, unlike for the rewarded ad, whose load
    // counts only once its event is handled.
    ads.showInterstitial();
    EXPECT_EQ(net_.interstitial[0]->showCalls, 1);
    ASSERT_EQ(net_.interstitial.size(), 2u);  // the next one requested at once
    EXPECT_FALSE(interstitial().isLoaded());
    ads.showInterstitial();
    EXPECT_EQ(net_.interstitial[0]->showCalls, 1);
    // The second ad exists but has not loaded, so this call shows neither it nor the used first
    // one again.
    EXPECT_EQ(net_.interstitial[1]->showCalls, 0);
    EXPECT_EQ(net_.interstitial.size(), 2u);
}

TEST_F(AdManagerTest, EventsFromAnotherThreadAreHandledInOrderOnTheMainThread) {
    AdManager& ads = boot();
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> seen;
    bool allOnMain = true;
    // Once one call comes from a wrong thread, allOnMain stays false. The list needs no lock,
    // because the callbacks are expected on the main thread and each SDK thread is joined before a
    // frame runs.
    auto note = [&](std::string what) {
        allOnMain = allOnMain && std::this_thread::get_id() == mainThread;
        seen.push_back(std::move(what));
    };
    ads.OnAdLoadedEvent.add([&] { note("loaded"); });
    ads.OnAdOpeningEvent.add([&] { note("opening"); });
    ads.OnUserEarnedRewardEvent.add([&] { note("hook"); });
    auto& ad = rewarded();
    std::thread sdk([&] { ad.finishLoad(); });
    sdk.join();
    frames(1);
    // The network opens the ad, reports the reward and the close, all on its own thread.
    ad.opensOnShow = false;
    ads.ShowRewardedAd([&] { note("reward"); }, [&] { note("close"); });
    std::thread sdk2([&] {
        ad.onAdOpening.raise();
        ad.earnReward();
        ad.close();
    });
    sdk2.join();
    frames(1);
    EXPECT_TRUE(allOnMain);
    // The order of raising is kept, and the single earned event gives "hook" before "reward".
    EXPECT_EQ(seen, (std::vector<std::string>{"loaded", "opening", "hook", "reward", "close"}));
}

// With s.ads left unset, the service still wakes and runs frames. Its calls return without running
// a callback, so callers need no check for a network first.
TEST(AdManagerWithoutNetwork, OffersNothingAndBreaksNothing) {
    AdManager::resetStatics();
    runtime::EngineServices s;
    s.physics = std::make_unique<runtime::NullPhysics>();
    auto log = std::make_unique<RecordingLog>();
    RecordingLog* lines = log.get();
    s.log = std::move(log);
    s.clock = std::make_unique<runtime::ManualClock>();
    runtime::Engine engine(std::move(s));
    content::addAdService(engine);
    AdManager& ads = *AdManager::instance;
    engine.runFrame(kFrame);
    EXPECT_FALSE(ads.checkRewardedAd());
    bool ran = false;
    // Both callbacks set the same flag, so ran staying false covers the close as well as the
    // reward.
    ads.ShowRewardedAd([&] { ran = true; }, [&] { ran = true; });
    ads.showInterstitial();
    engine.runFrame(kFrame);
    EXPECT_FALSE(ran);
    EXPECT_EQ(lines->count("debug: Rewarded ad is not ready yet."), 1);
    // One line stands for both kinds of ad; it is not repeated by the frames or the later show
    // calls.
    EXPECT_EQ(lines->count("info: no ad network: rewarded and interstitial ads stay unavailable"),
              1);
    AdManager::resetStatics();
}

}  // namespace

// The same service on the simulated network, whose events come from its own thread.
TEST(AdManagerOnTheSimulatedNetwork, LoadsWatchesAndRequestsTheNextAd) {
    AdManager::resetStatics();
    // Declared before the engine, so it outlives the engine that points to it.
    runtime::SimAdNetwork net;
    runtime::EngineServices s;
    s.physics = std::make_unique<runtime::NullPhysics>();
    s.store = std::make_unique<runtime::MemoryStore>();
    s.clock = std::make_unique<runtime::ManualClock>();
    auto log = std::make_unique<RecordingLog>();
    RecordingLog* lines = log.get();
    s.log = std::move(log);
    s.ads = &net;
    runtime::Engine engine(std::move(s));
    content::addAdService(engine);
    AdManager& ads = *AdManager::instance;
    // The network keeps its own time, so it is advanced by the same step before each engine frame;
    // running frames alone would neither finish a load nor move the countdown.
    auto frame = [&] {
        net.advance(kFrame);
        engine.runFrame(kFrame);
    };
    for (int i = 0; i < 30; ++i) frame();  // 0.5 s
    EXPECT_TRUE(ads.checkRewardedAd());
    EXPECT_EQ(lines->count("debug: Reward ad loaded."), 1);

    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> seen;
    // Each callback records its name only if it runs on the main thread, so one comparison checks
    // both order and thread.
    ads.ShowRewardedAd(
        [&] { seen.push_back(std::this_thread::get_id() == mainThread ? "reward" : "off main"); },
        [&] { seen.push_back(std::this_thread::get_id() == mainThread ? "close" : "off main"); });
    // 300 frames are 5 s. The reward arrives in that time, but the ad stays up until
    // closeScreen(), so "close" must still be missing.
    for (int i = 0; i < 5 * 60; ++i) frame();  // the countdown
    EXPECT_EQ(seen, std::vector<std::string>{"reward"});
    ASSERT_TRUE(net.closeScreen());
    frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"reward", "close"}));
    // One request at the start and one after the close; the next 0.5 s of frames then loads that
    // second ad.
    EXPECT_EQ(net.counts().rewardedRequests, 2);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(ads.checkRewardedAd());
    AdManager::resetStatics();
}
