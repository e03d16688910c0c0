// Frame and game time. The fixed step is 1/60 s. The time scale multiplies frame time and
// the game clock; at scale 0 no fixed step runs and scaled waits stand still.
#pragma once

#include <cstdint>
#include <limits>

namespace host {

class Time {
public:
    static constexpr float kFixedDeltaTime = 1.0f / 60.0f;

    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    float fixedDeltaTime() const { return kFixedDeltaTime; }
    // Scaled game time since the program started.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    std::uint64_t frameCount() const { return frameCount_; }

    float timeScale() const { return timeScale_; }
    // A negative scale, or one that is no finite number, is taken as 0: a NaN would
    // otherwise stay in the game clock and the fixed-step accumulator for good.
    void setTimeScale(float s) {
        timeScale_ = s > 0.0f && s <= std::numeric_limits<float>::max() ? s : 0.0f;
    }
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // Runtime side: advance by one frame of `unscaledSeconds` of real (or simulated) time.
    void beginFrame(float unscaledSeconds) {
        unscaledDeltaTime_ = unscaledSeconds;
        deltaTime_ = unscaledSeconds * timeScale_;
        time_ += deltaTime_;
        unscaledTime_ += unscaledSeconds;
        ++frameCount_;
    }
    void reset() { *this = Time{}; }
    // Runtime side: a replay's playback sets its game clock to where the recorded run's
    // stood (swinging obstacles follow the game clock).
    void setTime(double t) { time_ = t; }

private:
    float deltaTime_ = 0.0f;
    float unscaledDeltaTime_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    std::uint64_t frameCount_ = 0;
    float timeScale_ = 1.0f;
    int targetFrameRate_ = 60;
};

}  // namespace host
