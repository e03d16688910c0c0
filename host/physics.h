// Physics components: rigid bodies, box and sphere colliders (solid or trigger), contact
// reports and ray casts. The components hold data; the runtime's physics backend reads them
// before each step and writes the simulated state back after it.
//
// Forces added during a fixed step are applied when that step integrates, so a velocity
// read in the same step still sees the value from before the push.
#pragma once

#include "host/component.h"
#include "host/math.h"
#include "host/slot.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace host {

class GameObject;
class Collider;

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

class RigidBody : public Component {
public:
    // Settings, read by the backend before every step.
    float mass = 1.0f;
    float drag = 0.0f;          // linear damping per second
    float angularDrag = 0.05f;  // angular damping per second
    bool useGravity = true;
    bool isKinematic = false;
    // Keeps a fast ball from tunnelling through thin floors.
    bool continuousCollision = false;

    Vec3 velocity() const { return velocity_; }
    void setVelocity(Vec3 v) {
        velocity_ = v;
        velocityDirty_ = true;
    }
    Vec3 angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(Vec3 w) {
        angularVelocity_ = w;
        angularVelocityDirty_ = true;
    }
    // Queued until the current (or next) fixed step integrates.
    void addForce(Vec3 v, ForceMode mode = ForceMode::Force) {
        switch (mode) {
            case ForceMode::Force: pendingForce_ += v; break;
            case ForceMode::Acceleration: pendingForce_ += v * mass; break;
            case ForceMode::Impulse:
                pendingVelocityChange_ += mass > 0.0f ? v / mass : Vec3{0};
                break;
            case ForceMode::VelocityChange: pendingVelocityChange_ += v; break;
        }
    }
    void addTorque(Vec3 t) { pendingTorque_ += t; }

    // Backend side.
    struct Pending {
        Vec3 force{0.0f};
        Vec3 velocityChange{0.0f};
        Vec3 torque{0.0f};
    };
    Pending takePending() {
        Pending p{pendingForce_, pendingVelocityChange_, pendingTorque_};
        pendingForce_ = pendingVelocityChange_ = pendingTorque_ = Vec3{0.0f};
        return p;
    }
    bool takeVelocityDirty() { return std::exchange(velocityDirty_, false); }
    bool takeAngularVelocityDirty() { return std::exchange(angularVelocityDirty_, false); }
    void writeBack(Vec3 v, Vec3 w) {
        velocity_ = v;
        angularVelocity_ = w;
    }
    // Opaque backend state.
    void* backendData = nullptr;

private:
    Vec3 velocity_{0.0f};
    Vec3 angularVelocity_{0.0f};
    bool velocityDirty_ = false;
    bool angularVelocityDirty_ = false;
    Vec3 pendingForce_{0.0f};
    Vec3 pendingVelocityChange_{0.0f};
    Vec3 pendingTorque_{0.0f};
};

struct PhysicsMaterial {
    float friction = 0.6f;
    float rollingFriction = 0.0f;
    float restitution = 0.0f;
};

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{0.0f};  // in the object's local space
    PhysicsMaterial material;
    void* backendData = nullptr;
};

// Size in the object's local space; the world size is size * lossy scale.
class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};
};

// Radius in local space, scaled by the largest axis of the lossy scale.
class SphereCollider : public Collider {
public:
    float radius = 0.5f;
};

struct ContactPoint {
    Vec3 point{0.0f};
    // Points from the other body into the receiver.
    Vec3 normal{0.0f};
};

struct Collision {
    Ref<GameObject> gameObject;  // the other object
    Ref<Collider> collider;      // the other collider
    Vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;
};

struct RaycastHit {
    Ref<GameObject> gameObject;
    Ref<Collider> collider;
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// The physics world of the current scene.
class Physics {
public:
    virtual ~Physics() = default;
    virtual Vec3 gravity() const = 0;
    virtual void setGravity(Vec3 g) = 0;
    // Nearest hit of solid and trigger colliders along the ray.
    virtual std::optional<RaycastHit> raycast(const Ray& ray, float maxDistance,
                                              bool includeTriggers = false) = 0;
};

}  // namespace host
