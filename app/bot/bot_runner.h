// BotRunner: plays whole level runs of the main scene with the autopilot, as a player would:
// it taps through the panels between runs (start, continue, the unlock notices), steers
// through the joystick until the run ends, and reports how it ended.
#pragma once

#include "app/bot/autopilot.h"
#include "app/bot/skill.h"
#include "host/math.h"
#include "host/world.h"

#include <cstdint>
#include <functional>
#include <string>

namespace bot {

struct RunRecord {
    int levelMode = 0;  // 0 normal, 1 hard
    int level = 0;      // the mode's level number
    // "passed", "died", "timeout" (the bot gave up and rolled off), "stuck" (not even that
    // ended the run) or "no run" (no level run could be started: `why` says what stops it).
    std::string result;
    std::string why;
    double seconds = 0.0;   // simulated
    std::string lastPiece;  // ground type of the piece the ball was over at the end
};

class BotRunner {
public:
    // Runs one frame with the joystick held at the given deflection.
    using FrameFn = std::function<void(host::Vec2 joystick)>;

    BotRunner(host::World& world, FrameFn frame, Autopilot::Settings settings = {});
    // A player of this skill; `seed` makes its hands' wobble (with the run's number).
    BotRunner(host::World& world, FrameFn frame, Skill skill, std::uint64_t seed,
              Steering steering = Steering::Keys);

    // Plays one run to its end (or gives up after `timeLimit` simulated seconds).
    RunRecord playRun(double timeLimit = 120.0);

    Autopilot& autopilot() { return autopilot_; }

    // "mode=normal level=3 result=passed seconds=12.35", and " piece=TYPE" for a run that did
    // not pass.
    static std::string describe(const RunRecord& r);

    // Presses the shown, interactable button wired to `operation`; false when there is none.
    static bool press(host::World& world, const std::string& operation);

private:
    bool startRun();
    // What keeps a level run from being played now, or empty when one can be.
    std::string whyNoRun() const;
    // What reaches the joystick this frame for the autopilot's wish, through the hands.
    host::Vec2 handsOn(host::Vec2 wish);

    host::World& world_;
    FrameFn frame_;
    Autopilot autopilot_;
    HumanModel model_;
    Hands hands_;
    std::uint64_t seed_ = 0;
    std::uint64_t runs_ = 0;
};

}  // namespace bot
