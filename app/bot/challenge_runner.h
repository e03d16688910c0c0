// ChallengeRunner: plays challenge levels in the challenge scene with the autopilot, as a
// player would: it loads the level (neither buying it nor spending energy), taps to start,
// steers through the joystick after the stars and to the finish, and reports the outcome
// the run was scored with.
#pragma once

#include "app/bot/autopilot.h"
#include "app/bot/skill.h"
#include "host/math.h"
#include "runtime/engine.h"

#include <functional>
#include <string>

namespace bot {

struct ChallengeRecord {
    int level = 0;
    std::string result;  // "passed", "died", "timeout", or "no run" (the level did not load)
    int stars = 0;
    int secondsLeft = 0;    // whole seconds left on the countdown when the run ended
    double seconds = 0.0;   // simulated seconds of the run
    std::string lastPiece;  // ground type of the piece the ball was over at the end
    int lastPieceIndex = -1;  // and its place in the course (0 the start, 1 the first corner)
};

class ChallengeRunner {
public:
    using FrameFn = std::function<void(host::Vec2 joystick)>;

    ChallengeRunner(runtime::Engine& engine, FrameFn frame);
    // A player of this skill; `seed` makes its hands' randomness. One who does not chase the
    // stars keeps to its own safe line and takes only the stars on it.
    ChallengeRunner(runtime::Engine& engine, FrameFn frame, Skill skill, std::uint64_t seed,
                    bool chasesStars = true, Steering steering = Steering::Keys);

    // Loads "GamePlay" with `level` selected and plays one run to its end.
    ChallengeRecord play(int level);

    // "level=3 result=passed stars=3 seconds_left=17"
    static std::string describe(const ChallengeRecord& r);

    // The autopilot's settings for a challenge level (its course is the level's "Course").
    static Autopilot::Settings settings(Autopilot::Settings base = {});

private:
    runtime::Engine& engine_;
    FrameFn frame_;
    HumanModel model_;
    Autopilot autopilot_;
    Hands hands_;
    std::uint64_t seed_ = 0;
    int runs_ = 0;
    bool human_ = false;  // the stick goes through the hands (the plain autopilot's does not)
};

}  // namespace bot
