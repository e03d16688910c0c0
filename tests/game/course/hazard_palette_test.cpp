// The colour-blind-safe palette, checked with a simulation of the three common kinds of
// colour blindness (Machado, Oliveira and Fernandes 2009, full severity, in linear RGB): seen
// through each, the obstacles stay far from every floor colour and the fall's flash from the
// obstacles (CIE76 colour difference in L*a*b*).
#include "content/challenge_levels.h"
#include "content/hazard_palette.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
using Rgb = std::array<double, 3>;

const Matrix kNormal{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
const Matrix kProtanopia{{{0.152286, 1.052583, -0.204868},
                          {0.114503, 0.786281, 0.099216},
                          {-0.003882, -0.048116, 1.051998}}};
const Matrix kDeuteranopia{{{0.367322, 0.860646, -0.227968},
                            {0.280085, 0.672501, 0.047413},
                            {-0.011820, 0.042940, 0.968881}}};
const Matrix kTritanopia{{{1.255528, -0.076749, -0.178779},
                          {-0.078411, 0.930809, 0.147602},
                          {0.004733, 0.691367, 0.303900}}};

double toLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// The colour as seen through `m`, in L*a*b* (D65).
Rgb seenLab(host::Color c, const Matrix& m) {
    const Rgb lin{toLinear(c.r), toLinear(c.g), toLinear(c.b)};
    Rgb s{};
    for (int i = 0; i < 3; ++i)
        s[i] = std::clamp(m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2], 0.0, 1.0);
    const double x = (0.4124 * s[0] + 0.3576 * s[1] + 0.1805 * s[2]) / 0.95047;
    const double y = 0.2126 * s[0] + 0.7152 * s[1] + 0.0722 * s[2];
    const double z = (0.0193 * s[0] + 0.1192 * s[1] + 0.9505 * s[2]) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double difference(host::Color a, host::Color b, const Matrix& m) {
    const Rgb p = seenLab(a, m), q = seenLab(b, m);
    return std::sqrt((p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) +
                     (p[2] - q[2]) * (p[2] - q[2]));
}

// Far apart at a glance: well past the ~10 that reads as another colour side by side.
constexpr double kDistinct = 30.0;

struct Vision {
    const char* name;
    const Matrix& m;
};
const std::array<Vision, 4> kVisions{{{"normal", kNormal},
                                      {"protanopia", kProtanopia},
                                      {"deuteranopia", kDeuteranopia},
                                      {"tritanopia", kTritanopia}}};

TEST(HazardPalette, TheColourBlindSafeOneKeepsHazardsApartFromFloorsForEachKind) {
    const content::HazardPalette safe = content::hazardPalette(true);
    for (const Vision& v : kVisions) {
        for (std::size_t i = 0; i < content::kFloorColours.size(); ++i)
            EXPECT_GT(difference(safe.obstacle, content::kFloorColours[i], v.m), kDistinct)
                << v.name << ", floor " << i;
        host::Color flash = safe.fallFlash;
        flash.a = 1;
        EXPECT_GT(difference(flash, safe.obstacle, v.m), kDistinct) << v.name;
    }
}

// A challenge level lays its own floors (the world's two tiles and its corners) beside the
// obstacle floors and the finish: in each world its safe obstacles stand apart from them all.
TEST(HazardPalette, EachChallengeWorldsSafeObstaclesStandApartFromItsFloorsForEachKind) {
    for (const content::LevelTheme& theme : content::challengeThemes()) {
        const host::Color hazard = content::hazardColour(theme, true);
        const std::array<host::Color, 5> floors{theme.floorA, theme.floorB, theme.corner,
                                                content::kFloorColours[2],
                                                content::kFloorColours[3]};
        for (const Vision& v : kVisions)
            for (std::size_t i = 0; i < floors.size(); ++i)
                EXPECT_GT(difference(hazard, floors[i], v.m), kDistinct)
                    << theme.name << ", " << v.name << ", floor " << i;
    }
    // The night's violet floors are why a world may need its own: the game's deep blue all
    // but vanishes on them.
    const content::LevelTheme& night = content::challengeThemes().back();
    EXPECT_LT(difference(content::hazardPalette(true).obstacle, night.floorA, kDeuteranopia),
              kDistinct);
}

TEST(HazardPalette, TheStandardOneIsWhatColourBlindPlayersNeededAnother) {
    // The warm red obstacle on the corner's beige comes close under protanopia: the reason
    // the safe palette exists. (Normal vision tells them apart easily.)
    const content::HazardPalette standard = content::hazardPalette(false);
    EXPECT_GT(difference(standard.obstacle, content::kFloorColours[1], kNormal), kDistinct);
    EXPECT_LT(
        difference(standard.obstacle, content::kFloorColours[1], kProtanopia),
        difference(content::hazardPalette(true).obstacle, content::kFloorColours[1], kProtanopia));
}

}  // namespace
