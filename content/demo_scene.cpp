// The demo scene.
//
//   UI:  TitleText, Label, ChangeLabelBtn ("changeLabel": counts taps on the label, stored
//        as "demoTaps"), StatusText, ResetBtn ("resetBall", pressable only after a goal),
//        GoalPanel (shown on a goal) with CloseBtn ("closeGoalPanel"), and a Joystick area.
//   3-D: Main Camera, Sun, Floor (a box), Ball (sphere + RigidBody) dropped above the floor,
//        and Goal, a trigger at the far end: rolling the ball in (joystick up, or a move)
//        shows "Goal!" and counts "demoGoals" in the store.
#include "content/demo_scene.h"

#include "host/physics.h"
#include "host/render.h"
#include "host/ui.h"
#include "host/world.h"

#include <string>

namespace content {

namespace {

constexpr host::Vec3 kBallStart{0.0f, 3.0f, -5.0f};
constexpr const char* kTapsKey = "demoTaps";
constexpr const char* kGoalsKey = "demoGoals";
constexpr const char* kStatusStart = "Roll the ball into the goal";

std::string tapsLabel(int taps) {
    if (taps <= 0) return "Tap the button";
    return "Tapped " + std::to_string(taps) + (taps == 1 ? " time" : " times");
}

void putBack(host::GameObject& ball) {
    ball.setPosition(kBallStart);
    if (auto* body = ball.getComponent<host::RigidBody>()) {
        body->setVelocity(host::Vec3{0.0f});
        body->setAngularVelocity(host::Vec3{0.0f});
    }
}

// The demo's controller, on the canvas: the button operations and the goal.
class DemoMenu : public host::Component {
public:
    host::Ref<host::GameObject> label;
    host::Ref<host::GameObject> status;
    host::Ref<host::GameObject> resetBtn;
    host::Ref<host::GameObject> goalPanel;
    host::Ref<host::GameObject> ball;

    void changeLabel() {
        host::Store& store = world().store();
        const int taps = store.getInt(kTapsKey, 0) + 1;
        store.setInt(kTapsKey, taps);
        store.save();
        if (label) label->getComponent<host::Text>()->setText(tapsLabel(taps));
    }

    void goalReached() {
        if (reached_) return;
        reached_ = true;
        host::Store& store = world().store();
        store.setInt(kGoalsKey, store.getInt(kGoalsKey, 0) + 1);
        store.save();
        if (status) status->getComponent<host::Text>()->setText("Goal!");
        if (resetBtn) resetBtn->getComponent<host::Button>()->interactable = true;
        if (goalPanel) goalPanel->setActive(true);
    }

    void resetBall() {
        reached_ = false;
        if (ball) putBack(*ball);
        if (status) status->getComponent<host::Text>()->setText(kStatusStart);
        if (resetBtn) resetBtn->getComponent<host::Button>()->interactable = false;
        if (goalPanel) goalPanel->setActive(false);
    }

    void closeGoalPanel() {
        if (goalPanel) goalPanel->setActive(false);
    }

private:
    bool reached_ = false;
};

// Pushes the ball along the joystick every physics step, reports the goal, and puts the
// ball back on the floor when it has rolled off the edge.
class DemoBall : public host::Component {
public:
    float push = 8.0f;  // newtons at full deflection
    host::Ref<DemoMenu> menu;

    void fixedUpdate() override {
        host::GameObject& ball = gameObject();
        if (ball.position().y < -10.0f) {
            putBack(ball);
            return;
        }
        if (auto* body = ball.getComponent<host::RigidBody>()) {
            const host::Vec2 stick = world().input().joystick();
            body->addForce(host::Vec3{stick.x, 0.0f, stick.y} * push);
        }
    }

    void onTriggerEnter(host::Collider& other) override {
        if (other.gameObject().name() == "Goal" && menu) menu->goalReached();
    }
};

host::GameObject& uiObject(host::World& world, const char* name, host::GameObject& parent,
                           host::Vec2 anchor, host::Vec2 offset, host::Vec2 size) {
    host::GameObject& o = world.createObject(name, &parent);
    auto& rect = o.addComponent<host::UiRect>();
    rect.anchorMin = rect.anchorMax = anchor;
    rect.offset = offset;
    rect.size = size;
    return o;
}

// A rect that fills its parent.
host::GameObject& filling(host::World& world, const char* name, host::GameObject& parent) {
    host::GameObject& o = world.createObject(name, &parent);
    auto& rect = o.addComponent<host::UiRect>();
    rect.anchorMin = {0.0f, 0.0f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.size = {0.0f, 0.0f};
    return o;
}

host::Text& label(host::GameObject& o, std::string text, float fontSize, bool bold = false) {
    auto& t = o.addComponent<host::Text>();
    t.text = std::move(text);
    t.fontSize = fontSize;
    t.bold = bold;
    return t;
}

host::Button& button(host::World& world, const char* name, host::GameObject& parent,
                     host::Vec2 anchor, host::Vec2 offset, host::Vec2 size, const char* caption,
                     host::Color color) {
    host::GameObject& o = uiObject(world, name, parent, anchor, offset, size);
    auto& image = o.addComponent<host::Image>();
    image.color = color;
    image.cornerRadius = 24.0f;
    auto& b = o.addComponent<host::Button>();
    host::GameObject& text = filling(world, "Text", o);
    label(text, caption, 52.0f, true);
    return b;
}

template <class F>
void bind(host::Button& b, const char* operation, host::Ref<DemoMenu> menu, F call) {
    b.addListener(operation, [menu, call] {
        if (DemoMenu* m = menu.get()) (m->*call)();
    });
}

void setUp(host::World& world) {
    world.renderSettings().setAmbientLight({0.55f, 0.55f, 0.6f, 1.0f});

    // --- 3-D ---
    host::GameObject& camera = world.createObject("Main Camera");
    camera.setPosition({0.0f, 7.0f, -12.0f});
    camera.setEulerAngles({25.0f, 0.0f, 0.0f});
    camera.addComponent<host::Camera>();

    host::GameObject& sun = world.createObject("Sun");
    sun.setEulerAngles({50.0f, -30.0f, 0.0f});
    sun.addComponent<host::Light>();

    host::GameObject& floor = world.createObject("Floor");
    floor.setPosition({0.0f, -0.5f, 0.0f});
    floor.setLocalScale({6.0f, 1.0f, 16.0f});
    floor.addComponent<host::BoxCollider>();
    floor.addComponent<host::MeshRenderer>().color = {0.75f, 0.72f, 0.65f, 1.0f};

    host::GameObject& goal = world.createObject("Goal");
    goal.setPosition({0.0f, 0.5f, 6.0f});
    goal.setLocalScale({3.0f, 1.0f, 2.0f});
    goal.addComponent<host::BoxCollider>().isTrigger = true;
    auto& goalMesh = goal.addComponent<host::MeshRenderer>();
    goalMesh.color = {0.2f, 0.9f, 0.35f, 0.5f};
    goalMesh.emissive = true;
    goalMesh.castShadows = false;

    host::GameObject& ball = world.createObject("Ball");
    ball.setPosition(kBallStart);
    ball.addComponent<host::SphereCollider>();
    ball.addComponent<host::RigidBody>().continuousCollision = true;
    auto& ballMesh = ball.addComponent<host::MeshRenderer>();
    ballMesh.shape = host::MeshShape::Sphere;
    ballMesh.color = {0.9f, 0.3f, 0.2f, 1.0f};
    auto& steer = ball.addComponent<DemoBall>();

    // --- UI ---
    host::GameObject& canvas = world.createObject("Canvas");
    canvas.setTag("DemoMenu");
    canvas.addComponent<host::Canvas>();
    {
        auto& rect = canvas.addComponent<host::UiRect>();
        rect.anchorMin = {0.0f, 0.0f};
        rect.anchorMax = {1.0f, 1.0f};
        rect.size = {0.0f, 0.0f};
    }
    auto& menu = canvas.addComponent<DemoMenu>();
    const host::Ref<DemoMenu> menuRef(menu);
    steer.menu = menuRef;
    menu.ball = ball;

    const host::Vec2 top{0.5f, 0.0f};
    label(uiObject(world, "TitleText", canvas, top, {0, 120}, {1000, 100}), "Zigroll demo", 72,
          true);
    host::GameObject& labelObject = uiObject(world, "Label", canvas, top, {0, 250}, {1000, 90});
    label(labelObject, tapsLabel(world.store().getInt(kTapsKey, 0)), 56);
    menu.label = labelObject;

    bind(button(world, "ChangeLabelBtn", canvas, top, {0, 390}, {560, 140}, "Change label",
                {0.25f, 0.5f, 0.95f, 1.0f}),
         "changeLabel", menuRef, &DemoMenu::changeLabel);

    host::GameObject& status = uiObject(world, "StatusText", canvas, top, {0, 540}, {1000, 80});
    label(status, kStatusStart, 48);
    menu.status = status;

    host::Button& reset = button(world, "ResetBtn", canvas, {1.0f, 0.0f}, {-170, 100}, {280, 120},
                                 "Reset", {0.6f, 0.6f, 0.65f, 1.0f});
    reset.interactable = false;  // nothing to reset before the first goal
    bind(reset, "resetBall", menuRef, &DemoMenu::resetBall);
    menu.resetBtn = reset.gameObject();

    host::GameObject& panel =
        uiObject(world, "GoalPanel", canvas, {0.5f, 0.5f}, {0, -100}, {820, 520});
    panel.addComponent<host::Image>().color = {0.1f, 0.12f, 0.2f, 0.92f};
    label(uiObject(world, "Text", panel, {0.5f, 0.0f}, {0, 150}, {760, 120}), "Well rolled!", 72,
          true);
    bind(button(world, "CloseBtn", panel, {0.5f, 1.0f}, {0, -120}, {360, 130}, "OK",
                {0.25f, 0.75f, 0.4f, 1.0f}),
         "closeGoalPanel", menuRef, &DemoMenu::closeGoalPanel);
    menu.goalPanel = panel;
    panel.setActive(false);

    // The joystick catches drags in the lower part of the screen.
    host::GameObject& stick =
        uiObject(world, "Joystick", canvas, {0.5f, 1.0f}, {0, -350}, {1080, 700});
    stick.addComponent<host::OnScreenJoystick>();
}

}  // namespace

void registerDemoScene(host::Resources& resources, host::SceneRegistry& scenes) {
    (void)resources;
    scenes.add(kDemoScene, setUp);
}

}  // namespace content
