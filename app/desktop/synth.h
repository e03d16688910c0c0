// The game's sounds, made in code (there are no audio files): short one-shots for taps,
// bumpers and purchases, and looping music for each mode. Mono float samples in -1..1.
#pragma once

#include <string_view>
#include <vector>

namespace desktop {

inline constexpr int kSampleRate = 44100;

// The samples of a named clip; empty for a name the game has no sound for. Names starting
// with "music" loop seamlessly (their length is a whole number of bars).
std::vector<float> synthesizeClip(std::string_view name);

}  // namespace desktop
