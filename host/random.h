// Random numbers: every draw of the game goes through here, so a seed replays a run.
#pragma once

namespace host {

class Random {
public:
    virtual ~Random() = default;
    // Uniform integer in [minInclusive, maxExclusive); returns minInclusive when the range is
    // empty.
    virtual int range(int minInclusive, int maxExclusive) = 0;
    // Uniform float in [minInclusive, maxInclusive].
    virtual float range(float minInclusive, float maxInclusive) = 0;
};

}  // namespace host
