// A 64-bit fingerprint of everything a frame's picture is made from (the scene's draw lists,
// cameras and lights, the UI's vertices and commands, the drawable's size). Two frames with
// the same fingerprint draw the same pixels (or, for places and turns added rounded, pixels
// no one can tell apart), so the second need not be drawn at all.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

namespace desktop {

class FrameSignature {
public:
    // Mixes in raw bytes (a value with no padding, or an array of them).
    void addBytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            mix(word);
        }
        std::uint64_t tail = size;
        for (; i < size; ++i) tail = (tail << 8) | p[i];
        mix(tail);
    }
    // A value without padding (a number, a vector, a matrix): padding bytes are undefined,
    // so a struct with any goes in field by field.
    template <class T>
    void add(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        addBytes(&value, sizeof value);
    }
    // Floats (a place, a turn, a matrix) rounded to steps of 1/8192 (about 1.2e-4 of a unit)
    // before they go in. A ball resting on the floor is nudged by its contact about 1e-7 a
    // frame; exact floats would draw every frame for a picture that does not change. Rounded,
    // the screen keeps the last picture drawn until the drift adds up to a step (about every
    // 8 s for that ball), and what it shows meanwhile is off by far less than a pixel (the
    // course's nearest parts are about 35 pixels to a unit at 540 x 960, its farthest 12; a
    // turn's error of 1e-4 moves a point 80 units away by 0.1 of a pixel). A value resting
    // on a step's edge may still alternate; that only draws, it never leaves a change unseen.
    template <class T>
    void addRounded(const T& value) {
        static_assert(std::is_trivially_copyable_v<T> && sizeof(T) % sizeof(float) == 0);
        float f[sizeof(T) / sizeof(float)];
        std::memcpy(f, &value, sizeof value);
        for (const float x : f) {
            // + 0.0 makes -0 into +0: a value jittering around zero is one value.
            const double r = std::nearbyint(static_cast<double>(x) * kRoundingSteps) + 0.0;
            std::uint64_t bits;
            std::memcpy(&bits, &r, sizeof bits);
            mix(bits);
        }
    }
    std::uint64_t value() const { return h_; }

    static constexpr double kRoundingSteps = 8192.0;  // a unit's steps in addRounded

private:
    void mix(std::uint64_t word) {
        h_ ^= word + 0x9e3779b97f4a7c15ull + (h_ << 6) + (h_ >> 2);
        h_ *= 0xff51afd7ed558ccdull;
        h_ ^= h_ >> 32;
    }
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace desktop
