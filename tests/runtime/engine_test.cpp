// The object model and frame loop: lifecycle order, deferred destruction and handles,
// templates, scene loads, finding, transforms, fixed steps and physics hand-off.
#include "engine_fixture.h"

#include "host/physics.h"
#include "host/render.h"
#include "runtime/memory_store.h"
#include "runtime/silent_audio.h"

#include <cmath>
#include <limits>

namespace {

using testing_support::EngineTest;
using testing_support::Quiet;
using testing_support::Recorder;

// Equal to the default dt of frames(). The runtime's fixed step has the same length, so a frame of
// this size yields one fixedUpdate, and the journal strings below count on that.
constexpr float kFrame = 1.0f / 60.0f;

// --- Lifecycle --------------------------------------------------------------------------

TEST_F(EngineTest, ActiveObjectWakesAtOnceAndStartsBeforeItsFirstUpdate) {
    auto& o = engine.createObject("Ball");
    // The object is already active, so awake and onEnable run inside addComponent, before it
    // returns. Only start waits for the next frame.
    o.addComponent<Recorder>(journal, "r");
    // take() also empties the journal, so each expectation covers just what happened since the
    // previous take().
    EXPECT_EQ(journal.take(), "r.awake r.onEnable");
    frames(1);
    EXPECT_EQ(journal.take(), "r.start r.fixedUpdate r.update r.lateUpdate");
    frames(1);
    EXPECT_EQ(journal.take(), "r.fixedUpdate r.update r.lateUpdate");
}

TEST_F(EngineTest, ObjectActivatedLaterWakesThen) {
    auto& o = engine.createObject("Panel");
    // Switched off before the component is added. In the other order awake and onEnable would run
    // inside addComponent.
    o.setActive(false);
    o.addComponent<Recorder>(journal, "r");
    frames(2);
    EXPECT_EQ(journal.take(), "");
    o.setActive(true);
    EXPECT_EQ(journal.take(), "r.awake r.onEnable");
    frames(1);
    EXPECT_EQ(journal.take(), "r.start r.fixedUpdate r.update r.lateUpdate");
    o.setActive(false);
    o.setActive(true);
    // Awake and start never run twice.
    EXPECT_EQ(journal.take(), "r.onDisable r.onEnable");
}

TEST_F(EngineTest, ChildUnderInactiveParentFollowsTheParentsSwitch) {
    auto& parent = engine.createObject("Parent");
    parent.setActive(false);
    auto& child = engine.createObject("Child", &parent);
    child.addComponent<Quiet>(journal, "c");
    // activeSelf is the child's own switch, and activeInHierarchy also needs every ancestor to be
    // on. Hooks follow the second one, which is why nothing has been recorded yet.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_EQ(journal.take(), "");

    parent.setActive(true);
    EXPECT_EQ(journal.take(), "c.awake c.onEnable");
    parent.setActive(false);
    EXPECT_EQ(journal.take(), "c.onDisable");
    // A child switched off itself stays off when the parent comes back.
    child.setActive(false);
    // The child was already disabled through its parent when its own switch went off, so neither
    // that call nor this one changes its effective state. An unchanged state means no hook.
    parent.setActive(true);
    EXPECT_EQ(journal.take(), "");
}

TEST_F(EngineTest, DisabledComponentSkipsFrameHooksAndStartsWhenFirstEnabled) {
    auto& o = engine.createObject("O");
    auto& r = o.addComponent<Recorder>(journal, "r");
    // Too late to hold back awake and onEnable, which ran during addComponent, but early enough to
    // hold back start, which is due in the next frame.
    r.setEnabled(false);
    EXPECT_EQ(journal.take(), "r.awake r.onEnable r.onDisable");
    frames(1);
    EXPECT_EQ(journal.take(), "");
    EXPECT_FALSE(r.isActiveAndEnabled());
    r.setEnabled(true);
    frames(1);
    // Enabling runs onEnable at once. The start that was held back follows in the next frame,
    // ahead of the first fixedUpdate, and awake is not repeated.
    EXPECT_EQ(journal.take(), "r.onEnable r.start r.fixedUpdate r.update r.lateUpdate");
}

TEST_F(EngineTest, ComponentWithoutFrameHooksStillStarts) {
    // Quiet overrides no per-frame hook, so start must be reached by some way other than the
    // update lists. Two frames are run to show that it comes once.
    engine.createObject("O").addComponent<Quiet>(journal, "q");
    frames(2);
    EXPECT_EQ(journal.take(), "q.awake q.onEnable q.start");
}

TEST_F(EngineTest, ObjectCreatedDuringUpdateStartsNextFrame) {
    auto& spawner = engine.createObject("Spawner").addComponent<Recorder>(journal, "s");
    frames(1);
    journal.take();
    spawner.onUpdate = [&] {
        // Clears itself so that the second frame does not spawn again. This destroys the stored
        // function while it runs, which works because Recorder::update calls a copy.
        spawner.onUpdate = nullptr;
        engine.createObject("Spawned").addComponent<Recorder>(journal, "n");
    };
    frames(1);
    // The new object wakes in the middle of s.update but gets no lateUpdate in this frame. It
    // would otherwise see a lateUpdate before its start.
    EXPECT_EQ(journal.take(), "s.fixedUpdate s.update n.awake n.onEnable s.lateUpdate");
    frames(1);
    // All pending starts come before the first fixedUpdate, and each phase then visits every
    // component before the next phase begins. Within a phase the older object goes first.
    EXPECT_EQ(journal.take(),
              "n.start s.fixedUpdate n.fixedUpdate s.update n.update s.lateUpdate n.lateUpdate");
}

TEST_F(EngineTest, DestroyDuringUpdateIsDeferredToTheEndOfTheFrame) {
    auto& a = engine.createObject("A").addComponent<Recorder>(journal, "a");
    auto& b = engine.createObject("B");
    b.addComponent<Recorder>(journal, "b");
    auto& bChild = engine.createObject("BChild", &b);
    bChild.addComponent<Quiet>(journal, "bc");
    // Handles are taken to the object, to its child and to a component, because destroying B has
    // to turn all three null.
    host::Ref<host::GameObject> bRef = &b;
    host::Ref<host::GameObject> childRef = &bChild;
    host::Ref<Recorder> bRecorder = b.getComponent<Recorder>();
    frames(1);
    journal.take();

    a.onUpdate = [&] {
        a.onUpdate = nullptr;
        engine.destroy(b);
        EXPECT_TRUE(bRef);  // still there for the rest of the frame
        EXPECT_TRUE(b.destroyPending());
    };
    frames(1);
    // b.update and b.lateUpdate still run although destroy(b) was called during a.update. Teardown
    // then goes from the parent to the child, with onDisable directly before onDestroy on each
    // component.
    EXPECT_EQ(journal.take(),
              "a.fixedUpdate b.fixedUpdate a.update b.update a.lateUpdate b.lateUpdate "
              "b.onDisable b.onDestroy bc.onDisable bc.onDestroy");
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(bRecorder);
    EXPECT_EQ(engine.find("B"), nullptr);
    // New objects reuse the freed slots under a new generation: old handles stay null.
    auto& reuse = engine.createObject("Reuse");
    // Adds a component as well as an object, so that both kinds of freed slot can be taken again
    // while bRef and bRecorder still refer to the old occupants.
    reuse.addComponent<host::Text>();
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(bRecorder);
    engine.destroy(reuse);
    frames(1);
    EXPECT_EQ(journal.take(), "a.fixedUpdate a.update a.lateUpdate");
    // Only A is left: B, BChild and Reuse must all have been taken off the count.
    EXPECT_EQ(engine.stats().objects, 1u);
}

TEST_F(EngineTest, TreeChangesInsideCallbacksAreSafe) {
    // Each of these runs from inside a hook while the engine walks the tree.
    auto& root = engine.createObject("Root");
    auto& r = root.addComponent<Recorder>(journal, "r");
    for (int i = 0; i < 5; ++i) engine.createObject("Kid" + std::to_string(i), &root);
    frames(1);
    r.onUpdate = [&] {
        r.onUpdate = nullptr;
        // Indexing from 0 to 4 is right only because destroy() is deferred. If a child left the
        // list at once, the later ones would move down and the loop would skip some and run past
        // the end.
        for (int i = 0; i < 5; ++i) engine.destroy(*root.child(static_cast<std::size_t>(i)));
        for (int i = 0; i < 50; ++i)
            engine.createObject("New", &root).addComponent<Quiet>(journal, "q");
        // Switching the root off and on runs onDisable and onEnable through the whole subtree,
        // including the five children already waiting for destruction and the fifty just added.
        root.setActive(false);
        root.setActive(true);
        engine.destroy(root);
        engine.destroy(root);  // twice is once
    };
    frames(2);
    EXPECT_EQ(engine.roots().size(), 0u);
    // The root, five kids and fifty new children make 56 objects, and the Recorder with fifty
    // Quiets makes 51 components. A single one left behind, or one taken off twice, would show in
    // these counts.
    EXPECT_EQ(engine.stats().objects, 0u);
    EXPECT_EQ(engine.stats().components, 0u);
}

// A component that moves an object about from its own destruction callback.
class MovesOnDestroy : public host::Component {
public:
    // onDestroy uses this without a null check, so it has to be set before the owner is destroyed.
    host::GameObject* target = nullptr;
    // Left null, it sends the target to the roots.
    host::GameObject* newParent = nullptr;
    void onDestroy() override { target->setParent(newParent); }
};

TEST_F(EngineTest, ObjectsMovedInOrOutOfADyingSubtreeByItsCallbacksGoWhole) {
    // Out: a sibling lifted to the roots after its own callbacks ran must not stay behind
    // half destroyed. In: a live object put under a dying one gets its callbacks and goes.
    auto& parent = engine.createObject("Parent");
    auto& first = engine.createObject("First", &parent);
    auto& second = engine.createObject("Second", &parent);
    second.addComponent<Quiet>(journal, "second");
    auto& bystander = engine.createObject("Bystander");
    bystander.addComponent<Quiet>(journal, "by");
    auto& lifter = first.addComponent<MovesOnDestroy>();
    // newParent stays null here, so First's onDestroy takes Second out of the dying subtree and
    // makes it a root.
    lifter.target = &second;
    auto& adopter = second.addComponent<MovesOnDestroy>();
    adopter.target = &bystander;
    // Bystander is pulled under First, which is itself being destroyed. Nobody calls destroy() on
    // Bystander, so it has to go because of its new parent.
    adopter.newParent = &first;
    host::Ref<host::GameObject> secondRef = &second;
    host::Ref<host::GameObject> bystanderRef = &bystander;
    frames(1);
    journal.take();

    engine.destroy(parent);
    frames(1);
    // Each hook appears exactly once, so moving an object neither skips nor repeats its callbacks.
    // Bystander comes after Second because Second's onDestroy is what brings it in.
    EXPECT_EQ(journal.take(), "second.onDisable second.onDestroy by.onDisable by.onDestroy");
    EXPECT_FALSE(secondRef);
    EXPECT_FALSE(bystanderRef);
    EXPECT_EQ(engine.roots().size(), 0u);
    EXPECT_EQ(engine.stats().objects, 0u);
    EXPECT_EQ(engine.stats().components, 0u);
}

TEST_F(EngineTest, ExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    auto& bad = engine.createObject("Bad").addComponent<Recorder>(journal, "bad");
    engine.createObject("Good").addComponent<Recorder>(journal, "good");
    frames(1);
    journal.take();
    // Recorder notes the hook before it runs the action, so bad.update is in the journal even
    // though the call then throws.
    bad.onUpdate = [] { throw std::runtime_error("boom"); };
    frames(1);
    // The exception costs only the rest of that one call. Good still updates, and Bad itself still
    // gets its lateUpdate, so a throwing component is not switched off.
    EXPECT_EQ(journal.take(),
              "bad.fixedUpdate good.fixedUpdate bad.update good.update bad.lateUpdate "
              "good.lateUpdate");
    EXPECT_TRUE(log->contains("error: exception in update of 'Bad': boom"));
}

// --- Templates and scenes -------------------------------------------------------------

// Remembers where its object stood when it woke.
class WakeProbe : public host::Component {
public:
    // Copies what is visible at this moment into fields. Reading the object after instantiate()
    // has returned could not tell whether the values were in place before awake.
    void awake() override {
        position = gameObject().position();
        parentName = gameObject().parent() ? gameObject().parent()->name() : "";
        childCount = gameObject().childCount();
        colour = gameObject().getComponent<host::MeshRenderer>()
                     ? gameObject().getComponent<host::MeshRenderer>()->color
                     : host::Color{0.0f};
    }
    // The starting values of these fields differ from what the test expects, so a probe that never
    // woke fails instead of passing by chance.
    host::Vec3 position{-1.0f};
    std::string parentName;
    std::size_t childCount = 0;
    host::Color colour{0.0f};
};

// The build function adds the probe first, before the renderer, the child and the scale. If
// components woke as they were added, the probe would find no colour and no children.
TEST_F(EngineTest, InstantiateWakesTheCopyOnlyAfterBuildAndPlacement) {
    host::Template coin{"Coin", [](host::GameObject& o) {
                            o.addComponent<WakeProbe>();
                            o.addComponent<host::MeshRenderer>().color = {1, 1, 0, 1};
                            o.world().createObject("Sparkle", &o);
                            o.setLocalScale({2, 2, 2});
                        }};
    auto& holder = engine.createObject("Holder");
    holder.setPosition({10, 0, 0});
    holder.setEulerAngles({0, 90, 0});

    // Position and rotation are in world space although a parent is given. The holder stands at x
    // = 10 and the copy is asked for x = 10, so a local reading would put it elsewhere.
    auto& copy = engine.instantiate(coin, {10, 0, 5}, host::eulerToQuat({0, 45, 0}), &holder);
    EXPECT_EQ(copy.name(), "Coin");
    EXPECT_EQ(copy.parent(), &holder);
    const auto& probe = *copy.getComponent<WakeProbe>();
    EXPECT_NEAR(probe.position.x, 10.0f, 1e-4f);
    EXPECT_NEAR(probe.position.z, 5.0f, 1e-4f);
    EXPECT_EQ(probe.parentName, "Holder");
    EXPECT_EQ(probe.childCount, 1u);
    EXPECT_EQ(probe.colour, (host::Color{1, 1, 0, 1}));
    EXPECT_NEAR(copy.eulerAngles().y, 45.0f, 1e-3f);
    // The holder is turned by 90 degrees and the copy by 45 in the world, so the local angle is 45
    // - 90 = -45, read back as 315.
    EXPECT_NEAR(copy.localEulerAngles().y, 315.0f, 1e-3f);
    EXPECT_EQ(copy.localScale(), host::Vec3(2.0f));
    // Two copies are two objects.
    auto& second = engine.instantiate(coin);
    EXPECT_NE(&second, &copy);
    EXPECT_EQ(engine.findAll("Coin").size(), 2u);
}

TEST_F(EngineTest, InstantiateOfAnInactiveTemplateWakesOnActivation) {
    // Quiet is added before the object is switched off, yet it must not wake. That holds only if
    // waking waits until the whole build function has returned.
    host::Template hidden{"Hidden", [&](host::GameObject& o) {
                              o.addComponent<Quiet>(journal, "h");
                              o.setActive(false);
                          }};
    auto& o = engine.instantiate(hidden);
    EXPECT_EQ(journal.take(), "");
    o.setActive(true);
    EXPECT_EQ(journal.take(), "h.awake h.onEnable");
}

// Looks another object up in awake: the whole scene must exist by then.
class LooksUp : public host::Component {
public:
    // First is created before Later in the Main scene, so waking objects one by one during the
    // set-up would leave found false.
    void awake() override { found = world().find("Later") != nullptr; }
    bool found = false;
};

TEST_F(EngineTest, SceneLoadKeepsPersistentObjectsAndWakesTheNewSceneAfterItsSetUp) {
    engine.scenes().add("Menu", [&](host::World& w) {
        w.createObject("MenuPanel").addComponent<Quiet>(journal, "menu");
        auto& keeper = w.createObject("Keeper");
        keeper.addComponent<Quiet>(journal, "keep");
        keeper.dontDestroyOnLoad();
    });
    engine.scenes().add("Main", [&](host::World& w) {
        w.createObject("First").addComponent<LooksUp>();
        w.createObject("Later").addComponent<Quiet>(journal, "later");
        w.renderSettings().setAmbientLight({0, 0, 1, 1});
    });
    // Outside a frame and outside any set-up the load happens inside this call, so the name and
    // the hooks can be checked right after it.
    ASSERT_TRUE(engine.loadSceneNow("Menu"));
    EXPECT_EQ(engine.sceneName(), "Menu");
    EXPECT_EQ(journal.take(), "menu.awake menu.onEnable keep.awake keep.onEnable");
    host::Ref<host::GameObject> keeper = engine.find("Keeper");
    host::Ref<host::GameObject> panel = engine.find("MenuPanel");

    // Only asks for the load. The old scene stays whole until the end of the next frame, so that
    // frame still runs Menu's pending starts.
    engine.loadScene("Main");
    EXPECT_EQ(engine.sceneName(), "Menu");  // not before the end of the frame
    EXPECT_TRUE(panel);
    frames(1);
    EXPECT_EQ(engine.sceneName(), "Main");
    // The old scene is torn down before the new one wakes. Keeper has no entry after its start,
    // since a persistent object is not disabled by a load, and later.start is absent because it
    // belongs to the next frame.
    EXPECT_EQ(journal.take(),
              "menu.start keep.start menu.onDisable menu.onDestroy later.awake later.onEnable");
    EXPECT_FALSE(panel);
    ASSERT_TRUE(keeper);
    EXPECT_TRUE(engine.find("First")->getComponent<LooksUp>()->found);
    EXPECT_EQ(engine.renderSettings().ambientLight(), (host::Color{0, 0, 1, 1}));

    // Keeper, First and Later. The survivor comes ahead of the roots that the new scene adds.
    ASSERT_EQ(engine.roots().size(), 3u);
    EXPECT_EQ(engine.roots()[0]->name(), "Keeper");
}

// loadSceneNow answers true for a known scene even when it has to wait, so true means accepted and
// not loaded. The chain moves one scene per frame: Boot, then Menu after the first frame, then
// Main after the second.
TEST_F(EngineTest, LoadsAskedForMidFrameOrDuringASetUpWaitForTheEndOfAFrame) {
    engine.scenes().add("Boot", [&](host::World&) {
        engine.createObject("BootLogo");
        EXPECT_TRUE(engine.loadSceneNow("Menu"));  // deferred: Boot is still being built
    });
    engine.scenes().add("Menu", [&](host::World& w) {
        auto& r = w.createObject("MenuLogic").addComponent<Recorder>(journal, "m");
        // The action does not clear itself. MenuLogic goes at the end of the frame in which it
        // first updates, so the request is made once.
        r.onUpdate = [&] {
            EXPECT_TRUE(engine.loadSceneNow("Main"));
            EXPECT_EQ(engine.sceneName(), "Menu");  // still walking the Menu scene
        };
    });
    engine.scenes().add("Main", [](host::World& w) { w.createObject("Course"); });
    ASSERT_TRUE(engine.loadSceneNow("Boot"));
    EXPECT_EQ(engine.sceneName(), "Boot");
    EXPECT_NE(engine.find("BootLogo"), nullptr);
    frames(1);
    EXPECT_EQ(engine.sceneName(), "Menu");
    frames(1);
    EXPECT_EQ(engine.sceneName(), "Main");
    EXPECT_EQ(engine.find("MenuLogic"), nullptr);
    EXPECT_NE(engine.find("Course"), nullptr);
}

// Leaves something behind when it goes, as an effect or a sound object would.
class LeavesAnObject : public host::Component {
public:
    // Runs while the old scene is being taken down. The new object is active and therefore wakes
    // at once, in a world that is about to be replaced.
    void onDestroy() override {
        world().createObject("Leftover").addComponent<Quiet>(journal_, "leftover");
    }
    explicit LeavesAnObject(testing_support::Journal& journal) : journal_(journal) {}

private:
    testing_support::Journal& journal_;
};

TEST_F(EngineTest, ObjectsMadeWhileASceneIsTornDownGoWithIt) {
    engine.scenes().add("Old", [&](host::World& w) {
        w.createObject("Crate").addComponent<LeavesAnObject>(journal);
    });
    engine.scenes().add("New", [](host::World& w) { w.createObject("Course"); });
    ASSERT_TRUE(engine.loadSceneNow("Old"));
    journal.take();
    ASSERT_TRUE(engine.loadSceneNow("New"));
    // Leftover wakes and is destroyed within the same load. No start appears, since no frame runs
    // in between, and Course is then the only root.
    EXPECT_EQ(journal.take(),
              "leftover.awake leftover.onEnable leftover.onDisable leftover.onDestroy");
    ASSERT_EQ(engine.roots().size(), 1u);
    EXPECT_EQ(engine.roots()[0]->name(), "Course");
}

TEST(EngineLifetime, QuittingRunsOnDisableAndOnDestroy) {
    // Declared outside the inner block so that it outlives the engine, whose destructor makes the
    // components write to it.
    testing_support::Journal journal;
    {
        runtime::Engine engine({nullptr, nullptr, nullptr, nullptr, nullptr,
                                std::make_unique<runtime::NullPhysics>()});
        auto& keeper = engine.createObject("Keeper");
        keeper.addComponent<Quiet>(journal, "k");
        // Persistence protects an object from scene loads only. It must not keep its shutdown
        // callbacks from running when the engine goes.
        keeper.dontDestroyOnLoad();
        journal.take();
    }
    EXPECT_EQ(journal.take(), "k.onDisable k.onDestroy");
}

TEST_F(EngineTest, UnknownSceneIsAnErrorAndChangesNothing) {
    // This object is not persistent, so it would be lost if the old scene were torn down before
    // the name was looked up.
    engine.createObject("Stays");
    EXPECT_FALSE(engine.loadSceneNow("Nowhere"));
    engine.loadScene("Nowhere");
    frames(1);
    EXPECT_NE(engine.find("Stays"), nullptr);
    EXPECT_TRUE(log->contains("error: no scene named 'Nowhere'"));
}

TEST_F(EngineTest, DontDestroyOnLoadLiftsAChildToTheRootsKeepingItsPlace) {
    auto& parent = engine.createObject("Parent");
    parent.setPosition({1, 2, 3});
    auto& child = engine.createObject("Music", &parent);
    child.setLocalPosition({1, 0, 0});
    // The object sits at local x = 1 under a parent at x = 1, so at 2 in the world. As a root its
    // local position has to become that 2, or it would jump.
    child.dontDestroyOnLoad();
    EXPECT_EQ(child.parent(), nullptr);
    EXPECT_TRUE(child.persistent());
    EXPECT_NEAR(child.position().x, 2.0f, 1e-5f);
}

// --- Finding ----------------------------------------------------------------------------

TEST_F(EngineTest, FindByNamePathAndTag) {
    auto& canvas = engine.createObject("Canvas");
    auto& panel = engine.createObject("Panel", &canvas);
    auto& title = engine.createObject("Title", &panel);
    auto& hiddenTitle = engine.createObject("Title", &canvas);
    hiddenTitle.setActive(false);
    auto& a = engine.createObject("A");
    auto& b = engine.createObject("B");
    a.setTag("Player");
    b.setTag("Player");

    struct Case {
        const char* query;
        host::GameObject* expected;
    };
    // A path may begin at any level, while a leading slash ties its first part to a root, so
    // /Panel/Title fails. Parts match whole names, so anel/Title does not find Panel, and an empty
    // query finds nothing.
    for (const Case& c :
         {Case{"Title", &title}, Case{"Canvas/Panel/Title", &title}, Case{"Panel/Title", &title},
          Case{"/Canvas/Panel/Title", &title}, Case{"/Panel/Title", nullptr},
          Case{"anel/Title", nullptr}, Case{"Missing", nullptr}, Case{"", nullptr}})
        EXPECT_EQ(engine.find(c.query), c.expected) << c.query;

    EXPECT_EQ(engine.findAll("Title").size(), 2u);  // inactive ones too
    EXPECT_EQ(canvas.findChild("Panel/Title"), &title);
    EXPECT_EQ(canvas.findChild("Panel/Nope"), nullptr);
    // Unlike findChild, which follows a path step by step from the canvas, this takes a bare name
    // and looks at any depth.
    EXPECT_EQ(canvas.findDescendant("Title"), &title);
    EXPECT_EQ(title.path(), "Canvas/Panel/Title");

    EXPECT_EQ(engine.findWithTag("Player"), &a);
    a.setActive(false);
    // Tag searches pass over inactive objects, unlike findAll by name above. With both active, the
    // first one created was the answer.
    EXPECT_EQ(engine.findWithTag("Player"), &b);
    EXPECT_EQ(engine.findAllWithTag("Player").size(), 1u);
    EXPECT_EQ(engine.findWithTag("Nobody"), nullptr);
}

TEST_F(EngineTest, ComponentsInChildrenSkipInactiveUnlessAsked) {
    auto& root = engine.createObject("Root");
    auto& off = engine.createObject("Off", &root);
    auto& on = engine.createObject("On", &root);
    off.addComponent<host::Text>();
    on.addComponent<host::Text>();
    // Off is the first child, so it is what a search finds first once inactive objects are
    // included. The default search has to step past it to On.
    off.setActive(false);
    EXPECT_EQ(root.getComponentInChildren<host::Text>(), on.getComponent<host::Text>());
    EXPECT_EQ(root.getComponentInChildren<host::Text>(true), off.getComponent<host::Text>());
    EXPECT_EQ(root.getComponentsInChildren<host::Text>().size(), 1u);
    EXPECT_EQ(root.getComponentsInChildren<host::Text>(true).size(), 2u);
}

TEST_F(EngineTest, MainCameraIsTheActiveEnabledOneWithTheHighestDepth) {
    EXPECT_EQ(engine.mainCamera(), nullptr);
    auto& low = engine.createObject("Low").addComponent<host::Camera>();
    auto& high = engine.createObject("High").addComponent<host::Camera>();
    high.depth = 2;
    EXPECT_EQ(engine.mainCamera(), &high);
    high.setEnabled(false);
    EXPECT_EQ(engine.mainCamera(), &low);
    // Enabled again before its object is switched off, so that the inactive object alone is what
    // rules the camera out.
    high.setEnabled(true);
    high.gameObject().setActive(false);
    EXPECT_EQ(engine.mainCamera(), &low);
    // A camera that only draws into a UI view never takes over the screen.
    auto& view = engine.createObject("View").addComponent<host::Camera>();
    // Deeper than every other camera, so only viewOnly can keep it from being chosen.
    view.depth = 9;
    view.viewOnly = true;
    EXPECT_EQ(engine.mainCamera(), &low);
}

// --- Transforms -------------------------------------------------------------------------

TEST_F(EngineTest, EulerAnglesFollowTheCoordinateConventions) {
    struct Case {
        host::Vec3 euler;
        host::Vec3 forward;   // where +z goes
        host::Vec3 readBack;  // normalised to [0, 360)
    };
    // Positive pitch tips forward down, so 90 about x gives -y. In the last case yaw 180 turns +z
    // to -z and pitch -30 lifts it: y = sin 30 = 0.5 and z = -cos 30 = -0.866. Roll leaves forward
    // alone and shows only in the read-back.
    for (const Case& c :
         {Case{{0, 90, 0}, {1, 0, 0}, {0, 90, 0}}, Case{{0, -90, 0}, {-1, 0, 0}, {0, 270, 0}},
          Case{{0, 450, 0}, {1, 0, 0}, {0, 90, 0}}, Case{{90, 0, 0}, {0, -1, 0}, {90, 0, 0}},
          Case{{0, 0, 30}, {0, 0, 1}, {0, 0, 30}},
          Case{{-30, 180, 0}, {0, 0.5f, -0.8660254f}, {330, 180, 0}}}) {
        auto& o = engine.createObject("T");
        o.setEulerAngles(c.euler);
        const host::Vec3 f = o.forward();
        const host::Vec3 e = o.eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(f[i], c.forward[i], 1e-5f) << "euler y " << c.euler.y << " axis " << i;
            // 360 and 0 are the same angle; read-back is always below 360.
            EXPECT_NEAR(std::fmod(e[i] + 1e-3f, 360.0f), c.readBack[i] + 1e-3f, 2e-3f);
            // The comparison above takes 359.9999 for 0, since 359.9999 + 0.001 wraps to 0.0009
            // against 0.001. The upper bound therefore needs a check of its own.
            EXPECT_LT(e[i], 360.0f);
        }
    }
}

TEST_F(EngineTest, ChildTransformsComposeAndSetParentKeepsOrResetsThePlace) {
    auto& parent = engine.createObject("P");
    parent.setPosition({10, 0, 0});
    parent.setEulerAngles({0, 90, 0});
    parent.setLocalScale({2, 2, 2});
    auto& child = engine.createObject("C", &parent);
    child.setLocalPosition({0, 0, 1});  // one unit along the parent's forward (= world +x)
    // The local offset of 1 is doubled by the parent's scale and turned from +z to +x, so the
    // child stands at 10 + 2 = 12.
    EXPECT_NEAR(child.position().x, 12.0f, 1e-5f);
    EXPECT_NEAR(child.lossyScale().x, 2.0f, 1e-6f);

    child.setPosition({0, 0, 0});
    EXPECT_NEAR(child.position().x, 0.0f, 1e-5f);

    auto& loose = engine.createObject("L");
    loose.setPosition({10, 0, 4});
    loose.setParent(&parent, true);
    EXPECT_NEAR(loose.position().z, 4.0f, 1e-5f);
    // Keeping its place covers size too: under a parent scaled by 2 the local scale has to become
    // 0.5 for the world scale to stay 1.
    EXPECT_NEAR(loose.lossyScale().x, 1.0f, 1e-5f);
    loose.setParent(nullptr, false);
    EXPECT_EQ(loose.parent(), nullptr);

    const auto version = child.transformVersion();
    parent.setPosition({0, 0, 0});
    // Only the parent was moved. Code that compares versions to see whether a world transform is
    // out of date relies on the child's number rising as well.
    EXPECT_GT(child.transformVersion(), version);  // children move with the parent

    // No cycles.
    parent.setParent(&child);
    // The refused call is logged and changes nothing, so the parent remains a root. A cycle would
    // leave walks up or down the tree without an end.
    EXPECT_EQ(parent.parent(), nullptr);
    EXPECT_TRUE(log->contains("error: cannot put 'P' under its own descendant"));
}

TEST_F(EngineTest, ReparentingUnderAnInactiveParentDisables) {
    auto& off = engine.createObject("Off");
    off.setActive(false);
    auto& o = engine.createObject("O");
    o.addComponent<Quiet>(journal, "q");
    journal.take();
    o.setParent(&off);
    EXPECT_EQ(journal.take(), "q.onDisable");
    o.setParent(nullptr);
    // Coming back under active ancestors enables the component again, without a second awake.
    EXPECT_EQ(journal.take(), "q.onEnable");
}

// --- Time and fixed steps ---------------------------------------------------------------

class StepCounter : public host::Component {
public:
    void fixedUpdate() override { ++steps; }
    void update() override { ++updates; }
    int steps = 0;
    int updates = 0;
};

TEST_F(EngineTest, FixedStepsFollowScaledTime) {
    struct Case {
        float timeScale;
        float frame;
        int frames;
        int expectedSteps;
    };
    // At 1/60 s per step, 600 half-length frames last 5 s and give 300 steps. A one-second frame
    // asks for 60 steps but is held to 5, so three of them give 15.
    for (const Case& c : {Case{1.0f, kFrame, 600, 600}, Case{0.5f, kFrame, 600, 300},
                          Case{0.0f, kFrame, 60, 0}, Case{1.0f, kFrame / 2, 600, 300},
                          Case{1.0f, 1.0f, 3, 15}}) {  // a one-second hitch: 5 steps, rest dropped
        // Each case gets its own engine, so no time left over from the previous case can add a
        // step to this one.
        runtime::Engine e({std::make_unique<runtime::MemoryStore>(), nullptr, nullptr, nullptr,
                           nullptr, std::make_unique<runtime::NullPhysics>()});
        auto& counter = e.createObject("C").addComponent<StepCounter>();
        e.time().setTimeScale(c.timeScale);
        for (int i = 0; i < c.frames; ++i) e.runFrame(c.frame);
        // The counts must match exactly over 600 frames, so rounding in the summed frame times may
        // not gain or lose a step.
        EXPECT_EQ(counter.steps, c.expectedSteps)
            << "scale " << c.timeScale << " frame " << c.frame;
        EXPECT_EQ(counter.updates, c.frames);  // per-frame code runs at any scale
        EXPECT_EQ(e.stats().fixedSteps, static_cast<std::uint64_t>(c.expectedSteps));
    }
}

TEST_F(EngineTest, TimeScaleZeroFreezesScaledTimeOnly) {
    engine.time().setTimeScale(0.0f);
    frames(30);
    EXPECT_EQ(engine.time().time(), 0.0);
    // Thirty frames of 1/60 s make half a second of real time, while the scaled clock stays at
    // exactly zero.
    EXPECT_NEAR(engine.time().unscaledTime(), 0.5, 1e-6);
    EXPECT_EQ(engine.time().deltaTime(), 0.0f);
    EXPECT_NEAR(engine.time().unscaledDeltaTime(), kFrame, 1e-9);
}

TEST_F(EngineTest, TimeScaleThatIsNoNumberCountsAsZero) {
    auto& counter = engine.createObject("C").addComponent<StepCounter>();
    for (const float bad :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -2.0f}) {
        engine.time().setTimeScale(bad);
        EXPECT_EQ(engine.time().timeScale(), 0.0f) << bad;
        // The same engine and counter serve all three values, so the steps are counted from here
        // and not from zero.
        const int steps = counter.steps;
        frames(3);
        EXPECT_EQ(counter.steps, steps) << bad;
        // Back at scale 1, nothing of the bad value is left in the clock or the steps.
        engine.time().setTimeScale(1.0f);
        frames(3);
        // A NaN or infinity that got into the leftover step time would stay there through every
        // later addition. Exactly three steps for three normal frames shows that it did not.
        EXPECT_EQ(counter.steps, steps + 3) << bad;
        EXPECT_TRUE(std::isfinite(engine.time().time())) << bad;
    }
}

TEST_F(EngineTest, MaxFixedStepsPerFrameIsSettable) {
    auto& counter = engine.createObject("C").addComponent<StepCounter>();
    engine.setMaxFixedStepsPerFrame(2);
    // A quarter of a second holds 15 steps of 1/60 s, so the limit of 2 decides the count.
    engine.runFrame(0.25f);
    EXPECT_EQ(counter.steps, 2);
}

// --- Physics hand-off -------------------------------------------------------------------

TEST_F(EngineTest, CollidersAndBodiesAreRegisteredWhileActiveAndEnabled) {
    auto& o = engine.createObject("Ball");
    auto& sphere = o.addComponent<host::SphereCollider>();
    auto& body = o.addComponent<host::RigidBody>();
    // Registration happens as soon as the component is added to an active object, without waiting
    // for a frame.
    EXPECT_EQ(physics->colliders, std::vector<host::Collider*>{&sphere});
    EXPECT_EQ(physics->bodies, std::vector<host::RigidBody*>{&body});

    sphere.setEnabled(false);
    EXPECT_TRUE(physics->colliders.empty());
    sphere.setEnabled(true);
    o.setActive(false);
    EXPECT_TRUE(physics->colliders.empty());
    EXPECT_TRUE(physics->bodies.empty());
    o.setActive(true);
    // One entry and not two: coming back must register the collider once, however often it was
    // switched off and on before.
    EXPECT_EQ(physics->colliders.size(), 1u);

    engine.destroy(o);
    frames(1);
    // The lists hold plain pointers, so an entry left behind after the destruction would dangle.
    EXPECT_TRUE(physics->colliders.empty());
    EXPECT_TRUE(physics->bodies.empty());
}

TEST_F(EngineTest, SceneLoadRegistersTheSurvivorsAgain) {
    engine.scenes().add(
        "S", [](host::World& w) { w.createObject("Floor").addComponent<host::BoxCollider>(); });
    auto& keeper = engine.createObject("Keeper");
    keeper.addComponent<host::BoxCollider>();
    keeper.dontDestroyOnLoad();
    engine.createObject("Gone").addComponent<host::BoxCollider>();
    ASSERT_TRUE(engine.loadSceneNow("S"));
    ASSERT_EQ(physics->colliders.size(), 2u);
    // Gone's collider has left with the old scene. Keeper's comes first and the new scene's Floor
    // follows, and the order is checked as well as the count.
    EXPECT_EQ(&physics->colliders[0]->gameObject(), &keeper);
    EXPECT_EQ(physics->colliders[1]->gameObject().name(), "Floor");
}

TEST_F(EngineTest, PhysicsEventsReachEveryComponentOfTheReceiver) {
    auto& ball = engine.createObject("Ball");
    auto& ballCollider = ball.addComponent<host::SphereCollider>();
    ball.addComponent<Recorder>(journal, "r1");
    // Placed between the two recorders and without any physics hook, so delivery has to carry on
    // past a component that ignores the event.
    ball.addComponent<Quiet>(journal, "q");
    ball.addComponent<Recorder>(journal, "r2");
    auto& finish = engine.createObject("Finish");
    auto& finishCollider = finish.addComponent<host::BoxCollider>();
    auto& gone = engine.createObject("Gone");
    auto& goneCollider = gone.addComponent<host::BoxCollider>();
    frames(1);
    engine.destroy(gone);
    frames(1);
    journal.take();

    using Kind = runtime::PhysicsEvent::Kind;
    host::Collision hit;
    hit.gameObject = &finish;
    hit.collider = &finishCollider;
    // NullPhysics simulates nothing, so the events are queued by hand. The first collider's object
    // receives the hook, and the second is the other party named in it.
    physics->queued.push_back({Kind::TriggerEnter, &ballCollider, &finishCollider, {}});
    physics->queued.push_back({Kind::CollisionEnter, &ballCollider, &finishCollider, hit});
    // Refs to a destroyed collider are null: the event is skipped.
    physics->queued.push_back({Kind::TriggerEnter, &ballCollider, host::Ref<host::Collider>{}, {}});
    (void)goneCollider;
    frames(1);
    // Events arrive after the fixed step and before update, in the order they were queued. Each
    // one reaches both recorders before the next is handed out.
    EXPECT_EQ(journal.take(),
              "r1.fixedUpdate r2.fixedUpdate r1.triggerEnter(Finish) r2.triggerEnter(Finish) "
              "r1.collisionEnter(Finish) r2.collisionEnter(Finish) r1.update r2.update "
              "r1.lateUpdate r2.lateUpdate");
}

TEST(EngineSound, ALoopEndsWithItsSourceAlsoWhenItsObjectNeverWasActive) {
    auto audio = std::make_unique<runtime::SilentAudio>();
    // Taken before the unique_ptr is moved into the engine, which owns the mixer from then on. The
    // reference is good for as long as the engine lives.
    runtime::SilentAudio& mixer = *audio;
    runtime::Engine e({nullptr, nullptr, nullptr, nullptr, std::move(audio),
                       std::make_unique<runtime::NullPhysics>()});
    host::GameObject& shown = e.createObject("Shown");
    host::GameObject& hidden = e.createObject("Hidden");
    // Switched off before its source is added, so that source never wakes and gets no onDisable.
    // Ending its loop therefore cannot depend on that hook.
    hidden.setActive(false);
    for (host::GameObject* o : {&shown, &hidden}) {
        auto& music = o->addComponent<host::AudioSource>();
        music.clip = "music_normal";
        music.loop = true;
        music.play();
    }
    // play() starts the loop on the inactive object too, so there are two loops that have to end.
    ASSERT_EQ(mixer.loopCount(), 2u);
    e.destroy(shown);
    e.destroy(hidden);
    // destroy() only marks the objects, and this frame's end is what removes them and their loops.
    e.runFrame(kFrame);
    EXPECT_EQ(mixer.loopCount(), 0u);
}

TEST_F(EngineTest, DefaultServicesAreInPlace) {
    runtime::Engine
        e;  // memory store, system clock, seeded random, stderr log, silent audio, Bullet
    EXPECT_FALSE(e.store().hasKey("anything"));
    EXPECT_GE(e.clock().now(), host::DateTime::fromFields(2020, 1, 1).value());
    const int draw = e.random().range(0, 100);
    // A second engine's first draw equals the first engine's, so default engines repeat the same
    // sequence. Code that needs variety between runs has to supply its own random service.
    EXPECT_EQ(runtime::Engine{}.random().range(0, 100), draw);  // seeded alike
    EXPECT_FALSE(e.audio().muted());
    EXPECT_LT(e.physics().gravity().y, 0.0f);
    EXPECT_EQ(e.ads(), nullptr);
}

}  // namespace
