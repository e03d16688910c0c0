// Behaviours and settings of the obstacle parts (see obstacles.h). The numbers here are the
// templates' own settings; the rules they drive live with the behaviours in game/play.
#include "content/obstacles.h"

#include "game/play/big_small_wall_obstacle.h"
#include "game/play/bounce.h"
#include "game/play/broken_ground.h"
#include "game/play/ground_movement.h"
#include "game/play/ground_rotational_movement.h"
#include "game/play/line_ramp.h"
#include "game/play/pendulum.h"
#include "game/play/rotator.h"
#include "host/audio.h"
#include "host/physics.h"
#include "host/world.h"

#include <numbers>
#include <string>

namespace content::obstacles {
namespace {

// The floor templates and these settings are written together; a part missing from its
// piece is a broken template: it is logged and the piece plays without that behaviour.
host::GameObject* part(host::GameObject& piece, const char* name) {
    host::GameObject* o = piece.findDescendant(name);
    if (!o)
        piece.world().log().error(std::string("floor piece ") + piece.name() + " has no part " +
                                  name);
    return o;
}

// A body that follows its transform and pushes the ball (the floor template may have given
// the part one already).
host::RigidBody& kinematic(host::GameObject& o) {
    host::RigidBody* rb = o.getComponent<host::RigidBody>();
    if (!rb) rb = &o.addComponent<host::RigidBody>();
    rb->isKinematic = true;
    rb->useGravity = false;
    return *rb;
}

// A new size for a box part, drawn and colliding alike.
void reshape(host::GameObject& o, host::Vec3 size) {
    if (auto* box = o.getComponent<host::BoxCollider>()) box->size = size;
    if (auto* m = o.getComponent<host::MeshRenderer>()) m->size = size;
}

// The spinners' bars: 3 long, so that a ball rolling 2.25 from the middle keeps clear of the
// sweep and still has floor under it.
constexpr float kSpinnerBar = 3.0f;

GroundMovement& shuttle(host::GameObject& o, host::Vec3 from, host::Vec3 to) {
    auto& move = o.addComponent<GroundMovement>();
    move.startPosition = from;
    move.targetPosition = to;
    move.rb = kinematic(o);
    o.setLocalPosition(from);
    return move;
}

}  // namespace

void bumpers(host::GameObject& piece) {
    for (const char* name : {"Bumper1", "Bumper2"}) {
        host::GameObject* b = part(piece, name);
        if (!b) continue;
        // 1.75 from the middle: a ball rolling straight down the middle has 0.75 to spare
        // on either side.
        host::Vec3 p = b->localPosition();
        p.z = p.z < 0.0f ? -1.75f : 1.75f;
        b->setLocalPosition(p);
        auto& sound = b->addComponent<host::AudioSource>();
        sound.clip = "bumper";
        auto& bounce = b->addComponent<Bounce>();
        // A knock back of 6 units per second at the default ball's weight: the default 50
        // would throw a ball of weight 1 off the course from any touch.
        bounce.force = 6.0f;
    }
}

void rotatingWall(host::GameObject& piece) {
    host::GameObject* pivot = part(piece, "RotatingWall");
    host::GameObject* wall = part(piece, "Wall");
    if (!pivot || !wall) return;
    // Two degrees a second would leave the wall standing still for a whole run. It starts
    // along the run and is 3.6 long, so a ball beside it passes while it stands within 45
    // degrees of that, three seconds of every six.
    pivot->addComponent<GroundRotationalMovement>().turnSpeed = 30.0f;
    pivot->setLocalEulerAngles({0.0f, 90.0f, 0.0f});
    reshape(*wall, {0.5f, 1.5f, 3.6f});
    kinematic(*wall);
}

void scalableWall(host::GameObject& piece) {
    host::GameObject* wall = part(piece, "ScalableWall");
    if (!wall) return;
    auto& grow = wall->addComponent<BigSmallWallObstacle>();
    // From a post 1 across to a wall 5.6 across on a floor 6 wide.
    grow.startScale = {0.6f, 1.5f, 1.0f};
    grow.targetScale = {0.6f, 1.5f, 5.6f};
    wall->setLocalScale(grow.startScale);
    kinematic(*wall);
}

void pusher(host::GameObject& piece) {
    const float y = kSurface + 0.6f;
    if (host::GameObject* block = part(piece, "Pusher"))
        shuttle(*block, {0.0f, y, -2.2f}, {0.0f, y, 2.2f});
}

void brokenFloor(host::GameObject& piece) {
    // The piece itself is the floor's body and carries the volume over its top.
    auto* rb = piece.getComponent<host::RigidBody>();
    piece.addComponent<BrokenGround>().rb = rb;
    // Once let go the floor sinks against a heavy drag (about 3 units a second at most)
    // rather than dropping like a stone: a ball still on it at the break, slowed by the part
    // before, has a moment to roll off onto the next piece.
    if (rb) rb->drag = 3.0f;
    // The touch that starts the half second is the band across the middle of the floor, 2
    // long: a ball rolling at 9.5 or more is off the far edge before the floor goes, from
    // either end (a piece does not know which way the course will cross it).
    for (const auto& c : piece.components())
        if (auto* box = dynamic_cast<host::BoxCollider*>(c.get()); box && box->isTrigger)
            box->size.x = 2.0f;
}

void rotator(host::GameObject& piece) {
    host::GameObject* pivot = part(piece, "Rotator");
    host::GameObject* bar = part(piece, "RotatorBar");
    if (!pivot || !bar) return;
    pivot->addComponent<Rotator>();
    reshape(*bar, {kSpinnerBar, 0.4f, 0.6f});
    kinematic(*bar);
}

void plusRotator(host::GameObject& piece) {
    host::GameObject* pivot = part(piece, "PlusRotator");
    if (!pivot) return;
    auto& spin = pivot->addComponent<Rotator>();
    spin.speed = 2.0f;
    spin.isReverseRotate = true;
    if (host::GameObject* bar = part(piece, "PlusRotatorBar1")) {
        reshape(*bar, {kSpinnerBar, 0.4f, 0.6f});
        kinematic(*bar);
    }
    if (host::GameObject* bar = part(piece, "PlusRotatorBar2")) {
        reshape(*bar, {0.4f, kSpinnerBar, 0.6f});
        kinematic(*bar);
    }
}

void pendulums(host::GameObject& piece) {
    // One pendulum, or two swinging against each other (half a period apart).
    const bool single = piece.findDescendant("PendulumWeight") != nullptr;
    const char* swings[2][2] = {{"Pendulum", "PendulumWeight"}, {"Pendulum2", "Pendulum2Weight"}};
    if (!single) {
        swings[0][0] = "Pendulum1";
        swings[0][1] = "Pendulum1Weight";
    }
    for (int i = 0; i < (single ? 1 : 2); ++i) {
        host::GameObject* swing = part(piece, swings[i][0]);
        host::GameObject* weight = part(piece, swings[i][1]);
        if (!swing || !weight) continue;
        auto& pendulum = swing->addComponent<Pendulum>();
        if (i == 1) pendulum.random = std::numbers::pi_v<float> / pendulum.speed;
        kinematic(*weight);
    }
}

void ramp(host::GameObject& piece) {
    // Along world +z, the way the whole course runs, whatever the piece's own turn.
    if (host::GameObject* pad = part(piece, "Ramp"))
        pad->addComponent<LineRamp>().Direction = RampDirection::Forward;
}

void verticalPusher(host::GameObject& piece) {
    // Sunk with its top flush with the floor, then up to stand 1.2 tall.
    if (host::GameObject* block = part(piece, "VerticalPusher"))
        shuttle(*block, {0.0f, kSurface - 0.6f, -1.5f}, {0.0f, kSurface + 0.6f, -1.5f});
}

void lineDestroyer(host::GameObject& piece) {
    if (host::GameObject* bar = part(piece, "LineDestroyer"))
        shuttle(*bar, {0.0f, kSurface - 0.4f, 0.0f}, {0.0f, kSurface + 0.4f, 0.0f});
}

void lineRotator(host::GameObject& piece) {
    host::GameObject* pivot = part(piece, "LineRotator");
    host::GameObject* bar = part(piece, "LineRotatorBar");
    if (!pivot || !bar) return;
    // A slow paddle: 40 degrees a second leaves it flat long enough to roll under, at a
    // brisk pace, twice in every turn.
    pivot->addComponent<Rotator>().speed = 0.4f;
    kinematic(*bar);
}

}  // namespace content::obstacles
