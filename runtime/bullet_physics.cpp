// The physics world on Bullet: one btDiscreteDynamicsWorld per engine, stepped once per fixed
// step with exactly one internal substep, so a run is the same every time.
//
// Sections:
//   1. Conversions between the game's maths and Bullet's
//   2. Bookkeeping: actors (one per object with colliders or a body), parts, collider entries
//   3. BulletPhysics: registration, building actors, the step, events, ray casts
//
// How objects map onto Bullet:
//   - Every object with colliders or a rigid body is an actor. Its solid colliders form one
//     Bullet body (a compound shape when there are several); each trigger collider is a body
//     of its own without contact response, so it reports overlaps and pushes nothing.
//   - An actor is dynamic (RigidBody, not kinematic), kinematic (RigidBody with isKinematic) or
//     static (colliders only). Collision filter groups keep out pairs that can never matter:
//     static with static, kinematic with static or kinematic (unless a trigger is involved).
//   - Static and kinematic actors follow their transforms before every step. A kinematic body
//     keeps last step's pose as its interpolation pose, so Bullet derives its velocity from the
//     move and it pushes dynamic bodies; a static one is simply put in its new place.
//   - Dynamic actors are Bullet's: after the step their pose and velocities are written back.
//     A transform change by game code since then (seen through the transform versions of the
//     object and its ancestors) teleports the body.
//   - Sizes follow the lossy scale: box size x |scale|, sphere radius x largest |scale| axis,
//     centre offsets x scale. A change of scale or of a collider's geometry rebuilds the actor.
//
// Decisions worth knowing:
//   - drag and angularDrag are decay rates per second: without other forces the speed falls
//     by a factor e^-drag each second (Bullet's damping d = 1 - e^-drag, so any drag >= 0 is
//     valid and none is clamped).
//   - Two materials meeting combine by average (friction, rolling friction, restitution); a
//     compound body uses the material of its first solid collider.
//   - Touching means the pair's contact manifold holds a point; Bullet keeps points up to its
//     contact breaking threshold (2 cm), so a resting contact never flickers.
//   - Events of a step are sorted by the pair's collider registration numbers; all exits of a
//     step come before all enters, so a ball crossing from one zone straight into the next
//     ends up "inside". Each event goes to both colliders, lower registration number first.
//   - A pair whose collider is removed (disabled, deactivated or destroyed) counts as exited:
//     the surviving collider gets its exit with the next step's events, provided the removed
//     collider still exists then (disabled or inactive); a destroyed one leaves nothing to name
//     as the other, so that exit is dropped.
//   - A trigger collider on a dynamic body follows the body's pose as it was after the last
//     step; its overlaps are found by the same narrow phase as everything else.
//   - A ball on floor boxes treats near-face contacts at box edges as face contacts, so the
//     seams between floor pieces are smooth (see smoothBoxEdges).
//   - A ball found at rest for half a second on a still box's top edge from beside it, with
//     nothing under its centre, gets no lift from top edges until it lands on a top face
//     again: it slides down past the edge instead of hanging there (see topEdgeLiftsNot).
//   - continuousCollision sweeps a sphere a little smaller than the body's thinnest part
//     whenever it moves more than half that thickness in a step; triggers are not swept.
//   - A zero or negative mass on a dynamic body is taken as 0.0001.
//   - clear() builds a fresh Bullet world (scene load) and keeps the gravity.
#include "runtime/physics_backend.h"

#include "host/game_object.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace runtime {
namespace {

// ---------------------------------------------------------------------------------------------
// 1. Conversions
// ---------------------------------------------------------------------------------------------

btVector3 toBt(host::Vec3 v) { return {v.x, v.y, v.z}; }
host::Vec3 fromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion toBt(host::Quat q) { return {q.x, q.y, q.z, q.w}; }
host::Quat fromBt(const btQuaternion& q) { return host::Quat{q.w(), q.x(), q.y(), q.z()}; }

btTransform makeTransform(host::Vec3 p, host::Quat q) { return btTransform(toBt(q), toBt(p)); }

// Smallest extent a shape is built with: zero-sized boxes and spheres break Bullet's margins.
constexpr float kMinExtent = 1e-3f;
// Rays longer than this are cut (an infinite length would turn Bullet's maths into NaN).
constexpr float kMaxRayLength = 1e5f;

// Collision filter groups. Pairs that can never produce a response or an event are kept out
// of the broad phase: a pair passes when each side's group is in the other side's mask.
enum FilterGroup : int {
    kDynamicGroup = 1 << 6,
    kKinematicGroup = 1 << 7,
    kStaticGroup = 1 << 8,
    kBodyTriggerGroup = 1 << 9,     // trigger on an object with a rigid body
    kStaticTriggerGroup = 1 << 10,  // trigger on an object without one
};
constexpr int kAllGroups =
    kDynamicGroup | kKinematicGroup | kStaticGroup | kBodyTriggerGroup | kStaticTriggerGroup;
constexpr int kTriggerGroups = kBodyTriggerGroup | kStaticTriggerGroup;

int maskOf(int group) {
    switch (group) {
        case kDynamicGroup: return kAllGroups;
        case kKinematicGroup: return kDynamicGroup | kTriggerGroups;
        case kStaticGroup: return kDynamicGroup | kBodyTriggerGroup;
        case kBodyTriggerGroup: return kAllGroups;
        case kStaticTriggerGroup: return kDynamicGroup | kKinematicGroup | kBodyTriggerGroup;
        default: return 0;
    }
}

// Average of two materials' values (see the decisions above). Pure functions, like
// smoothBoxEdges below: Bullet reaches them through process-wide function pointers, which
// every world sets alike.
btScalar averageFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getFriction() + b->getFriction()) * 0.5f;
}
btScalar averageRestitution(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRestitution() + b->getRestitution()) * 0.5f;
}
btScalar averageRollingFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getRollingFriction() + b->getRollingFriction()) * 0.5f;
}
btScalar averageSpinningFriction(const btCollisionObject* a, const btCollisionObject* b) {
    return (a->getSpinningFriction() + b->getSpinningFriction()) * 0.5f;
}

// Rewrites a sphere-box contact as one along `worldNormal` (out of the box) between the two
// points, and the points as each body carries them.
void setSphereBoxContact(btManifoldPoint& cp, bool sphereIsA, const btCollisionObjectWrapper* w0,
                         const btCollisionObjectWrapper* w1, const btVector3& worldNormal,
                         const btVector3& onSphere, const btVector3& onBox) {
    cp.m_normalWorldOnB = sphereIsA ? worldNormal : -worldNormal;
    cp.m_positionWorldOnA = sphereIsA ? onSphere : onBox;
    cp.m_positionWorldOnB = sphereIsA ? onBox : onSphere;
    cp.m_localPointA =
        w0->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnA);
    cp.m_localPointB =
        w1->getCollisionObject()->getWorldTransform().invXform(cp.m_positionWorldOnB);
}

// What a dynamic body met in its last step, for the rule below that lets no ball rest on a
// floor's top edge from beside it.
struct EdgeState {
    int stillSteps = 0;           // consecutive steps that ended with the body (nearly) at rest
    bool touchedTopEdge = false;  // this step: a static box's top edge, the centre beyond it
    bool touchedTopFace = false;  // this step: the top face of a box, the centre over it
    bool offTheEdge = false;      // found resting on a top edge: no lift from one until it lands
};
EdgeState* edgeStateOf(const btCollisionObject* body);

// A body slower than this (units a second) after a step counts as at rest; a ball hanging on
// an edge creeps at a few hundredths.
constexpr float kRestSpeed = 0.1f;
// Half a second at rest on a top edge and nothing under the centre: the ball is hanging there.
constexpr int kHangingSteps = 30;

// A ball whose centre has passed the top edge of a still floor box is off the walking surface.
// Bullet's slanted edge normal holds such a ball up while the stick presses it into the edge:
// in the notch beside a body piece where the next corner's apron juts out, a push along the run
// held the ball there, half off the piece and against the apron, for as long as the push
// lasted; and any edge holds a ball in balance under the right push. A real ball would not stay
// (on one edge the balance tips; the notch is the hollow of two edges). So a ball found at rest
// on such an edge for half a second, with nothing under its centre, gets no lift from top edges
// until it touches a top face again: the edge pushes it sideways only, as the side face below
// does, and it slides down past it. A ball rolling over an edge, falling past one or pulled back
// onto the floor is never at rest there, and keeps the edge as it was.
bool topEdgeLiftsNot(btManifoldPoint& cp, bool sphereIsA, const btCollisionObjectWrapper* w0,
                     const btCollisionObjectWrapper* w1, const btCollisionObjectWrapper& boxWrap,
                     EdgeState& state, const btVector3& localOut, const btVector3& centre,
                     btScalar radius) {
    if (!boxWrap.getCollisionObject()->isStaticObject()) return false;
    const btMatrix3x3& basis = boxWrap.getWorldTransform().getBasis();
    // The box's axis nearest to world up, and whether its top is a floor at all.
    int up = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(basis[1][i]) > std::abs(basis[1][up])) up = i;
    if (std::abs(basis[1][up]) < 0.866f) return false;
    const btScalar upSign = basis[1][up] > 0 ? 1.0f : -1.0f;
    if (localOut[up] * upSign < 0.25f) return false;  // a side or bottom edge, not the top's
    state.touchedTopEdge = true;
    if (!state.offTheEdge) return false;
    btVector3 sideways = localOut;
    sideways[up] = 0.0f;
    if (sideways.length2() < 1e-8f) return false;
    // Level with the centre and at Bullet's own distance, so that the point stays put from
    // step to step and the push-out is only as strong as the overlap.
    const btVector3 worldNormal = basis * sideways.normalized();
    const btVector3 onSphere = centre - worldNormal * radius;
    setSphereBoxContact(cp, sphereIsA, w0, w1, worldNormal, onSphere,
                        onSphere - worldNormal * cp.m_distance1);
    return true;
}

// Whether a box face (its local outward normal `localOut`, nearly along one axis) is the top.
bool isTopFace(const btMatrix3x3& basis, const btVector3& localOut) {
    const btVector3 worldNormal = basis * localOut;
    return worldNormal.y() > 0.866f;
}

// A ball rolling over the seam between two floor boxes touches the far box's edge a little
// before it rolls onto its top; the edge's tilted normal would kick the ball up (a hop at every
// seam). For a dynamic sphere on a static or kinematic box, a contact whose normal is within
// 30 degrees of one of the box's face normals is taken as a contact with that face. Real edges
// and corners, met at steeper angles, keep their own normals; a ball rolling off a ledge stays
// up a hair longer (its centre passes the edge by at most half a radius before it tips).
constexpr float kEdgeSnapCos = 0.866f;  // cos 30 degrees

bool smoothBoxEdges(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int /*part0*/,
                    int /*index0*/, const btCollisionObjectWrapper* w1, int /*part1*/,
                    int /*index1*/) {
    const int type0 = w0->getCollisionShape()->getShapeType();
    const int type1 = w1->getCollisionShape()->getShapeType();
    bool sphereIsA;
    if (type0 == SPHERE_SHAPE_PROXYTYPE && type1 == BOX_SHAPE_PROXYTYPE)
        sphereIsA = true;
    else if (type0 == BOX_SHAPE_PROXYTYPE && type1 == SPHERE_SHAPE_PROXYTYPE)
        sphereIsA = false;
    else
        return false;
    const btCollisionObjectWrapper* sphereWrap = sphereIsA ? w0 : w1;
    const btCollisionObjectWrapper* boxWrap = sphereIsA ? w1 : w0;
    if (sphereWrap->getCollisionObject()->isStaticOrKinematicObject() ||
        !boxWrap->getCollisionObject()->isStaticOrKinematicObject())
        return false;

    const auto* boxShape = static_cast<const btBoxShape*>(boxWrap->getCollisionShape());
    const auto* sphereShape = static_cast<const btSphereShape*>(sphereWrap->getCollisionShape());
    const btTransform& boxPose = boxWrap->getWorldTransform();
    const btVector3 centre = sphereWrap->getWorldTransform().getOrigin();
    const btVector3 localCentre = boxPose.invXform(centre);
    const btVector3 half = boxShape->getHalfExtentsWithMargin();
    // Bullet's normal points from body B into body A; we want it out of the box.
    const btVector3 outward = sphereIsA ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    const btVector3 localOut = boxPose.getBasis().transpose() * outward;
    const int axis = localOut.absolute().maxAxis();
    const btScalar along = std::abs(localOut[axis]);
    EdgeState* state = edgeStateOf(sphereWrap->getCollisionObject());
    if (along >= kEdgeSnapCos && state && isTopFace(boxPose.getBasis(), localOut)) {
        // The centre over the top face (else Bullet drops the point as too far off it).
        btVector3 inside = localCentre;
        bool over = true;
        for (int i = 0; i < 3; ++i)
            if (i != axis && std::abs(inside[i]) > half[i] + 0.02f) over = false;
        if (over) state->touchedTopFace = true;
    }
    if (along > 0.99999f) return false;  // a face already
    if (along < kEdgeSnapCos)             // a real edge or corner
        return state && topEdgeLiftsNot(cp, sphereIsA, w0, w1, *boxWrap, *state, localOut,
                                        centre, sphereShape->getRadius());

    const btScalar sign = localOut[axis] > 0 ? 1.0f : -1.0f;
    btVector3 faceNormal(0, 0, 0);
    faceNormal[axis] = sign;
    btVector3 onFace = localCentre;
    for (int i = 0; i < 3; ++i) onFace[i] = std::clamp(onFace[i], -half[i], half[i]);
    onFace[axis] = sign * half[axis];
    const btVector3 worldNormal = boxPose.getBasis() * faceNormal;
    const btVector3 onBox = boxPose(onFace);
    const btVector3 onSphere = centre - worldNormal * sphereShape->getRadius();

    cp.m_distance1 = sign * localCentre[axis] - half[axis] - sphereShape->getRadius();
    setSphereBoxContact(cp, sphereIsA, w0, w1, worldNormal, onSphere, onBox);
    return true;
}

// Key that changes whenever the transform of an object or of any ancestor changes (versions
// only grow), or the object is moved under another parent.
std::uint64_t poseKey(const host::GameObject& object) {
    std::uint64_t h = 1469598103934665603ull;
    for (const host::GameObject* o = &object; o != nullptr; o = o->parent()) {
        h = (h ^ o->transformVersion()) * 1099511628211ull;
        h = (h ^ reinterpret_cast<std::uintptr_t>(o)) * 1099511628211ull;
    }
    return h;
}

// ---------------------------------------------------------------------------------------------
// 2. Bookkeeping
// ---------------------------------------------------------------------------------------------

enum class ActorKind { Static, Kinematic, Dynamic };
enum class ShapeType { Box, Sphere };

struct Actor;
struct Part;

// The geometry a collider was built with; a difference from the live collider rebuilds.
struct ShapeDesc {
    ShapeType type = ShapeType::Box;
    bool isTrigger = false;
    host::Vec3 center{0.0f};
    host::Vec3 size{0.0f};  // box size, or (radius, 0, 0)
    bool operator==(const ShapeDesc&) const = default;
};

struct ColliderEntry {
    host::Collider* collider = nullptr;
    ShapeType type = ShapeType::Box;  // a component never changes its class
    host::Ref<host::Collider> ref;
    std::uint64_t id = 0;  // registration number: orders pairs and events
    Actor* actor = nullptr;
    ShapeDesc built;
    host::PhysicsMaterial material;
};

ShapeDesc descOf(const ColliderEntry& e) {
    const host::Collider& c = *e.collider;
    ShapeDesc s;
    s.type = e.type;
    s.isTrigger = c.isTrigger;
    s.center = c.center;
    if (e.type == ShapeType::Box)
        s.size = static_cast<const host::BoxCollider&>(c).size;
    else
        s.size = host::Vec3{static_cast<const host::SphereCollider&>(c).radius, 0.0f, 0.0f};
    return s;
}

bool sameMaterial(const host::PhysicsMaterial& a, const host::PhysicsMaterial& b) {
    return a.friction == b.friction && a.rollingFriction == b.rollingFriction &&
           a.restitution == b.restitution;
}

// One Bullet body: the solid colliders of an actor, or one trigger collider.
struct Part {
    Actor* actor = nullptr;
    bool trigger = false;
    // Colliders in shape order: child i of a compound is colliders[i].
    std::vector<ColliderEntry*> colliders;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;  // a dynamic body without solid colliders
    btCollisionShape* shape = nullptr;
    std::unique_ptr<btRigidBody> body;
    host::Vec3 offset{0.0f};   // body origin in the object's (unscaled) frame, world units
    float innerRadius = 0.0f;  // radius of a sphere that fits inside (continuous collision)
    int group = 0;
    EdgeState edge;  // a dynamic body's meetings with top edges (topEdgeLiftsNot)

    ColliderEntry* colliderAt(int childIndex) const {
        if (colliders.empty()) return nullptr;
        if (compound && childIndex >= 0 && childIndex < static_cast<int>(colliders.size()))
            return colliders[static_cast<std::size_t>(childIndex)];
        return colliders.front();
    }
};

struct Actor {
    host::GameObject* object = nullptr;
    host::RigidBody* body = nullptr;        // null for a static actor
    std::vector<ColliderEntry*> colliders;  // registration order
    bool dirty = true;                      // registrations changed: rebuild before the step
    ActorKind kind = ActorKind::Static;
    std::unique_ptr<Part> solid;
    std::vector<std::unique_ptr<Part>> triggers;
    std::uint64_t key = 0;   // poseKey when the pose was last taken or written
    host::Vec3 scale{1.0f};  // lossy scale the shapes were built with
    // Settings applied to a dynamic body, to notice changes.
    float mass = -1.0f;
    // Linear velocity of a dynamic body as the step began (relative velocity of contacts).
    host::Vec3 stepVelocity{0.0f};
};

EdgeState* edgeStateOf(const btCollisionObject* body) {
    auto* part = static_cast<Part*>(body->getUserPointer());
    if (part == nullptr || part->trigger || part->actor == nullptr ||
        part->actor->kind != ActorKind::Dynamic)
        return nullptr;
    return &part->edge;
}

ActorKind kindOf(const Actor& a) {
    if (a.body == nullptr) return ActorKind::Static;
    return a.body->isKinematic ? ActorKind::Kinematic : ActorKind::Dynamic;
}

// A touching pair of colliders, keyed by (lower id, higher id).
struct PairKey {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    auto operator<=>(const PairKey&) const = default;
};

struct Touch {
    bool trigger = false;
    host::Ref<host::Collider> low;
    host::Ref<host::Collider> high;
    // Normals point from `high` into `low`.
    std::vector<host::ContactPoint> contacts;
    host::Vec3 relativeVelocity{0.0f};  // velocity of `high` relative to `low`
};

// Ray query that hits solid colliders only, or triggers too, and remembers the compound child.
struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to, bool triggers)
        : ClosestRayResultCallback(from, to), includeTriggers(triggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if (!includeTriggers && (proxy->m_collisionFilterGroup & kTriggerGroups) != 0) return false;
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorld) override {
        childIndex = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorld);
    }

    bool includeTriggers;
    int childIndex = -1;
};

// ---------------------------------------------------------------------------------------------
// 3. BulletPhysics
// ---------------------------------------------------------------------------------------------

class BulletPhysics final : public PhysicsBackend {
public:
    BulletPhysics() {
        gCalculateCombinedFrictionCallback = &averageFriction;
        gCalculateCombinedRestitutionCallback = &averageRestitution;
        gCalculateCombinedRollingFrictionCallback = &averageRollingFriction;
        gCalculateCombinedSpinningFrictionCallback = &averageSpinningFriction;
        gContactAddedCallback = &smoothBoxEdges;
        makeWorld();
    }
    ~BulletPhysics() override { teardown(); }
    BulletPhysics(const BulletPhysics&) = delete;
    BulletPhysics& operator=(const BulletPhysics&) = delete;

    // host::Physics
    host::Vec3 gravity() const override { return gravity_; }
    void setGravity(host::Vec3 g) override {
        gravity_ = g;
        world_->setGravity(toBt(g));
    }
    std::optional<host::RaycastHit> raycast(const host::Ray& ray, float maxDistance,
                                            bool includeTriggers) override;

    // PhysicsBackend
    void addCollider(host::Collider& c) override;
    void removeCollider(host::Collider& c) override;
    void addBody(host::RigidBody& b) override;
    void removeBody(host::RigidBody& b) override;
    void buildInBulk();
    void step(float dt, std::vector<PhysicsEvent>& events) override;
    void clear() override;

private:
    Actor& actorFor(host::GameObject& object);
    void dropActorIfEmpty(Actor& actor);
    void destroyParts(Actor& actor);
    void buildActor(Actor& actor);
    std::unique_ptr<Part> buildPart(Actor& actor, std::vector<ColliderEntry*> colliders,
                                    bool trigger, host::Vec3 p, host::Quat q);
    void applyMaterial(Part& part);
    void applyBodySettings(Actor& actor);
    void placeParts(Actor& actor, host::Vec3 p, host::Quat q);
    // Brings Bullet up to date with the scene: rebuilds, transforms, teleports.
    void syncPoses();
    void applyPending();
    void writeBack();
    void collectTouches(std::map<PairKey, Touch>& out);
    void emitEvents(const std::map<PairKey, Touch>& now, std::vector<PhysicsEvent>& events);
    host::Vec3 actorVelocity(const Actor& actor) const;
    void makeWorld();
    void teardown();

    host::Vec3 gravity_{0.0f, -9.81f, 0.0f};

    std::unique_ptr<btDefaultCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btDbvtBroadphase> broadphase_;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    // Actors in creation order: every walk over them is in this order.
    std::vector<std::unique_ptr<Actor>> actors_;  // an actor without an object is dropped
    std::size_t droppedActors_ = 0;
    static constexpr std::size_t kBulkBuild = 64;
    std::vector<Actor*> bulkDue_;  // buildInBulk's list, kept so a step does not allocate
    std::unordered_map<const host::GameObject*, Actor*> actorByObject_;
    std::unordered_map<const host::Collider*, std::unique_ptr<ColliderEntry>> colliders_;
    std::uint64_t nextColliderId_ = 1;

    // Pairs touching after the last step.
    std::map<PairKey, Touch> touching_;
    // Exits owed to colliders whose partner was removed since the last step.
    struct PendingExit {
        PairKey key;
        bool trigger = false;
        host::Ref<host::Collider> self;
        host::Ref<host::Collider> other;
    };
    std::vector<PendingExit> pendingExits_;
};

// --- world lifetime ---------------------------------------------------------------------------

constexpr int kPairPoolSize = 256;

// Bullet solves the contacts of a step in the order of its manifold list, and that order
// is the history of every contact made and lost before (a lost one's slot is filled by the
// last). Two contacts at once (a ball on the seam of two floor pieces) then come out a bit
// apart in two worlds that stand alike but got there differently, which a replay cannot
// allow. Here the list is sorted by the two bodies' creation order before each solve, and so
// is the list of objects that the islands are numbered from (Bullet groups the contacts by
// island number, and a removed object's slot is filled by the last one too), so the same
// bodies touching give the same result bit for bit, whatever came before.
class OrderedContactsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void calculateSimulationIslands() override {
        btCollisionObjectArray& objects = getCollisionObjectArray();
        auto uid = [](const btCollisionObject* o) {
            const btBroadphaseProxy* p = o->getBroadphaseHandle();
            return p ? p->m_uniqueId : -1;
        };
        bool sorted = true;
        for (int i = 1; i < objects.size() && sorted; ++i)
            sorted = uid(objects[i - 1]) <= uid(objects[i]);
        if (!sorted && objects.size() > 1) {
            std::stable_sort(&objects[0], &objects[0] + objects.size(),
                             [&](const btCollisionObject* x, const btCollisionObject* y) {
                                 return uid(x) < uid(y);
                             });
            // Bullet finds an object's slot by this index when it removes it.
            for (int i = 0; i < objects.size(); ++i) objects[i]->setWorldArrayIndex(i);
        }
        btDispatcher* d = getDispatcher();
        const int n = d->getNumManifolds();
        if (n > 1) {
            btPersistentManifold** list = d->getInternalManifoldPointer();
            auto id = [](const btCollisionObject* o) {
                const btBroadphaseProxy* p = o->getBroadphaseHandle();
                return p ? p->m_uniqueId : -1;
            };
            auto key = [&](const btPersistentManifold* m) {
                const int a = id(m->getBody0()), b = id(m->getBody1());
                return std::pair<int, int>(std::min(a, b), std::max(a, b));
            };
            std::stable_sort(list, list + n, [&](const btPersistentManifold* x,
                                                 const btPersistentManifold* y) {
                return key(x) < key(y);
            });
            // The dispatcher finds a manifold's slot by this index when it releases it.
            for (int i = 0; i < n; ++i) list[i]->m_index1a = i;
        }
        btDiscreteDynamicsWorld::calculateSimulationIslands();
    }
};

void BulletPhysics::makeWorld() {
    // Bullet's default pools hold 4096 contact manifolds and 4096 pair algorithms, written
    // through at once (about 4 MB resident); a course touches a few dozen pairs. Past the
    // pool Bullet allocates each one on the heap, so a smaller pool changes no result.
    btDefaultCollisionConstructionInfo pools;
    pools.m_defaultMaxPersistentManifoldPoolSize = kPairPoolSize;
    pools.m_defaultMaxCollisionAlgorithmPoolSize = kPairPoolSize;
    config_ = std::make_unique<btDefaultCollisionConfiguration>(pools);
    dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
    broadphase_ = std::make_unique<btDbvtBroadphase>();
    solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
    world_ = std::make_unique<OrderedContactsWorld>(dispatcher_.get(), broadphase_.get(),
                                                    solver_.get(), config_.get());
    world_->setGravity(toBt(gravity_));
    // Static bounds are refreshed by hand when a static object moves; active bodies by Bullet.
    world_->setForceUpdateAllAabbs(false);
}

void BulletPhysics::teardown() {
    // Bodies leave the world before the world goes, and the world before its helpers.
    for (auto& actor : actors_) destroyParts(*actor);
    actors_.clear();
    bulkDue_.clear();
    droppedActors_ = 0;
    actorByObject_.clear();
    colliders_.clear();
    touching_.clear();
    pendingExits_.clear();
    world_.reset();
    solver_.reset();
    broadphase_.reset();
    dispatcher_.reset();
    config_.reset();
}

void BulletPhysics::clear() {
    // Nothing here touches a component: the old scene's objects may already be gone.
    teardown();
    makeWorld();
}

// --- registration ---------------------------------------------------------------------------

Actor& BulletPhysics::actorFor(host::GameObject& object) {
    if (auto it = actorByObject_.find(&object); it != actorByObject_.end()) return *it->second;
    auto actor = std::make_unique<Actor>();
    actor->object = &object;
    Actor& ref = *actor;
    actors_.push_back(std::move(actor));
    actorByObject_.emplace(&object, &ref);
    return ref;
}

void BulletPhysics::dropActorIfEmpty(Actor& actor) {
    if (!actor.colliders.empty() || actor.body != nullptr) return;
    destroyParts(actor);
    actorByObject_.erase(actor.object);
    // Marked, and removed with every other marked actor before the next step: erasing each
    // one from the middle of the list made clearing a course quadratic in its pieces.
    actor.object = nullptr;
    ++droppedActors_;
}

void BulletPhysics::addCollider(host::Collider& c) {
    if (colliders_.count(&c) != 0) return;
    auto entry = std::make_unique<ColliderEntry>();
    if (dynamic_cast<const host::BoxCollider*>(&c) != nullptr)
        entry->type = ShapeType::Box;
    else if (dynamic_cast<const host::SphereCollider*>(&c) != nullptr)
        entry->type = ShapeType::Sphere;
    else
        return;  // no shape this backend knows
    entry->collider = &c;
    entry->ref = host::Ref<host::Collider>(c);
    entry->id = nextColliderId_++;
    Actor& actor = actorFor(c.gameObject());
    entry->actor = &actor;
    actor.colliders.push_back(entry.get());
    actor.dirty = true;
    colliders_.emplace(&c, std::move(entry));
}

void BulletPhysics::removeCollider(host::Collider& c) {
    auto it = colliders_.find(&c);
    if (it == colliders_.end()) return;
    ColliderEntry* entry = it->second.get();
    const std::uint64_t id = entry->id;

    // Its partners are owed an exit; exits owed to it are void.
    std::erase_if(pendingExits_, [&](const PendingExit& e) { return e.self.get() == &c; });
    for (auto t = touching_.begin(); t != touching_.end();) {
        if (t->first.low == id || t->first.high == id) {
            const bool removedIsLow = t->first.low == id;
            pendingExits_.push_back({t->first, t->second.trigger,
                                     removedIsLow ? t->second.high : t->second.low,
                                     removedIsLow ? t->second.low : t->second.high});
            t = touching_.erase(t);
        } else {
            ++t;
        }
    }

    Actor& actor = *entry->actor;
    std::erase(actor.colliders, entry);
    // The parts hold pointers to the entry: they go before it does.
    destroyParts(actor);
    actor.dirty = true;
    colliders_.erase(it);
    dropActorIfEmpty(actor);
}

void BulletPhysics::addBody(host::RigidBody& b) {
    Actor& actor = actorFor(b.gameObject());
    if (actor.body != nullptr) return;  // one body per object; a second one is ignored
    actor.body = &b;
    actor.mass = -1.0f;
    actor.dirty = true;
}

void BulletPhysics::removeBody(host::RigidBody& b) {
    auto it = actorByObject_.find(&b.gameObject());
    if (it == actorByObject_.end() || it->second->body != &b) return;
    Actor& actor = *it->second;
    destroyParts(actor);
    actor.body = nullptr;
    actor.dirty = true;
    dropActorIfEmpty(actor);
}

// --- building -------------------------------------------------------------------------------

void BulletPhysics::destroyParts(Actor& actor) {
    auto drop = [&](std::unique_ptr<Part>& part) {
        if (part && part->body && world_) world_->removeRigidBody(part->body.get());
        part.reset();
    };
    drop(actor.solid);
    for (auto& t : actor.triggers) drop(t);
    actor.triggers.clear();
}

std::unique_ptr<Part> BulletPhysics::buildPart(Actor& actor, std::vector<ColliderEntry*> colliders,
                                               bool trigger, host::Vec3 p, host::Quat q) {
    auto part = std::make_unique<Part>();
    part->actor = &actor;
    part->trigger = trigger;
    part->colliders = std::move(colliders);

    const host::Vec3 signedScale = actor.scale;
    const host::Vec3 scale = glm::max(glm::abs(signedScale), host::Vec3{kMinExtent});
    const float largest = std::max({scale.x, scale.y, scale.z});
    float inner = std::numeric_limits<float>::max();
    std::vector<host::Vec3> centers;
    for (ColliderEntry* entry : part->colliders) {
        const ShapeDesc& desc = entry->built;
        if (desc.type == ShapeType::Box) {
            const host::Vec3 half =
                glm::max(glm::abs(desc.size) * scale * 0.5f, host::Vec3{kMinExtent});
            part->childShapes.push_back(std::make_unique<btBoxShape>(toBt(half)));
            inner = std::min({inner, half.x, half.y, half.z});
        } else {
            const float r = std::max(std::abs(desc.size.x) * largest, kMinExtent);
            part->childShapes.push_back(std::make_unique<btSphereShape>(r));
            inner = std::min(inner, r);
        }
        centers.push_back(desc.center * signedScale);
    }

    if (part->childShapes.size() == 1) {
        part->shape = part->childShapes.front().get();
        part->offset = centers.front();
    } else if (!part->childShapes.empty()) {
        part->compound = std::make_unique<btCompoundShape>(true, static_cast<int>(centers.size()));
        for (std::size_t i = 0; i < part->childShapes.size(); ++i) {
            btTransform local;
            local.setIdentity();
            local.setOrigin(toBt(centers[i]));
            part->compound->addChildShape(local, part->childShapes[i].get());
        }
        part->shape = part->compound.get();
    } else {
        part->empty = std::make_unique<btEmptyShape>();
        part->shape = part->empty.get();
        inner = 0.5f;
    }
    part->innerRadius = inner;

    const bool dynamic = actor.kind == ActorKind::Dynamic && !trigger;
    btScalar mass = 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) {
        // A dynamic body needs a positive mass; a zero or negative one is taken as tiny.
        mass = std::max(actor.body->mass, 1e-4f);
        if (part->empty)
            inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a solid ball of radius 0.5
        else
            part->shape->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, part->shape, inertia);
    part->body = std::make_unique<btRigidBody>(info);
    btRigidBody& body = *part->body;
    body.setUserPointer(part.get());

    int flags = body.getCollisionFlags();
    if (trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (!dynamic && actor.kind != ActorKind::Static)
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;  // follows a kinematic or dynamic pose
    if (dynamic) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;  // smoothBoxEdges
    body.setCollisionFlags(flags);
    if (actor.kind != ActorKind::Static) body.forceActivationState(DISABLE_DEACTIVATION);

    if (trigger)
        part->group = actor.kind == ActorKind::Static ? kStaticTriggerGroup : kBodyTriggerGroup;
    else if (actor.kind == ActorKind::Dynamic)
        part->group = kDynamicGroup;
    else if (actor.kind == ActorKind::Kinematic)
        part->group = kKinematicGroup;
    else
        part->group = kStaticGroup;

    const btTransform pose = makeTransform(p + q * part->offset, q);
    body.setWorldTransform(pose);
    body.setInterpolationWorldTransform(pose);
    applyMaterial(*part);
    world_->addRigidBody(&body, part->group, maskOf(part->group));
    if (actor.kind != ActorKind::Static) body.forceActivationState(DISABLE_DEACTIVATION);
    return part;
}

void BulletPhysics::applyMaterial(Part& part) {
    if (part.colliders.empty()) return;
    const host::PhysicsMaterial& m = part.colliders.front()->material;
    part.body->setFriction(m.friction);
    part.body->setRollingFriction(m.rollingFriction);
    part.body->setSpinningFriction(m.rollingFriction);
    part.body->setRestitution(m.restitution);
}

void BulletPhysics::buildActor(Actor& actor) {
    // A kinematic body keeps last step's pose as its interpolation pose across a rebuild,
    // so that the step still sees how far it moved.
    std::optional<btTransform> previousPose;
    if (actor.solid && actor.kind == ActorKind::Kinematic)
        previousPose = actor.solid->body->getInterpolationWorldTransform();
    destroyParts(actor);

    actor.kind = kindOf(actor);
    const host::GameObject& o = *actor.object;
    const host::Vec3 p = o.position();
    const host::Quat q = o.rotation();
    actor.scale = o.lossyScale();
    actor.key = poseKey(o);

    std::vector<ColliderEntry*> solid;
    for (ColliderEntry* entry : actor.colliders) {
        entry->built = descOf(*entry);
        entry->material = entry->collider->material;
        if (entry->built.isTrigger)
            actor.triggers.push_back(buildPart(actor, {entry}, true, p, q));
        else
            solid.push_back(entry);
    }
    if (!solid.empty() || actor.kind == ActorKind::Dynamic)
        actor.solid = buildPart(actor, std::move(solid), false, p, q);

    if (actor.solid && actor.kind == ActorKind::Dynamic) {
        btRigidBody& b = *actor.solid->body;
        b.setLinearVelocity(toBt(actor.body->velocity()));
        b.setAngularVelocity(toBt(actor.body->angularVelocity()));
        actor.mass = actor.body->mass;
        applyBodySettings(actor);
    }
    if (actor.solid && previousPose)
        actor.solid->body->setInterpolationWorldTransform(*previousPose);
    actor.dirty = false;
}

void BulletPhysics::applyBodySettings(Actor& actor) {
    btRigidBody& b = *actor.solid->body;
    const host::RigidBody& rb = *actor.body;
    if (rb.mass != actor.mass) {
        const btScalar mass = std::max(rb.mass, 1e-4f);
        btVector3 inertia(1, 1, 1);
        if (actor.solid->empty)
            inertia *= 0.1f * mass;
        else
            actor.solid->shape->calculateLocalInertia(mass, inertia);
        b.setMassProps(mass, inertia);
        b.updateInertiaTensor();
        actor.mass = rb.mass;
    }
    const float linear = 1.0f - std::exp(-std::max(rb.drag, 0.0f));
    const float angular = 1.0f - std::exp(-std::max(rb.angularDrag, 0.0f));
    b.setDamping(linear, angular);
    b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    b.setGravity(rb.useGravity ? toBt(gravity_) : btVector3(0, 0, 0));
    if (rb.continuousCollision && actor.solid->innerRadius > 0.0f) {
        b.setCcdMotionThreshold(actor.solid->innerRadius * 0.5f);
        b.setCcdSweptSphereRadius(actor.solid->innerRadius * 0.8f);
    } else {
        b.setCcdMotionThreshold(0.0f);
    }
}

// Puts every part of the actor at the object's pose. A kinematic part keeps the pose Bullet
// measures its move from (last step's), so the move gives it a velocity.
void BulletPhysics::placeParts(Actor& actor, host::Vec3 p, host::Quat q) {
    auto place = [&](Part& part) {
        const btTransform pose = makeTransform(p + q * part.offset, q);
        btRigidBody& b = *part.body;
        if (actor.kind == ActorKind::Dynamic && !part.trigger) {
            b.setCenterOfMassTransform(pose);
        } else {
            b.setWorldTransform(pose);
            if (actor.kind == ActorKind::Static) b.setInterpolationWorldTransform(pose);
        }
        world_->updateSingleAabb(&b);
    };
    if (actor.solid) place(*actor.solid);
    for (auto& t : actor.triggers) place(*t);
}

// --- the step -------------------------------------------------------------------------------

// Bullet's bounding-volume tree puts each new body beside the nearest one already in it, so
// bodies added in a row along a line (the pieces of a course, in course order) grow a chain
// as deep as the line is long, and every later insert and removal walks all of it: building
// and clearing n pieces took time in n squared. A build of many bodies at once therefore
// adds them in a scrambled order (bit-reversed indices, the same every run), which keeps the
// tree shallow. Smaller builds, every real course among them, keep the registration order.
void BulletPhysics::buildInBulk() {
    std::vector<Actor*>& due = bulkDue_;
    due.clear();
    for (auto& ptr : actors_)
        if (ptr->object && (ptr->dirty || kindOf(*ptr) != ptr->kind)) due.push_back(ptr.get());
    if (due.size() < kBulkBuild) return;
    int bits = 0;
    while ((std::size_t{1} << bits) < due.size()) ++bits;
    for (std::size_t i = 0; i < (std::size_t{1} << bits); ++i) {
        std::size_t r = 0;
        for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1u) << (bits - 1 - b);
        if (r < due.size()) buildActor(*due[r]);
    }
}

void BulletPhysics::syncPoses() {
    if (droppedActors_ > 0) {
        // Keeps the order of the rest.
        std::erase_if(actors_, [](const std::unique_ptr<Actor>& a) { return !a->object; });
        droppedActors_ = 0;
    }
    buildInBulk();
    for (auto& ptr : actors_) {
        Actor& actor = *ptr;
        const host::GameObject& o = *actor.object;
        if (actor.dirty || kindOf(actor) != actor.kind) {
            buildActor(actor);
            continue;
        }
        // Geometry and material of the colliders.
        bool rebuild = false;
        for (ColliderEntry* entry : actor.colliders) {
            if (!(descOf(*entry) == entry->built)) {
                rebuild = true;
                break;
            }
        }
        const std::uint64_t key = poseKey(o);
        if (!rebuild && key != actor.key && o.lossyScale() != actor.scale) rebuild = true;
        if (rebuild) {
            buildActor(actor);
            continue;
        }
        for (ColliderEntry* entry : actor.colliders) {
            if (!sameMaterial(entry->material, entry->collider->material)) {
                entry->material = entry->collider->material;
                if (actor.solid) applyMaterial(*actor.solid);
                for (auto& t : actor.triggers) applyMaterial(*t);
            }
        }
        if (key != actor.key) {
            // Moved by game code (or by a parent): follow, or teleport a dynamic body.
            placeParts(actor, o.position(), o.rotation());
            actor.key = key;
        }
    }
}

void BulletPhysics::applyPending() {
    for (auto& ptr : actors_) {
        Actor& actor = *ptr;
        if (!actor.object || actor.kind != ActorKind::Dynamic || !actor.solid) continue;
        host::RigidBody& rb = *actor.body;
        btRigidBody& b = *actor.solid->body;
        applyBodySettings(actor);
        if (rb.takeVelocityDirty()) b.setLinearVelocity(toBt(rb.velocity()));
        if (rb.takeAngularVelocityDirty()) b.setAngularVelocity(toBt(rb.angularVelocity()));
        // What was queued during this fixed step acts as this step integrates: a velocity
        // change right before the solver, forces and torques through Bullet's integration.
        const host::RigidBody::Pending pending = rb.takePending();
        b.setLinearVelocity(b.getLinearVelocity() + toBt(pending.velocityChange));
        b.applyCentralForce(toBt(pending.force));
        b.applyTorque(toBt(pending.torque));
        actor.stepVelocity = fromBt(b.getLinearVelocity());
        actor.solid->edge.touchedTopEdge = false;
        actor.solid->edge.touchedTopFace = false;
    }
}

void BulletPhysics::writeBack() {
    for (auto& ptr : actors_) {
        Actor& actor = *ptr;
        if (!actor.object || actor.kind != ActorKind::Dynamic || !actor.solid) continue;
        const btRigidBody& b = *actor.solid->body;
        EdgeState& edge = actor.solid->edge;
        const bool still = b.getLinearVelocity().length2() < kRestSpeed * kRestSpeed;
        edge.stillSteps = still ? edge.stillSteps + 1 : 0;
        if (edge.touchedTopFace)
            edge.offTheEdge = false;
        else if (edge.touchedTopEdge && edge.stillSteps >= kHangingSteps)
            edge.offTheEdge = true;
        const btTransform& t = b.getWorldTransform();
        const host::Quat q = glm::normalize(fromBt(t.getRotation()));
        const host::Vec3 p = fromBt(t.getOrigin()) - q * actor.solid->offset;
        actor.body->writeBack(fromBt(b.getLinearVelocity()), fromBt(b.getAngularVelocity()));
        host::GameObject& o = *actor.object;
        o.setPosition(p);
        o.setRotation(q);
        actor.key = poseKey(o);
        // Triggers on the body go where the body went.
        for (auto& trig : actor.triggers) {
            btRigidBody& tb = *trig->body;
            const btTransform pose = makeTransform(p + q * trig->offset, q);
            tb.setWorldTransform(pose);
            tb.setInterpolationWorldTransform(pose);
            world_->updateSingleAabb(&tb);
        }
    }
}

host::Vec3 BulletPhysics::actorVelocity(const Actor& actor) const {
    switch (actor.kind) {
        case ActorKind::Dynamic: return actor.stepVelocity;
        case ActorKind::Kinematic:
            return actor.solid ? fromBt(actor.solid->body->getLinearVelocity()) : host::Vec3{0.0f};
        case ActorKind::Static: break;
    }
    return host::Vec3{0.0f};
}

void BulletPhysics::collectTouches(std::map<PairKey, Touch>& out) {
    const int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher_->getManifoldByIndexInternal(m);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        const auto* part0 = static_cast<const Part*>(manifold->getBody0()->getUserPointer());
        const auto* part1 = static_cast<const Part*>(manifold->getBody1()->getUserPointer());
        if (part0 == nullptr || part1 == nullptr || part0->actor == part1->actor) continue;
        const bool trigger = part0->trigger || part1->trigger;
        for (int i = 0; i < points; ++i) {
            const btManifoldPoint& pt = manifold->getContactPoint(i);
            const ColliderEntry* c0 = part0->colliderAt(pt.m_index0);
            const ColliderEntry* c1 = part1->colliderAt(pt.m_index1);
            if (c0 == nullptr || c1 == nullptr) continue;
            const bool zeroIsLow = c0->id < c1->id;
            const ColliderEntry* low = zeroIsLow ? c0 : c1;
            const ColliderEntry* high = zeroIsLow ? c1 : c0;
            auto [it, fresh] = out.try_emplace(PairKey{low->id, high->id});
            Touch& touch = it->second;
            if (fresh) {
                touch.trigger = trigger;
                touch.low = low->ref;
                touch.high = high->ref;
                touch.relativeVelocity = actorVelocity(*high->actor) - actorVelocity(*low->actor);
            }
            if (trigger) continue;
            // Bullet's normal points from body 1 into body 0.
            const host::Vec3 n = fromBt(pt.m_normalWorldOnB);
            const host::Vec3 point =
                (fromBt(pt.getPositionWorldOnA()) + fromBt(pt.getPositionWorldOnB())) * 0.5f;
            touch.contacts.push_back({point, zeroIsLow ? n : -n});
        }
    }
}

void BulletPhysics::emitEvents(const std::map<PairKey, Touch>& now,
                               std::vector<PhysicsEvent>& events) {
    using Kind = PhysicsEvent::Kind;
    auto collisionFor = [](const host::Ref<host::Collider>& other, host::Vec3 relativeVelocity,
                           std::vector<host::ContactPoint> contacts) {
        host::Collision c;
        if (host::Collider* o = other.get())
            c.gameObject = host::Ref<host::GameObject>(o->gameObject());
        c.collider = other;
        c.relativeVelocity = relativeVelocity;
        c.contacts = std::move(contacts);
        return c;
    };
    auto flipped = [](std::vector<host::ContactPoint> contacts) {
        for (auto& c : contacts) c.normal = -c.normal;
        return contacts;
    };
    // Both halves of a pair: the lower-numbered collider first.
    auto emitPair = [&](bool trigger, bool enter, const Touch& t) {
        const Kind kind = trigger ? (enter ? Kind::TriggerEnter : Kind::TriggerExit)
                                  : (enter ? Kind::CollisionEnter : Kind::CollisionExit);
        events.push_back(
            {kind, t.low, t.high, collisionFor(t.high, t.relativeVelocity, t.contacts)});
        events.push_back(
            {kind, t.high, t.low, collisionFor(t.low, -t.relativeVelocity, flipped(t.contacts))});
    };

    // Exits owed for removed colliders, then exits of this step, then enters.
    std::sort(pendingExits_.begin(), pendingExits_.end(),
              [](const PendingExit& a, const PendingExit& b) { return a.key < b.key; });
    for (const PendingExit& e : pendingExits_) {
        if (!e.self || !e.other) continue;
        const Kind kind = e.trigger ? Kind::TriggerExit : Kind::CollisionExit;
        events.push_back({kind, e.self, e.other, collisionFor(e.other, host::Vec3{0.0f}, {})});
    }
    pendingExits_.clear();
    for (const auto& [key, touch] : touching_) {
        if (now.count(key) == 0) {
            Touch gone = touch;
            gone.contacts.clear();
            emitPair(touch.trigger, false, gone);
        }
    }
    for (const auto& [key, touch] : now)
        if (touching_.count(key) == 0) emitPair(touch.trigger, true, touch);
}

void BulletPhysics::step(float dt, std::vector<PhysicsEvent>& events) {
    if (!(dt > 0.0f)) return;
    syncPoses();
    applyPending();
    // One internal substep of exactly dt: no interpolation, no leftover time carried over.
    world_->stepSimulation(dt, 0);
    writeBack();

    std::map<PairKey, Touch> now;
    collectTouches(now);
    emitEvents(now, events);
    touching_ = std::move(now);
}

// --- queries --------------------------------------------------------------------------------

std::optional<host::RaycastHit> BulletPhysics::raycast(const host::Ray& ray, float maxDistance,
                                                       bool includeTriggers) {
    const float length = std::min(maxDistance, kMaxRayLength);
    const float dirLength = glm::length(ray.direction);
    if (!(length > 0.0f) || !(dirLength > 0.0f) || !std::isfinite(dirLength)) return std::nullopt;
    // Objects moved or added since the last step are found where they are now.
    syncPoses();
    world_->updateAabbs();

    const host::Vec3 dir = ray.direction / dirLength;
    const btVector3 from = toBt(ray.origin);
    const btVector3 to = toBt(ray.origin + dir * length);
    RayCallback callback(from, to, includeTriggers);
    world_->rayTest(from, to, callback);
    if (!callback.hasHit()) return std::nullopt;

    const auto* part = static_cast<const Part*>(callback.m_collisionObject->getUserPointer());
    const ColliderEntry* entry = part ? part->colliderAt(callback.childIndex) : nullptr;
    if (entry == nullptr) return std::nullopt;
    host::RaycastHit hit;
    hit.collider = entry->ref;
    hit.gameObject = host::Ref<host::GameObject>(entry->collider->gameObject());
    hit.point = fromBt(callback.m_hitPointWorld);
    hit.normal = glm::normalize(fromBt(callback.m_hitNormalWorld));
    hit.distance = callback.m_closestHitFraction * length;
    return hit;
}

}  // namespace

std::unique_ptr<PhysicsBackend> makeBulletPhysics() { return std::make_unique<BulletPhysics>(); }

}  // namespace runtime
