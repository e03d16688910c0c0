#include "app/desktop/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace desktop {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

std::vector<float> silence(float seconds) {
    return std::vector<float>(static_cast<std::size_t>(seconds * kSampleRate), 0.0f);
}

float noteHz(int midi) { return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f); }

// Adds a tone with a fast attack and exponential decay, starting at `at` seconds.
void tone(std::vector<float>& out, float at, float seconds, float hz, float gain, float decay,
          float harmonics = 0.0f) {
    const std::size_t start = static_cast<std::size_t>(at * kSampleRate);
    const std::size_t n = static_cast<std::size_t>(seconds * kSampleRate);
    for (std::size_t i = 0; i < n && start + i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float attack = std::min(1.0f, t * 400.0f);
        const float release = std::min(1.0f, (seconds - t) * 200.0f);
        const float env = attack * release * std::exp(-t * decay);
        const float ph = kTau * hz * t;
        out[start + i] += gain * env *
                          (std::sin(ph) + harmonics * std::sin(2.0f * ph) * 0.5f +
                           harmonics * std::sin(3.0f * ph) * 0.25f);
    }
}

std::vector<float> click() {
    auto out = silence(0.06f);
    tone(out, 0.0f, 0.06f, 1800.0f, 0.45f, 70.0f);
    tone(out, 0.0f, 0.03f, 900.0f, 0.25f, 90.0f);
    return out;
}

// A rubbery boing: a falling pitch over a short thump.
std::vector<float> bumper() {
    auto out = silence(0.32f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        const float hz = 120.0f + 260.0f * std::exp(-t * 14.0f);
        phase += kTau * hz / kSampleRate;
        const float env = std::min(1.0f, t * 300.0f) * std::exp(-t * 9.0f);
        out[i] =
            0.6f * env * (std::sin(phase) + 0.3f * std::sin(phase * 2.0f + std::sin(phase) * 2.0f));
    }
    return out;
}

// A bright two-note chime.
std::vector<float> buy() {
    auto out = silence(0.5f);
    tone(out, 0.0f, 0.25f, noteHz(88), 0.3f, 10.0f, 0.6f);  // E6
    tone(out, 0.09f, 0.41f, noteHz(95), 0.3f, 7.0f, 0.6f);  // B6
    return out;
}

std::vector<float> coin() {
    auto out = silence(0.3f);
    tone(out, 0.0f, 0.08f, noteHz(83), 0.3f, 20.0f, 0.4f);
    tone(out, 0.06f, 0.24f, noteHz(88), 0.3f, 12.0f, 0.4f);
    return out;
}

std::vector<float> fanfare() {
    auto out = silence(0.9f);
    const int notes[4] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i)
        tone(out, 0.11f * static_cast<float>(i), 0.9f - 0.11f * static_cast<float>(i),
             noteHz(notes[i]), 0.22f, 4.0f, 0.5f);
    return out;
}

std::vector<float> fall() {
    auto out = silence(0.5f);
    float phase = 0.0f;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const float t = static_cast<float>(i) / kSampleRate;
        phase += kTau * (500.0f - 700.0f * t) / kSampleRate;
        out[i] = 0.25f * std::exp(-t * 3.0f) * std::min(1.0f, (0.5f - t) * 50.0f) * std::sin(phase);
    }
    return out;
}

}  // namespace

// ---- music ---------------------------------------------------------------------------------

namespace {

constexpr int kHatLength = 1500;  // samples of one hi-hat tick
constexpr int kBlock = 4096;      // samples made at a time when measuring the peak

}  // namespace

// Eight bars of four beats: a bass line, a soft chord pad and a plucked melody over a
// four-chord loop. `minor` picks the darker progression of the hard mode. The notes are
// written down in the order they are summed, so that any stretch of the track comes out
// exactly as if the whole track had been made at once.
MusicTrack::MusicTrack(bool minor, float bpm) {
    const float beat = 60.0f / bpm;
    const int bars = 8;
    length_ = static_cast<std::size_t>(beat * 4.0f * bars * kSampleRate);
    const int majorRoots[4] = {48, 43, 45, 41};  // C G Am F
    const int minorRoots[4] = {45, 41, 48, 43};  // Am F C G
    const int* roots = minor ? minorRoots : majorRoots;
    const bool minorChord[4] = {minor, false, !minor, false};
    // A melody of scale steps per eighth note, -1 for a rest.
    const int melody[16] = {0, -1, 2, 4, -1, 4, 2, -1, 7, -1, 4, 2, 0, -1, 2, -1};
    const int scaleMajor[8] = {0, 2, 4, 5, 7, 9, 11, 12};
    const auto note = [this](float at, float seconds, float hz, float gain, float decay,
                             float harmonics) {
        Note n;
        n.start = static_cast<std::size_t>(at * kSampleRate);
        n.count = static_cast<std::size_t>(seconds * kSampleRate);
        n.seconds = seconds;
        n.hz = hz;
        n.gain = gain;
        n.decay = decay;
        n.harmonics = harmonics;
        notes_.push_back(n);
    };
    std::uint32_t noise = 0x1234567u;
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = bar % 4;
        const int root = roots[chord];
        const float barStart = static_cast<float>(bar) * beat * 4.0f;
        for (int b = 0; b < 4; ++b) {
            const float at = barStart + static_cast<float>(b) * beat;
            note(at, beat * 0.9f, noteHz(root - 12 + (b % 2 == 1 ? 7 : 0)), 0.18f, 3.0f, 0.3f);
            // A soft hi-hat tick on the off-beat: noise from where the last tick left it.
            Note hat;
            hat.start = static_cast<std::size_t>((at + beat * 0.5f) * kSampleRate);
            hat.count = std::min<std::size_t>(kHatLength, length_ - std::min(length_, hat.start));
            hat.noise = noise;
            hat.hat = true;
            for (std::size_t i = 0; i < hat.count; ++i) noise = noise * 1664525u + 1013904223u;
            notes_.push_back(hat);
        }
        const int third = minorChord[chord] ? 3 : 4;
        for (int interval : {0, third, 7})
            note(barStart, beat * 4.0f, noteHz(root + 12 + interval), 0.05f, 0.6f, 0.0f);
        for (int e = 0; e < 8; ++e) {
            const int step = melody[(bar % 2) * 8 + e];
            if (step < 0) continue;
            const int pitch =
                (minor ? 57 : 60) + 12 + scaleMajor[step % 8] - (minor && (step % 8 == 2) ? 1 : 0);
            note(barStart + static_cast<float>(e) * beat * 0.5f, beat * 0.5f, noteHz(pitch), 0.09f,
                 6.0f, 0.5f);
        }
    }
}

bool MusicTrack::measureBlock() {
    if (measured_) return true;
    // Keep headroom: the mixer adds sounds on top. The peak is measured a block at a time.
    std::vector<float> block(kBlock);
    const int n = static_cast<int>(std::min<std::size_t>(kBlock, length_ - measuredTo_));
    sum(measuredTo_, block.data(), n);
    for (int i = 0; i < n; ++i)
        peak_ = std::max(peak_, std::abs(block[static_cast<std::size_t>(i)]));
    measuredTo_ += static_cast<std::size_t>(n);
    if (measuredTo_ < length_) return false;
    measured_ = true;
    scaled_ = peak_ > 0.5f;
    scale_ = scaled_ ? 0.5f / peak_ : 1.0f;
    return true;
}

void MusicTrack::sum(std::size_t from, float* out, int count) const {
    std::fill(out, out + count, 0.0f);
    const std::size_t to = from + static_cast<std::size_t>(count);
    for (const Note& n : notes_) {
        const std::size_t end = std::min(n.start + n.count, length_);
        if (n.start >= to || end <= from) continue;
        const std::size_t first = std::max(n.start, from) - n.start;
        const std::size_t last = std::min(end, to) - n.start;
        float* o = out + (n.start + first - from);  // the note's sample `first`
        if (n.hat) {
            std::uint32_t noise = n.noise;
            for (std::size_t i = 0; i < last; ++i) {
                noise = noise * 1664525u + 1013904223u;
                if (i < first) continue;
                const float r = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
                o[i - first] += 0.03f * r * std::exp(-static_cast<float>(i) / 250.0f);
            }
            continue;
        }
        // Each sample is computed from its index alone (any stretch comes out the same). The
        // phase is taken within its cycle first, and the second and third harmonics come
        // from the first (sin 2x = 2 sin x cos x, sin 3x = sin x (3 - 4 sin^2 x)): one sine
        // and one cosine of a small angle a sample instead of three sines of a large one,
        // which kept the browser's single thread busy for milliseconds a frame.
        const double cyclesPerSample = static_cast<double>(n.hz) / kSampleRate;
        for (std::size_t i = first; i < last; ++i) {
            const float t = static_cast<float>(i) / kSampleRate;
            const float attack = std::min(1.0f, t * 400.0f);
            const float release = std::min(1.0f, (n.seconds - t) * 200.0f);
            const float env = attack * release * std::exp(-t * n.decay);
            const double cycles = cyclesPerSample * static_cast<double>(i);
            const float ph = kTau * static_cast<float>(cycles - std::floor(cycles));
            const float s1 = std::sin(ph);
            float wave = s1;
            if (n.harmonics != 0.0f) {
                const float s2 = 2.0f * s1 * std::cos(ph);
                const float s3 = s1 * (3.0f - 4.0f * s1 * s1);
                wave += n.harmonics * (s2 * 0.5f + s3 * 0.25f);
            }
            o[i - first] += n.gain * env * wave;
        }
    }
}

void MusicTrack::render(std::size_t from, float* out, int count) const {
    sum(from, out, count);
    if (scaled_)
        for (int i = 0; i < count; ++i) out[i] *= scale_;
}

std::unique_ptr<MusicTrack> MusicTrack::make(std::string_view name) {
    std::unique_ptr<MusicTrack> track = plan(name);
    if (track)
        while (!track->measureBlock()) {
        }
    return track;
}

std::unique_ptr<MusicTrack> MusicTrack::plan(std::string_view name) {
    if (name == "music_hard" || name == "music_challenge")
        return std::unique_ptr<MusicTrack>(
            new MusicTrack(true, name == "music_hard" ? 96.0f : 120.0f));
    if (name.starts_with("music"))
        return std::unique_ptr<MusicTrack>(
            new MusicTrack(false, name == "music_farm" ? 100.0f : 112.0f));
    return nullptr;
}

std::vector<float> synthesizeClip(std::string_view name) {
    if (name == "click" || name == "tap" || name == "button") return click();
    if (name == "bumper" || name == "bounce" || name == "hit") return bumper();
    if (name == "buy" || name == "purchase") return buy();
    if (name == "coin" || name == "star" || name == "collect") return coin();
    if (name == "win" || name == "finish" || name == "levelComplete") return fanfare();
    if (name == "die" || name == "fall" || name == "lose") return fall();
    if (const std::unique_ptr<MusicTrack> track = MusicTrack::make(name)) {
        std::vector<float> out(track->length());
        track->render(0, out.data(), static_cast<int>(out.size()));
        return out;
    }
    return {};
}

}  // namespace desktop
