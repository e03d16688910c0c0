// A physics backend that simulates nothing: for tests and benchmarks that need no physics.
// It remembers what is registered and hands out events a test queued, so the engine's
// registration and callback dispatch can be checked without a simulation.
#pragma once

#include "runtime/physics_backend.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace runtime {

class NullPhysics final : public PhysicsBackend {
public:
    host::Vec3 gravity() const override { return gravity_; }
    void setGravity(host::Vec3 g) override { gravity_ = g; }
    std::optional<host::RaycastHit> raycast(const host::Ray& /*ray*/, float /*maxDistance*/,
                                            bool /*includeTriggers*/ = false) override {
        return std::nullopt;
    }

    void addCollider(host::Collider& c) override { colliders.push_back(&c); }
    void removeCollider(host::Collider& c) override { erase(colliders, &c); }
    void addBody(host::RigidBody& b) override { bodies.push_back(&b); }
    void removeBody(host::RigidBody& b) override { erase(bodies, &b); }

    // Hands the queued events to the engine in the next step.
    void step(float /*dt*/, std::vector<PhysicsEvent>& events) override {
        ++steps;
        for (auto& e : queued) events.push_back(std::move(e));
        queued.clear();
    }
    void clear() override {
        colliders.clear();
        bodies.clear();
    }

    std::vector<host::Collider*> colliders;  // registered now, in registration order
    std::vector<host::RigidBody*> bodies;
    std::vector<PhysicsEvent> queued;
    int steps = 0;

private:
    template <class T>
    static void erase(std::vector<T*>& v, T* p) {
        v.erase(std::remove(v.begin(), v.end(), p), v.end());
    }
    host::Vec3 gravity_{0.0f, -9.81f, 0.0f};
};

}  // namespace runtime
