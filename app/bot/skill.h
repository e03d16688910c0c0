// How well the autopilot plays: the expert is the autopilot as it is (it proves a course can
// be passed); the casual and novice players are the same autopilot with human hands and eyes,
// a shorter look ahead that goes when the next moment looks clear, and a gentler touch.
//
// A person steers in corrections, not all the time: they look, act after a reaction time,
// and hold what they did until they look again a few tenths of a second later (visual
// tracking runs as a sampled servo at about 1-3 corrections a second, each followed by a
// refractory pause). So a human player here takes the autopilot's wish as it was a reaction
// time ago, makes one correction of it, and holds that until the next look. What the hands
// did since that moment is not lost on the player: the correction is made for the ball's
// velocity as they expect it now (what they saw plus their own pushes since, as people use
// their hand's own motion to see past their reaction time).
//
// - on keys it presses the steering keys along the course that bring the ball nearest the
//   wanted velocity by its next look (the game's own key handling then holds the ball on the
//   chosen stretch, as it does for a person); a key press does not shake;
// - on a drag it aims where the course shows on the screen (the wish seen through the play
//   camera), moves the finger there and rests it; a resting finger drifts by a couple of
//   millimetres, modelled in screen pixels, and the game reads the drag as it reads a finger.
// The randomness (the intervals between looks, the finger's drift) comes from a source of
// the player's own, seeded per run, so the game's own draws (the courses) never change and
// the same seed plays the same way.
#pragma once

#include "app/bot/autopilot.h"
#include "host/math.h"
#include "host/world.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace bot {

enum class Skill { Novice, Casual, Expert };

// How the player's wish reaches the stick. Keys: the steering keys along the course (the
// expert gives the stick as it stands, as a pad would). A drag: the player aims where the
// course shows on the screen, and the game makes the stick of the drag as it reads a finger
// (turned back onto the floor and holding the ball's line), or, for comparison, turned alone
// (an unheld drag, as drags were read before they held the ball's line).
enum class Steering { Keys, Drag, UnheldDrag };

std::optional<Skill> parseSkill(std::string_view name);
const char* skillName(Skill skill);

struct HumanModel {
    float reactionSeconds = 0.0f;  // from what the eyes see to the hand acting on it
    // How long one correction is held before the next look, on average (each interval is
    // drawn within 30% of it); 0: the autopilot itself, steering every frame.
    float aimSeconds = 0.0f;
    // A resting finger's slow drift on the screen: its typical size on each axis in
    // reference pixels (1080 across the screen), and how long one drift lasts.
    float shakePixels = 0.0f;
    float shakeSeconds = 0.4f;
    // How long the finger takes to move to a new aim.
    float glideSeconds = 0.1f;
    Autopilot::Settings eyes;  // look-ahead, speeds, touch
};

HumanModel humanModel(Skill skill);

// What the autopilot wants this frame.
struct Wish {
    host::Vec2 stick{0.0f};     // its joystick, on the floor
    host::Vec2 velocity{0.0f};  // the ground velocity (x, z) that stick works towards
};

// The hands between the autopilot's wish and the joystick.
class Hands {
public:
    Hands(const HumanModel& model, Steering steering) : model_(model), steering_(steering) {}

    // A new run: the stick at rest, the randomness drawn from this seed.
    void reset(std::uint64_t seed);
    // The joystick's value this frame (after the game has read the keys or the drag) for
    // what the autopilot wants now, in `world` (its play camera, its stick, its ball).
    host::Vec2 move(host::World& world, const Wish& wish, float frameSeconds);

    // The keys held now, for tests: bits 1 up, 2 down, 4 left, 8 right.
    unsigned keys() const { return keys_; }

private:
    struct Seen {
        Wish wish;
        host::Vec2 ball{0.0f};   // the ball's ground velocity
        host::Vec2 stick{0.0f};  // what the hands gave the joystick in that frame
    };
    unsigned chooseKeys(host::Vec2 ball, host::Vec2 wanted, float horizon) const;
    host::Vec2 dragged(host::World& world, host::Vec2 screenOffset) const;

    HumanModel model_;
    Steering steering_;
    std::deque<Seen> delay_;
    std::mt19937_64 random_{1};
    float untilLook_ = 0.0f;
    float interval_ = 0.0f;  // the current correction's
    unsigned keys_ = 0;
    // The finger: where it rests, where it moves from and to (offsets from the drag's base,
    // reference pixels), how far along, and its drift.
    host::Vec2 finger_{0.0f}, from_{0.0f}, to_{0.0f};
    float glide_ = 1.0f;
    host::Vec2 shake_{0.0f};
};

}  // namespace bot
