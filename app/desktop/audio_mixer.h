// The sound of the desktop game: host::Audio on an SDL audio device. Clips are synthesised
// on first use and kept; one-shots and loops (one per playing source) are summed by the
// mixer on SDL's audio thread. With no audio device the game runs silent, unchanged.
//
// Music is made as it plays, a block at a time on the audio thread (a track's samples would
// be megabytes). Measuring a track's peak first takes a good part of a second, so that runs
// on a worker thread: the loop's voice exists at once (the game sees it playing) and is heard
// from the moment the track is ready, so start-up never waits for it. A build without worker
// threads (the browser) measures the peak on the game's thread instead, a few milliseconds
// of each frame (advance()), so no frame stalls for it.
#pragma once

#include "app/desktop/synth.h"
#include "host/audio.h"
#include "host/log.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace desktop {

// One clip: its samples, or for music the track that makes them. `ready` is set (release)
// once the clip is complete and never changes after; a reader must see it set (acquire)
// before touching `samples` or `track`.
struct Clip {
    std::vector<float> samples;
    std::unique_ptr<MusicTrack> track;
    std::atomic<bool> ready{false};

    Clip() = default;
    explicit Clip(std::vector<float> s) : samples(std::move(s)) { ready.store(true); }
    explicit Clip(std::unique_ptr<MusicTrack> t) : track(std::move(t)) { ready.store(true); }
    bool empty() const { return samples.empty() && !track; }
    std::size_t length() const { return track ? track->length() : samples.size(); }
};

// The voices and their sum; no device and no locking (AudioMixer guards it). Clips are
// referenced, not owned: they must outlive the voices that play them.
class Mixer {
public:
    static constexpr int kMaxVoices = 32;

    // False when every voice is busy (the sound is dropped).
    bool play(const Clip* clip, float volume, const void* loopKey = nullptr);
    void stop(const void* loopKey);
    bool playing(const void* loopKey) const;
    int activeVoices() const;
    void setMuted(bool muted) { muted_ = muted; }
    bool muted() const { return muted_; }
    // The player's volumes (0..1): music tracks take the first, every other clip the second.
    void setVolumes(float music, float sounds) {
        musicVolume_ = std::clamp(music, 0.0f, 1.0f);
        soundVolume_ = std::clamp(sounds, 0.0f, 1.0f);
    }
    // Writes `frames` mono samples, clamped to -1..1; silence while muted (voices still run,
    // so music picks up where it would be when unmuted).
    void mix(float* out, int frames);

private:
    struct Voice {
        const Clip* clip = nullptr;  // a voice whose clip is not ready yet waits silently
        std::size_t position = 0;
        float volume = 1;
        const void* loopKey = nullptr;  // non-null: loops until stopped
    };
    // Adds a music voice's next `frames` samples, made from its track a block at a time.
    void mixTrack(Voice& v, const MusicTrack& track, float* out, int frames);
    std::array<Voice, kMaxVoices> voices_{};
    std::array<float, 1024> block_{};  // a music track's samples, a block at a time
    bool muted_ = false;
    float musicVolume_ = 1.0f, soundVolume_ = 1.0f;
};

class AudioMixer final : public host::Audio {
public:
    // With `openDevice`, opens the default audio device at once (else see openDevice());
    // `log` (which must outlive this) hears why there is none.
    explicit AudioMixer(host::Log& log, bool openDevice = true);
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    void playOneShot(const std::string& clip, float volume) override;
    void startLoop(const void* source, const std::string& clip, float volume) override;
    void stopLoop(const void* source) override;
    bool muted() const override;
    void setMuted(bool muted) override;
    void setVolumes(float music, float sounds) override;

    // Opens the default audio device, once; what plays already is heard from then on.
    // Looking for a device can take a tenth of a second where there is none, so the window
    // does this after its first frame is on the screen.
    void openDevice();
    // Once a frame, on the game's thread: without worker threads, a few blocks of the
    // waiting music tracks' peaks (kMeasureBudgetMs of time, at least one block); else nothing.
    void advance();
    static constexpr double kMeasureBudgetMs = 3.0;

    // Told the name of every one-shot the game plays, heard or not (the browser's vibration
    // follows some of them).
    void setOneShotListener(std::function<void(const std::string&)> listener) {
        oneShotListener_ = std::move(listener);
    }

    bool hasDevice() const { return device_ != 0; }
    // A paused device plays nothing and asks for nothing; the voices wait where they are.
    void setPaused(bool paused);
    // For tests: the mixer's output without a device.
    void render(float* out, int frames);
    bool looping(const void* source) const;

private:
    // The clip of a name, made now (one-shots) or on the worker (music); null when the game
    // has no sound of that name.
    const Clip* clip(const std::string& name);
    static void callback(void* self, std::uint8_t* stream, int bytes);
    void lock() const;
    void unlock() const;

    host::Log& log_;
    std::uint32_t device_ = 0;
    bool triedDevice_ = false, paused_ = false;
    int channels_ = 1;
    Mixer mixer_;
    // Touched only on the game's thread; a clip never moves once made.
    std::map<std::string, std::unique_ptr<Clip>, std::less<>> clips_;
    std::vector<std::thread> workers_;  // joined before the clips go
    // Without worker threads: the music clips advance() has still to measure, and their tracks.
    std::vector<std::pair<Clip*, std::unique_ptr<MusicTrack>>> pendingMusic_;
    std::vector<float> mono_;  // the callback's scratch buffer, sized when the device opens
    std::function<void(const std::string&)> oneShotListener_;
};

}  // namespace desktop
