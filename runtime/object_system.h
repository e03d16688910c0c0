// The object system: the scene tree, the lifecycle of components and the per-frame walks.
//
// Rules it keeps (the game depends on each):
//  - awake runs once, when the object is first active in the hierarchy; onEnable/onDisable
//    follow every change of "active in hierarchy and enabled"; start runs once before the
//    first update; onDestroy runs at the deferred destruction, at the end of the frame.
//  - Objects still being built (a template's build function, a scene's set-up function) do
//    not wake until the build is over: all of a scene's objects exist before any awake.
//  - The tree may change while it is walked (callbacks create, destroy, activate, reparent):
//    every walk goes over a snapshot or an index bound taken before it began, re-reads the
//    live state before each call, and memory is freed only at the end of the frame.
//  - Colliders and rigid bodies are registered with the physics backend exactly while they
//    are active and enabled.
#pragma once

#include "host/game_object.h"
#include "host/log.h"
#include "host/time.h"
#include "runtime/physics_backend.h"
#include "runtime/routine_scheduler.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace host {

class Camera;
class RigidBody;

// The runtime's view of a GameObject's private parts.
struct GameObjectAccess {
    static std::vector<std::unique_ptr<GameObject>>& children(GameObject& o) { return o.children_; }
    static std::vector<std::unique_ptr<Component>>& components(GameObject& o) {
        return o.components_;
    }
    static void setParentPointer(GameObject& o, GameObject* p) { o.parent_ = p; }
    static void markDestroyPending(GameObject& o) { o.destroyPending_ = true; }
    static void setPersistent(GameObject& o) { o.persistent_ = true; }
    // Puts back a rotation read from the object earlier, bit for bit (setRotation normalises,
    // which can move the last bit of a rotation that is already unit length).
    static void restoreLocalRotation(GameObject& o, Quat q) {
        o.localRotation_ = q;
        o.touchTransform();
    }
};

}  // namespace host

namespace runtime {

class ObjectSystem {
public:
    ObjectSystem(host::World& world, host::Time& time, host::Log& log, PhysicsBackend& physics);
    ~ObjectSystem();
    ObjectSystem(const ObjectSystem&) = delete;
    ObjectSystem& operator=(const ObjectSystem&) = delete;

    host::World& world() { return world_; }

    // --- Tree ---------------------------------------------------------------------------
    host::GameObject& create(std::string name, host::GameObject* parent);
    // Root objects (scene and persistent) in creation order.
    const std::vector<std::unique_ptr<host::GameObject>>& roots() const { return roots_; }
    // Moves `o` under `parent` (null: to the roots). False (and nothing changes) when that
    // would make a cycle.
    bool reparent(host::GameObject& o, host::GameObject* parent, bool worldPositionStays);

    // --- Lifecycle hooks called by GameObject and Component ------------------------------
    void componentAdded(host::GameObject& o, host::Component& c);
    void activeChanged(host::GameObject& o);
    void enabledChanged(host::Component& c);
    void requestDestroy(host::GameObject& o);
    host::RoutineStatus startRoutine(host::Component& c, host::Routine r);
    RoutineScheduler& routines() { return routines_; }

    // --- Building: no object under a building object (or anything, while a scene builds)
    // wakes until the build ends; then wake() runs the pending awake/onEnable.
    void beginBuild(host::GameObject& o) { building_.push_back(&o); }
    void endBuild() { building_.pop_back(); }
    void beginSceneBuild() { ++sceneBuilding_; }
    void endSceneBuild() { --sceneBuilding_; }
    void wake(host::GameObject& o) { activeChanged(o); }
    bool wakeSuppressed(const host::GameObject& o) const;

    // --- Frame phases -------------------------------------------------------------------
    void runStarts();
    void runFixedUpdate();
    void runUpdate();
    void runLateUpdate();
    void dispatch(const std::vector<PhysicsEvent>& events);
    // Deferred destructions: callbacks, then handles released, then memory freed.
    void processDestroys();
    // Destroys every root (but the persistent ones when `keepPersistent`) at once.
    void destroyRoots(bool keepPersistent);
    // After the backend forgot everything: registers again what is active and enabled.
    void registerPhysicsAgain();

    // Calls a game hook; an exception is logged as an error and the frame goes on.
    template <class F>
    void guarded(const host::Component& c, const char* hook, F&& f) {
        try {
            f();
        } catch (const std::exception& e) {
            logHookFailure(c, hook, e.what());
        } catch (...) {
            logHookFailure(c, hook, "unknown exception");
        }
    }

    // The highest-depth active, enabled camera (the first made among equals), or null.
    host::Camera* mainCamera() const;
    // Destroys every object with its callbacks; the engine calls it before its services go.
    void shutdown();

    std::size_t objectCount() const { return objectCount_; }
    std::size_t componentCount() const { return componentCount_; }
    // Every rigid body, active or not, in the order they were added; and a count that grows
    // whenever one comes or goes or any object moves under another parent, which is all that
    // can change the bodies' order in the tree.
    const std::vector<host::RigidBody*>& rigidBodies() const { return bodies_; }
    std::uint64_t bodyOrderChanges() const { return bodyOrderChanges_; }

private:
    void refresh(host::GameObject& o);
    void refreshComponent(host::Component& c);
    void setEnabledState(host::Component& c, bool on);
    void registerPhysics(host::Component& c);
    void unregisterPhysics(host::Component& c);
    void runPhase(std::vector<host::Component*>& list, void (host::Component::*hook)(),
                  const char* name);
    void ensureStarted(host::Component& c);
    void destroyCallbacks(host::GameObject& o, std::vector<host::GameObject*>& dying,
                          std::unordered_set<const host::GameObject*>& seen);
    void releaseSubtree(host::GameObject& o);
    std::unique_ptr<host::GameObject> detach(host::GameObject& o);
    void compactLists();
    void logHookFailure(const host::Component& c, const char* hook, const char* what);

    host::World& world_;
    host::Time& time_;
    host::Log& log_;
    PhysicsBackend& physics_;
    host::SlotRegistry slots_;
    RoutineScheduler routines_;

    std::vector<std::unique_ptr<host::GameObject>> roots_;
    std::vector<host::Component*> fixedUpdates_;
    std::vector<host::Component*> updates_;
    std::vector<host::Component*> lateUpdates_;
    std::vector<host::Component*> pendingStarts_;
    std::vector<host::Camera*> cameras_;
    std::vector<host::RigidBody*> bodies_;
    std::uint64_t bodyOrderChanges_ = 0;
    std::vector<host::Ref<host::GameObject>> pendingDestroys_;
    std::vector<host::GameObject*> building_;
    int sceneBuilding_ = 0;
    bool listsDirty_ = false;
    std::size_t objectCount_ = 0;
    std::size_t componentCount_ = 0;
};

// The object system of the engine an object lives in.
ObjectSystem& objectSystemOf(host::World& world);

}  // namespace runtime
