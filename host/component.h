// Component: a behaviour attached to a scene object. The runtime calls the hooks below;
// a component opts in to per-frame and per-step processing simply by overriding a hook.
#pragma once

#include "host/routine.h"
#include "host/slot.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace host {

class GameObject;
class World;
class Collider;
struct Collision;

// Which per-frame hooks a component type overrides; computed at compile time by
// GameObject::addComponent so that the frame loop walks only components that need it.
enum ProcessFlags : std::uint32_t {
    kProcessNone = 0,
    kProcessFixedUpdate = 1u << 0,
    kProcessUpdate = 1u << 1,
    kProcessLateUpdate = 1u << 2,
};

class Component : public Slotted {
public:
    ~Component() override = default;

    GameObject& gameObject() const { return *object_; }
    World& world() const { return *world_; }

    // Enabled flag of the component itself (an object's components run only while the
    // object is active in the hierarchy and the component is enabled).
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this component; it first runs at once up to its first wait.
    RoutineStatus startRoutine(Routine routine);
    void stopAllRoutines();

    // Lifecycle, in the order the runtime calls them.
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

    // Physics callbacks, after each physics step.
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    virtual void onCollisionEnter(const Collision& /*collision*/) {}
    virtual void onCollisionExit(const Collision& /*collision*/) {}

    // Runtime bookkeeping; the game never touches these.
    struct Internal {
        bool awoken = false;
        bool started = false;
        bool enabledCalled = false;  // onEnable ran without a matching onDisable
        bool destroyed = false;
        std::uint32_t processFlags = kProcessNone;
    };
    Internal& internal() { return internal_; }
    void attachTo(GameObject* object, World* world) {
        object_ = object;
        world_ = world;
    }

private:
    GameObject* object_ = nullptr;
    World* world_ = nullptr;
    bool enabled_ = true;
    Internal internal_;
};

template <class T>
constexpr std::uint32_t processFlagsOf() {
    std::uint32_t f = kProcessNone;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), decltype(&Component::fixedUpdate)>)
        f |= kProcessFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::update), decltype(&Component::update)>)
        f |= kProcessUpdate;
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), decltype(&Component::lateUpdate)>)
        f |= kProcessLateUpdate;
    return f;
}

}  // namespace host
