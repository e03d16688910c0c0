// An ad network for tests: it records what the game asks of it, and raises an event only
// when the test says so, on the thread the test says it from. Nothing loads by itself.
//
//   auto& ad = *net.rewarded.back();
//   ad.finishLoad();   // raises onAdLoaded
//   ad.show();         // what the game does; raises onAdOpening when opensOnShow
//   ad.earnReward();   // then ad.close();
#pragma once

#include "host/ads.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace runtime {

class ScriptedAdNetwork final : public host::AdsSdk {
public:
    template <class Base>
    class ScriptedAd : public Base {
    public:
        explicit ScriptedAd(std::string unit) : unit_(std::move(unit)) {}

        const std::string& adUnitId() const override { return unit_; }
        void loadAd(const host::AdRequest&) override { ++loadCalls; }
        bool isLoaded() const override { return loaded; }
        // Counts the call; a loaded ad opens at once (when opensOnShow), anything else
        // fails to show with failMessage.
        void show() override {
            ++showCalls;
            if (loaded && failMessage.empty()) {
                loaded = false;
                if (opensOnShow) this->onAdOpening.raise();
            } else {
                this->onAdFailedToShow.raise({1, failMessage.empty() ? "not loaded" : failMessage});
            }
        }

        void finishLoad() {
            loaded = true;
            this->onAdLoaded.raise();
        }
        void failLoad(const std::string& message = "No fill.") {
            this->onAdFailedToLoad.raise({3, message});
        }
        void close() { this->onAdClosed.raise(); }

        std::atomic<int> loadCalls{0};
        std::atomic<int> showCalls{0};
        std::atomic<bool> loaded{false};
        bool opensOnShow = true;
        std::string failMessage;  // non-empty: every show fails with it

    private:
        std::string unit_;
    };

    class Rewarded final : public ScriptedAd<host::RewardedAd> {
    public:
        using ScriptedAd::ScriptedAd;
        void earnReward() { onUserEarnedReward.raise({"coins", 1}); }
    };
    using Interstitial = ScriptedAd<host::InterstitialAd>;

    void setRequestConfiguration(const host::RequestConfiguration& c) override {
        configuration = c;
        ++configurationCalls;
    }
    void initialize(std::function<void(const host::InitializationStatus&)> onComplete) override {
        ++initializeCalls;
        if (onComplete) onComplete({true, "scripted"});
    }
    std::shared_ptr<host::RewardedAd> createRewardedAd(std::string_view unit) override {
        rewarded.push_back(std::make_shared<Rewarded>(std::string(unit)));
        return rewarded.back();
    }
    std::shared_ptr<host::InterstitialAd> createInterstitialAd(std::string_view unit) override {
        interstitial.push_back(std::make_shared<Interstitial>(std::string(unit)));
        return interstitial.back();
    }

    host::RequestConfiguration configuration;
    int configurationCalls = 0;
    int initializeCalls = 0;
    // Every ad object made, in order (the test keeps them alive; the game may drop them).
    std::vector<std::shared_ptr<Rewarded>> rewarded;
    std::vector<std::shared_ptr<Interstitial>> interstitial;
};

}  // namespace runtime
