// The ad service: creation, requests, the SDK's events handed to the main thread, rewarded
// and interstitial shows, and the delayed retry of failed loads.
#include "game/ads/ad_manager.h"

#include "game/quests/daily_reward_info.h"
#include "game/state/constants.h"
#include "host/game_object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kTag = "AdManager";

std::string seconds(double s) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", s);
    return buf;
}

}  // namespace

AdManager::AdManager() = default;
AdManager::AdManager(Settings s) : settings(std::move(s)) {}

AdManager::~AdManager() {
    queue_->close();
    if (instance == this) instance = nullptr;
}

AdManager* AdManager::find(host::World& world) {
    host::GameObject* o = world.findWithTag(kTag);
    return o ? o->getComponent<AdManager>() : nullptr;
}

host::AdsSdk* AdManager::sdk() {
    host::AdsSdk* s = world().ads();
    if (!s && !warnedNoSdk_) {
        warnedNoSdk_ = true;
        world().log().info("no ad network: rewarded and interstitial ads stay unavailable");
    }
    return s;
}

std::function<void()> AdManager::onMain(std::function<void()> task) {
    // Runs on the SDK's thread: it only queues. The task runs on the main thread in
    // update(), with this service; a destroyed service's queue is closed and drops it.
    return [queue = queue_, task = std::move(task)] { queue->post(task); };
}

void AdManager::awake() {
    if (instance && instance != this) {
        // A copy brought by a reloaded scene: it goes at the end of this frame, after the
        // requests below; the SDK stays as the first service set it up.
        world().destroy(gameObject());
    } else {
        instance = this;
        if (host::AdsSdk* s = sdk()) {
            host::RequestConfiguration configuration;
            configuration.testDeviceIds = settings.testDeviceIds;
            s->setRequestConfiguration(configuration);
            s->initialize([](const host::InitializationStatus&) {});  // nothing waits for it
        }
        gameObject().dontDestroyOnLoad();
    }
    if (!rewardedAd) RequestAndLoadRewardedAd();
    if (!interstitialAd || !interstitialAd->isLoaded()) RequestInterstitial();
}

void AdManager::update() {
    queue_->runPosted();
    runRetries(world().time().unscaledDeltaTime());
}

void AdManager::onDestroy() {
    queue_->close();
    if (instance == this) instance = nullptr;
}

// ---------------------------------------------------------------------------------------
// Rewarded ads

void AdManager::RequestAndLoadRewardedAd() {
    PrintStatus("Requesting Rewarded ad.");
    host::AdsSdk* s = sdk();
    if (!s) return;
    rewardedRetry_.waiting = -1;  // this request is the retry, if one was due
    // The previous object is dropped as it is; its handlers and actions stay with it.
    rewardedAd = s->createRewardedAd(settings.rewardedAdUnitId);
    binding_.reset();
    attachRewardedHandlers(rewardedAd);
    rewardedAd->loadAd(CreateAdRequest());
}

void AdManager::attachRewardedHandlers(const std::shared_ptr<host::RewardedAd>& ad) {
    // Whether an event is about the current ad (a failed load of a replaced one retries
    // nothing).
    const std::weak_ptr<host::RewardedAd> which = ad;
    auto isCurrent = [this, which] { return rewardedAd && which.lock() == rewardedAd; };

    ad->onAdLoaded.add(onMain([this, isCurrent] {
        PrintStatus("Reward ad loaded.");
        if (isCurrent()) rewardedRetry_.failures = 0;
        OnAdLoadedEvent.fire();
    }));
    ad->onAdFailedToLoad.add([post = onMain([this, isCurrent] {
                                  PrintStatus("Reward ad failed to load.");
                                  OnAdFailedToLoadEvent.fire();
                                  if (isCurrent()) loadFailed(rewardedRetry_);
                              })](const host::AdError&) { post(); });
    ad->onAdOpening.add(onMain([this] {
        PrintStatus("Reward ad opening.");
        OnAdOpeningEvent.fire();
    }));
    ad->onAdFailedToShow.add([this, queue = queue_](const host::AdError& error) {
        queue->post([this, message = error.message] {
            PrintStatus("Reward ad failed to show with error: " + message);
            OnAdFailedToShowEvent.fire();
        });
    });
    ad->onAdClosed.add(onMain([this] { RequestAndLoadRewardedAd(); }));
    ad->onUserEarnedReward.add([post = onMain([this] { OnUserEarnedRewardEvent.fire(); })](
                                   const host::AdReward&) { post(); });
    ad->onAdDidRecordImpression.add(
        onMain([this] { PrintStatus("Reward ad recorded an impression."); }));
    ad->onPaidEvent.add(
        [post = onMain([this] { PrintStatus("Paid Done"); })](const host::AdValue&) { post(); });
}

bool AdManager::checkRewardedAd() const { return rewardedAd && rewardedAd->isLoaded(); }

void AdManager::attachBinding(const std::shared_ptr<host::RewardedAd>& ad) {
    // After the service's own handlers, so the earned-reward hook fires before the quest
    // and the reward, and the next request is made before the close action.
    auto b = binding_;
    ad->onUserEarnedReward.add([post = onMain([this, b] {
                                    if (b->rewarded) return;  // one ad, one reward
                                    b->rewarded = true;
                                    // The quest's step, the reward and its ad count: one
                                    // watch, one commit.
                                    host::SaveScope oneCommit(world().store());
                                    DailyRewardInfo::checkDailyReward(
                                        world(),
                                        Constants::DAILY_REWARD::DAILY_ADS_WATCH_QUEST_TASK_NAME,
                                        Constants::DAILY_REWARD::DAILY_ADS_WATCH_QUEST_TASK);
                                    if (auto act = b->rewardAct) act();
                                })](const host::AdReward&) { post(); });
    ad->onAdClosed.add(onMain([b] {
        b->showing = false;
        if (auto act = b->closeAct) act();
    }));
    // A failed show may be asked again, with new actions.
    ad->onAdFailedToShow.add(
        [post = onMain([b] { b->showing = false; })](const host::AdError&) { post(); });
}

void AdManager::ShowRewardedAd(std::function<void()> rewardAct, std::function<void()> closeAct) {
    if (!rewardedAd) {
        PrintStatus("Rewarded ad is not ready yet.");
        return;
    }
    if (!binding_) {
        binding_ = std::make_shared<RewardBinding>();
        attachBinding(rewardedAd);
    }
    if (binding_->showing) {
        // A second show of the ad on screen would pay its reward twice.
        PrintStatus("Rewarded ad is already showing.");
        return;
    }
    binding_->rewardAct = std::move(rewardAct);
    binding_->closeAct = std::move(closeAct);
    binding_->showing = true;
    // Not tested for loaded: the offers show only while it is.
    rewardedAd->show();
}

// ---------------------------------------------------------------------------------------
// Interstitials

void AdManager::RequestInterstitial() {
    host::AdsSdk* s = sdk();
    if (!s) return;
    interstitialRetry_.waiting = -1;
    interstitialAd = s->createInterstitialAd(settings.interstitialAdUnitId);
    // Only for the retry of a failed load; the game reacts to no interstitial event.
    const std::weak_ptr<host::InterstitialAd> which = interstitialAd;
    auto isCurrent = [this, which] { return interstitialAd && which.lock() == interstitialAd; };
    interstitialAd->onAdLoaded.add(onMain([this, isCurrent] {
        if (isCurrent()) interstitialRetry_.failures = 0;
    }));
    interstitialAd->onAdFailedToLoad.add([post = onMain([this, isCurrent] {
                                              if (isCurrent()) loadFailed(interstitialRetry_);
                                          })](const host::AdError&) { post(); });
    interstitialAd->loadAd(CreateAdRequest());
}

void AdManager::showInterstitial() {
    if (!interstitialAd || !interstitialAd->isLoaded()) return;
    interstitialAd->show();
    RequestInterstitial();  // the next one loads while this one is on screen
}

// ---------------------------------------------------------------------------------------
// Requests, status, retries

host::AdRequest AdManager::CreateAdRequest() {
    PrintStatus("AdRequest ok");
    host::AdsSdk* s = world().ads();
    return s ? s->defaultRequest() : host::AdRequest{};
}

void AdManager::PrintStatus(std::string_view message) { world().log().debug(message); }

void AdManager::loadFailed(Retry& retry) {
    ++retry.failures;
    const double doubled =
        settings.firstRetryDelaySeconds * std::pow(2.0, std::min(retry.failures - 1, 30));
    retry.lastDelay = std::min(doubled, settings.maxRetryDelaySeconds);
    retry.waiting = retry.lastDelay;
}

void AdManager::runRetries(float frameSeconds) {
    struct Due {
        Retry& retry;
        const char* what;
        void (AdManager::*request)();
    };
    const Due dues[] = {{rewardedRetry_, "rewarded", &AdManager::RequestAndLoadRewardedAd},
                        {interstitialRetry_, "interstitial", &AdManager::RequestInterstitial}};
    for (const Due& d : dues) {
        if (d.retry.waiting < 0) continue;
        d.retry.waiting -= frameSeconds;
        if (d.retry.waiting > 0) continue;
        d.retry.waiting = -1;
        world().log().info(std::string("retrying the ") + d.what + " ad load (retry " +
                           std::to_string(d.retry.failures) + ", after " +
                           seconds(d.retry.lastDelay) + " s)");
        (this->*d.request)();
    }
}
