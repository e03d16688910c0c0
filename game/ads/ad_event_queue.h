// AdEventQueue: hands the ad SDK's events over to the main thread. The SDK's thread posts a
// task per event; the ad service runs them, in the order posted, once per frame on the main
// thread. After close() nothing posted runs (the ad service that owned it is gone, while
// ads it requested may still raise events).
#pragma once

#include <deque>
#include <functional>
#include <mutex>
#include <utility>

class AdEventQueue {
public:
    void post(std::function<void()> task) {
        std::lock_guard lock(mutex_);
        if (!closed_) tasks_.push_back(std::move(task));
    }

    // Main thread: runs what was posted so far. A task posted while these run (a handler
    // whose action makes the SDK raise another event at once) waits for the next call.
    void runPosted() {
        std::deque<std::function<void()>> batch;
        {
            std::lock_guard lock(mutex_);
            batch.swap(tasks_);
        }
        for (auto& task : batch) {
            if (isClosed()) return;
            task();
        }
    }

    void close() {
        std::lock_guard lock(mutex_);
        closed_ = true;
        tasks_.clear();
    }
    bool isClosed() const {
        std::lock_guard lock(mutex_);
        return closed_;
    }

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    bool closed_ = false;
};
