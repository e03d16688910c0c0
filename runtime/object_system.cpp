#include "runtime/object_system.h"

#include "host/audio.h"
#include "host/physics.h"
#include "host/render.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace runtime {

using host::Component;
using host::GameObject;
using host::GameObjectAccess;

namespace {

// Raw pointers to the components and children as they are now; callbacks may change the
// live vectors, but nothing is freed before the end of the frame, so the pointers stay good.
std::vector<Component*> componentsOf(GameObject& o) {
    std::vector<Component*> out;
    out.reserve(o.components().size());
    for (const auto& c : o.components()) out.push_back(c.get());
    return out;
}

std::vector<GameObject*> childrenOf(GameObject& o) {
    std::vector<GameObject*> out;
    out.reserve(o.childCount());
    for (std::size_t i = 0; i < o.childCount(); ++i) out.push_back(o.child(i));
    return out;
}

bool underDestroyed(const GameObject& o) {
    for (const GameObject* p = o.parent(); p; p = p->parent())
        if (p->destroyPending()) return true;
    return false;
}

}  // namespace

ObjectSystem::ObjectSystem(host::World& world, host::Time& time, host::Log& log,
                           PhysicsBackend& physics)
    : world_(world), time_(time), log_(log), physics_(physics), routines_(log) {}

ObjectSystem::~ObjectSystem() {
    // The engine ran shutdown() while its services were whole; whatever is left (made by a
    // destruction callback) goes without callbacks.
    routines_.stopAll();
    roots_.clear();
}

void ObjectSystem::shutdown() {
    // Quitting runs the same onDisable/onDestroy as a scene load would.
    destroyRoots(false);
    routines_.stopAll();
}

// --- Tree -------------------------------------------------------------------------------

GameObject& ObjectSystem::create(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(world_, std::move(name));
    GameObject& o = *owned;
    o.bindSlot(&slots_);
    ++objectCount_;
    if (parent) {
        GameObjectAccess::setParentPointer(o, parent);
        GameObjectAccess::children(*parent).push_back(std::move(owned));
    } else {
        roots_.push_back(std::move(owned));
    }
    return o;
}

std::unique_ptr<GameObject> ObjectSystem::detach(GameObject& o) {
    auto& list = o.parent() ? GameObjectAccess::children(*o.parent()) : roots_;
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &o; });
    if (it == list.end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list.erase(it);
    GameObjectAccess::setParentPointer(o, nullptr);
    return owned;
}

bool ObjectSystem::reparent(GameObject& o, GameObject* parent, bool worldPositionStays) {
    if (parent == o.parent()) return true;
    for (const GameObject* p = parent; p; p = p->parent()) {
        if (p == &o) {
            log_.error("cannot put '" + o.path() + "' under its own descendant '" + parent->path() +
                       "'");
            return false;
        }
    }
    const host::Vec3 position = o.position();
    const host::Quat rotation = o.rotation();
    const host::Vec3 scale = o.lossyScale();
    ++bodyOrderChanges_;
    std::unique_ptr<GameObject> owned = detach(o);
    if (parent) {
        GameObjectAccess::setParentPointer(o, parent);
        GameObjectAccess::children(*parent).push_back(std::move(owned));
    } else {
        roots_.push_back(std::move(owned));
    }
    if (worldPositionStays) {
        o.setPosition(position);
        o.setRotation(rotation);
        const host::Vec3 parentScale = parent ? parent->lossyScale() : host::Vec3{1.0f};
        host::Vec3 local = scale;
        for (int i = 0; i < 3; ++i)
            if (parentScale[i] != 0.0f) local[i] = scale[i] / parentScale[i];
        o.setLocalScale(local);
    }
    // The new parent may be inactive (or active where the old one was not).
    activeChanged(o);
    return true;
}

// --- Lifecycle --------------------------------------------------------------------------

bool ObjectSystem::wakeSuppressed(const GameObject& o) const {
    if (sceneBuilding_ > 0) return true;
    for (const GameObject* b : building_)
        for (const GameObject* p = &o; p; p = p->parent())
            if (p == b) return true;
    return false;
}

void ObjectSystem::componentAdded(GameObject& /*o*/, Component& c) {
    c.bindSlot(&slots_);
    ++componentCount_;
    const std::uint32_t flags = c.internal().processFlags;
    if (flags & host::kProcessFixedUpdate) fixedUpdates_.push_back(&c);
    if (flags & host::kProcessUpdate) updates_.push_back(&c);
    if (flags & host::kProcessLateUpdate) lateUpdates_.push_back(&c);
    if (auto* camera = dynamic_cast<host::Camera*>(&c)) cameras_.push_back(camera);
    if (auto* body = dynamic_cast<host::RigidBody*>(&c)) {
        bodies_.push_back(body);
        ++bodyOrderChanges_;
    }
    refreshComponent(c);
}

void ObjectSystem::refreshComponent(Component& c) {
    auto& in = c.internal();
    if (in.destroyed) return;
    GameObject& o = c.gameObject();
    const bool on = c.enabled() && o.activeInHierarchy();
    // While a build is going on only switching off happens; waking waits for the end.
    if (wakeSuppressed(o)) {
        if (!on && in.enabledCalled) setEnabledState(c, false);
        return;
    }
    if (!in.awoken && o.activeInHierarchy()) {
        in.awoken = true;
        guarded(c, "awake", [&] { c.awake(); });
        if (in.destroyed) return;
    }
    // Re-read: awake may have switched things.
    setEnabledState(c, c.enabled() && o.activeInHierarchy());
}

void ObjectSystem::setEnabledState(Component& c, bool on) {
    auto& in = c.internal();
    if (on && !in.enabledCalled) {
        in.enabledCalled = true;
        registerPhysics(c);
        guarded(c, "onEnable", [&] { c.onEnable(); });
        if (!in.started) pendingStarts_.push_back(&c);
    } else if (!on && in.enabledCalled) {
        in.enabledCalled = false;
        guarded(c, "onDisable", [&] { c.onDisable(); });
        unregisterPhysics(c);
    }
}

void ObjectSystem::refresh(GameObject& o) {
    for (Component* c : componentsOf(o)) refreshComponent(*c);
    for (GameObject* ch : childrenOf(o)) refresh(*ch);
}

void ObjectSystem::activeChanged(GameObject& o) {
    refresh(o);
    routines_.stopOrphans();
}

void ObjectSystem::enabledChanged(Component& c) { refreshComponent(c); }

void ObjectSystem::registerPhysics(Component& c) {
    if (auto* col = dynamic_cast<host::Collider*>(&c))
        physics_.addCollider(*col);
    else if (auto* body = dynamic_cast<host::RigidBody*>(&c))
        physics_.addBody(*body);
}

void ObjectSystem::unregisterPhysics(Component& c) {
    if (auto* col = dynamic_cast<host::Collider*>(&c))
        physics_.removeCollider(*col);
    else if (auto* body = dynamic_cast<host::RigidBody*>(&c))
        physics_.removeBody(*body);
}

void ObjectSystem::registerPhysicsAgain() {
    std::vector<GameObject*> stack;
    for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (const auto& c : o->components())
            if (c->internal().enabledCalled && !c->internal().destroyed) registerPhysics(*c);
        for (std::size_t i = o->childCount(); i-- > 0;) stack.push_back(o->child(i));
    }
}

host::RoutineStatus ObjectSystem::startRoutine(Component& c, host::Routine r) {
    return routines_.start(c, std::move(r), time_.frameCount());
}

void ObjectSystem::requestDestroy(GameObject& o) {
    if (o.destroyPending()) return;
    GameObjectAccess::markDestroyPending(o);
    pendingDestroys_.push_back(&o);
}

// --- Frame phases -----------------------------------------------------------------------

void ObjectSystem::ensureStarted(Component& c) {
    auto& in = c.internal();
    if (in.started) return;
    in.started = true;
    guarded(c, "start", [&] { c.start(); });
}

void ObjectSystem::runStarts() {
    // Components enabled by these starts wait for the next call.
    const std::size_t n = pendingStarts_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = pendingStarts_[i];
        if (!c->internal().destroyed && c->internal().enabledCalled) ensureStarted(*c);
    }
    pendingStarts_.erase(pendingStarts_.begin(),
                         pendingStarts_.begin() + static_cast<std::ptrdiff_t>(n));
}

void ObjectSystem::runPhase(std::vector<Component*>& list, void (Component::*hook)(),
                            const char* name) {
    // Components added during the walk are appended and first run in the next walk; a
    // component not started yet waits for runStarts (so one enabled during update gets its
    // first hooks in the next frame, after start).
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        const auto& in = c->internal();
        // enabledCalled is kept equal to "active in hierarchy and enabled" at every change.
        if (in.destroyed || !in.enabledCalled || !in.started) continue;
        guarded(*c, name, [&] { (c->*hook)(); });
    }
}

void ObjectSystem::runFixedUpdate() {
    runPhase(fixedUpdates_, &Component::fixedUpdate, "fixedUpdate");
}
void ObjectSystem::runUpdate() { runPhase(updates_, &Component::update, "update"); }
void ObjectSystem::runLateUpdate() { runPhase(lateUpdates_, &Component::lateUpdate, "lateUpdate"); }

void ObjectSystem::dispatch(const std::vector<PhysicsEvent>& events) {
    for (const PhysicsEvent& e : events) {
        host::Collider* self = e.self.get();
        host::Collider* other = e.other.get();
        if (!self || !other) continue;
        GameObject& o = self->gameObject();
        for (Component* c : componentsOf(o)) {
            // An earlier callback may have switched the object off.
            if (c->internal().destroyed || !o.activeInHierarchy()) continue;
            switch (e.kind) {
                case PhysicsEvent::Kind::TriggerEnter:
                    guarded(*c, "onTriggerEnter", [&] { c->onTriggerEnter(*other); });
                    break;
                case PhysicsEvent::Kind::TriggerExit:
                    guarded(*c, "onTriggerExit", [&] { c->onTriggerExit(*other); });
                    break;
                case PhysicsEvent::Kind::CollisionEnter:
                    guarded(*c, "onCollisionEnter", [&] { c->onCollisionEnter(e.collision); });
                    break;
                case PhysicsEvent::Kind::CollisionExit:
                    guarded(*c, "onCollisionExit", [&] { c->onCollisionExit(e.collision); });
                    break;
            }
        }
    }
}

// --- Destruction --------------------------------------------------------------------------

void ObjectSystem::destroyCallbacks(GameObject& o, std::vector<GameObject*>& dying,
                                    std::unordered_set<const GameObject*>& seen) {
    GameObjectAccess::markDestroyPending(o);
    if (seen.insert(&o).second) dying.push_back(&o);
    const std::vector<Component*> components = componentsOf(o);
    for (Component* c : components)
        if (!c->internal().destroyed) setEnabledState(*c, false);
    for (Component* c : components) {
        auto& in = c->internal();
        if (in.destroyed) continue;
        if (in.awoken) guarded(*c, "onDestroy", [&] { c->onDestroy(); });
        in.destroyed = true;
    }
    for (GameObject* ch : childrenOf(o)) destroyCallbacks(*ch, dying, seen);
}

void ObjectSystem::releaseSubtree(GameObject& o) {
    for (const auto& c : o.components()) {
        auto& in = c->internal();
        // Added by a destruction callback after the walk: no callbacks, just unhooked.
        if (in.enabledCalled) {
            in.enabledCalled = false;
            unregisterPhysics(*c);
        }
        // A loop started while its object was inactive never hears onDisable; the mixer
        // knows it by its source's address, so it must end before the source goes.
        if (auto* sound = dynamic_cast<host::AudioSource*>(c.get()); sound && sound->isPlaying())
            sound->stop();
        in.destroyed = true;
        c->releaseSlot();
        --componentCount_;
    }
    for (std::size_t i = 0; i < o.childCount(); ++i) releaseSubtree(*o.child(i));
    o.releaseSlot();
    --objectCount_;
}

void ObjectSystem::compactLists() {
    auto gone = [](Component* c) { return c->internal().destroyed; };
    for (auto* list : {&fixedUpdates_, &updates_, &lateUpdates_, &pendingStarts_})
        list->erase(std::remove_if(list->begin(), list->end(), gone), list->end());
    cameras_.erase(std::remove_if(cameras_.begin(), cameras_.end(), gone), cameras_.end());
    const std::size_t bodies = bodies_.size();
    bodies_.erase(std::remove_if(bodies_.begin(), bodies_.end(), gone), bodies_.end());
    if (bodies_.size() != bodies) ++bodyOrderChanges_;
}

void ObjectSystem::processDestroys() {
    if (pendingDestroys_.empty()) return;
    // 1. Callbacks (onDisable, onDestroy); they may ask for more destructions and move
    //    objects about. Every object whose callbacks ran is in `dying`, wherever a callback
    //    put it afterwards; an object moved under a dying one after that one's walk gets its
    //    own callbacks and goes with it.
    std::vector<GameObject*> dying;
    std::unordered_set<const GameObject*> seen;
    while (!pendingDestroys_.empty()) {
        while (!pendingDestroys_.empty()) {
            const auto batch = std::move(pendingDestroys_);
            pendingDestroys_.clear();
            for (const auto& ref : batch)
                if (GameObject* o = ref.get()) destroyCallbacks(*o, dying, seen);
        }
        for (std::size_t i = 0; i < dying.size(); ++i)
            for (GameObject* ch : childrenOf(*dying[i]))
                if (!seen.count(ch)) requestDestroy(*ch);
    }
    // 2. No game code from here on (but destructors): handles go null, lists forget. An
    //    object lifted out of a dying subtree after its callbacks ran is a top of its own.
    std::vector<GameObject*> tops;
    for (GameObject* o : dying)
        if (!underDestroyed(*o)) tops.push_back(o);
    for (GameObject* o : tops) releaseSubtree(*o);
    compactLists();
    routines_.stopOrphans();
    // 3. Memory.
    for (GameObject* o : tops) detach(*o);
}

void ObjectSystem::destroyRoots(bool keepPersistent) {
    // Destruction callbacks may make new root objects; they belong to what is being torn
    // down too, so the sweep repeats until none is left. A callback that makes an object in
    // every round would never let it end: after a bounded number of rounds the rest stays.
    constexpr int kMaxRounds = 16;
    for (int round = 0; round < kMaxRounds; ++round) {
        std::vector<GameObject*> doomed;
        for (const auto& r : roots_)
            if (!keepPersistent || !r->persistent()) doomed.push_back(r.get());
        if (doomed.empty()) return;
        for (GameObject* o : doomed) requestDestroy(*o);
        processDestroys();
    }
    log_.error("destruction callbacks kept making objects; " + std::to_string(roots_.size()) +
               " root objects are left standing");
}

host::Camera* ObjectSystem::mainCamera() const {
    host::Camera* best = nullptr;
    for (host::Camera* c : cameras_)
        if (c->internal().enabledCalled && !c->internal().destroyed && !c->viewOnly &&
            (!best || c->depth > best->depth))
            best = c;
    return best;
}

void ObjectSystem::logHookFailure(const Component& c, const char* hook, const char* what) {
    log_.error(std::string("exception in ") + hook + " of '" + c.gameObject().path() +
               "': " + what);
}

}  // namespace runtime
