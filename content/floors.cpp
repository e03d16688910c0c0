// The floor piece templates of the generated courses.
//
// Sections: 1. building blocks  2. fixed pieces (start, corner, finish)  3. plain bodies
// 4. obstacle bodies  5. registration and the generator's set-up.
//
// The moving parts (walls, pushers, spinners, pendulums, breaking floors, ramps) are named
// children laid out where their behaviours will drive them; until those behaviours are
// attached they stand still in their starting pose.
#include "content/hazard_palette.h"
#include "content/floors.h"

#include "content/obstacles.h"

#include "game/state/game_context.h"
#include "game/course/level_generator.h"
#include "game/state/constants.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/world.h"

#include <functional>
#include <tuple>
#include <utility>

namespace content {
namespace {

namespace G = Constants::GROUND_TYPE;

// --- 1. Building blocks -----------------------------------------------------------------

constexpr float kHalfHeight = 24.5f;  // the walking surface, in a piece's local y
constexpr float kPillarHeight = 2.0f * kHalfHeight;
constexpr float kPlateThickness = 0.1f;  // the coloured top of a pillar, drawn only
constexpr float kPieceLength = 6.0f;
// The finish volume's height, from half a unit under the walking surface.
constexpr float kFinishHeight = 26.0f;

host::Color rgb(float r, float g, float b) { return {r, g, b, 1.0f}; }
host::Color shade(host::Color c, float f) { return {c.r * f, c.g * f, c.b * f, c.a}; }

const host::Color kStartColor = kFloorColours[0];
const host::Color kCornerColor = kFloorColours[1];
const host::Color kFinishColor = kFloorColours[2];
const host::Color kObstacleFloorColor = kFloorColours[3];
// The obstacles take the palette the player chose, as each piece is built.
host::Color obstacleColor() { return hazardPalette(GameContext::colourBlindPalette).obstacle; }
const host::Color kMetalColor = rgb(0.42f, 0.45f, 0.52f);

host::MeshRenderer& mesh(host::GameObject& o, host::MeshShape shape, host::Vec3 size,
                         host::Color color, host::Vec3 offset = host::Vec3{0.0f}) {
    auto& m = o.addComponent<host::MeshRenderer>();
    m.shape = shape;
    m.size = size;
    m.offset = offset;
    m.color = color;
    return m;
}

host::BoxCollider& boxCollider(host::GameObject& o, host::Vec3 size,
                               host::Vec3 center = host::Vec3{0.0f}, bool trigger = false) {
    auto& c = o.addComponent<host::BoxCollider>();
    c.size = size;
    c.center = center;
    c.isTrigger = trigger;
    return c;
}

host::GameObject& child(host::GameObject& parent, std::string name, host::Vec3 localPosition,
                        host::Vec3 localEuler = host::Vec3{0.0f}) {
    host::GameObject& o = parent.world().createObject(std::move(name), &parent);
    o.setLocalPosition(localPosition);
    o.setLocalEulerAngles(localEuler);
    return o;
}

// A solid box child: drawn and colliding.
host::GameObject& solidBox(host::GameObject& parent, std::string name, host::Vec3 localPosition,
                           host::Vec3 size, host::Color color,
                           host::Vec3 localEuler = host::Vec3{0.0f}) {
    host::GameObject& o = child(parent, std::move(name), localPosition, localEuler);
    mesh(o, host::MeshShape::Box, size, color);
    boxCollider(o, size);
    return o;
}

// A part that its behaviour will move, turn or scale: a kinematic body, so that it pushes
// the ball as it goes instead of passing through it.
host::GameObject& moving(host::GameObject& part) {
    part.addComponent<host::RigidBody>().isKinematic = true;
    return part;
}

// The pillar of a piece on its root object: one collider, 49 units tall and centred on the
// origin, whose top is the walking surface. The top plate is drawn over the upper end of
// the pillar's sides, so the two never draw in the same plane. `centerX` shifts the pillar
// along x (the start piece reaches further towards the first corner).
void pillar(host::GameObject& root, float length, float width, host::Color top,
            float centerX = 0.0f, float plateDrop = 0.0f) {
    boxCollider(root, {length, kPillarHeight, width}, {centerX, 0.0f, 0.0f});
    mesh(root, host::MeshShape::Box, {length, kPillarHeight - kPlateThickness, width},
         shade(top, 0.62f), {centerX, -kPlateThickness * 0.5f - plateDrop, 0.0f});
    host::GameObject& plate =
        child(root, "Top", {centerX, kHalfHeight - kPlateThickness * 0.5f - plateDrop, 0.0f});
    mesh(plate, host::MeshShape::Box, {length, kPlateThickness, width}, top);
}

// A y on the walking surface plus `above`.
float surface(float above) { return kHalfHeight + above; }

// --- 2. Fixed pieces --------------------------------------------------------------------

void buildStart(host::GameObject& o) {
    // From x = -3 to x = 5: the first corner's square begins at 8 - 3.
    pillar(o, 8.0f, 6.0f, kStartColor, 1.0f);
    host::GameObject& line = child(o, "StartLine", {3.5f, surface(0.005f), 0.0f});
    mesh(line, host::MeshShape::Box, {0.3f, 0.01f, 6.0f}, rgb(1.0f, 1.0f, 1.0f));
}

// A corner is wider than the grid square: a turn is where a ball overshoots, and the extra
// apron lets it curve round instead of rolling off. The apron reaches a little under the
// neighbouring pieces at the same walking height, so its top is drawn a hair lower there.
constexpr float kCornerSize = 7.4f;
void buildCorner(host::GameObject& o) {
    pillar(o, kCornerSize, kCornerSize, kCornerColor, 0.0f, 0.004f);
}

void buildFinish(host::GameObject& o) {
    pillar(o, 6.0f, 6.0f, kFinishColor);
    // Whichever way the last stretch runs, the ball enters this volume over the square. It
    // covers the whole square and rises higher than any ball can fly: the speed cap holds a
    // ball's climb to under 21 units a second (the fastest ball's 20 plus one step's push),
    // which tops out below 23 units, so a ball that a bumper throws over the square is
    // counted as finished.
    host::GameObject& finish = child(o, "Finish", {0.0f, surface(1.0f), 0.0f});
    finish.setTag(Constants::TAGS::FINISH);
    boxCollider(finish, {kPieceLength, kFinishHeight, kPieceLength},
                {0.0f, kFinishHeight * 0.5f - 1.5f, 0.0f}, true);
    // An arch over the square, clear of the walking area.
    for (float z : {-3.2f, 3.2f}) {
        host::GameObject& post =
            child(o, z < 0 ? "FinishPostLeft" : "FinishPostRight", {0.0f, surface(1.75f), z});
        mesh(post, host::MeshShape::Box, {0.3f, 3.5f, 0.3f}, rgb(1.0f, 1.0f, 1.0f));
    }
    host::GameObject& banner = child(o, "FinishBanner", {0.0f, surface(3.3f), 0.0f});
    mesh(banner, host::MeshShape::Box, {0.3f, 0.5f, 6.7f}, rgb(0.20f, 0.20f, 0.24f));
}

// --- 3. Plain bodies ----------------------------------------------------------------------
// Bodies run along their local x, 6 units, from one grid point's edge to the next.

std::function<void(host::GameObject&)> plainBody(float width, host::Color top) {
    return [width, top](host::GameObject& o) { pillar(o, kPieceLength, width, top); };
}

void buildSimple2(host::GameObject& o) {
    const host::Color top = rgb(0.72f, 0.65f, 0.92f);
    pillar(o, kPieceLength, 5.0f, top);
    host::GameObject& stripe = child(o, "Stripe", {0.0f, surface(0.005f), 0.0f});
    mesh(stripe, host::MeshShape::Box, {kPieceLength, 0.01f, 0.5f}, shade(top, 1.15f));
}

// --- 4. Obstacle bodies -----------------------------------------------------------------

void obstacleFloor(host::GameObject& o) { pillar(o, kPieceLength, 6.0f, kObstacleFloorColor); }

// Two bumpers staggered across the run; each knocks the ball away on contact.
void buildSimpleObstacle(host::GameObject& o) {
    obstacleFloor(o);
    const host::Vec3 size{1.0f, 1.5f, 1.0f};
    for (auto [name, x, z] :
         {std::tuple{"Bumper1", -1.5f, 1.3f}, std::tuple{"Bumper2", 1.5f, -1.3f}}) {
        host::GameObject& b = child(o, name, {x, surface(0.75f), z});
        mesh(b, host::MeshShape::Cylinder, size, obstacleColor());
        boxCollider(b, size);
    }
    obstacles::bumpers(o);
}

// A fixed wall across most of the run, with a gap on one side.
void buildWall(host::GameObject& o) {
    obstacleFloor(o);
    solidBox(o, "Wall", {0.0f, surface(0.75f), -1.3f}, {0.6f, 1.5f, 3.4f}, obstacleColor());
}

// A wall on a pivot that turns slowly about the vertical axis.
void buildRotatingWall(host::GameObject& o) {
    obstacleFloor(o);
    host::GameObject& pivot =
        child(o, "RotatingWall", {0.0f, surface(0.0f), 0.0f}, {0.0f, 30.0f, 0.0f});
    moving(solidBox(pivot, "Wall", {0.0f, 0.75f, 0.0f}, {0.5f, 1.5f, 4.4f}, obstacleColor()));
    obstacles::rotatingWall(o);
}

// A wall that grows across the run and shrinks back (its local scale is driven; the box
// itself is one unit).
void buildScalable(host::GameObject& o) {
    obstacleFloor(o);
    host::GameObject& wall = child(o, "ScalableWall", {0.0f, surface(0.75f), 0.0f});
    mesh(wall, host::MeshShape::Box, host::Vec3{1.0f}, obstacleColor());
    boxCollider(wall, host::Vec3{1.0f});
    moving(wall);
    wall.setLocalScale({0.6f, 1.5f, 2.0f});
    obstacles::scalableWall(o);
}

// A block that shuttles across the run between its two end positions.
void buildPusher(host::GameObject& o) {
    obstacleFloor(o);
    moving(solidBox(o, "Pusher", {0.0f, surface(0.6f), -2.2f}, {1.4f, 1.2f, 1.4f}, obstacleColor()));
    obstacles::pusher(o);
}

// The whole pillar is a kinematic body that drops away shortly after the ball touches the
// trigger over its top. The trigger sits on the pillar itself, so the behaviour on this object
// hears the touch and the volume falls with the floor.
void buildBroken(host::GameObject& o) {
    const host::Color top = rgb(0.80f, 0.66f, 0.50f);
    pillar(o, kPieceLength, 6.0f, top);
    auto& rb = o.addComponent<host::RigidBody>();
    rb.isKinematic = true;
    rb.mass = 5.0f;
    boxCollider(o, {kPieceLength, 0.6f, 6.0f}, {0.0f, surface(0.3f), 0.0f}, true);
    for (auto [name, x, yaw] :
         {std::tuple{"Crack1", -1.2f, 35.0f}, std::tuple{"Crack2", 1.4f, -25.0f}}) {
        host::GameObject& crack = child(o, name, {x, surface(0.005f), 0.0f}, {0.0f, yaw, 0.0f});
        mesh(crack, host::MeshShape::Box, {0.12f, 0.01f, 4.5f}, shade(top, 0.5f));
    }
    obstacles::brokenFloor(o);
}

// A bar that spins flat over the floor. The spinner turns about its own z axis, which the
// pivot's pose points straight down.
void buildRotator(host::GameObject& o) {
    obstacleFloor(o);
    host::GameObject& pivot = child(o, "Rotator", {0.0f, surface(0.5f), 0.0f}, {90.0f, 0.0f, 0.0f});
    moving(solidBox(pivot, "RotatorBar", host::Vec3{0.0f}, {4.4f, 0.4f, 0.6f}, obstacleColor()));
    host::GameObject& hub = child(o, "RotatorHub", {0.0f, surface(0.5f), 0.0f});
    mesh(hub, host::MeshShape::Cylinder, {0.7f, 1.0f, 0.7f}, kMetalColor);
    obstacles::rotator(o);
}

// One pendulum hanging from a beam across the run, swinging across it. The holder turns
// the swing plane across the run; the pendulum's own rotation is the swing angle alone.
void pendulum(host::GameObject& o, const std::string& name, float x) {
    for (float z : {-3.3f, 3.3f}) {
        host::GameObject& post =
            child(o, name + (z < 0 ? "PostLeft" : "PostRight"), {x, surface(2.0f), z});
        mesh(post, host::MeshShape::Box, {0.3f, 4.0f, 0.3f}, kMetalColor);
    }
    host::GameObject& beam = child(o, name + "Beam", {x, surface(4.0f), 0.0f});
    mesh(beam, host::MeshShape::Box, {0.3f, 0.3f, 6.9f}, kMetalColor);
    host::GameObject& holder =
        child(o, name + "Holder", {x, surface(4.0f), 0.0f}, {0.0f, 90.0f, 0.0f});
    host::GameObject& swing = child(holder, name, host::Vec3{0.0f});
    host::GameObject& arm = child(swing, name + "Arm", {0.0f, -1.5f, 0.0f});
    mesh(arm, host::MeshShape::Box, {0.15f, 3.0f, 0.15f}, kMetalColor);
    host::GameObject& weight = child(swing, name + "Weight", {0.0f, -3.3f, 0.0f});
    mesh(weight, host::MeshShape::Sphere, host::Vec3{1.2f}, obstacleColor());
    auto& c = moving(weight).addComponent<host::SphereCollider>();
    c.radius = 0.6f;  // the drawn sphere's: 1.2 across
}

void buildPendulum(host::GameObject& o) {
    obstacleFloor(o);
    pendulum(o, "Pendulum", 0.0f);
    obstacles::pendulums(o);
}

void buildDoublePendulum(host::GameObject& o) {
    obstacleFloor(o);
    pendulum(o, "Pendulum1", -1.5f);
    pendulum(o, "Pendulum2", 1.5f);
    obstacles::pendulums(o);
}

// A pad set into the floor, flush with it, that shoves the ball along a world axis.
void buildSimpleRamp(host::GameObject& o) {
    obstacleFloor(o);
    host::GameObject& pad = child(o, "Ramp", {0.0f, surface(-0.1f), 0.0f});
    boxCollider(pad, {2.0f, 0.2f, 6.0f});
    mesh(pad, host::MeshShape::Box, {2.0f, 0.2f, 6.0f}, rgb(0.35f, 0.80f, 0.95f),
         {0.0f, 0.005f, 0.0f});
    for (float z : {-1.5f, 0.0f, 1.5f}) {
        host::GameObject& arrow =
            child(pad, z < 0 ? "ArrowLeft" : (z > 0 ? "ArrowRight" : "ArrowMid"), {0.0f, 0.11f, z},
                  {0.0f, 45.0f, 0.0f});
        mesh(arrow, host::MeshShape::Box, {0.7f, 0.01f, 0.2f}, rgb(1.0f, 1.0f, 1.0f));
    }
    obstacles::ramp(o);
}

// A block that rises out of the floor and sinks back, on one half of the run's width.
void buildVerticalPusher(host::GameObject& o) {
    obstacleFloor(o);
    moving(solidBox(o, "VerticalPusher", {0.0f, surface(0.6f), -1.5f}, {2.0f, 1.2f, 3.0f},
                    obstacleColor()));
    obstacles::verticalPusher(o);
}

// A bar across the whole width that sweeps along the run.
void buildLineDestroyer(host::GameObject& o) {
    obstacleFloor(o);
    moving(solidBox(o, "LineDestroyer", {-2.4f, surface(0.4f), 0.0f}, {0.4f, 0.8f, 6.0f},
                    obstacleColor()));
    obstacles::lineDestroyer(o);
}

// A plus of two bars spinning flat over the floor (see buildRotator for the pivot's pose).
void buildPlusRotator(host::GameObject& o) {
    obstacleFloor(o);
    host::GameObject& pivot =
        child(o, "PlusRotator", {0.0f, surface(0.5f), 0.0f}, {90.0f, 0.0f, 0.0f});
    moving(
        solidBox(pivot, "PlusRotatorBar1", host::Vec3{0.0f}, {5.0f, 0.4f, 0.6f}, obstacleColor()));
    moving(
        solidBox(pivot, "PlusRotatorBar2", host::Vec3{0.0f}, {0.4f, 5.0f, 0.6f}, obstacleColor()));
    obstacles::plusRotator(o);
}

// A paddle across the full width turning about the cross axis: the ball passes under it
// while it stands flat. Its tip clears the floor by 0.1.
void buildLineRotator(host::GameObject& o) {
    obstacleFloor(o);
    host::GameObject& pivot = child(o, "LineRotator", {0.0f, surface(2.4f), 0.0f});
    moving(solidBox(pivot, "LineRotatorBar", host::Vec3{0.0f}, {4.6f, 0.4f, 6.0f}, obstacleColor()));
    host::GameObject& axle = child(o, "LineRotatorAxle", {0.0f, surface(2.4f), 0.0f});
    mesh(axle, host::MeshShape::Box, {0.3f, 0.3f, 6.6f}, kMetalColor);
    obstacles::lineRotator(o);
}

struct FloorDef {
    const char* name;
    std::function<void(host::GameObject&)> build;
};

const std::vector<FloorDef>& floorDefs() {
    static const std::vector<FloorDef> defs = {
        {G::START_GROUND, buildStart},
        {G::FINISH_GROUND, buildFinish},
        {G::CORNER_GROUND, buildCorner},
        {G::SIMPLE_1_GROUND, plainBody(6.0f, rgb(0.55f, 0.75f, 0.95f))},
        {G::SIMPLE_2_GROUND, buildSimple2},
        {G::SIMPLE_3_GROUND, plainBody(4.0f, rgb(0.98f, 0.72f, 0.60f))},
        {G::SIMPLE_4_GROUND, plainBody(5.0f, rgb(0.45f, 0.80f, 0.80f))},
        {G::TIGHT_GROUND, plainBody(2.0f, rgb(0.95f, 0.60f, 0.70f))},
        {G::SIMPLE_OBSTACLE_GROUND, buildSimpleObstacle},
        {G::WALL_GROUND, buildWall},
        {G::ROTATING_WALL_GROUND, buildRotatingWall},
        {G::SCALABLE_GROUND, buildScalable},
        {G::PUSHER_GROUND, buildPusher},
        {G::BROKEN_GROUND, buildBroken},
        {G::ROTATOR_GROUND, buildRotator},
        {G::PENDULUM_GROUND, buildPendulum},
        {G::DOUBLE_PENDULUM_GROUND, buildDoublePendulum},
        {G::SIMPLE_RAMP_GROUND, buildSimpleRamp},
        {G::VERTICAL_PUSHER_GROUND, buildVerticalPusher},
        {G::LINE_DESTROYER_GROUND, buildLineDestroyer},
        {G::PLUS_ROTATOR_GROUND, buildPlusRotator},
        {G::LINE_ROTATOR_GROUND, buildLineRotator},
    };
    return defs;
}

std::string floorPath(const std::string& groundType) { return kFloorFolder + groundType; }

}  // namespace

// --- 5. Registration and the generator's set-up -----------------------------------------

void registerFloors(host::Resources& resources) {
    for (const FloorDef& def : floorDefs())
        resources.add(floorPath(def.name), host::Template{def.name, def.build});
}

const std::vector<std::string>& groundTypePoolOrder() {
    // Calm first: the four plain floors (widest first) and a bumper pair make the first
    // levels; each further type count adds the next obstacle, the ones a new player reads at
    // a glance (a fixed wall, a shuttling block) before the narrow floor and the timed parts.
    // Hard mode starts at eight. The order was set with the difficulty benchmark.
    static const std::vector<std::string> order = {
        G::SIMPLE_1_GROUND,       G::SIMPLE_2_GROUND,        G::SIMPLE_4_GROUND,
        G::SIMPLE_3_GROUND,       G::SIMPLE_OBSTACLE_GROUND, G::WALL_GROUND,
        G::PUSHER_GROUND,         G::ROTATING_WALL_GROUND,   G::SCALABLE_GROUND,
        G::TIGHT_GROUND,          G::PENDULUM_GROUND,        G::BROKEN_GROUND,
        G::ROTATOR_GROUND,        G::SIMPLE_RAMP_GROUND,     G::VERTICAL_PUSHER_GROUND,
        G::LINE_ROTATOR_GROUND,   G::DOUBLE_PENDULUM_GROUND, G::PLUS_ROTATOR_GROUND,
        G::LINE_DESTROYER_GROUND,
    };
    return order;
}

void setUpLevelGenerator(LevelGenerator& generator, host::Resources& resources,
                         host::GameObject* courseParent) {
    if (!resources.load(floorPath(G::START_GROUND))) registerFloors(resources);
    auto get = [&](const char* name) { return resources.load(floorPath(name)); };

    generator.startGround = get(G::START_GROUND);
    generator.finishGround = get(G::FINISH_GROUND);
    generator.cornerGround = get(G::CORNER_GROUND);
    generator.simple1Ground = get(G::SIMPLE_1_GROUND);
    generator.simple2Ground = get(G::SIMPLE_2_GROUND);
    generator.simple3Ground = get(G::SIMPLE_3_GROUND);
    generator.simple4Ground = get(G::SIMPLE_4_GROUND);
    generator.tightGround = get(G::TIGHT_GROUND);
    generator.simpleObstacleGround = get(G::SIMPLE_OBSTACLE_GROUND);
    generator.wallGround = get(G::WALL_GROUND);
    generator.rotatingWallGround = get(G::ROTATING_WALL_GROUND);
    generator.scalableGround = get(G::SCALABLE_GROUND);
    generator.pusherGround = get(G::PUSHER_GROUND);
    generator.brokenGround = get(G::BROKEN_GROUND);
    generator.rotatorGround = get(G::ROTATOR_GROUND);
    generator.pendulumGround = get(G::PENDULUM_GROUND);
    generator.doublePendulumGround = get(G::DOUBLE_PENDULUM_GROUND);
    generator.simpleRampGround = get(G::SIMPLE_RAMP_GROUND);
    generator.verticalPusherGround = get(G::VERTICAL_PUSHER_GROUND);
    generator.lineDestroyerGround = get(G::LINE_DESTROYER_GROUND);
    generator.plusRotatorGround = get(G::PLUS_ROTATOR_GROUND);
    generator.lineRotatorGround = get(G::LINE_ROTATOR_GROUND);

    generator.GroundTypeList.clear();
    for (const std::string& name : groundTypePoolOrder())
        generator.GroundTypeList.push_back(resources.load(floorPath(name)));

    if (!courseParent) courseParent = &generator.world().createObject("dynamicLevel");
    generator.dynamicLevel = courseParent;
}

void recolour(host::GameObject& root, host::Color from, host::Color to) {
    for (host::MeshRenderer* m : root.getComponentsInChildren<host::MeshRenderer>(true))
        if (m->color == from) m->color = to;
}

void repaintHazards(host::World& world, bool colourBlind) {
    const host::Color from = hazardPalette(!colourBlind).obstacle;
    const host::Color to = hazardPalette(colourBlind).obstacle;
    for (host::GameObject* root : world.roots()) recolour(*root, from, to);
}

}  // namespace content
