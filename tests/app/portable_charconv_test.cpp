// The browser build's float text (app/web/portable_charconv.h, where the C++ library has no
// floating-point to_chars/from_chars) against the standard library's, which the desktop uses.
#include "app/web/portable_charconv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace {

template <class T>
std::string standardText(T v) {
    char buf[64];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}
template <class T>
std::string portableText(T v) {
    char buf[48];
    return std::string(buf, portable_charconv::shortestText(buf, v));
}

TEST(PortableCharconv, ShortestTextIsTheStandardOne) {
    const float floats[] = {0.0f,        -0.0f,           0.1f,
                            1.0f / 3.0f, -2.5f,           100000.0f,
                            16777216.0f, 45674135552.0f,  1e-30f,
                            1e-45f,      1.17549435e-38f, std::numeric_limits<float>::max(),
                            8.5f,        123456.789f};
    for (float f : floats) EXPECT_EQ(portableText(f), standardText(f));
    const double doubles[] = {0.1, 1.0 / 3.0, -2.5, 1e300, 5e-324, 123456789012345678.0};
    for (double d : doubles) EXPECT_EQ(portableText(d), standardText(d));
    // A sweep of float bit patterns: every finite one is written as the standard writes it.
    std::uint64_t z = 1;
    int differ = 0;
    for (int i = 0; i < 100000; ++i) {
        z = z * 6364136223846793005ull + 1442695040888963407ull;
        const auto bits = static_cast<std::uint32_t>(z >> 32);
        float f;
        std::memcpy(&f, &bits, sizeof f);
        if (std::isfinite(f) && portableText(f) != standardText(f)) ++differ;
    }
    EXPECT_EQ(differ, 0);
}

TEST(PortableCharconv, ReadingADoubleKeepsFromCharsContract) {
    const char* cases[] = {"1.5", "-2", "1e3", "1.5abc", "0x10", " 1", "+1", "abc", "", "1e"};
    for (const char* c : cases) {
        const std::string text = c;
        double portable = -1, standard = -1;
        const auto p =
            portable_charconv::readDouble(text.data(), text.data() + text.size(), portable);
        const auto s = std::from_chars(text.data(), text.data() + text.size(), standard);
        EXPECT_EQ(p.ec, s.ec) << text;
        EXPECT_EQ(p.ptr - text.data(), s.ptr - text.data()) << text;
        EXPECT_EQ(portable, standard) << text;
    }
}

}  // namespace
