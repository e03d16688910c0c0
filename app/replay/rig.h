// The recording rig: the autopilot plays a level in a game of its own (an in-memory save, a
// fixed clock, a seeded random source) with a recorder attached, and hands back the replays
// of the runs it played. Tests and the bench record through it and play the replays back.
#pragma once

#include "app/bot/skill.h"
#include "app/replay/replay.h"

#include <cstdint>
#include <vector>

namespace replay {

// Plays `runs` runs of a normal (levelMode 0) or hard (1) level from the game's launch with
// the profile at that level; the replays of those runs, in order, recorded in `format` (an
// older one to check that its replays still play), in frames of `frameSeconds` (a slow
// phone's frames step several times).
std::vector<Replay> recordLevel(int levelMode, int level, bot::Skill skill, std::uint64_t seed,
                                int runs = 1, std::uint8_t format = kFormat,
                                float frameSeconds = 1.0f / 60.0f);
// One run of a challenge level; empty when the level does not load.
std::vector<Replay> recordChallenge(int level, bot::Skill skill, std::uint64_t seed);

}  // namespace replay
