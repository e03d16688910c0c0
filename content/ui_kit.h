// Building blocks for the scenes' UI: anchored rects, filled images, labels, buttons wired to
// an operation, and hidden overlays. Every scene builds its panels from these, so panels
// look and behave alike.
#pragma once

#include "game/state/constants.h"
#include "host/game_object.h"
#include "host/math.h"
#include "host/ui.h"
#include "host/world.h"

#include <functional>
#include <string>
#include <utility>

namespace content::kit {

inline host::Color rgba(float r, float g, float b, float a = 1.0f) { return {r, g, b, a}; }

struct Anchors {
    host::Vec2 min{0.5f, 0.5f};
    host::Vec2 max{0.5f, 0.5f};
    host::Vec2 pivot{0.5f, 0.5f};
    host::Vec2 offset{0.0f};
    host::Vec2 size{0.0f};
};
// The whole parent rect.
inline constexpr Anchors kFill{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
// A fixed-size rect whose centre sits at `offset` from the parent's centre.
inline Anchors centred(host::Vec2 offset, host::Vec2 size) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, offset, size};
}

inline host::GameObject& ui(host::GameObject& parent, std::string name, const Anchors& a) {
    host::GameObject& o = parent.world().createObject(std::move(name), &parent);
    auto& r = o.addComponent<host::UiRect>();
    r.anchorMin = a.min;
    r.anchorMax = a.max;
    r.pivot = a.pivot;
    r.offset = a.offset;
    r.size = a.size;
    return o;
}

inline host::Image& fill(host::GameObject& o, host::Color color, float cornerRadius = 0.0f) {
    auto& i = o.addComponent<host::Image>();
    i.color = color;
    i.cornerRadius = cornerRadius;
    return i;
}

// A picture inside a control or card: it lets presses through to whatever lies under it.
inline host::Image& glyph(host::GameObject& o, host::Color color, float cornerRadius,
                          std::string name) {
    host::Image& i = fill(o, color, cornerRadius);
    i.icon = std::move(name);
    i.raycastTarget = false;
    return i;
}

// Labels, captions and texts are given in English and show in the player's language, also
// after the player picks another (a text the catalogue does not hold, such as a number,
// shows as it stands).
inline host::Text& label(host::GameObject& parent, std::string name, const Anchors& a,
                         host::Phrase value, float fontSize, host::Color color,
                         bool bold = false, host::TextAlign align = host::TextAlign::Center) {
    host::GameObject& o = ui(parent, std::move(name), a);
    auto& t = o.addComponent<host::Text>();
    t.show(std::move(value));
    t.fontSize = fontSize;
    t.color = color;
    t.bold = bold;
    t.align = align;
    return t;
}

// A rounded, coloured button with a centred caption, wired to one operation of the controller.
inline host::Button& button(host::GameObject& parent, std::string name, const Anchors& a,
                            host::Color color, host::Phrase caption, float fontSize,
                            std::string operation, std::function<void()> action) {
    host::GameObject& o = ui(parent, name, a);
    fill(o, color, 36.0f);
    auto& b = o.addComponent<host::Button>();
    b.addListener(std::move(operation), std::move(action));
    label(o, name + "Text", kFill, std::move(caption), fontSize,
          host::Color(1.0f, 1.0f, 1.0f, 1.0f), true);
    return b;
}

// A round red close control `margin` in from the top-right corner of a card, named after the
// operation it calls.
inline host::Button& closeControl(host::GameObject& card, const std::string& operation,
                                  std::function<void()> action, float margin = 30.0f) {
    host::GameObject& o =
        ui(card, operation + "Btn", {{1, 0}, {1, 0}, {1, 0}, {-margin, margin}, {120, 120}});
    fill(o, rgba(0.86f, 0.33f, 0.30f), 60.0f);
    auto& b = o.addComponent<host::Button>();
    b.addListener(operation, std::move(action));
    glyph(ui(o, operation + "Icon", centred({0, 0}, {90, 90})), host::Color(1.0f, 1.0f, 1.0f, 1.0f),
          0.0f, "close");
    return b;
}

// A hidden full-screen panel with a dimmed backdrop.
inline host::GameObject& overlay(host::GameObject& canvas, std::string name, host::Color backdrop) {
    host::GameObject& o = ui(canvas, std::move(name), kFill);
    fill(o, backdrop);
    o.setActive(false);
    return o;
}

// The same as ui() with the rect's settings spelled out.
inline host::GameObject& ui(host::GameObject& parent, std::string name, host::Vec2 anchorMin,
                            host::Vec2 anchorMax, host::Vec2 offset, host::Vec2 size,
                            host::Vec2 pivot = {0.5f, 0.5f}) {
    return ui(parent, std::move(name), Anchors{anchorMin, anchorMax, pivot, offset, size});
}

// A text component on an existing UI object.
inline host::Text& textOn(host::GameObject& o, host::Phrase value, float fontSize,
                          host::Color color, host::TextAlign align = host::TextAlign::Center,
                          bool bold = false) {
    auto& t = o.addComponent<host::Text>();
    t.show(std::move(value));
    t.fontSize = fontSize;
    t.color = color;
    t.align = align;
    t.bold = bold;
    return t;
}

// A canvas over the whole screen, the root of a scene's UI.
inline host::GameObject& screenCanvas(host::World& world, std::string name = "Canvas") {
    host::GameObject& canvas = world.createObject(std::move(name));
    canvas.addComponent<host::Canvas>();
    auto& r = canvas.addComponent<host::UiRect>();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    r.size = {0, 0};
    return canvas;
}

// The joystick area ("PlayerJoystick", found by its tag): a finger anywhere below the top
// bar that no control covers steers, and a held drag keeps the ball ("Player") on its line.
// Build it first, so every control lies over it.
inline host::GameObject& joystickArea(host::GameObject& canvas) {
    host::GameObject& area =
        ui(canvas, "PlayerJoystick", {{0, 0.12f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    area.setTag("PlayerJoystick");
    fill(area, rgba(0, 0, 0, 0));
    area.addComponent<host::OnScreenJoystick>().ball = Constants::PLAYER;
    return area;
}

// The colours the scenes' panels share.
namespace palette {
inline const host::Color kInk = rgba(0.15f, 0.17f, 0.24f);
inline const host::Color kWhite = rgba(1.0f, 1.0f, 1.0f);
inline const host::Color kCard = rgba(0.98f, 0.97f, 0.94f);
inline const host::Color kDim = rgba(0.0f, 0.0f, 0.0f, 0.55f);
inline const host::Color kBar = rgba(0.10f, 0.12f, 0.20f, 0.78f);
inline const host::Color kAccent = rgba(0.27f, 0.62f, 0.93f);
inline const host::Color kGold = rgba(1.0f, 0.78f, 0.25f);
inline const host::Color kGreen = rgba(0.30f, 0.72f, 0.40f);
inline const host::Color kRed = rgba(0.82f, 0.31f, 0.22f);
}  // namespace palette

}  // namespace content::kit
