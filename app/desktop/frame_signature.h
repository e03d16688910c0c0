// A 64-bit fingerprint of everything a frame's picture is made from (the scene's draw lists,
// cameras and lights, the UI's vertices and commands, the drawable's size). Two frames with
// the same fingerprint draw the same pixels, so the second need not be drawn at all.
#pragma once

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
    std::uint64_t value() const { return h_; }

private:
    void mix(std::uint64_t word) {
        h_ ^= word + 0x9e3779b97f4a7c15ull + (h_ << 6) + (h_ >> 2);
        h_ *= 0xff51afd7ed558ccdull;
        h_ ^= h_ >> 32;
    }
    std::uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace desktop
