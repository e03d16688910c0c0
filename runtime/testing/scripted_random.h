// A random source for tests: returns the values queued on it, in order, and fails loudly
// when a draw finds its queue empty (a test that draws more than it scripted is wrong).
#pragma once

#include "host/random.h"

#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace runtime {

class ScriptedRandom final : public host::Random {
public:
    void queueInt(int value) { ints_.push_back(value); }
    void queueInts(std::initializer_list<int> values) { ints_.insert(ints_.end(), values); }
    void queueFloat(float value) { floats_.push_back(value); }
    void queueFloats(std::initializer_list<float> values) { floats_.insert(floats_.end(), values); }

    // The queued value as it stands: a test scripts the draw it wants, in range or not.
    int range(int minInclusive, int maxExclusive) override {
        if (ints_.empty())
            throw std::logic_error("ScriptedRandom: no integer queued for range(" +
                                   std::to_string(minInclusive) + ", " +
                                   std::to_string(maxExclusive) + ")");
        const int v = ints_.front();
        ints_.pop_front();
        return v;
    }
    float range(float minInclusive, float maxInclusive) override {
        if (floats_.empty())
            throw std::logic_error("ScriptedRandom: no float queued for range(" +
                                   std::to_string(minInclusive) + ", " +
                                   std::to_string(maxInclusive) + ")");
        const float v = floats_.front();
        floats_.pop_front();
        return v;
    }

    std::size_t pendingInts() const { return ints_.size(); }
    std::size_t pendingFloats() const { return floats_.size(); }

private:
    std::deque<int> ints_;
    std::deque<float> floats_;
};

}  // namespace runtime
