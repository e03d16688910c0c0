// EventHook: a list of parameterless listeners that the scene set-up may fill; firing the
// hook calls them in the order they were added. Main thread only.
#pragma once

#include <functional>
#include <utility>
#include <vector>

class EventHook {
public:
    void add(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void fire() const {
        // A listener that adds another does not invalidate the walk.
        const auto copy = listeners_;
        for (const auto& l : copy)
            if (l) l();
    }
    std::size_t size() const { return listeners_.size(); }

private:
    std::vector<std::function<void()>> listeners_;
};
