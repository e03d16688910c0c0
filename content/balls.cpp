// Ball templates. Every ball shares the same body (a 1-unit sphere that rolls with friction
// and stops slowly) and differs in colour, weight and top speed; the shop shows maxSpeed as
// the ball's speed.
#include "content/balls.h"

#include "game/play/player_joystick_main.h"
#include "game/state/constants.h"
#include "host/game_object.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/world.h"

#include <array>
#include <string>

namespace content {
namespace {

struct BallDef {
    host::Color color;
    host::Color accent;  // the stripe that shows the ball turning
    float mass;
    float maxSpeed;
};

// In ball id order.
const std::array<BallDef, kBallTypeCount> kBalls{{
    {{0.95f, 0.95f, 0.97f, 1.0f}, {0.85f, 0.20f, 0.20f, 1.0f}, 1.0f, 15.0f},  // 0 default
    {{0.25f, 0.55f, 0.95f, 1.0f}, {0.95f, 0.95f, 0.95f, 1.0f}, 1.0f, 16.0f},
    {{0.30f, 0.80f, 0.40f, 1.0f}, {0.10f, 0.35f, 0.15f, 1.0f}, 1.1f, 16.5f},
    {{0.98f, 0.75f, 0.15f, 1.0f}, {0.60f, 0.35f, 0.05f, 1.0f}, 1.2f, 17.0f},
    {{0.85f, 0.30f, 0.75f, 1.0f}, {0.98f, 0.85f, 0.95f, 1.0f}, 1.0f, 17.5f},
    {{0.15f, 0.15f, 0.18f, 1.0f}, {0.95f, 0.55f, 0.10f, 1.0f}, 1.4f, 18.0f},
    {{0.90f, 0.20f, 0.20f, 1.0f}, {1.00f, 0.85f, 0.20f, 1.0f}, 1.3f, 20.0f},
    {{0.20f, 0.85f, 0.85f, 1.0f}, {0.05f, 0.30f, 0.45f, 1.0f}, 0.9f, 18.5f},
}};

constexpr float kRadius = 0.5f;

std::string ballName(int type) { return "Ball" + std::to_string(type); }
std::string ballPath(int type) {
    return std::string(Constants::RESOURCE::PLAYER_PREFABS) + ballName(type);
}

void buildBall(host::GameObject& o, const BallDef& def) {
    o.setTag(Constants::PLAYER);

    auto& body = o.addComponent<host::MeshRenderer>();
    body.shape = host::MeshShape::Sphere;
    body.size = host::Vec3{2.0f * kRadius};
    body.color = def.color;

    // A thin band around the ball: without it a one-colour sphere does not show its roll.
    host::GameObject& stripe = o.world().createObject("Stripe", &o);
    auto& band = stripe.addComponent<host::MeshRenderer>();
    band.shape = host::MeshShape::Cylinder;
    band.size = host::Vec3{2.0f * kRadius + 0.01f, 0.18f, 2.0f * kRadius + 0.01f};
    band.color = def.accent;
    band.castShadows = false;

    auto& collider = o.addComponent<host::SphereCollider>();
    collider.radius = kRadius;
    collider.material.friction = 0.6f;
    collider.material.rollingFriction = 0.01f;
    collider.material.restitution = 0.05f;

    auto& rb = o.addComponent<host::RigidBody>();
    rb.mass = def.mass;
    // No linear drag: a full push for a second gains exactly the steering speed in the air,
    // and a ball let go keeps rolling; the spin slows it down over the floor.
    rb.drag = 0.0f;
    rb.angularDrag = 0.4f;
    rb.continuousCollision = true;

    auto& controller = o.addComponent<PlayerJoystickMain>();
    controller.maxSpeed = def.maxSpeed;
}

}  // namespace

void registerBalls(host::Resources& resources) {
    for (int type = 0; type < kBallTypeCount; ++type) {
        const BallDef def = kBalls[static_cast<std::size_t>(type)];
        resources.add(ballPath(type), host::Template{ballName(type), [def](host::GameObject& o) {
                                                         buildBall(o, def);
                                                     }});
    }
}

std::vector<const host::Template*> ballTemplates(host::Resources& resources) {
    if (!resources.load(ballPath(0))) registerBalls(resources);
    std::vector<const host::Template*> out;
    for (int type = 0; type < kBallTypeCount; ++type) out.push_back(resources.load(ballPath(type)));
    return out;
}

}  // namespace content
