#include "app/desktop/desktop_input.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace desktop {

const char* steeringHint(KeySteering steering, bool touch) {
    if (touch) return host::markText("Drag to steer");
    return steering == KeySteering::Course
               ? host::markText("LEFT / RIGHT or A / D roll along the course")
               : host::markText("Arrows or WASD steer: hold two for a diagonal");
}

host::Vec2 stickJoystick(std::int16_t axisX, std::int16_t axisY, float deadZone) {
    const auto unit = [](std::int16_t a) {
        return std::max(-1.0f, static_cast<float>(a) / 32767.0f);
    };
    const host::Vec2 v{unit(axisX), -unit(axisY)};
    const float len = glm::length(v);
    if (len <= deadZone) return {0, 0};
    const float scaled = std::min(1.0f, (len - deadZone) / (1.0f - deadZone));
    return v / len * scaled;
}

namespace {

bool startsWithClose(const std::string& op) {
    static constexpr char kPrefix[] = "close";
    if (op.size() < sizeof kPrefix - 1) return false;
    for (std::size_t i = 0; i + 1 < sizeof kPrefix; ++i)
        if (std::tolower(static_cast<unsigned char>(op[i])) != kPrefix[i]) return false;
    return true;
}

template <class Pred>
host::Button* topmost(const std::vector<host::Button*>& buttons, Pred pred) {
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it)
        for (const host::ClickListener& l : (*it)->listeners())
            if (pred(l.operation)) return *it;
    return nullptr;
}

}  // namespace

host::Button* startOrContinueButton(const std::vector<host::Button*>& buttons) {
    return topmost(buttons, [](const std::string& op) {
        return op == "TapToStartClick" || op == "TapToContinueClick";
    });
}

host::Button* closeButton(const std::vector<host::Button*>& buttons) {
    return topmost(buttons, [](const std::string& op) {
        return startsWithClose(op) || op == "OnClickButtonResume";
    });
}

void PointerState::press(host::Vec2 p) {
    if (down_) return;
    down_ = true;
    position_ = p;
    pending_.push_back({true, p});
}

void PointerState::move(host::Vec2 p) { position_ = p; }

void PointerState::release(host::Vec2 p) {
    if (!down_) return;
    down_ = false;
    position_ = p;
    pending_.push_back({false, p});
}

void PointerState::applyTo(host::Input& input) {
    if (!pending_.empty()) {
        const Change c = pending_.front();
        pending_.pop_front();
        // While more changes wait, this frame shows where that change happened.
        input.setPointer(c.down, pending_.empty() ? position_ : c.position);
        return;
    }
    input.setPointer(input.pointerDown(), position_);
}

void DesktopInput::openGamepads() {
    if (gamepads_ || SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
    gamepads_ = true;
    for (int i = 0; i < SDL_NumJoysticks() && !pad_; ++i)
        if (SDL_IsGameController(i)) pad_ = SDL_GameControllerOpen(i);
}

DesktopInput::~DesktopInput() {
    if (pad_) SDL_GameControllerClose(pad_);
    if (gamepads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void DesktopInput::handle(const SDL_Event& e, const Letterbox& box, int windowWidth,
                          int windowHeight) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // Touches also arrive as mouse events; the finger events below handle them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            pointer_.press(
                box.toReference({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            pointer_.release(
                box.toReference({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) break;
            pointer_.move(
                box.toReference({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const host::Vec2 p = box.toReference({e.tfinger.x * static_cast<float>(windowWidth),
                                                  e.tfinger.y * static_cast<float>(windowHeight)});
            if (e.type == SDL_FINGERDOWN) touchSteering_ = true;
            const SDL_FingerID id = e.tfinger.fingerId;
            if (e.type == SDL_FINGERUP)
                fingers_.erase(id);
            else if (e.type == SDL_FINGERDOWN || fingers_.count(id))
                fingers_[id] = p;
            if (e.type == SDL_FINGERDOWN && !fingerDown_) {
                fingerDown_ = true;
                finger_ = id;
                fingerOffset_ = host::Vec2{0.0f};
                pointer_.press(p);
            } else if (fingerDown_ && id == finger_) {
                if (e.type != SDL_FINGERUP) {
                    pointer_.move(p + fingerOffset_);
                } else if (!fingers_.empty()) {
                    // Another finger is still down: it takes over the stick where the first
                    // one left it (the pointer stays down; the new finger's moves carry on
                    // from the same point, so the ball does not stop or jump).
                    const auto& [next, at] = *fingers_.begin();
                    fingerOffset_ = (p + fingerOffset_) - at;
                    finger_ = next;
                } else {
                    fingerDown_ = false;
                    pointer_.release(p + fingerOffset_);
                }
            }
            break;
        }
        case SDL_KEYDOWN:
            switch (e.key.keysym.scancode) {
                case SDL_SCANCODE_LEFT:
                case SDL_SCANCODE_RIGHT:
                case SDL_SCANCODE_UP:
                case SDL_SCANCODE_DOWN:
                case SDL_SCANCODE_A:
                case SDL_SCANCODE_D:
                case SDL_SCANCODE_W:
                case SDL_SCANCODE_S: touchSteering_ = false; break;
                default: break;
            }
            break;
        case SDL_CONTROLLERDEVICEADDED:
            if (!pad_) pad_ = SDL_GameControllerOpen(e.cdevice.which);
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ &&
                SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_)) == e.cdevice.which) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
            }
            break;
        default: break;
    }
}

void DesktopInput::applyTo(host::Input& input) {
    pointer_.applyTo(input);
    applySteering(input);
}

void DesktopInput::applySteering(host::Input& input) {
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const bool up = keys[SDL_SCANCODE_W] || keys[SDL_SCANCODE_UP];
    const bool down = keys[SDL_SCANCODE_S] || keys[SDL_SCANCODE_DOWN];
    const bool left = keys[SDL_SCANCODE_A] || keys[SDL_SCANCODE_LEFT];
    const bool right = keys[SDL_SCANCODE_D] || keys[SDL_SCANCODE_RIGHT];
    // Keys along the course already name floor directions; the screen arrows and the pad's
    // stick name screen ones (y up), turned onto the floor.
    const auto onFloor = [this](host::Vec2 screenUp) {
        return turn_.toFloor({screenUp.x, -screenUp.y});
    };
    host::Vec2 v = steering_ == KeySteering::Course
                       ? courseKeyJoystick(up, down, left, right, ballVelocity_)
                       : onFloor(keyJoystick(up, down, left, right));
    if (v == host::Vec2{0, 0} && pad_)
        v = onFloor(stickJoystick(SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTX),
                                  SDL_GameControllerGetAxis(pad_, SDL_CONTROLLER_AXIS_LEFTY)));
    input.setJoystick(v);
}

}  // namespace desktop
