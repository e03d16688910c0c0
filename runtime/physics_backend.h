// The engine's side of the physics world: it registers colliders and bodies as they become
// active, steps the simulation once per fixed step, and collects the contact and trigger
// events that the engine then hands to components. Implemented on Bullet (bullet_physics).
#pragma once

#include "host/physics.h"

#include <memory>
#include <vector>

namespace runtime {

struct PhysicsEvent {
    enum class Kind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit } kind;
    host::Ref<host::Collider> self;  // receiver of the callback
    host::Ref<host::Collider> other;
    host::Collision collision;  // for collision kinds; normals point from other into self
};

class PhysicsBackend : public host::Physics {
public:
    // Called when a collider or body becomes active in the hierarchy (and enabled) and when it
    // stops being so or is destroyed. A body's colliders are those on the same object.
    virtual void addCollider(host::Collider& c) = 0;
    virtual void removeCollider(host::Collider& c) = 0;
    virtual void addBody(host::RigidBody& b) = 0;
    virtual void removeBody(host::RigidBody& b) = 0;

    // One fixed step: static and kinematic colliders follow their transforms (position,
    // rotation, scale), dynamic bodies moved by code are teleported, queued forces are applied
    // as the step integrates, then simulated state is written back to the transforms and
    // bodies. Events of the step are appended to `events` in a deterministic order.
    virtual void step(float dt, std::vector<PhysicsEvent>& events) = 0;

    // Forget everything (scene load); registrations of surviving objects are made again.
    virtual void clear() = 0;
};

std::unique_ptr<PhysicsBackend> makeBulletPhysics();

}  // namespace runtime
