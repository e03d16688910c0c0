// UI objects live in the scene like any object. A canvas spans the 1080 x 1920 portrait
// reference space (origin top-left, y down), scaled to the window by the front-end. Each UI
// object's rect is laid out by anchors inside its parent's rect. Hit-testing belongs to the
// runtime (not the renderer), so a script can press a button exactly as a finger would.
#pragma once

#include "host/component.h"
#include "host/game_object.h"
#include "host/math.h"
#include "host/texts.h"
#include "host/world.h"

#include <functional>
#include <string_view>
#include <string>
#include <vector>

namespace host {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const {
        return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
    }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
};

// Root of a UI tree. Canvases draw over the 3-D view, lowest sortOrder first.
class Canvas : public Component {
public:
    int sortOrder = 0;
};

// Anchored layout, like a phone UI toolkit's rect transform:
//  - anchorMin/anchorMax pick a sub-rect of the parent (0..1, top-left origin);
//  - size is added to that sub-rect's extent (so with equal anchors it is the plain size);
//  - the pivot (0..1 of this rect) sits at the anchor point plus `offset`.
class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset{0.0f};
    Vec2 size{100.0f, 100.0f};

    // Rect in reference space, from the nearest UiRect ancestors up to the full screen.
    Rect worldRect() const {
        Rect parent{0, 0, 1080.0f, 1920.0f};
        for (const GameObject* p = gameObject().parent(); p; p = p->parent())
            if (const auto* pr = p->getComponent<UiRect>()) {
                parent = pr->worldRect();
                break;
            }
        const float ax0 = parent.x + parent.width * anchorMin.x;
        const float ax1 = parent.x + parent.width * anchorMax.x;
        const float ay0 = parent.y + parent.height * anchorMin.y;
        const float ay1 = parent.y + parent.height * anchorMax.y;
        const float w = (ax1 - ax0) + size.x;
        const float h = (ay1 - ay0) + size.y;
        const float px = ax0 + (ax1 - ax0) * pivot.x + offset.x;
        const float py = ay0 + (ay1 - ay0) * pivot.y + offset.y;
        return {px - w * pivot.x, py - h * pivot.y, w, h};
    }
};

enum class TextAlign { Left, Center, Right };

// A label. `<b>...</b>` in the text draws that run in bold.
// What a text says is either a phrase from the catalogue, shown in the player's language
// (`show`), or a text as it stands, such as a number (`setText`). A phrase is shown again
// in the new language when the language changes (host::useLanguage).
class Text : public Component {
public:
    std::string text;
    float fontSize = 48.0f;  // reference-space pixels
    Color color{1, 1, 1, 1};
    TextAlign align = TextAlign::Center;
    bool bold = false;
    bool wrap = true;

    // Shows `t` as it stands, in every language.
    void setText(std::string t) {
        text = std::move(t);
        phrase_ = {};
    }
    // Shows `p` in the player's language, and again in each language the player picks.
    void show(Phrase p) {
        phrase_ = std::move(p);
        text = phrase_.in(world().texts());
        shownHash_ = std::hash<std::string>{}(text);
    }
    // The phrase shown, or an empty one for a text as it stands.
    const Phrase& phrase() const { return phrase_; }
    // Shows the phrase again from the catalogue now in use. A text written into `text`
    // since the phrase was shown is the text now, and stays.
    void showAgain() {
        if (phrase_.empty()) return;
        if (std::hash<std::string>{}(text) != shownHash_) {
            phrase_ = {};
            return;
        }
        show(std::move(phrase_));
    }

private:
    Phrase phrase_;
    std::size_t shownHash_ = 0;
};

// A filled rect, tinted by `color`. `raycastTarget` images catch the pointer, so a panel
// card blocks presses to what lies behind it.
class Image : public Component {
public:
    Color color{1, 1, 1, 1};
    float cornerRadius = 0.0f;
    bool raycastTarget = true;
    std::string icon;  // optional named glyph drawn by the front-end ("coin", "gem", "star", ...)
};

struct ClickListener {
    std::string operation;  // the name of the operation it calls, e.g. "openGemAdsPanel"
    std::function<void()> action;
};

class Button : public Component {
public:
    // A button that is not interactable shows its unpressable look and ignores presses.
    bool interactable = true;

    void addListener(std::string operation, std::function<void()> action) {
        listeners_.push_back({std::move(operation), std::move(action)});
    }
    void removeAllListeners() { listeners_.clear(); }
    const std::vector<ClickListener>& listeners() const { return listeners_; }
    bool hasOperation(const std::string& op) const {
        for (const auto& l : listeners_)
            if (l.operation == op) return true;
        return false;
    }
    // Runs the listeners in the order they were added (a copy, so a listener may rebind).
    void click() {
        const auto copy = listeners_;
        for (const auto& l : copy)
            if (l.action) l.action();
    }
    // Drawn pressed while the pointer holds it.
    bool pressedVisual = false;

private:
    std::vector<ClickListener> listeners_;
};

// The on-screen joystick. Its value comes from the runtime's input (a finger dragging in
// the joystick's rect, keys, a gamepad, or a script). The base appears where the finger
// goes down and the knob follows it; the front-end draws both from `touchOrigin`/`knob`.
class OnScreenJoystick : public Component {
public:
    float radius = 160.0f;  // reference-space pixels of full deflection
    // A drag means the direction the player sees: turned through the play camera onto the
    // floor (host::FloorTurn). Off: a drag's screen direction is the stick's as it stands.
    bool screenTrue = true;
    // The object (by name) whose rigid body the stick rolls: while a drag is held, the stick
    // also works off the ball's drift across the drag's direction, as the steering keys do,
    // so a finger resting along a stretch keeps the ball rolling along it instead of letting
    // it wander off the side. Empty: the drag alone.
    std::string ball;
    // A fixed stick keeps its base at `fixedCentre` (reference space) and steers from any
    // press within reach of it; a floating one (the default) puts its base where the finger
    // lands.
    bool fixed = false;
    Vec2 fixedCentre{0.0f};

    float horizontal() const;
    float vertical() const;
    // While held, the stick reads at rest whatever the player does (the scene holds it while
    // the tap-to-start panel shows, and after a restart until the player lets go).
    bool held = false;

    // Front-end drawing state, kept by the runtime.
    bool touching = false;
    Vec2 touchOrigin{0.0f};
    Vec2 knob{0.0f};
};

// Switches the shown language and shows every phrase on the screen again in it, wherever it
// was set: in the scene, in the objects kept across scenes, shown or hidden. False, and
// nothing changes, for a language the game lacks.
inline bool useLanguage(World& world, std::string_view language) {
    if (!world.texts().use(language)) return false;
    for (GameObject* root : world.roots())
        for (Text* t : root->getComponentsInChildren<Text>(true)) t->showAgain();
    return true;
}

}  // namespace host
