/*
 * Simulates an ad network in which time moves only when `advance` is called. Ad objects hold a
 * weak link to the shared `Core`; `loadAd` queues a request there, `advance` decides it once its
 * latency has passed, and `showAd` puts a loaded ad on the screen until `watchToEnd` or
 * `closeScreen` takes it off. Except for `loadAd`, these collect events under the core's mutex,
 * release it and pass them to `deliver`, which raises the handlers on the delivery thread, or on
 * the caller's in a build without threads.
 */
#include "runtime/sim_ad_network.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace runtime {

const char* adLoadStateName(AdLoadState state) {
    switch (state) {
        case AdLoadState::None: return "none";
        case AdLoadState::Loading: return "loading";
        case AdLoadState::Loaded: return "loaded";
        case AdLoadState::Failed: return "failed";
        case AdLoadState::Shown: return "shown";
    }
    return "none";
}

namespace {

#ifdef ZIGROLL_NO_THREADS
// A build without worker threads (the browser): the tasks run on the caller's thread, one
// after another in the order posted, when flushed. A task that posts more (a handler calling
// back into the network) has them run after itself, as the delivery thread would.
class DeliveryThread {
public:
    void post(std::function<void()> task) { tasks_.push_back(std::move(task)); }
    void flush() {
        // A task may reach this again through `deliver`; the outer loop is still draining and will
        // run whatever was just posted, so nesting is not needed and tasks never interleave.
        if (draining_) return;
        draining_ = true;
        struct Done {
            bool& draining;
            ~Done() { draining = false; }
        } done{draining_};
        while (!tasks_.empty()) {
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            task();
        }
    }

private:
    std::deque<std::function<void()>> tasks_;
    bool draining_ = false;
};
#else
// Runs tasks one after another, in the order posted, on a thread of its own.
class DeliveryThread {
public:
    DeliveryThread() : thread_([this] { run(); }) {}
    // Tasks still queued at destruction are run, not dropped: `run` returns only when `stop_` is
    // set and the queue is empty, and `join` waits for that.
    ~DeliveryThread() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    DeliveryThread(const DeliveryThread&) = delete;
    DeliveryThread& operator=(const DeliveryThread&) = delete;

    void post(std::function<void()> task) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(task));
        }
        wake_.notify_all();
    }

    // Waits until every task posted so far has run. On the delivery thread itself (a
    // handler calling back into the network) it returns at once: waiting there would
    // wait for itself.
    void flush() {
        if (std::this_thread::get_id() == thread_.get_id()) return;
        std::unique_lock lock(mutex_);
        // An empty queue alone is not enough: `run` pops a task before calling it, so `busy_`
        // covers the time while its handlers are still running.
        idle_.wait(lock, [&] { return tasks_.empty() && !busy_; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !tasks_.empty(); });
            if (tasks_.empty()) return;  // stopping, and nothing left to deliver
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            busy_ = true;
            // The lock is released while the task runs because a handler may call the network,
            // which posts here and would block on the same mutex.
            lock.unlock();
            task();
            task = nullptr;  // what it holds (ad objects, handlers) goes outside the lock
            lock.lock();
            busy_ = false;
            if (tasks_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    bool busy_ = false;
    bool stop_ = false;
    std::thread thread_;  // last: it starts once everything above exists
};
#endif

// The part of an ad object the network works with, whatever its format.
class SimAd {
public:
    SimAd(AdFormat format, std::string unit, std::weak_ptr<SimAdNetwork::Core> core)
        : format(format), unit(std::move(unit)), core(std::move(core)) {}
    virtual ~SimAd() = default;

    virtual void raiseLoaded() = 0;
    virtual void raiseFailedToLoad(const host::AdError& error) = 0;
    virtual void raiseOpening() = 0;
    virtual void raiseFailedToShow(const host::AdError& error) = 0;
    virtual void raiseClosed() = 0;
    virtual void raiseReward(const host::AdReward& reward) = 0;
    virtual void raiseImpression() = 0;
    virtual void raisePaid(const host::AdValue& value) = 0;

    const AdFormat format;
    const std::string unit;
    // Weak, so that an ad kept by the game does not keep the network alive; once the network is
    // gone, loading and showing do nothing.
    const std::weak_ptr<SimAdNetwork::Core> core;
    // Atomic because `isLoaded` and `stateOf` read it without the core's mutex, and the delivery
    // thread writes it without that mutex too.
    std::atomic<AdLoadState> state{AdLoadState::None};
};

void loadAd(const std::shared_ptr<SimAd>& ad);
void showAd(const std::shared_ptr<SimAd>& ad);

// Joins one public ad interface with the network's view of it, `SimAd`. Each `raise` method
// forwards to an event of `Base`. Load and show pass `shared_from_this()`, so objects must be
// owned by a shared pointer, as the two create methods ensure.
template <class Base>
class SimAdObject final : public Base,
                          public SimAd,
                          public std::enable_shared_from_this<SimAdObject<Base>> {
    static constexpr bool kRewarded = std::is_same_v<Base, host::RewardedAd>;

public:
    SimAdObject(std::string unit, std::weak_ptr<SimAdNetwork::Core> core)
        : SimAd(kRewarded ? AdFormat::Rewarded : AdFormat::Interstitial, std::move(unit),
                std::move(core)) {}

    const std::string& adUnitId() const override { return unit; }
    void loadAd(const host::AdRequest&) override { runtime::loadAd(this->shared_from_this()); }
    bool isLoaded() const override { return state.load() == AdLoadState::Loaded; }
    void show() override { runtime::showAd(this->shared_from_this()); }

    void raiseLoaded() override { this->onAdLoaded.raise(); }
    void raiseFailedToLoad(const host::AdError& e) override { this->onAdFailedToLoad.raise(e); }
    void raiseOpening() override { this->onAdOpening.raise(); }
    void raiseFailedToShow(const host::AdError& e) override { this->onAdFailedToShow.raise(e); }
    void raiseClosed() override { this->onAdClosed.raise(); }
    void raiseReward(const host::AdReward& reward) override {
        if constexpr (kRewarded) this->onUserEarnedReward.raise(reward);
    }
    void raiseImpression() override {
        if constexpr (kRewarded) this->onAdDidRecordImpression.raise();
    }
    void raisePaid(const host::AdValue& value) override {
        if constexpr (kRewarded) this->onPaidEvent.raise(value);
    }
};

}  // namespace

struct SimAdNetwork::Core {
    explicit Core(Settings s) : settings(std::move(s)), rng(settings.seed) {}

    struct PendingLoad {
        std::weak_ptr<SimAd> ad;  // a load of an ad the game dropped finishes unseen
        double due = 0;
    };

    // A uniform draw in [0, 1) (splitmix64), so fills repeat for the same seed everywhere.
    double draw() {
        std::uint64_t z = (rng += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The top 53 bits fill a double's precision exactly; the largest, 2^53 - 1, scales to just
        // under 1, so a fill rate of 1 always fills and 0 never does.
        return static_cast<double>(z >> 11) * 0x1.0p-53;
    }

    // Hands the events to the delivery thread and waits until they have been raised.
    void deliver(std::vector<std::function<void()>> events) {
        if (events.empty()) return;
        for (auto& e : events) delivery.post(std::move(e));
        // Callers must have released `mutex`: a handler that calls the network needs it, and this
        // wait would then never end. From the delivery thread itself the flush returns at once, so
        // events raised by a handler's own call arrive after that handler's task.
        delivery.flush();
    }

    mutable std::mutex mutex;  // guards everything below but the delivery thread
    Settings settings;
    std::uint64_t rng;
    double now = 0;
    std::vector<PendingLoad> pending;  // in request order; due times never decrease
    std::shared_ptr<SimAd> onScreen;   // the network keeps a shown ad alive until it closes
    Screen screen;
    bool failNextShow = false;
    Counts counts;
    host::RequestConfiguration configuration;
    int initializeCalls = 0;
    DeliveryThread delivery;  // last: its thread stops before the rest goes
};

namespace {

void loadAd(const std::shared_ptr<SimAd>& ad) {
    auto core = ad->core.lock();
    if (!core) return;  // the network is gone; the ad never loads
    std::lock_guard lock(core->mutex);
    // A load already under way stands; asking again changes nothing.
    if (ad->state.load() == AdLoadState::Loading) return;
    if (ad->format == AdFormat::Rewarded)
        ++core->counts.rewardedRequests;
    else
        ++core->counts.interstitialRequests;
    // An ad that was loaded, failed or shown may be requested again and goes back to Loading, so
    // it cannot be shown until that load ends.
    ad->state = AdLoadState::Loading;
    // With a latency of 0.5 a request made at time 2 is due at 2.5. Even with no latency it waits
    // for the next `advance`, never finishing inside this call.
    core->pending.push_back({ad, core->now + std::max(0.0, core->settings.latencySeconds)});
}

void showAd(const std::shared_ptr<SimAd>& ad) {
    auto core = ad->core.lock();
    if (!core) return;
    std::vector<std::function<void()>> events;
    {
        std::lock_guard lock(core->mutex);
        host::AdError error;
        const AdLoadState state = ad->state.load();
        // The order of the tests picks the error. A forced failure comes first and is used up by
        // the next show, even one that would have failed anyway; showing the ad already on the
        // screen gives code 2, and code 3 only after it has closed.
        if (core->failNextShow) {
            core->failNextShow = false;
            error = {1, "The ad could not be shown."};
        } else if (core->onScreen) {
            error = {2, "Another ad is on the screen."};
        } else if (state == AdLoadState::Shown) {
            error = {3, "The ad has already been shown."};
        } else if (state != AdLoadState::Loaded) {
            error = {4, "The ad is not loaded."};
        }
        if (error.code != 0) {
            events.push_back([ad, error] { ad->raiseFailedToShow(error); });
        } else {
            ad->state = AdLoadState::Shown;
            const bool rewarded = ad->format == AdFormat::Rewarded;
            if (rewarded)
                ++core->counts.rewardedShows;
            else
                ++core->counts.interstitialShows;
            core->onScreen = ad;
            core->screen = {ad->format, ad->unit, std::max(0.0, core->settings.adLengthSeconds),
                            false};
            // One task raises the three events, so nothing else posted can fall between them. The
            // captured pointer keeps the ad alive until its handlers have run.
            events.push_back([ad] {
                ad->raiseOpening();
                ad->raiseImpression();
                ad->raisePaid({10000, "USD"});
            });
        }
    }
    core->deliver(std::move(events));
}

}  // namespace

SimAdNetwork::SimAdNetwork() : SimAdNetwork(Settings{}) {}

SimAdNetwork::SimAdNetwork(Settings settings) : core_(std::make_shared<Core>(std::move(settings))) {
    setFillRate(core_->settings.fillRate);
}

SimAdNetwork::~SimAdNetwork() = default;

void SimAdNetwork::setRequestConfiguration(const host::RequestConfiguration& configuration) {
    std::lock_guard lock(core_->mutex);
    core_->configuration = configuration;
}

void SimAdNetwork::initialize(std::function<void(const host::InitializationStatus&)> onComplete) {
    {
        std::lock_guard lock(core_->mutex);
        ++core_->initializeCalls;
    }
    if (!onComplete) return;
    core_->deliver({[cb = std::move(onComplete)] { cb({true, "ready"}); }});
}

std::shared_ptr<host::RewardedAd> SimAdNetwork::createRewardedAd(std::string_view adUnitId) {
    return std::make_shared<SimAdObject<host::RewardedAd>>(std::string(adUnitId), core_);
}

std::shared_ptr<host::InterstitialAd> SimAdNetwork::createInterstitialAd(
    std::string_view adUnitId) {
    return std::make_shared<SimAdObject<host::InterstitialAd>>(std::string(adUnitId), core_);
}

void SimAdNetwork::advance(double seconds) {
    if (!(seconds > 0)) seconds = 0;  // also NaN
    std::vector<std::function<void()>> events;
    {
        std::lock_guard lock(core_->mutex);
        Core& c = *core_;
        c.now += seconds;
        std::size_t done = 0;
        // Due times are in order, so the walk can stop at the first load not yet due; the handled
        // front part is erased afterwards in one go.
        for (; done < c.pending.size() && c.pending[done].due <= c.now; ++done) {
            auto ad = c.pending[done].ad.lock();
            if (!ad || ad->state.load() != AdLoadState::Loading) continue;
            const std::string& served = ad->format == AdFormat::Rewarded
                                            ? c.settings.rewardedAdUnitId
                                            : c.settings.interstitialAdUnitId;
            const bool known = ad->unit == served;
            // An unknown unit fails without using up a draw, so a wrong id does not shift the
            // fills of later requests for the same seed.
            const bool filled = known && c.draw() < c.settings.fillRate;
            // The state changes on the delivery thread, just before the event says so.
            events.push_back([ad, filled, known] {
                ad->state = filled ? AdLoadState::Loaded : AdLoadState::Failed;
                if (filled)
                    ad->raiseLoaded();
                else
                    ad->raiseFailedToLoad(known ? host::AdError{3, "No fill."}
                                                : host::AdError{1, "Unknown ad unit."});
            });
        }
        c.pending.erase(c.pending.begin(), c.pending.begin() + static_cast<std::ptrdiff_t>(done));

        // The screen's clock: with 5 seconds left, `advance(2)` leaves 3 and `advance(4)` then
        // leaves 0, which earns the reward of a rewarded ad. `rewardEarned` keeps later calls from
        // granting it again, and the ad stays on the screen until it is closed.
        if (c.onScreen) {
            c.screen.remainingSeconds = std::max(0.0, c.screen.remainingSeconds - seconds);
            if (c.screen.remainingSeconds == 0 && c.screen.format == AdFormat::Rewarded &&
                !c.screen.rewardEarned) {
                c.screen.rewardEarned = true;
                events.push_back([ad = c.onScreen] { ad->raiseReward({"reward", 1}); });
            }
        }
    }
    core_->deliver(std::move(events));
}

std::optional<SimAdNetwork::Screen> SimAdNetwork::screen() const {
    std::lock_guard lock(core_->mutex);
    if (!core_->onScreen) return std::nullopt;
    return core_->screen;
}

// Skips the remaining time without moving the network's clock, so pending loads stay where they
// are. The reward is added only if `advance` has not granted it yet, and it is posted before the
// close.
bool SimAdNetwork::watchToEnd() {
    std::vector<std::function<void()>> events;
    {
        std::lock_guard lock(core_->mutex);
        Core& c = *core_;
        if (!c.onScreen) return false;
        auto ad = std::move(c.onScreen);
        c.onScreen = nullptr;
        if (c.screen.format == AdFormat::Rewarded && !c.screen.rewardEarned)
            events.push_back([ad] { ad->raiseReward({"reward", 1}); });
        events.push_back([ad] { ad->raiseClosed(); });
    }
    core_->deliver(std::move(events));
    return true;
}

// Closes without granting anything: a rewarded ad left before its time ran out raises only the
// closed event.
bool SimAdNetwork::closeScreen() {
    std::vector<std::function<void()>> events;
    {
        std::lock_guard lock(core_->mutex);
        if (!core_->onScreen) return false;
        events.push_back([ad = std::move(core_->onScreen)] { ad->raiseClosed(); });
        core_->onScreen = nullptr;
    }
    core_->deliver(std::move(events));
    return true;
}

void SimAdNetwork::setFillRate(double fillRate) {
    std::lock_guard lock(core_->mutex);
    // 1.7 becomes 1 and -0.2 becomes 0; NaN fails the comparison and becomes 0 too.
    core_->settings.fillRate = fillRate > 0 ? std::min(fillRate, 1.0) : 0.0;
}

void SimAdNetwork::failNextShow() {
    std::lock_guard lock(core_->mutex);
    core_->failNextShow = true;
}

SimAdNetwork::Counts SimAdNetwork::counts() const {
    std::lock_guard lock(core_->mutex);
    return core_->counts;
}

SimAdNetwork::Settings SimAdNetwork::settings() const {
    std::lock_guard lock(core_->mutex);
    return core_->settings;
}

host::RequestConfiguration SimAdNetwork::requestConfiguration() const {
    std::lock_guard lock(core_->mutex);
    return core_->configuration;
}

int SimAdNetwork::initializeCalls() const {
    std::lock_guard lock(core_->mutex);
    return core_->initializeCalls;
}

AdLoadState SimAdNetwork::stateOf(const host::FullScreenAd* ad) {
    // The cast goes sideways from the public interface to `SimAd`, so a null pointer or an ad of
    // another class gives None.
    const auto* sim = dynamic_cast<const SimAd*>(ad);
    return sim ? sim->state.load() : AdLoadState::None;
}

}  // namespace runtime
