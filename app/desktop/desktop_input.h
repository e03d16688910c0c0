// What the player's hands do, turned into the game's input: the mouse or the first finger
// drive the pointer (in reference space, through the letterbox); WASD, the arrow keys and a
// gamepad's left stick feed the joystick; Space and Esc find the button they stand for.
#pragma once

#include "app/desktop/letterbox.h"
#include "app/desktop/pause_card.h"
#include "host/input.h"
#include "host/math.h"
#include "host/render.h"
#include "host/texts.h"
#include "host/ui.h"
#include "host/world.h"
#include "runtime/key_steering.h"

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

namespace desktop {

// Radial dead zone of the gamepad's stick (fraction of full deflection).
inline constexpr float kStickDeadZone = 0.2f;

// The steering keys as the joystick's value (shared with the human-model players).
using runtime::courseKeyJoystick;
using runtime::keyJoystick;
// The one-line hint that names the keys of a steering, or for a player who steers by touch
// says so.
const char* steeringHint(KeySteering steering, bool touch = false);
// The tap-to-start panel's line under it about V (watch the last attempt), on the label
// named so in the main scene; a window fills it while an attempt is kept.
inline constexpr const char* kWatchHintName = "WatchLastHint";
inline constexpr const char* kWatchHint = host::markText("V: watch your last attempt");
// A gamepad stick's raw axes (SDL: -32768..32767, y down) as a joystick value (y up): zero
// inside the dead zone, rising smoothly from its edge to 1 at full deflection.
host::Vec2 stickJoystick(std::int16_t axisX, std::int16_t axisY, float deadZone = kStickDeadZone);

// The button Space presses: the topmost active one that starts or continues a level.
host::Button* startOrContinueButton(const std::vector<host::Button*>& buttonsInDrawOrder);
// The button Esc presses: the topmost active one whose operation's name begins with "close",
// or the RESUME of a challenge level's own pause panel (its way back into the run; without it,
// Esc put the window's pause card over that panel).
host::Button* closeButton(const std::vector<host::Button*>& buttonsInDrawOrder);

// The pointer between frames. A press and its release inside one frame are spread over two
// frames, so a quick click is seen as a press, then a release, as the runtime expects.
class PointerState {
public:
    void press(host::Vec2 referencePoint);
    void move(host::Vec2 referencePoint);
    void release(host::Vec2 referencePoint);
    // Applies at most one change of the button (and the latest position) to `input`.
    void applyTo(host::Input& input);
    bool down() const { return down_; }

private:
    struct Change {
        bool down;
        host::Vec2 position;
    };
    std::deque<Change> pending_;
    bool down_ = false;  // as last queued
    host::Vec2 position_{0};
};

// SDL events into pointer and joystick state.
class DesktopInput {
public:
    DesktopInput() = default;
    ~DesktopInput();
    DesktopInput(const DesktopInput&) = delete;
    DesktopInput& operator=(const DesktopInput&) = delete;

    // Starts SDL's game controllers and takes the first pad found (later ones arrive as
    // events). The browser starts them after the first frame: their set-up (the mapping
    // table) is no part of the first picture.
    void openGamepads();

    // `box` maps window coordinates (SDL's mouse coordinates) to the reference space.
    void handle(const SDL_Event& event, const Letterbox& box, int windowWidth, int windowHeight);
    // Writes this frame's pointer and the joystick from keys or the gamepad.
    void applyTo(host::Input& input);
    // Writes the joystick alone: at rest, or from the keys and the gamepad.
    void applySteering(host::Input& input);
    void setSteering(KeySteering s) { steering_ = s; }
    // How the play camera shows the floor this frame: the screen arrows and the pad's stick
    // mean the directions the player sees, turned onto the floor as a drag is.
    void setFloorTurn(const host::FloorTurn& turn) { turn_ = turn; }
    // The ball's ground velocity (x, z), for the course steering's drift correction.
    void setBallVelocity(host::Vec2 v) { ballVelocity_ = v; }
    KeySteering steering() const { return steering_; }
    // The player steers by touch: a finger came down since the last steering key (or the
    // device is a touch screen, assumed from the start).
    bool touchSteering() const { return touchSteering_; }
    void assumeTouch() { touchSteering_ = true; }

private:
    PointerState pointer_;
    SDL_FingerID finger_ = 0;  // the finger that drives the pointer
    host::Vec2 fingerOffset_{0.0f};  // from that finger to the pointer, after a take-over
    std::map<SDL_FingerID, host::Vec2> fingers_;  // every finger down, where it is
    bool fingerDown_ = false, touchSteering_ = false;
    SDL_GameController* pad_ = nullptr;
    bool gamepads_ = false;  // SDL's game controller subsystem started
    KeySteering steering_ = KeySteering::Course;
    host::Vec2 ballVelocity_{0.0f};
    host::FloorTurn turn_;
};

}  // namespace desktop
