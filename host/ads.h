// The advertising SDK the game's ad service talks to: request configuration, initialisation,
// rewarded and interstitial ad objects with their events, and ad requests.
//
// Threads: an SDK may raise any event on a thread of its own, never the main thread's. A
// handler must therefore not touch game state directly; the ad service hands every event
// over to the main thread (see game/ads). Handlers of one event run in the order they were
// added; adding a handler is safe while the SDK raises events.
//
// Ad objects are shared: the game holds one as long as it wants it; dropping it keeps its
// handlers alive only while the SDK still holds the object (for instance while it is shown).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// A list of handlers, raised by the SDK. Thread-safe: handlers may be added on the main
// thread while the SDK's thread raises the event.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;

    void add(Handler h) {
        std::lock_guard lock(mutex_);
        handlers_.push_back(std::make_shared<Handler>(std::move(h)));
    }
    std::size_t size() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

    // SDK side: calls every handler in order, outside the lock (a handler may add another,
    // which first runs at the next raise).
    void raise(Args... args) const {
        std::vector<std::shared_ptr<Handler>> copy;
        {
            std::lock_guard lock(mutex_);
            copy = handlers_;
        }
        for (const auto& h : copy) (*h)(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Handler>> handlers_;
};

// Targeting of a request. The game always sends the default request: no targeting, no
// keywords, no extras.
struct AdRequest {
    std::vector<std::string> keywords;
    std::vector<std::pair<std::string, std::string>> extras;
};

struct AdError {
    int code = 0;
    std::string message;
};

// What the network says a watched rewarded ad is worth (the game decides for itself).
struct AdReward {
    std::string type;
    double amount = 0;
};

// Revenue of one impression, in millionths of the currency unit.
struct AdValue {
    std::int64_t valueMicros = 0;
    std::string currencyCode;
};

struct RequestConfiguration {
    // Devices that receive test ads only.
    std::vector<std::string> testDeviceIds;
};

struct InitializationStatus {
    bool ready = false;
    std::string description;
};

// What rewarded and interstitial ads share: a unit, loading, and one show over the whole
// screen.
class FullScreenAd {
public:
    virtual ~FullScreenAd() = default;

    virtual const std::string& adUnitId() const = 0;
    // Starts loading; `onAdLoaded` or `onAdFailedToLoad` follows later.
    virtual void loadAd(const AdRequest& request) = 0;
    // Loaded and not yet shown.
    virtual bool isLoaded() const = 0;
    // Shows the ad over the whole screen: `onAdOpening`, then `onAdClosed` when the user
    // closes it; or `onAdFailedToShow`.
    virtual void show() = 0;

    AdEvent<> onAdLoaded;
    AdEvent<const AdError&> onAdFailedToLoad;
    AdEvent<> onAdOpening;
    AdEvent<const AdError&> onAdFailedToShow;
    AdEvent<> onAdClosed;
};

// Between opening and close, once the user has watched long enough: `onUserEarnedReward`.
class RewardedAd : public FullScreenAd {
public:
    AdEvent<const AdReward&> onUserEarnedReward;
    AdEvent<> onAdDidRecordImpression;
    AdEvent<const AdValue&> onPaidEvent;
};

class InterstitialAd : public FullScreenAd {};

class AdsSdk {
public:
    virtual ~AdsSdk() = default;

    virtual void setRequestConfiguration(const RequestConfiguration& configuration) = 0;
    // Starts the SDK; `onComplete` is called (on the SDK's thread) once it is ready.
    virtual void initialize(std::function<void(const InitializationStatus&)> onComplete) = 0;
    virtual std::shared_ptr<RewardedAd> createRewardedAd(std::string_view adUnitId) = 0;
    virtual std::shared_ptr<InterstitialAd> createInterstitialAd(std::string_view adUnitId) = 0;

    // A request with no targeting, keywords or extras.
    AdRequest defaultRequest() const { return AdRequest{}; }
};

}  // namespace host
