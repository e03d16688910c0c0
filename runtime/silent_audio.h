// Audio that plays nothing: the engine's default, used headless and in tests. It keeps the
// mute flag and the set of running loops so that callers see consistent state.
#pragma once

#include "host/audio.h"

#include <map>
#include <string>

namespace runtime {

class SilentAudio final : public host::Audio {
public:
    void playOneShot(const std::string& /*clip*/, float /*volume*/) override { ++oneShots_; }
    void startLoop(const void* source, const std::string& clip, float /*volume*/) override {
        loops_[source] = clip;
    }
    void stopLoop(const void* source) override { loops_.erase(source); }
    bool muted() const override { return muted_; }
    void setMuted(bool muted) override { muted_ = muted; }

    int oneShotCount() const { return oneShots_; }
    std::size_t loopCount() const { return loops_.size(); }

private:
    bool muted_ = false;
    int oneShots_ = 0;
    std::map<const void*, std::string> loops_;
};

}  // namespace runtime
