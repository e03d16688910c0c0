// Included before every C++ file of the browser build: floating-point std::to_chars and
// std::from_chars, which emscripten 3.1.6's libc++ lacks, made from the C library's
// conversions (portable_charconv.h), so that the game's code is the same as on the desktop.
#pragma once

#include <charconv>

#if !defined(__cpp_lib_to_chars)
#include "portable_charconv.h"

#include <cstring>
#include <limits>

namespace std {

namespace zigroll_charconv {
template <class T>
to_chars_result write(char* first, char* last, T value) {
    char buf[48];
    const auto n = static_cast<size_t>(portable_charconv::shortestText(buf, value) - buf);
    if (n > static_cast<size_t>(last - first)) return {last, errc::value_too_large};
    memcpy(first, buf, n);
    return {first + n, errc{}};
}
}  // namespace zigroll_charconv

inline to_chars_result to_chars(char* first, char* last, float value) {
    return zigroll_charconv::write(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
    return zigroll_charconv::write(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, double& value) {
    return portable_charconv::readDouble(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value) {
    double d = 0;
    const from_chars_result r = portable_charconv::readDouble(first, last, d);
    if (r.ec != errc{}) return r;
    if (d > numeric_limits<float>::max() || d < -numeric_limits<float>::max())
        return {r.ptr, errc::result_out_of_range};
    value = static_cast<float>(d);
    return r;
}

}  // namespace std
#endif
