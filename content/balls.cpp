// Ball templates and the shop's display balls. Every ball shares the same body (a 1-unit
// sphere that rolls with friction and stops slowly) and differs in look, weight, top speed
// and shop data; the shop shows maxSpeed as the ball's speed.
#include "content/balls.h"

#include "game/play/player_joystick_main.h"
#include "game/shop/player_prefab_info.h"
#include "game/shop/shop_ball_rotator.h"
#include "game/state/constants.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/world.h"

#include <array>
#include <string>

namespace content {
namespace {

// How the accent colour sits on the ball; each pattern turns visibly as the ball rolls.
enum class Pattern {
    Band,        // one band around the middle
    Cross,       // two bands at right angles
    Studs,       // six studs, one on each axis
    Rings,       // three thin parallel bands
    Cage,        // three bands at right angles
    GlowBand,    // one glowing band
    CrossStuds,  // two bands and six studs
    GlowStuds,   // six glowing studs
};

struct BallDef {
    const char* name;
    const char* description;
    host::Color color;
    host::Color accent;
    Pattern pattern;
    float mass;
    float maxSpeed;
    int price;
    int purchaseType;
};

constexpr int kGold = Constants::SHOP::PURCHASE_TYPE_GOLD;
constexpr int kGem = Constants::SHOP::PURCHASE_TYPE_GEM;

// In ball id order.
const std::array<BallDef, kBallTypeCount> kBalls{{
    {host::markText("Classic"),
     "The ball every roller starts with.",
     {0.95f, 0.95f, 0.97f, 1.0f},
     {0.85f, 0.20f, 0.20f, 1.0f},
     Pattern::Band,
     1.0f,
     15.0f,
     0,
     kGold},
    {host::markText("Ocean"),
     "Cool, quick and steady.",
     {0.25f, 0.55f, 0.95f, 1.0f},
     {0.95f, 0.95f, 0.95f, 1.0f},
     Pattern::Cross,
     1.0f,
     16.0f,
     50,
     kGold},
    {host::markText("Leaf"),
     "Light on its studs.",
     {0.30f, 0.80f, 0.40f, 1.0f},
     {0.10f, 0.35f, 0.15f, 1.0f},
     Pattern::Studs,
     1.1f,
     16.5f,
     250,
     kGold},
    {host::markText("Honey"),
     "Sweet runs pay more.",
     {0.98f, 0.75f, 0.15f, 1.0f},
     {0.60f, 0.35f, 0.05f, 1.0f},
     Pattern::Rings,
     1.2f,
     17.0f,
     500,
     kGold},
    {host::markText("Candy"),
     "Wrapped up in stripes.",
     {0.85f, 0.30f, 0.75f, 1.0f},
     {0.98f, 0.85f, 0.95f, 1.0f},
     Pattern::Cage,
     1.0f,
     17.5f,
     10,
     kGem},
    {host::markText("Ember"),
     "Glows in the dark.",
     {0.15f, 0.15f, 0.18f, 1.0f},
     {0.95f, 0.55f, 0.10f, 1.0f},
     Pattern::GlowBand,
     1.4f,
     18.0f,
     20,
     kGem},
    {host::markText("Ruby"),
     "Doubles every level's coins.",
     {0.90f, 0.20f, 0.20f, 1.0f},
     {1.00f, 0.85f, 0.20f, 1.0f},
     Pattern::CrossStuds,
     1.3f,
     20.0f,
     40,
     kGem},
    {host::markText("Frost"),
     "Sparkles on the coldest course.",
     {0.20f, 0.85f, 0.85f, 1.0f},
     {0.85f, 0.97f, 1.0f, 1.0f},
     Pattern::GlowStuds,
     0.9f,
     18.5f,
     750,
     kGold},
}};

constexpr float kRadius = 0.5f;

std::string ballName(int type) { return "Ball" + std::to_string(type); }
std::string ballPath(int type) {
    return std::string(Constants::RESOURCE::PLAYER_PREFABS) + ballName(type);
}

// A band around the ball, turned by `euler` from the horizontal.
void band(host::GameObject& o, const std::string& name, host::Vec3 euler, float y, float height,
          host::Color color, bool glow) {
    host::GameObject& b = o.world().createObject(name, &o);
    b.setLocalEulerAngles(euler);
    auto& m = b.addComponent<host::MeshRenderer>();
    m.shape = host::MeshShape::Cylinder;
    // A ring off the middle is narrower: it follows the sphere's surface.
    const float r = std::sqrt(std::max(0.0f, kRadius * kRadius - y * y));
    m.size = host::Vec3{2.0f * r + 0.01f, height, 2.0f * r + 0.01f};
    m.offset = {0.0f, y, 0.0f};
    m.color = color;
    m.emissive = glow;
    m.castShadows = false;
}

void studs(host::GameObject& o, host::Color color, bool glow) {
    const host::Vec3 axes[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (int i = 0; i < 6; ++i) {
        host::GameObject& s = o.world().createObject("Stud" + std::to_string(i), &o);
        s.setLocalPosition(axes[i] * (kRadius - 0.04f));
        auto& m = s.addComponent<host::MeshRenderer>();
        m.shape = host::MeshShape::Sphere;
        m.size = host::Vec3{0.26f};
        m.color = color;
        m.emissive = glow;
        m.castShadows = false;
    }
}

void buildLook(host::GameObject& o, const BallDef& def) {
    auto& body = o.addComponent<host::MeshRenderer>();
    body.shape = host::MeshShape::Sphere;
    body.size = host::Vec3{2.0f * kRadius};
    body.color = def.color;

    const host::Vec3 flat{0, 0, 0}, upright{90, 0, 0}, side{0, 0, 90};
    switch (def.pattern) {
        case Pattern::Band: band(o, "Stripe", flat, 0, 0.18f, def.accent, false); break;
        case Pattern::Cross:
            band(o, "Stripe", flat, 0, 0.14f, def.accent, false);
            band(o, "Stripe2", upright, 0, 0.14f, def.accent, false);
            break;
        case Pattern::Studs: studs(o, def.accent, false); break;
        case Pattern::Rings:
            for (int i = -1; i <= 1; ++i)
                band(o, "Ring" + std::to_string(i + 1), flat, 0.25f * static_cast<float>(i), 0.07f,
                     def.accent, false);
            break;
        case Pattern::Cage:
            band(o, "Stripe", flat, 0, 0.12f, def.accent, false);
            band(o, "Stripe2", upright, 0, 0.12f, def.accent, false);
            band(o, "Stripe3", side, 0, 0.12f, def.accent, false);
            break;
        case Pattern::GlowBand: band(o, "Stripe", flat, 0, 0.2f, def.accent, true); break;
        case Pattern::CrossStuds:
            band(o, "Stripe", flat, 0, 0.1f, def.accent, false);
            band(o, "Stripe2", upright, 0, 0.1f, def.accent, false);
            studs(o, def.accent, false);
            break;
        case Pattern::GlowStuds: studs(o, def.accent, true); break;
    }
}

void addShopData(host::GameObject& o, int type, const BallDef& def) {
    auto& info = o.addComponent<PlayerPrefabInfo>();
    info.ItemID = type;
    info.ItemName = def.name;
    info.ItemDescription = def.description;
    info.Price = def.price;
    info.ItemTexture = ballName(type);
    info.purchaseType = def.purchaseType;
}

void buildBall(host::GameObject& o, int type, const BallDef& def) {
    o.setTag(Constants::PLAYER);
    buildLook(o, def);
    addShopData(o, type, def);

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
        resources.add(ballPath(type),
                      host::Template{ballName(type), [type, def](host::GameObject& o) {
                                         buildBall(o, type, def);
                                     }});
    }
}

std::vector<const host::Template*> ballTemplates(host::Resources& resources) {
    if (!resources.load(ballPath(0))) registerBalls(resources);
    std::vector<const host::Template*> out;
    for (int type = 0; type < kBallTypeCount; ++type) out.push_back(resources.load(ballPath(type)));
    return out;
}

std::vector<host::GameObject*> buildDisplayBalls(host::GameObject& parent) {
    std::vector<host::GameObject*> out;
    for (int type = 0; type < kBallTypeCount; ++type) {
        const BallDef& def = kBalls[static_cast<std::size_t>(type)];
        host::GameObject& o =
            parent.world().createObject("ShopBall" + std::to_string(type), &parent);
        // A slight tilt shows the pattern from above as it turns.
        o.setLocalEulerAngles({-15.0f, 0.0f, 0.0f});
        buildLook(o, def);
        addShopData(o, type, def);
        // Read for its speed only: without a body it never moves.
        o.addComponent<PlayerJoystickMain>().maxSpeed = def.maxSpeed;
        o.addComponent<ShopBallRotator>();
        o.setActive(false);
        out.push_back(&o);
    }
    return out;
}

}  // namespace content
