// The simulated ad network: loads after the latency subject to the fill rate, the screen
// with its countdown and reward, show failures, counts, and events raised on the network's
// own thread in order.
#include "runtime/sim_ad_network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

namespace {

using runtime::AdLoadState;
using runtime::SimAdNetwork;

// Records every event of an ad as a word, with the thread it came on.
struct Recorder {
    std::mutex mutex;
    std::vector<std::string> events;
    std::vector<std::thread::id> threads;

    void note(std::string e) {
        std::lock_guard lock(mutex);
        events.push_back(std::move(e));
        threads.push_back(std::this_thread::get_id());
    }
    template <class Ad>
    void watch(Ad& ad) {
        ad.onAdLoaded.add([this] { note("loaded"); });
        ad.onAdFailedToLoad.add([this](const host::AdError& e) { note("failed:" + e.message); });
        ad.onAdOpening.add([this] { note("opening"); });
        ad.onAdFailedToShow.add([this](const host::AdError& e) { note("noshow:" + e.message); });
        ad.onAdClosed.add([this] { note("closed"); });
        if constexpr (std::is_same_v<Ad, host::RewardedAd>) {
            ad.onUserEarnedReward.add([this](const host::AdReward&) { note("reward"); });
            ad.onAdDidRecordImpression.add([this] { note("impression"); });
            ad.onPaidEvent.add([this](const host::AdValue&) { note("paid"); });
        }
    }
};

std::shared_ptr<host::RewardedAd> loadedRewarded(SimAdNetwork& net, Recorder& rec) {
    auto ad = net.createRewardedAd(net.settings().rewardedAdUnitId);
    rec.watch(*ad);
    ad->loadAd(net.defaultRequest());
    net.advance(net.settings().latencySeconds);
    return ad;
}

TEST(SimAdNetwork, LoadsAfterTheLatencyWithEventsFromItsOwnThread) {
    SimAdNetwork net;
    Recorder rec;
    auto ad = net.createRewardedAd("zigroll-rewarded");
    rec.watch(*ad);
    ad->loadAd(net.defaultRequest());
    EXPECT_EQ(SimAdNetwork::stateOf(ad.get()), AdLoadState::Loading);
    net.advance(0.25);
    net.advance(0.2);
    EXPECT_FALSE(ad->isLoaded());
    EXPECT_TRUE(rec.events.empty());
    net.advance(0.05);  // 0.5 s in all
    EXPECT_TRUE(ad->isLoaded());
    ASSERT_EQ(rec.events, std::vector<std::string>{"loaded"});
    EXPECT_NE(rec.threads[0], std::this_thread::get_id());
    EXPECT_EQ(net.counts().rewardedRequests, 1);
    EXPECT_EQ(net.counts().interstitialRequests, 0);
}

TEST(SimAdNetwork, FailedLoads) {
    struct Case {
        const char* name;
        double fill;
        std::string unit;
        std::string event;
    };
    const Case cases[] = {
        {"no fill", 0.0, "zigroll-rewarded", "failed:No fill."},
        {"unknown unit", 1.0, "some-other-unit", "failed:Unknown ad unit."},
        {"fill rate NaN counts as 0", std::nan(""), "zigroll-rewarded", "failed:No fill."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimAdNetwork net;
        net.setFillRate(c.fill);
        Recorder rec;
        auto ad = net.createRewardedAd(c.unit);
        rec.watch(*ad);
        ad->loadAd(net.defaultRequest());
        net.advance(1.0);
        EXPECT_FALSE(ad->isLoaded());
        EXPECT_EQ(SimAdNetwork::stateOf(ad.get()), AdLoadState::Failed);
        EXPECT_EQ(rec.events, std::vector<std::string>{c.event});
    }
}

TEST(SimAdNetwork, FillRateDecidesTheShareOfFillsAndRepeatsForTheSameSeed) {
    auto fills = [](std::uint64_t seed) {
        SimAdNetwork::Settings s;
        s.fillRate = 0.5;
        s.seed = seed;
        SimAdNetwork net(s);
        std::string pattern;
        for (int i = 0; i < 200; ++i) {
            auto ad = net.createInterstitialAd(s.interstitialAdUnitId);
            ad->loadAd(net.defaultRequest());
            net.advance(s.latencySeconds);
            pattern += ad->isLoaded() ? '1' : '0';
        }
        return pattern;
    };
    const std::string a = fills(7);
    EXPECT_EQ(a, fills(7));
    EXPECT_NE(a, fills(8));
    const auto ones = std::count(a.begin(), a.end(), '1');
    EXPECT_GT(ones, 70);
    EXPECT_LT(ones, 130);
}

TEST(SimAdNetwork, AWatchedAdEarnsItsRewardWhenTheCountdownEndsThenClosesOnTheControl) {
    SimAdNetwork net;
    Recorder rec;
    auto ad = loadedRewarded(net, rec);
    ad->show();
    EXPECT_FALSE(ad->isLoaded());
    ASSERT_TRUE(net.screen());
    EXPECT_EQ(net.screen()->remainingSeconds, 5.0);
    net.advance(4.0);
    EXPECT_FALSE(net.screen()->rewardEarned);
    net.advance(1.0);
    EXPECT_TRUE(net.screen()->rewardEarned);
    net.advance(3.0);  // the reward comes once however long the close waits
    EXPECT_TRUE(net.closeScreen());
    EXPECT_FALSE(net.screen());
    EXPECT_FALSE(net.closeScreen());
    EXPECT_EQ(rec.events, (std::vector<std::string>{"loaded", "opening", "impression", "paid",
                                                    "reward", "closed"}));
    for (auto id : rec.threads) EXPECT_NE(id, std::this_thread::get_id());
    EXPECT_EQ(net.counts().rewardedShows, 1);
}

TEST(SimAdNetwork, WatchToEndAndEarlyClose) {
    {
        SimAdNetwork net;
        Recorder rec;
        auto ad = loadedRewarded(net, rec);
        ad->show();
        net.advance(10.0);  // reward already earned: watching to the end pays no second one
        EXPECT_TRUE(net.watchToEnd());
        EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "reward"), 1);
        EXPECT_EQ(rec.events.back(), "closed");
    }
    {
        SimAdNetwork net;
        Recorder rec;
        auto ad = loadedRewarded(net, rec);
        ad->show();
        EXPECT_TRUE(net.watchToEnd());
        EXPECT_EQ(rec.events, (std::vector<std::string>{"loaded", "opening", "impression", "paid",
                                                        "reward", "closed"}));
    }
    {
        SimAdNetwork net;
        Recorder rec;
        auto ad = loadedRewarded(net, rec);
        ad->show();
        net.advance(2.0);
        EXPECT_TRUE(net.closeScreen());
        EXPECT_EQ(std::count(rec.events.begin(), rec.events.end(), "reward"), 0);
        EXPECT_EQ(rec.events.back(), "closed");
    }
}

TEST(SimAdNetwork, ShowFailures) {
    SimAdNetwork net;
    Recorder rec;
    auto ad = loadedRewarded(net, rec);
    net.failNextShow();
    ad->show();
    EXPECT_EQ(rec.events.back(), "noshow:The ad could not be shown.");
    EXPECT_TRUE(ad->isLoaded());  // a failed show leaves the ad to be shown later

    Recorder other;
    auto second = loadedRewarded(net, other);
    ad->show();
    second->show();  // one ad covers the screen at a time
    EXPECT_EQ(other.events.back(), "noshow:Another ad is on the screen.");
    net.closeScreen();
    ad->show();
    EXPECT_EQ(rec.events.back(), "noshow:The ad has already been shown.");
    auto unloaded = net.createRewardedAd("zigroll-rewarded");
    Recorder third;
    third.watch(*unloaded);
    unloaded->show();
    EXPECT_EQ(third.events, std::vector<std::string>{"noshow:The ad is not loaded."});
    EXPECT_EQ(net.counts().rewardedShows, 1);
}

TEST(SimAdNetwork, InterstitialShowsOnceAndCounts) {
    SimAdNetwork net;
    Recorder rec;
    auto ad = net.createInterstitialAd(net.settings().interstitialAdUnitId);
    rec.watch(*ad);
    ad->loadAd(net.defaultRequest());
    net.advance(0.5);
    ad->show();
    ASSERT_TRUE(net.screen());
    EXPECT_EQ(net.screen()->format, runtime::AdFormat::Interstitial);
    EXPECT_TRUE(net.watchToEnd());
    EXPECT_EQ(rec.events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_EQ(net.counts().interstitialRequests, 1);
    EXPECT_EQ(net.counts().interstitialShows, 1);
    EXPECT_EQ(net.counts().rewardedShows, 0);
}

TEST(SimAdNetwork, ConfigurationInitialisationAndAdsThatOutliveTheNetwork) {
    std::shared_ptr<host::RewardedAd> ad;
    {
        SimAdNetwork net;
        net.setRequestConfiguration({{"SIMULATOR"}});
        std::thread::id calledOn;
        net.initialize([&](const host::InitializationStatus& s) {
            EXPECT_TRUE(s.ready);
            calledOn = std::this_thread::get_id();
        });
        EXPECT_NE(calledOn, std::thread::id{});
        EXPECT_NE(calledOn, std::this_thread::get_id());
        EXPECT_EQ(net.requestConfiguration().testDeviceIds, std::vector<std::string>{"SIMULATOR"});
        EXPECT_EQ(net.initializeCalls(), 1);
        ad = net.createRewardedAd("zigroll-rewarded");
        ad->loadAd(net.defaultRequest());
    }
    // The network is gone: the ad neither loads nor shows, and nothing crashes.
    ad->loadAd(host::AdRequest{});
    ad->show();
    EXPECT_FALSE(ad->isLoaded());
}

TEST(SimAdNetwork, AHandlerMayCallBackIntoTheNetworkFromItsThread) {
    SimAdNetwork net;
    auto ad = net.createRewardedAd("zigroll-rewarded");
    // Showing from the loaded handler (on the network's thread) must not wait for itself.
    ad->onAdLoaded.add([&] { ad->show(); });
    Recorder rec;
    rec.watch(*ad);
    ad->loadAd(net.defaultRequest());
    net.advance(0.5);
    ASSERT_TRUE(net.screen());
    net.watchToEnd();
    ad->onAdLoaded.add([] {});  // breaks nothing: adding while idle
    EXPECT_EQ(rec.events.front(), "loaded");
    EXPECT_EQ(rec.events.back(), "closed");
}

}  // namespace
