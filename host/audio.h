// Sound: a sound source plays a named clip; the front-end's mixer makes it heard.
// Clips are synthesised by the front-end ("click", "bumper", "buy", "music_normal", ...).
#pragma once

#include "host/component.h"

#include <string>

namespace host {

class Audio {
public:
    virtual ~Audio() = default;
    virtual void playOneShot(const std::string& clip, float volume) = 0;
    // Looping clips keyed by the source that plays them.
    virtual void startLoop(const void* source, const std::string& clip, float volume) = 0;
    virtual void stopLoop(const void* source) = 0;
    virtual bool muted() const = 0;
    virtual void setMuted(bool muted) = 0;
    // The player's volumes, 0..1: the music's (clips named "music_...") and every other
    // sound's. A mixer without volumes ignores them.
    virtual void setVolumes(float music, float sounds) {
        (void)music;
        (void)sounds;
    }
};

class AudioSource : public Component {
public:
    std::string clip;
    float volume = 1.0f;
    bool loop = false;
    bool playOnEnable = false;  // music objects play while they are shown

    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    // Number of times play() was called; lets tests see a sound was asked for.
    int playCount() const { return playCount_; }

    void onEnable() override {
        if (playOnEnable) play();
    }
    void onDisable() override { stop(); }

private:
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace host
