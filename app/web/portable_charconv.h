// Floating-point numbers to and from text with only the C library: the shortest text that
// reads back to the same float, as std::to_chars writes it, and std::from_chars's reading of
// a double. The browser build's C++ library (emscripten 3.1.6's libc++) has neither for
// floating point; std_charconv.h puts these in their place.
#pragma once

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace portable_charconv {

// The C library's way, written as std::to_chars writes it: the fewest significant digits whose
// "%.*e" text reads back to `v` (a float or a double), then the plain form of those digits
// where it is no longer than the exponent form (a whole number plainly with all its digits,
// its exact value). `buf` must hold 48 chars; returns the end of the text.
template <class T>
char* shortestText(char* buf, T v) {
    constexpr int kMaxDigits = sizeof(T) == sizeof(float) ? 9 : 17;
    char sci[40];
    int n = 0, digits = 1;
    for (; digits <= kMaxDigits; ++digits) {
        n = std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(v));
        const T back = sizeof(T) == sizeof(float) ? static_cast<T>(std::strtof(sci, nullptr))
                                                  : static_cast<T>(std::strtod(sci, nullptr));
        if (digits == kMaxDigits || back == v) break;
    }
    // sci is [-]d[.ddd]e(+|-)XX: its digits and exponent.
    const std::string text(sci, static_cast<std::size_t>(n));
    const std::size_t e = text.find('e');
    if (e == std::string::npos) {  // not a finite number
        std::memcpy(buf, sci, static_cast<std::size_t>(n));
        return buf + n;
    }
    const bool negative = text[0] == '-';
    std::string mantissa = text.substr(negative ? 1 : 0, e - (negative ? 1 : 0));
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    const int exponent = std::atoi(text.c_str() + e + 1);
    std::string plain;
    if (exponent >= digits - 1) {
        char whole[400];
        std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(v));
        plain = whole;
    } else {
        plain = negative ? "-" : "";
        if (exponent >= 0)
            plain += mantissa.substr(0, static_cast<std::size_t>(exponent) + 1) + "." +
                     mantissa.substr(static_cast<std::size_t>(exponent) + 1);
        else
            plain += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    const std::string& out = plain.size() <= text.size() ? plain : text;
    std::memcpy(buf, out.data(), out.size());
    return buf + out.size();
}

// strtod with std::from_chars's contract: `ptr` is where the number ends, `ec` is set when
// there is none; what strtod takes beyond from_chars (leading space, a plus, hexadecimal)
// is not read.
inline std::from_chars_result readDouble(const char* first, const char* last, double& value) {
    std::string text(first, last);
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+')
        return {first, std::errc::invalid_argument};
    // No hexadecimal: "0x10" is the number 0 followed by other text.
    text.erase(std::min(text.size(), text.find_first_of("xX")));
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    value = v;
    return {first + (end - text.c_str()), std::errc{}};
}

}  // namespace portable_charconv
