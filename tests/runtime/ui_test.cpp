// UI pointer routing: what a press lands on, when a click happens, and joystick drags.
#include "engine_fixture.h"

#include "host/physics.h"
#include "host/ui.h"
#include "runtime/key_steering.h"

#include <functional>

namespace {

// A full-screen canvas with a 200 x 100 button in the middle (at 540, 960).
struct UiWorld : testing_support::TestWorld {
    UiWorld() {
        canvas = &engine.createObject("Canvas");
        canvas->addComponent<host::Canvas>();
        button = &addButton(*canvas, "PlayBtn", {0, 0}, {200, 100});
    }

    host::Button& addButton(host::GameObject& parent, std::string name, host::Vec2 offset,
                            host::Vec2 size) {
        auto& o = engine.createObject(std::move(name), &parent);
        auto& rect = o.addComponent<host::UiRect>();
        rect.offset = offset;
        rect.size = size;
        o.addComponent<host::Image>();
        auto& b = o.addComponent<host::Button>();
        b.addListener("play", [this] { ++clicks; });
        return b;
    }

    host::GameObject& addCard(host::GameObject& parent, host::Vec2 size) {
        auto& o = engine.createObject("Card", &parent);
        o.addComponent<host::UiRect>().size = size;
        o.addComponent<host::Image>();
        return o;
    }

    void press(host::Vec2 p) {
        engine.input().setPointer(true, p);
        frames(1);
    }
    void release(host::Vec2 p) {
        engine.input().setPointer(false, p);
        frames(1);
    }
    void click(host::Vec2 p) {
        engine.input().setPointer(true, p);
        engine.input().setPointer(false, p);
        frames(1);
    }

    static constexpr host::Vec2 kCentre{540, 960};
    host::GameObject* canvas = nullptr;
    host::Button* button = nullptr;
    int clicks = 0;
};

class UiTest : public ::testing::Test, public UiWorld {};

TEST_F(UiTest, PressAndReleaseOnAButtonClicksOnce) {
    press(kCentre);
    EXPECT_TRUE(button->pressedVisual);
    EXPECT_EQ(clicks, 0);
    release(kCentre + host::Vec2{90, 40});  // still on the button
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(button->pressedVisual);
    frames(3);
    EXPECT_EQ(clicks, 1);

    click(kCentre);  // press and release within one frame, as a script does
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, APressOnAButtonsIconPressesTheButton) {
    // The icon is a pointer-catching image drawn on top of the button's own image.
    auto& icon = engine.createObject("Icon", &button->gameObject());
    icon.addComponent<host::UiRect>().size = {40, 40};
    icon.addComponent<host::Image>();
    EXPECT_EQ(engine.buttonAt(kCentre), button);
    click(kCentre);
    EXPECT_EQ(clicks, 1);

    // A card of its own under the canvas still blocks, since no button holds it.
    addCard(*canvas, {400, 400});
    EXPECT_EQ(engine.buttonAt(kCentre), nullptr);
    click(kCentre);
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, ReleasingAwayFromThePressedButtonDoesNotClick) {
    press(kCentre);
    release({100, 100});
    EXPECT_EQ(clicks, 0);
    press({100, 100});  // a press on nothing, released on the button
    release(kCentre);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UiTest, WhatCoversOrDisablesAButton) {
    struct Case {
        const char* what;
        std::function<void(UiWorld&)> arrange;
        bool clicks;
    };
    const Case cases[] = {
        {"nothing", [](UiWorld&) {}, true},
        {"a card image drawn over it",
         [](UiWorld& t) {
             t.addCard(*t.canvas, {400, 400});
         },
         false},
        {"a card that does not catch the pointer",
         [](UiWorld& t) {
             t.addCard(*t.canvas, {400, 400}).getComponent<host::Image>()->raycastTarget = false;
         },
         true},
        {"a switched-off card image",
         [](UiWorld& t) {
             t.addCard(*t.canvas, {400, 400}).getComponent<host::Image>()->setEnabled(false);
         },
         true},
        {"an inactive card",
         [](UiWorld& t) {
             t.addCard(*t.canvas, {400, 400}).setActive(false);
         },
         true},
        {"a card under it (its own background)",
         [](UiWorld& t) {
             auto& card = t.addCard(*t.canvas, {400, 400});
             t.button->gameObject().setParent(&card, true);
         },
         true},
        {"a later canvas with a lower sort order",
         [](UiWorld& t) {
             auto& other = t.engine.createObject("Behind");
             other.addComponent<host::Canvas>().sortOrder = -1;
             t.addCard(other, {400, 400});
         },
         true},
        {"an earlier canvas with a higher sort order",
         [](UiWorld& t) {
             t.canvas->getComponent<host::Canvas>()->sortOrder = -5;
             auto& other = t.engine.createObject("Popup");
             other.addComponent<host::Canvas>().sortOrder = 0;
             t.addCard(other, {400, 400});
         },
         false},
        {"not interactable", [](UiWorld& t) { t.button->interactable = false; }, false},
        {"inactive", [](UiWorld& t) { t.button->gameObject().setActive(false); }, false},
        {"its canvas switched off",
         [](UiWorld& t) { t.canvas->getComponent<host::Canvas>()->setEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        UiWorld t;
        c.arrange(t);
        t.click(kCentre);
        EXPECT_EQ(t.clicks, c.clicks ? 1 : 0) << c.what;
    }
}

// Taps into the 3-D scene skip presses the UI has: a control, or a card that catches the
// pointer; a press on open screen, or on a picture that lets presses through, is the scene's.
TEST_F(UiTest, APressRemembersWhetherTheUiHasIt) {
    auto& card = addCard(*canvas, {300, 300});
    card.getComponent<host::UiRect>()->offset = {0, 500};
    auto& picture = addCard(*canvas, {300, 300});
    picture.getComponent<host::UiRect>()->offset = {0, -500};
    picture.getComponent<host::Image>()->raycastTarget = false;
    const struct {
        host::Vec2 at;
        bool onUi;
    } cases[] = {{kCentre, true}, {{540, 1460}, true}, {{540, 460}, false}, {{50, 50}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x << " " << c.at.y);
        press(c.at);
        EXPECT_EQ(engine.input().pointerPressedOnUi(), c.onUi);
        release(c.at);
    }
}

TEST_F(UiTest, ButtonAtNamesTheTopmostButtonOrNull) {
    EXPECT_EQ(engine.buttonAt(kCentre), button);
    EXPECT_EQ(engine.buttonAt({10, 10}), nullptr);
    button->interactable = false;
    EXPECT_EQ(engine.buttonAt(kCentre), button);  // still there, just unpressable
    auto& over = addButton(*canvas, "CloseBtn", {50, 0}, {100, 100});
    EXPECT_EQ(engine.buttonAt(kCentre + host::Vec2{50, 0}), &over);
    EXPECT_EQ(engine.buttonAt(kCentre + host::Vec2{-80, 0}), button);
    addCard(*canvas, {1080, 1920});
    EXPECT_EQ(engine.buttonAt(kCentre), nullptr);
}

TEST_F(UiTest, ListenersRunInOrderAndAThrowingOneIsLogged) {
    std::string order;
    button->removeAllListeners();
    button->addListener("first", [&] { order += "1"; });
    button->addListener("second", [&] { order += "2"; });
    click(kCentre);
    EXPECT_EQ(order, "12");
    button->addListener("broken", [] { throw std::runtime_error("no panel"); });
    click(kCentre);
    EXPECT_TRUE(log->contains("error: exception in click of 'Canvas/PlayBtn': no panel"));
}

// The joystick covers the lower half of the screen; its radius is 160.
class JoystickTest : public UiTest {
protected:
    JoystickTest() {
        auto& o = engine.createObject("Joystick", canvas);
        auto& rect = o.addComponent<host::UiRect>();
        rect.anchorMin = {0, 0.5f};
        rect.anchorMax = {1, 1};
        rect.size = {0, 0};
        joystick = &o.addComponent<host::OnScreenJoystick>();
        // The play button moves into the joystick's area.
        button->gameObject().getComponent<host::UiRect>()->offset = {0, 600};
    }
    host::OnScreenJoystick* joystick = nullptr;
};

TEST_F(JoystickTest, DragGivesDeflectionAndReleaseCentres) {
    EXPECT_EQ(engine.joystickControl(), joystick);
    const host::Vec2 start{300, 1300};
    press(start);
    EXPECT_TRUE(joystick->touching);
    EXPECT_EQ(joystick->touchOrigin, start);

    struct Case {
        host::Vec2 offset;
        float h, v;
    };
    for (const Case& c :
         {Case{{80, 0}, 0.5f, 0.0f}, Case{{0, -160}, 0.0f, 1.0f}, Case{{0, 80}, 0.0f, -0.5f},
          Case{{0, 400}, 0.0f, -1.0f}}) {  // beyond the radius: full deflection
        engine.input().setPointer(true, start + c.offset);
        frames(1);
        EXPECT_NEAR(joystick->horizontal(), c.h, 1e-5f);
        EXPECT_NEAR(joystick->vertical(), c.v, 1e-5f);
    }
    EXPECT_NEAR(joystick->knob.y, start.y + 160.0f, 1e-3f);  // the knob stays on the rim

    release(start);
    EXPECT_FALSE(joystick->touching);
    EXPECT_EQ(engine.input().joystick(), host::Vec2(0.0f));
}

TEST_F(JoystickTest, AFixedStickKeepsItsBaseAndTakesOnlyPressesNearIt) {
    joystick->fixed = true;
    joystick->fixedCentre = {800, 1500};
    // Far from the base: no steering, wherever in the area.
    press({200, 1100});
    EXPECT_FALSE(joystick->touching);
    release({200, 1100});
    // Near it: the base stays where it is drawn; the deflection is from there.
    press({880, 1500});
    ASSERT_TRUE(joystick->touching);
    EXPECT_EQ(joystick->touchOrigin, host::Vec2(800, 1500));
    frames(1);
    EXPECT_NEAR(joystick->horizontal(), 0.5f, 1e-5f);
    release({880, 1500});
    EXPECT_EQ(joystick->knob, host::Vec2(800, 1500));
}

TEST_F(JoystickTest, PressesOnAButtonOrOutsideTheAreaDoNotDrag) {
    press(kCentre + host::Vec2{0, 600});  // the button inside the joystick's area
    EXPECT_FALSE(joystick->touching);
    release(kCentre + host::Vec2{0, 600});
    EXPECT_EQ(clicks, 1);

    press({540, 200});  // upper half
    EXPECT_FALSE(joystick->touching);
    release({540, 200});

    addCard(*canvas, {1080, 1920});  // a panel over everything
    press({300, 1300});
    EXPECT_FALSE(joystick->touching);
}

TEST_F(JoystickTest, SwitchingTheJoystickOffEndsTheDrag) {
    press({300, 1300});
    engine.input().setPointer(true, {460, 1300});
    frames(1);
    EXPECT_NEAR(engine.input().joystick().x, 1.0f, 1e-5f);
    joystick->gameObject().setActive(false);
    frames(1);
    EXPECT_EQ(engine.input().joystick(), host::Vec2(0.0f));
    EXPECT_EQ(engine.joystickControl(), nullptr);
}

TEST_F(JoystickTest, AFingerWhoseButtonHidesUnderItSteersFromThere) {
    const host::Vec2 onButton = kCentre + host::Vec2{0, 600};
    press(onButton);
    EXPECT_TRUE(button->pressedVisual);
    button->gameObject().setActive(false);  // as the tap-to-start panel hides on a drag
    engine.input().setPointer(true, onButton + host::Vec2{10, 0});
    frames(1);
    EXPECT_TRUE(joystick->touching);
    EXPECT_EQ(joystick->touchOrigin, (onButton + host::Vec2{10, 0}));
    engine.input().setPointer(true, onButton + host::Vec2{90, 0});
    frames(1);
    EXPECT_NEAR(joystick->horizontal(), 0.5f, 1e-5f);
    release(onButton);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(joystick->touching);
}

TEST_F(JoystickTest, AHeldStickReadsAtRest) {
    engine.input().setJoystick({1.0f, -1.0f});
    joystick->held = true;
    EXPECT_EQ(joystick->horizontal(), 0.0f);
    EXPECT_EQ(joystick->vertical(), 0.0f);
    joystick->held = false;
    EXPECT_EQ(joystick->horizontal(), 1.0f);
    EXPECT_EQ(joystick->vertical(), -1.0f);
}

// Screen-true drags: the play camera looks down at a slant, as the game's does.
class ScreenTrueDragTest : public JoystickTest {
protected:
    ScreenTrueDragTest() {
        cameraObject = &engine.createObject("Camera");
        cameraObject->setPosition({0, 26, -26});
        cameraObject->setEulerAngles({42.8f, 0, 0});
        cameraObject->addComponent<host::Camera>();
    }
    // The stick while the pointer is dragged by `offset` from a point of the joystick area.
    host::Vec2 stickFor(host::Vec2 offset) {
        const host::Vec2 start{540, 1400};
        press(start);
        engine.input().setPointer(true, start + offset);
        frames(1);
        const host::Vec2 v = engine.input().joystick();
        release(start + offset);
        return v;
    }
    host::GameObject* cameraObject = nullptr;
};

TEST_F(ScreenTrueDragTest, ADragAlongAStretchAsItShowsGivesTheStretchsWorldDirection) {
    const float r = joystick->radius;
    // A stretch running 45 degrees up and to the right shows at about 34 degrees.
    const host::FloorTurn turn = host::FloorTurn::of(*engine.mainCamera());
    const host::Vec2 seen = turn.toScreen({0.70710678f, 0.70710678f});
    EXPECT_NEAR(glm::degrees(std::atan2(-seen.y, seen.x)), 34.2f, 0.5f);
    EXPECT_NEAR(glm::length(seen), 1.0f, 1e-5f);

    struct Case {
        const char* name;
        host::Vec2 drag;   // screen offset, y down, as a share of the radius
        host::Vec2 stick;  // floor direction (x, z)
    };
    for (const Case& c : {Case{"up the screen is forward", {0, -1}, {0, 1}},
                          Case{"across the screen is sideways", {-0.5f, 0}, {-0.5f, 0}},
                          Case{"along the right stretch", seen, {0.70710678f, 0.70710678f}},
                          Case{"along the left stretch, half way", host::Vec2{-seen.x, seen.y} * 0.5f,
                               host::Vec2{-0.70710678f, 0.70710678f} * 0.5f}}) {
        SCOPED_TRACE(c.name);
        const host::Vec2 v = stickFor(c.drag * r);
        EXPECT_NEAR(v.x, c.stick.x, 2e-3f);
        EXPECT_NEAR(v.y, c.stick.y, 2e-3f);
    }
    // Read as it stands, the same drag along the stretch steers 11 degrees off it.
    joystick->screenTrue = false;
    const host::Vec2 flat = stickFor(seen * r);
    EXPECT_NEAR(glm::degrees(std::atan2(flat.y, flat.x)), 34.2f, 0.5f);
}

TEST_F(ScreenTrueDragTest, CamerasStraightDownAtTheHorizonOrBelowItKeepTheStickInRange) {
    const float r = joystick->radius;
    // Straight down and turned: the turn is the camera's yaw alone.
    cameraObject->setEulerAngles({90, 30, 0});
    const host::Vec2 down = stickFor({0, -r});
    // The stick is read in whole steps of 1/256 a side: within half a step on each axis.
    constexpr float kStep = 1.0f / host::Input::kStickSteps;
    EXPECT_NEAR(down.x, 0.5f, kStep);
    EXPECT_NEAR(down.y, 0.8660254f, kStep);
    // At the horizon, just off it either way, looking up, and rolled: never past the rim,
    // never a jump between neighbouring drags.
    for (const host::Vec3 euler : {host::Vec3{0, 0, 0}, host::Vec3{0.5f, 0, 0},
                                   host::Vec3{-0.5f, 0, 0}, host::Vec3{-40, 0, 0},
                                   host::Vec3{10, 0, 90}, host::Vec3{90, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << euler.x << " " << euler.y << " " << euler.z);
        cameraObject->setEulerAngles(euler);
        host::Vec2 previous{0.0f};
        for (int deg = 0; deg <= 360; deg += 5) {
            const float a = glm::radians(static_cast<float>(deg));
            const host::Vec2 v = stickFor(host::Vec2{std::cos(a), std::sin(a)} * (2.0f * r));
            EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
            EXPECT_LE(std::abs(v.x), 1.0f);
            EXPECT_LE(std::abs(v.y), 1.0f);
            EXPECT_NEAR(glm::length(v), 1.0f, kStep) << "a full drag is a full stick";
            if (deg > 0) {
                EXPECT_LT(glm::length(v - previous), 1.0f) << deg << " degrees";
            }
            previous = v;
        }
    }
}

// A held drag keeps the ball on its line: the stick also works off the ball's drift across the
// drag, as the steering keys do, except for a finger resting by the base and a brake.
TEST_F(ScreenTrueDragTest, AHeldDragWorksOffTheBallsDriftAcrossIt) {
    auto& body = engine.createObject("Player").addComponent<host::RigidBody>();
    joystick->ball = "Player";
    const float r = joystick->radius;
    constexpr float kStep = 1.0f / host::Input::kStickSteps;
    struct Case {
        const char* name;
        host::Vec2 drag;  // screen offset, y down, as a share of the radius
        host::Vec3 velocity;
        host::Vec2 stick;  // floor direction (x, z)
    };
    const float k = 1.0f / std::sqrt(1.05f * 1.05f + 1.0f);
    for (const Case& c : {
             Case{"forward, the ball drifting right", {0, -1}, {3, 0, 4}, host::Vec2{-1.05f, 1} * k},
             Case{"forward, the ball rolling along it", {0, -1}, {0, 0, 6}, {0, 1}},
             Case{"half way forward, the ball drifting left", {0, -0.5f}, {-1, 0, 0}, {0.35f, 0.5f}},
             Case{"a finger resting by the base", {0, -0.05f}, {2, 0, 0}, {-0.028f, 0.05f}},
             Case{"straight back, a brake", {0, 1}, {0, 0, 5}, {0, -1}},
         }) {
        SCOPED_TRACE(c.name);
        body.setVelocity(c.velocity);
        const host::Vec2 v = stickFor(c.drag * r);
        EXPECT_NEAR(v.x, c.stick.x, kStep);
        EXPECT_NEAR(v.y, c.stick.y, kStep);
    }
    // A drag sideways while the ball rolls forward: the ball turns onto it.
    body.setVelocity({0, 0, 4});
    const host::Vec2 sideways = stickFor(host::Vec2{-0.5f, 0} * r);
    EXPECT_LT(sideways.x, -0.3f);
    EXPECT_LT(sideways.y, -0.5f);
    EXPECT_LE(glm::length(sideways), 1.0f + kStep);
    // A ball far too fast, or not a number: the stick stays inside its circle, or as dragged.
    EXPECT_LE(glm::length(runtime::holdDragLine({0, 1}, {400, 0})), 1.0f + 1e-6f);
    EXPECT_EQ(runtime::holdDragLine({0, 1}, {std::nanf(""), 0}), host::Vec2(0, 1));
    // Without a ball to roll (none by that name, or none named), the drag alone.
    for (const char* name : {"Nobody", ""}) {
        joystick->ball = name;
        body.setVelocity({3, 0, 4});
        const host::Vec2 v = stickFor(host::Vec2{0, -1} * r);
        EXPECT_NEAR(v.x, 0.0f, kStep) << name;
        EXPECT_NEAR(v.y, 1.0f, kStep) << name;
    }
}

}  // namespace
