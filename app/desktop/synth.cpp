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

// Eight bars of four beats: a bass line, a soft chord pad and a plucked melody over a
// four-chord loop. `minor` picks the darker progression of the hard mode.
std::vector<float> music(bool minor, float bpm) {
    const float beat = 60.0f / bpm;
    const int bars = 8;
    auto out = silence(beat * 4.0f * bars);
    const int majorRoots[4] = {48, 43, 45, 41};  // C G Am F
    const int minorRoots[4] = {45, 41, 48, 43};  // Am F C G
    const int* roots = minor ? minorRoots : majorRoots;
    const bool minorChord[4] = {minor, false, !minor, false};
    // A melody of scale steps per eighth note, -1 for a rest.
    const int melody[16] = {0, -1, 2, 4, -1, 4, 2, -1, 7, -1, 4, 2, 0, -1, 2, -1};
    const int scaleMajor[8] = {0, 2, 4, 5, 7, 9, 11, 12};
    std::uint32_t noise = 0x1234567u;
    for (int bar = 0; bar < bars; ++bar) {
        const int chord = bar % 4;
        const int root = roots[chord];
        const float barStart = static_cast<float>(bar) * beat * 4.0f;
        for (int b = 0; b < 4; ++b) {
            const float at = barStart + static_cast<float>(b) * beat;
            tone(out, at, beat * 0.9f, noteHz(root - 12 + (b % 2 == 1 ? 7 : 0)), 0.18f, 3.0f, 0.3f);
            // A soft hi-hat tick on the off-beat.
            const std::size_t hs = static_cast<std::size_t>((at + beat * 0.5f) * kSampleRate);
            for (std::size_t i = 0; i < 1500 && hs + i < out.size(); ++i) {
                noise = noise * 1664525u + 1013904223u;
                const float r = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
                out[hs + i] += 0.03f * r * std::exp(-static_cast<float>(i) / 250.0f);
            }
        }
        const int third = minorChord[chord] ? 3 : 4;
        for (int interval : {0, third, 7})
            tone(out, barStart, beat * 4.0f, noteHz(root + 12 + interval), 0.05f, 0.6f);
        for (int e = 0; e < 8; ++e) {
            const int step = melody[(bar % 2) * 8 + e];
            if (step < 0) continue;
            const int pitch =
                (minor ? 57 : 60) + 12 + scaleMajor[step % 8] - (minor && (step % 8 == 2) ? 1 : 0);
            tone(out, barStart + static_cast<float>(e) * beat * 0.5f, beat * 0.5f, noteHz(pitch),
                 0.09f, 6.0f, 0.5f);
        }
    }
    // Keep headroom: the mixer adds sounds on top.
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::abs(s));
    if (peak > 0.5f)
        for (float& s : out) s *= 0.5f / peak;
    return out;
}

}  // namespace

std::vector<float> synthesizeClip(std::string_view name) {
    if (name == "click" || name == "tap" || name == "button") return click();
    if (name == "bumper" || name == "bounce" || name == "hit") return bumper();
    if (name == "buy" || name == "purchase") return buy();
    if (name == "coin" || name == "star" || name == "collect") return coin();
    if (name == "win" || name == "finish" || name == "levelComplete") return fanfare();
    if (name == "die" || name == "fall" || name == "lose") return fall();
    if (name == "music_hard" || name == "music_challenge")
        return music(true, name == "music_hard" ? 96.0f : 120.0f);
    if (name.starts_with("music")) return music(false, name == "music_farm" ? 100.0f : 112.0f);
    return {};
}

}  // namespace desktop
