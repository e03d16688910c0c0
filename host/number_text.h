// Numbers and text as a stored value may hold them after damage or a hand edit: the whole
// number a text or a real still reads as ("3", " 3 ", "3.0", "3e0", 3.0), and whether a text
// is valid UTF-8. Shared by the forgiving record decoder and the store's reading of entries
// whose stored kind does not match their value.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The whole number of a real, when it is one that an int64 holds (3.0, -0.0, 1e3); none for
// a fraction, a NaN, an infinity or a number beyond 2^63.
inline std::optional<std::int64_t> wholeNumberOf(double d) {
    if (!std::isfinite(d) || d != std::trunc(d)) return std::nullopt;
    if (d < -9223372036854775808.0 || d >= 9223372036854775808.0) return std::nullopt;
    return static_cast<std::int64_t>(d);
}

// The text without the ASCII blanks around it.
inline std::string_view trimmedText(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n\f\v";
    const auto first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlank) - first + 1);
}

// The number the text stands for, whole or not ("2.5", " 7 "); none for anything else.
inline std::optional<double> readsAsNumber(std::string_view text) {
    text = trimmedText(text);
    if (text.empty()) return std::nullopt;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
            return std::nullopt;
    const std::string copy(text);
    char* end = nullptr;
    const double d = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

// The whole number the text stands for: decimal digits with an optional sign ("+3", "-12"),
// or a real that is a whole number ("3.0", "3e0"), blanks around it allowed. None for
// anything else ("3.5", "three", "", "0x10", "inf"). A number beyond an int64 saturates:
// the caller's range check then takes the nearest limit.
inline std::optional<std::int64_t> readsAsInteger(std::string_view text) {
    text = trimmedText(text);
    if (text.empty()) return std::nullopt;
    std::string_view digits = text;
    const bool plus = digits.front() == '+';
    if (plus) digits.remove_prefix(1);
    if (!digits.empty() && !(plus && digits.front() == '-')) {
        std::int64_t v = 0;
        const char* end = digits.data() + digits.size();
        const auto r = std::from_chars(digits.data(), end, v);
        if (r.ptr == end && r.ec == std::errc{}) return v;
        if (r.ptr == end && r.ec == std::errc::result_out_of_range)
            return digits.front() == '-' ? INT64_MIN : INT64_MAX;
    }
    const std::optional<double> d = readsAsNumber(text);
    if (!d) return std::nullopt;
    if (std::fabs(*d) >= 9223372036854775808.0 && *d == std::trunc(*d))
        return *d < 0 ? INT64_MIN : INT64_MAX;
    return wholeNumberOf(*d);
}

// The length of the valid UTF-8 sequence at `i`, or 0 when the byte there starts none
// (a stray continuation byte, an overlong form, a surrogate, a code point past U+10FFFF,
// or a sequence cut short).
inline std::size_t utf8SequenceAt(std::string_view s, std::size_t i) {
    const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size()) return 0;
    if (b(i + 1) < lo || b(i + 1) > hi) return 0;
    for (std::size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

inline constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";  // U+FFFD

// The text with each byte that is not part of valid UTF-8 replaced by U+FFFD, and how many
// were replaced; none when the text is valid as it stands.
inline std::optional<std::string> repairedUtf8(std::string_view s, std::size_t* replaced) {
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t n = utf8SequenceAt(s, i);
        if (n == 0) break;
        i += n;
    }
    if (i == s.size()) return std::nullopt;
    std::string out(s.substr(0, i));
    std::size_t count = 0;
    while (i < s.size()) {
        const std::size_t n = utf8SequenceAt(s, i);
        if (n == 0) {
            out += kReplacementCharacter;
            ++count;
            ++i;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    if (replaced) *replaced = count;
    return out;
}

}  // namespace host
