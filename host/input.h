// Pointer and joystick state for the current frame, in the UI's 1080 x 1920 reference space
// (origin top-left, y down). Front-ends (window, script, bot) write it; the game reads it.
#pragma once

#include "host/math.h"

namespace host {

class Input {
public:
    // Pointer (mouse button or first finger).
    bool pointerDown() const { return pointerDown_; }
    bool pointerPressedThisFrame() const { return pressedThisFrame_; }
    bool pointerReleasedThisFrame() const { return releasedThisFrame_; }
    Vec2 pointerPosition() const { return pointerPosition_; }
    // Whether the latest press landed on the UI (a control, a panel card, the joystick): set
    // by the runtime's pointer routing as the press happens. Taps into the 3-D scene (a ray
    // through the main camera) skip a press that the UI has.
    bool pointerPressedOnUi() const { return pressedOnUi_; }

    // Joystick deflection from any source (on-screen stick, keys, gamepad, script), each -1..1.
    Vec2 joystick() const { return joystick_; }

    // The player's settings that the front-end's own input follows: keys along the screen's
    // axes instead of the course's; whether the device can vibrate (a front-end with a motor
    // says so; the settings show the choice only then) and whether the player wants it.
    bool screenKeys = false;
    bool canVibrate = false;
    bool vibrate = true;  // the player's choice, where the device can
    // Whether the device has keys to steer with (a phone has none: the settings do not
    // offer the keys' choice there).
    bool hasKeys = true;

    // Front-end side.
    void setPointer(bool down, Vec2 position) {
        if (down && !pointerDown_) pressedThisFrame_ = true;
        if (!down && pointerDown_) releasedThisFrame_ = true;
        pointerDown_ = down;
        pointerPosition_ = position;
    }
    void setPointerPressedOnUi(bool onUi) { pressedOnUi_ = onUi; }
    // Each axis is clamped to [-1, 1] and snapped to whole steps of 1 / kStickSteps, from
    // every source alike, so that a run is described exactly by the steps the game read (a
    // recorded run plays back bit for bit). A step is finer than a pixel of the on-screen
    // stick; NaN reads as rest.
    static constexpr int kStickSteps = 256;
    static int stickStep(float v) {
        if (!(v == v)) return 0;
        const float c = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
        const float s = c * static_cast<float>(kStickSteps);
        return static_cast<int>(s < 0.0f ? s - 0.5f : s + 0.5f);
    }
    static float stickValue(int step) {
        return static_cast<float>(step) / static_cast<float>(kStickSteps);
    }
    void setJoystick(Vec2 v) { joystick_ = {stickValue(stickStep(v.x)), stickValue(stickStep(v.y))}; }
    // Called by the runtime at the end of each frame.
    void endFrame() {
        pressedThisFrame_ = false;
        releasedThisFrame_ = false;
    }

private:
    bool pointerDown_ = false;
    bool pressedThisFrame_ = false;
    bool releasedThisFrame_ = false;
    bool pressedOnUi_ = false;
    Vec2 pointerPosition_{0.0f};
    Vec2 joystick_{0.0f};
};

}  // namespace host
