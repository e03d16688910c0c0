#include "runtime/ui_system.h"

#include "host/physics.h"
#include "host/render.h"
#include "host/world.h"
#include "runtime/key_steering.h"
#include "runtime/object_system.h"

#include <glm/geometric.hpp>

namespace runtime {

namespace {

bool catchesPointer(const host::GameObject& o) {
    if (const auto* b = o.getComponent<host::Button>(); b && b->enabled()) return true;
    if (const auto* i = o.getComponent<host::Image>(); i && i->enabled() && i->raycastTarget)
        return true;
    return false;
}

struct HitSearch {
    host::Vec2 point;
    host::GameObject* best = nullptr;
    int bestSort = 0;

    void walk(host::GameObject& o, int sort) {
        if (!o.activeSelf()) return;
        if (const auto* canvas = o.getComponent<host::Canvas>()) {
            if (!canvas->enabled()) return;  // a switched-off canvas shows nothing
            sort = canvas->sortOrder;
        }
        if (const auto* rect = o.getComponent<host::UiRect>();
            rect && catchesPointer(o) && rect->worldRect().contains(point)) {
            // Later in tree order draws on top, so ties go to the later element.
            if (!best || sort >= bestSort) {
                best = &o;
                bestSort = sort;
            }
        }
        for (std::size_t i = 0; i < o.childCount(); ++i) walk(*o.child(i), sort);
    }
};

bool within(const host::GameObject* o, const host::GameObject& ancestor) {
    for (; o; o = o->parent())
        if (o == &ancestor) return true;
    return false;
}

host::Rect joystickRect(const host::OnScreenJoystick& js) {
    if (const auto* r = js.gameObject().getComponent<host::UiRect>()) return r->worldRect();
    return host::Rect{0, 0, host::kReferenceWidth, host::kReferenceHeight};
}

}  // namespace

host::Vec2 dragStick(const host::OnScreenJoystick& js, host::Vec2 offset,
                     const host::Camera* playCamera) {
    // Screen y grows downwards; the joystick's up is +1 (forward on the floor).
    if (!js.screenTrue || !playCamera) return {offset.x, -offset.y};
    return host::FloorTurn::of(*playCamera).toFloor(offset);
}

host::Vec2 dragJoystick(const host::OnScreenJoystick& js, host::Vec2 offset,
                        const host::Camera* playCamera, const host::RigidBody* ball) {
    const float radius = js.radius > 0.0f ? js.radius : 1.0f;
    const float length = glm::length(offset);
    if (length > radius) offset *= radius / length;
    const host::Vec2 stick = dragStick(js, offset, playCamera) / radius;
    if (!ball) return stick;
    return holdDragLine(stick, {ball->velocity().x, ball->velocity().z});
}

host::GameObject* uiElementAt(const RootList& roots, host::Vec2 point) {
    HitSearch search{point};
    for (const auto& r : roots) search.walk(*r, 0);
    return search.best;
}

// The button an element belongs to: its own, or that of the nearest ancestor, so that a
// press on a button's icon or caption presses the button (as a finger expects). The search
// stops at a canvas.
host::Button* buttonOn(host::GameObject* element) {
    for (host::GameObject* o = element; o; o = o->parent()) {
        if (auto* b = o->getComponent<host::Button>()) return b->enabled() ? b : nullptr;
        if (o->getComponent<host::Canvas>()) break;
    }
    return nullptr;
}

host::OnScreenJoystick* findJoystick(const RootList& roots) {
    for (const auto& r : roots)
        for (auto* js : r->getComponentsInChildren<host::OnScreenJoystick>())
            if (js->enabled()) return js;
    return nullptr;
}

bool PointerRouter::grab(host::OnScreenJoystick& js, host::Vec2 p) {
    // A press a little past the fixed base's rim still takes it, as a thumb lands.
    constexpr float kFixedReach = 1.5f;
    if (js.fixed && glm::length(p - js.fixedCentre) > js.radius * kFixedReach) return false;
    dragging_ = &js;
    ball_ = nullptr;  // looked up again: the ball may have been replaced since the last drag
    js.touching = true;
    js.touchOrigin = js.fixed ? js.fixedCentre : p;
    js.knob = p;
    return true;
}

void PointerRouter::endDrag(host::Input& input) {
    if (host::OnScreenJoystick* js = dragging_.get()) {
        js->touching = false;
        js->knob = js->touchOrigin;
    }
    dragging_ = nullptr;
    input.setJoystick({0.0f, 0.0f});
}

void PointerRouter::process(host::Input& input, const RootList& roots, ObjectSystem& objects) {
    const host::Vec2 p = input.pointerPosition();

    if (input.pointerPressedThisFrame()) {
        if (host::Button* old = pressed_.get()) old->pressedVisual = false;
        pressed_ = nullptr;
        host::GameObject* hit = uiElementAt(roots, p);
        input.setPointerPressedOnUi(hit != nullptr);
        if (host::Button* b = buttonOn(hit)) {
            pressed_ = b;
            b->pressedVisual = b->interactable;
        } else if (host::OnScreenJoystick* js = findJoystick(roots);
                   js && (!hit || within(hit, js->gameObject())) && joystickRect(*js).contains(p)) {
            grab(*js, p);
        }
    }

    // A finger whose button went away under it (the tap-to-start panel hides as a drag starts
    // the run) steers from where it is now, as if it had just come down on the stick.
    if (host::Button* b = pressed_.get();
        b && !b->isActiveAndEnabled() && input.pointerDown() && !dragging_.get()) {
        b->pressedVisual = false;
        pressed_ = nullptr;
        if (host::OnScreenJoystick* js = findJoystick(roots); js && joystickRect(*js).contains(p))
            grab(*js, p);
    }

    if (host::OnScreenJoystick* js = dragging_.get()) {
        // A finger lifted while something else took the pointer (an ad's cover keeps the
        // release to itself) ends the drag too: the stick's ring must not stay drawn.
        if (!js->isActiveAndEnabled() || !input.pointerDown()) {
            endDrag(input);
        } else if (input.pointerDown()) {
            host::Vec2 offset = p - js->touchOrigin;
            const float radius = js->radius > 0.0f ? js->radius : 1.0f;
            const float length = glm::length(offset);
            if (length > radius) offset *= radius / length;
            js->knob = js->touchOrigin + offset;
            if (!ball_ && !js->ball.empty())
                if (host::GameObject* o = objects.world().find(js->ball))
                    ball_ = o->getComponent<host::RigidBody>();
            input.setJoystick(dragJoystick(*js, offset, objects.mainCamera(),
                                           js->ball.empty() ? nullptr : ball_.get()));
        }
    }

    if (input.pointerReleasedThisFrame()) {
        if (host::Button* b = pressed_.get()) {
            b->pressedVisual = false;
            pressed_ = nullptr;
            if (b->interactable && b->isActiveAndEnabled() && buttonOn(uiElementAt(roots, p)) == b)
                objects.guarded(*b, "click", [&] { b->click(); });
        }
        if (dragging_) endDrag(input);
    }
}

}  // namespace runtime
