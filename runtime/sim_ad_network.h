// SimAdNetwork: an ad network that behaves like a real one without a server. Ads load after
// a latency, subject to a fill rate; a shown ad covers the screen while its countdown runs,
// the reward is earned when the countdown ends, and the ad closes when the user closes it.
//
// Time: the network has no clock of its own. Whoever runs the frames advances it by the
// frame time (the headless driver by exactly 1/60 s, the window by the real frame time), so
// headless runs stay deterministic. Fill decisions come from a random source seeded by the
// settings, not from the game's.
//
// Threads: every event is raised on the network's own delivery thread, as a real SDK's
// would be. A call that raises events (advance, show, the screen controls) returns only
// after the thread has raised them all, so the order and the frame in which the game sees
// an event do not depend on thread timing. A handler that calls back into the network
// from the delivery thread is fine; that call does not wait.
#pragma once

#include "host/ads.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace runtime {

enum class AdFormat { Rewarded, Interstitial };

// What the network knows of one ad object. Shown: used up, nothing left to show.
enum class AdLoadState { None, Loading, Loaded, Failed, Shown };
const char* adLoadStateName(AdLoadState state);

class SimAdNetwork final : public host::AdsSdk {
public:
    struct Settings {
        double fillRate = 1.0;         // share of loads that fill, 0..1
        double latencySeconds = 0.5;   // from load to loaded or failed
        double adLengthSeconds = 5.0;  // countdown of a shown ad before the reward / close
        // The units the network serves; a load for any other unit fails.
        std::string rewardedAdUnitId = "zigroll-rewarded";
        std::string interstitialAdUnitId = "zigroll-interstitial";
        std::uint64_t seed = 1;  // of the fill decisions
    };

    // The ad on the screen, for the front-end that draws it.
    struct Screen {
        AdFormat format = AdFormat::Rewarded;
        std::string adUnitId;
        double remainingSeconds = 0;  // of the countdown; the close control shows at 0
        bool rewardEarned = false;
    };

    // Counts since the network was made (the program's start).
    struct Counts {
        int rewardedRequests = 0;
        int interstitialRequests = 0;
        int rewardedShows = 0;
        int interstitialShows = 0;
    };

    SimAdNetwork();
    explicit SimAdNetwork(Settings settings);
    ~SimAdNetwork() override;
    SimAdNetwork(const SimAdNetwork&) = delete;
    SimAdNetwork& operator=(const SimAdNetwork&) = delete;

    // host::AdsSdk
    void setRequestConfiguration(const host::RequestConfiguration& configuration) override;
    void initialize(std::function<void(const host::InitializationStatus&)> onComplete) override;
    std::shared_ptr<host::RewardedAd> createRewardedAd(std::string_view adUnitId) override;
    std::shared_ptr<host::InterstitialAd> createInterstitialAd(std::string_view adUnitId) override;

    // Moves the network's time on: due loads finish, the countdown of the ad on screen runs.
    void advance(double seconds);

    // The ad on screen, if any.
    std::optional<Screen> screen() const;
    // The user watches to the end: the countdown ends (a rewarded ad earns its reward) and
    // the ad closes. False when no ad is on screen.
    bool watchToEnd();
    // The close control: the ad closes now, before its reward if the countdown still runs.
    bool closeScreen();
    // Fill rate for loads that finish from now on (clamped to 0..1; NaN counts as 0).
    void setFillRate(double fillRate);
    // The next show fails with an error.
    void failNextShow();

    Counts counts() const;
    Settings settings() const;
    host::RequestConfiguration requestConfiguration() const;
    int initializeCalls() const;

    // The network's view of one of its ad objects; None for null or a foreign object.
    static AdLoadState stateOf(const host::FullScreenAd* ad);

    struct Core;  // shared with the ad objects, which may outlive the network

private:
    std::shared_ptr<Core> core_;
};

}  // namespace runtime
