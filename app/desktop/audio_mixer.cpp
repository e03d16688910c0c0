#include "app/desktop/audio_mixer.h"

#include "app/desktop/synth.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace desktop {

bool Mixer::play(const Clip* clip, float volume, const void* loopKey) {
    if (!clip || (clip->ready.load(std::memory_order_acquire) && clip->empty())) return false;
    if (loopKey) stop(loopKey);
    for (Voice& v : voices_)
        if (!v.clip) {
            v = Voice{clip, 0, std::clamp(volume, 0.0f, 1.0f), loopKey};
            return true;
        }
    return false;
}

void Mixer::stop(const void* loopKey) {
    if (!loopKey) return;  // one-shots are never stopped by key
    for (Voice& v : voices_)
        if (v.clip && v.loopKey == loopKey) v = Voice{};
}

bool Mixer::playing(const void* loopKey) const {
    return std::any_of(voices_.begin(), voices_.end(),
                       [&](const Voice& v) { return v.clip && v.loopKey == loopKey; });
}

int Mixer::activeVoices() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                          [](const Voice& v) { return v.clip != nullptr; }));
}

void Mixer::mix(float* out, int frames) {
    std::fill(out, out + frames, 0.0f);
    for (Voice& v : voices_) {
        if (!v.clip || !v.clip->ready.load(std::memory_order_acquire)) continue;
        if (const MusicTrack* track = v.clip->track.get()) {
            mixTrack(v, *track, out, frames);
            continue;
        }
        const std::vector<float>& s = v.clip->samples;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= s.size()) {
                if (!v.loopKey) {
                    v = Voice{};
                    break;
                }
                v.position = 0;
            }
            out[i] += s[v.position++] * v.volume * soundVolume_;
        }
    }
    for (int i = 0; i < frames; ++i) out[i] = muted_ ? 0.0f : std::clamp(out[i], -1.0f, 1.0f);
}

void Mixer::mixTrack(Voice& v, const MusicTrack& track, float* out, int frames) {
    const std::size_t length = track.length();
    for (int i = 0; i < frames;) {
        if (v.position >= length) {
            if (!v.loopKey) {
                v = Voice{};
                return;
            }
            v.position = 0;
        }
        const int n = static_cast<int>(std::min<std::size_t>(
            {block_.size(), static_cast<std::size_t>(frames - i), length - v.position}));
        track.render(v.position, block_.data(), n);
        const float volume = v.volume * musicVolume_;
        for (int k = 0; k < n; ++k) out[i + k] += block_[static_cast<std::size_t>(k)] * volume;
        v.position += static_cast<std::size_t>(n);
        i += n;
    }
}

AudioMixer::AudioMixer(host::Log& log, bool open) : log_(log) {
    if (open) openDevice();
}

void AudioMixer::openDevice() {
    if (triedDevice_) return;
    triedDevice_ = true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log_.info(std::string("no sound: ") + SDL_GetError());
        return;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioMixer::callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        log_.info(std::string("no sound: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    channels_ = have.channels;
    mono_.resize(have.samples > 0 ? have.samples : 1024);
    SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
}

AudioMixer::~AudioMixer() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    for (std::thread& t : workers_) t.join();
}

void AudioMixer::lock() const {
    if (device_ != 0) SDL_LockAudioDevice(device_);
}
void AudioMixer::unlock() const {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
}

// Runs on SDL's audio thread, under the device lock.
void AudioMixer::callback(void* self, std::uint8_t* stream, int bytes) {
    auto& a = *static_cast<AudioMixer*>(self);
    auto* out = reinterpret_cast<float*>(stream);
    int frames = bytes / static_cast<int>(sizeof(float)) / a.channels_;
    while (frames > 0) {
        const int n = std::min(frames, static_cast<int>(a.mono_.size()));
        a.mixer_.mix(a.mono_.data(), n);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < a.channels_; ++c) *out++ = a.mono_[static_cast<std::size_t>(i)];
        frames -= n;
    }
}

const Clip* AudioMixer::clip(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        if (name.starts_with("music")) {
            auto c = std::make_unique<Clip>();
            Clip* target = c.get();
#ifdef ZIGROLL_NO_THREADS
            pendingMusic_.emplace_back(target, MusicTrack::plan(name));
#else
            workers_.emplace_back([target, name] {
                target->track = MusicTrack::make(name);
                target->ready.store(true, std::memory_order_release);
            });
#endif
            it = clips_.emplace(name, std::move(c)).first;
        } else {
            auto c = std::make_unique<Clip>(synthesizeClip(name));
            if (c->samples.empty()) log_.warning("no sound is made for the clip \"" + name + "\"");
            it = clips_.emplace(name, std::move(c)).first;
        }
    }
    const Clip* c = it->second.get();
    return c->ready.load(std::memory_order_acquire) && c->empty() ? nullptr : c;
}

void AudioMixer::advance() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    while (!pendingMusic_.empty()) {
        auto& [clip, track] = pendingMusic_.front();
        const bool done = !track || track->measureBlock();
        if (done) {
            // The callback may be looking at the clip (it skips it while not ready): fill it
            // under the device lock.
            lock();
            clip->track = std::move(track);
            clip->ready.store(true, std::memory_order_release);
            unlock();
            pendingMusic_.erase(pendingMusic_.begin());
        }
        if (std::chrono::duration<double, std::milli>(Clock::now() - start).count() >=
            kMeasureBudgetMs)
            return;
    }
}

void AudioMixer::playOneShot(const std::string& name, float volume) {
    if (oneShotListener_) oneShotListener_(name);
    const Clip* c = clip(name);
    if (!c) return;
    lock();
    mixer_.play(c, volume);
    unlock();
}

void AudioMixer::startLoop(const void* source, const std::string& name, float volume) {
    const Clip* c = clip(name);
    lock();
    if (c) {
        mixer_.play(c, volume, source);
    } else {
        mixer_.stop(source);
    }
    unlock();
}

void AudioMixer::stopLoop(const void* source) {
    lock();
    mixer_.stop(source);
    unlock();
}

bool AudioMixer::muted() const {
    lock();
    const bool m = mixer_.muted();
    unlock();
    return m;
}

void AudioMixer::setMuted(bool muted) {
    lock();
    mixer_.setMuted(muted);
    unlock();
}

void AudioMixer::setVolumes(float music, float sounds) {
    lock();
    mixer_.setVolumes(music, sounds);
    unlock();
}

void AudioMixer::render(float* out, int frames) {
    lock();
    mixer_.mix(out, frames);
    unlock();
}

bool AudioMixer::looping(const void* source) const {
    lock();
    const bool p = mixer_.playing(source);
    unlock();
    return p;
}

void AudioMixer::setPaused(bool paused) {
    paused_ = paused;
    if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

}  // namespace desktop
