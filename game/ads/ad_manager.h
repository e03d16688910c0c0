// AdManager: the game's single access point to the ad SDK. It sits on the scene object
// tagged "AdManager"; the first one created configures and starts the SDK and survives
// every scene load, a later copy (brought by a reloaded scene) destroys itself at the end
// of its first frame. Each keeps one rewarded ad and one interstitial requested, shows them
// when asked, and turns the SDK's reward and close events into the game's actions.
//
// Threads: the SDK raises its events on a thread of its own. Every handler only posts the
// event to a queue; update() runs the queue on the main thread, in the order the SDK raised
// them, before any of the game's actions for them runs.
//
// Beyond the plain SDK contract:
//   - one rewarded ad pays at most one reward, however often ShowRewardedAd is called for it
//     (a call while it is on screen is refused; after a failed show the latest actions
//     replace the earlier ones);
//   - a rewarded or interstitial load that fails is tried again after a delay that doubles
//     with each failure in a row, up to a cap; each retry is logged. The delay runs on
//     unscaled time, so menus that stop the game clock do not stop it.
//
// Users reach the service through find() (the object tagged "AdManager") and keep a handle.
#pragma once

#include "game/ads/ad_event_queue.h"
#include "game/ads/event_hook.h"
#include "host/ads.h"
#include "host/component.h"
#include "host/world.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class AdManager : public host::Component {
public:
    // Build settings of the ad service; the scene set-up may give others.
    struct Settings {
        std::string rewardedAdUnitId = "zigroll-rewarded";
        std::string interstitialAdUnitId = "zigroll-interstitial";
        std::vector<std::string> testDeviceIds = {"SIMULATOR"};
        double firstRetryDelaySeconds = 2.0;  // after the first failed load in a row
        double maxRetryDelaySeconds = 120.0;  // the doubling stops here
    };

    AdManager();
    explicit AdManager(Settings settings);
    ~AdManager() override;

    // --- class-level state ---
    // The persistent service; null until the first ad service object is created.
    static inline AdManager* instance = nullptr;
    static void resetStatics() { instance = nullptr; }

    // The ad service of the scene object tagged "AdManager"; null when there is none.
    static AdManager* find(host::World& world);

    // --- fields ---
    std::shared_ptr<host::RewardedAd> rewardedAd;          // replaced by every request
    std::shared_ptr<host::InterstitialAd> interstitialAd;  // replaced by every request
    EventHook OnAdLoadedEvent;
    EventHook OnAdFailedToLoadEvent;
    EventHook OnAdOpeningEvent;
    EventHook OnAdFailedToShowEvent;
    EventHook OnUserEarnedRewardEvent;
    EventHook OnAdClosedEvent;  // never fired
    Settings settings;

    // --- lifecycle ---
    void awake() override;   // the creation steps
    void update() override;  // the SDK's events, then due retries
    void onDestroy() override;

    // --- operations ---
    void RequestAndLoadRewardedAd();
    bool checkRewardedAd() const;
    // Shows the current rewarded ad; rewardAct runs if the user earns the reward, closeAct
    // when the ad closes.
    void ShowRewardedAd(std::function<void()> rewardAct, std::function<void()> closeAct);
    void RequestInterstitial();
    void showInterstitial();
    host::AdRequest CreateAdRequest();
    void PrintStatus(std::string_view message);

private:
    // The actions of the shows of one rewarded ad object, shared by the handlers attached to
    // it; it lives as long as that object's handler lists.
    struct RewardBinding {
        std::function<void()> rewardAct;
        std::function<void()> closeAct;
        bool showing = false;   // asked to show, not yet closed or failed
        bool rewarded = false;  // the one reward of this ad has been paid
    };
    // The delayed retry of a failed load of one format.
    struct Retry {
        int failures = 0;      // failed loads in a row
        double waiting = -1;   // seconds left until the retry; below 0 when none is due
        double lastDelay = 0;  // what the pending retry waits in all
    };

    host::AdsSdk* sdk();
    void attachRewardedHandlers(const std::shared_ptr<host::RewardedAd>& ad);
    void attachBinding(const std::shared_ptr<host::RewardedAd>& ad);
    void loadFailed(Retry& retry);
    // Runs `task` on the main thread at the next update, unless this service is gone.
    std::function<void()> onMain(std::function<void()> task);
    void runRetries(float seconds);

    std::shared_ptr<AdEventQueue> queue_ = std::make_shared<AdEventQueue>();
    std::shared_ptr<RewardBinding> binding_;  // of the current rewarded ad, once shown
    Retry rewardedRetry_;
    Retry interstitialRetry_;
    bool warnedNoSdk_ = false;
};
