// UI hit-testing and pointer routing. The runtime decides what a press lands on (not the
// renderer), so a script's click and a finger's tap behave the same.
//
// Draw order, which is also hit order from the top: canvases by sortOrder (ties in tree
// order), and within a canvas later siblings and deeper children draw over earlier ones.
#pragma once

#include "host/game_object.h"
#include "host/input.h"
#include "host/render.h"
#include "host/slot.h"
#include "host/ui.h"

#include <memory>
#include <vector>

namespace runtime {

class ObjectSystem;

using RootList = std::vector<std::unique_ptr<host::GameObject>>;

// The topmost active element under `point` that catches the pointer (a Button, or an Image
// with raycastTarget, on an object with a UiRect); null when the point hits none.
host::GameObject* uiElementAt(const RootList& roots, host::Vec2 point);
// The enabled Button on that element, or null.
host::Button* buttonOn(host::GameObject* element);
// The first active, enabled on-screen joystick in tree order.
host::OnScreenJoystick* findJoystick(const RootList& roots);

// A drag's offset from where it went down (reference space, y down, at most the stick's
// radius long) as the stick's deflection times the radius: turned through the play camera onto
// the floor's plane when the stick is screen-true (host::FloorTurn), as it stands otherwise.
host::Vec2 dragStick(const host::OnScreenJoystick& js, host::Vec2 offset,
                     const host::Camera* playCamera);
// The joystick's value for a drag `offset` from where it went down: held to the stick's
// radius, turned by dragStick, and, with the stick's ball rolling (`ball`, may be null),
// holding that ball's line (runtime::holdDragLine).
host::Vec2 dragJoystick(const host::OnScreenJoystick& js, host::Vec2 offset,
                        const host::Camera* playCamera, const host::RigidBody* ball);

// Turns pointer presses into button clicks and joystick drags, once per frame.
//  - A press remembers the button under it; the release clicks it when it lands on the same
//    button and that button is still active and interactable.
//  - A press that lands on no catching element (or on the joystick itself) inside the
//    joystick's rect starts a drag: the offset from the touch point over the radius, turned
//    by dragStick, is the joystick value until the pointer goes up.
class PointerRouter {
public:
    void process(host::Input& input, const RootList& roots, ObjectSystem& objects);

private:
    void endDrag(host::Input& input);
    // Starts steering with the stick from a press at `p`: a floating stick's base goes
    // there; a fixed one keeps its base and takes only presses within reach of it.
    bool grab(host::OnScreenJoystick& js, host::Vec2 p);

    host::Ref<host::Button> pressed_;
    host::Ref<host::OnScreenJoystick> dragging_;
    // The ball the dragged stick rolls, looked up by the stick's `ball` name as a drag starts
    // (and again while it is gone).
    host::Ref<host::RigidBody> ball_;
};

}  // namespace runtime
