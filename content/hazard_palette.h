// The colours that tell danger from safe ground: the obstacles (walls, bars, weights,
// pushers) and the flash of a fall, against the floors' own colours. The standard palette is
// warm red on pale floors; the colour-blind-safe one (the settings' "Colours") puts a deep
// blue on them and an orange flash, which stay apart under protanopia, deuteranopia and
// tritanopia alike (checked by simulating each: tests/game/course/hazard_palette_test.cpp).
#pragma once

#include "host/math.h"

#include <array>

namespace content {

struct HazardPalette {
    host::Color obstacle;
    host::Color fallFlash;  // drawn over the screen, its alpha set as it fades
};

inline HazardPalette hazardPalette(bool colourBlindSafe) {
    if (colourBlindSafe) return {{0.0f, 0.36f, 0.66f, 1.0f}, {0.93f, 0.60f, 0.0f, 0.0f}};
    return {{0.91f, 0.36f, 0.31f, 1.0f}, {0.85f, 0.15f, 0.12f, 0.0f}};
}

// The floors' colours: the start, a corner, the finish, an obstacle's floor.
inline constexpr std::array<host::Color, 4> kFloorColours{{
    {0.55f, 0.85f, 0.65f, 1.0f},
    {0.93f, 0.87f, 0.74f, 1.0f},
    {1.0f, 0.80f, 0.35f, 1.0f},
    {0.80f, 0.84f, 0.92f, 1.0f},
}};

}  // namespace content
