// How well the autopilot plays: the expert is the autopilot as it is (it proves a course can
// be passed); the casual and novice players are the same autopilot with human hands and eyes:
// a reaction delay between seeing and steering, a wobble on the stick, a shorter look ahead
// that goes when the next moment looks clear, and a gentler touch. The wobble comes from a
// random source of the player's own, seeded per run, so the game's own draws (the courses)
// never change and the same seed plays the same way.
#pragma once

#include "app/bot/autopilot.h"
#include "host/math.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace bot {

enum class Skill { Novice, Casual, Expert };

// How the player's wish reaches the stick. Keys (or a pad): the wish is a floor direction and
// goes to the stick as it stands. A drag: the player aims where the course shows on the
// screen (the wish seen through the play camera), the hands delay and shake the drag, and the
// game makes the stick of it: turned back onto the floor (a screen-true drag), or taken as it
// stands (a flat drag, as drags were read before they were screen-true).
enum class Steering { Keys, Drag, FlatDrag };

std::optional<Skill> parseSkill(std::string_view name);
const char* skillName(Skill skill);

struct HumanModel {
    float reactionSeconds = 0.0f;  // from what the eyes see to the stick
    float wobble = 0.0f;           // stick noise, typical deflection
    float wobbleSeconds = 0.4f;    // how long a wobble lasts
    Autopilot::Settings eyes;      // look-ahead, speeds, touch
};

HumanModel humanModel(Skill skill);

// The stick between the autopilot's wish and the joystick: delayed and shaken.
class Hands {
public:
    explicit Hands(const HumanModel& model) : model_(model) {}

    // A new run: the stick at rest, the wobble drawn from this seed.
    void reset(std::uint64_t seed);
    // The deflection that reaches the joystick this frame for what the autopilot wants now.
    host::Vec2 move(host::Vec2 wanted, float frameSeconds);

private:
    HumanModel model_;
    std::deque<host::Vec2> delay_;
    std::mt19937_64 random_{1};
    host::Vec2 wobble_{0.0f};
};

}  // namespace bot
