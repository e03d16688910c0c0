// The farm scene "TycoonPlay".
//
// Sections: 1. the economy  2. the training ball  3. buildings (the look of each level)
// 4. farms and the land around them  5. the UI (top bar, arrows, building panel)
// 6. wiring and registration.
//
// The farms stand in a row along +x, kFarmSpacing apart; the camera's viewpoints are one per
// farm, left to right, looking down at it from the south (-z). Each building is a direct child
// of its farm object, at the farm's origin, and carries one trigger box over its yard: the
// volume its balls roll in (a ball that leaves it is destroyed) and what a tap's ray meets.
// Nothing else hittable has "Tycoon" in its name.
#include "content/settings_panel.h"
#include "content/tycoon_play_scene.h"

#include "content/ad_service.h"
#include "content/ui_kit.h"
#include "game/farm/farm_name_label.h"
#include "game/farm/tycoon_ball_movement.h"
#include "game/farm/tycoon_controller.h"
#include "game/farm/training_farm_controller.h"
#include "game/farm/tycoon_scene_controller.h"
#include "game/play/rotator.h"
#include "game/state/constants.h"
#include "host/audio.h"
#include "host/physics.h"
#include "host/render.h"
#include "host/ui.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>

namespace content {

// --- 1. The economy ----------------------------------------------------------------------
//
// A normal level pays about 5 coins at levels 1 to 10, 12 at 11 to 25, 21 at 26 to 40 and
// 30 to 48 up to level 110 (more in hard mode and with a bonus ball), and takes a minute or
// so to play. The farm is meant to add to that, never to replace it:
//
//   level  coins/min  cap    upgrade   (North; East x2, South x3, West x5)
//     1        5      100      300
//     2        8      180      550
//     3       12      300      900
//     4       17      450     1400
//     5       23      650     2100
//     6       30      900     3000
//     7       38     1200     4200
//     8       47     1600     5800
//     9       57     2100     8000
//    10       70     2800       -
//   purchase (level 0): North 100, East 400, South 1200, West 3000
//
// - The first building costs what 15 to 20 early levels pay, and then earns about one
//   level's coins a minute.
// - A building fills in 20 to 40 minutes, so checking the farm once or twice during a session
//   pays, while time away beyond that is lost at the cap: the farm rewards coming back, not
//   leaving the game alone for a day.
// - An upgrade costs about three fills of the building it replaces, so each one pays back
//   in three or four visits; the later levels are long goals (North to level 10 costs 26,350
//   coins in all), and the other farms open as the level rewards grow.
// - Level 0 earns nothing: its cap is 0, so it never shows the star.

namespace {

struct LevelRow {
    int coinPerMinutes;
    int maxCoin;
    int upgradePrice;
};
constexpr std::array<LevelRow, kTycoonLevels> kLevels{{
    {0, 0, 0},  // level 0: the purchase price is the farm's own (kPurchase)
    {5, 100, 300},
    {8, 180, 550},
    {12, 300, 900},
    {17, 450, 1400},
    {23, 650, 2100},
    {30, 900, 3000},
    {38, 1200, 4200},
    {47, 1600, 5800},
    {57, 2100, 8000},
    {70, 2800, 0},  // the top level offers no upgrade
}};
constexpr std::array<int, kFarmCount> kFarmFactor{1, 2, 3, 5};
constexpr std::array<int, kFarmCount> kPurchase{100, 400, 1200, 3000};

const std::array<FarmDef, kFarmCount> kFarms{{
    {1, host::markText("North")},
    {2, host::markText("East")},
    {3, host::markText("South")},
    {4, host::markText("West")},
}};

}  // namespace

const std::array<FarmDef, kFarmCount>& farmDefs() { return kFarms; }

TycoonDef tycoonDef(int farmIndex, int level) {
    const int f = std::clamp(farmIndex, 0, kFarmCount - 1);
    const int k = std::clamp(level, 0, kTycoonLevels - 1);
    const LevelRow& row = kLevels[static_cast<std::size_t>(k)];
    const int m = kFarmFactor[static_cast<std::size_t>(f)];
    if (k == 0) return {0, 0, kPurchase[static_cast<std::size_t>(f)]};
    return {row.coinPerMinutes * m, row.maxCoin * m, row.upgradePrice * m};
}

int tycoonIdOf(int trainingFarmID, int level) { return trainingFarmID * 100 + level; }

namespace {

using namespace kit;

constexpr float kFarmSpacing = 34.0f;
constexpr float kYardHalf = 6.5f;      // the yard is 13 x 13 units
constexpr float kVolumeHeight = 9.0f;  // the building's volume reaches this high
constexpr float kFenceHeight = 0.9f;
constexpr float kGateHalf = 1.6f;  // the gap in the front fence
const char* const kTrainingBallPath = "Farm/TrainingBall";

// Camera: 25 units up and 31 behind the farm's centre, looking down at a point 1 unit in
// front of it, so that the farm and its tallest house stand above the middle of the screen,
// clear of the building panel.
const host::Vec3 kCameraOffset{0.0f, 25.0f, -31.0f};
constexpr float kCameraPitch = 40.0f;

// --- 2. The training ball ----------------------------------------------------------------

constexpr float kBallRadius = 0.5f;

// Nine looks, drawn at random for each new ball.
const std::array<host::Color, 9> kBallLooks{{
    rgba(0.95f, 0.30f, 0.30f),
    rgba(0.98f, 0.62f, 0.18f),
    rgba(0.98f, 0.88f, 0.25f),
    rgba(0.45f, 0.82f, 0.35f),
    rgba(0.25f, 0.75f, 0.85f),
    rgba(0.30f, 0.48f, 0.95f),
    rgba(0.62f, 0.40f, 0.92f),
    rgba(0.95f, 0.45f, 0.75f),
    rgba(0.96f, 0.96f, 0.98f),
}};

void buildTrainingBall(host::GameObject& o) {
    auto& mesh = o.addComponent<host::MeshRenderer>();
    mesh.shape = host::MeshShape::Sphere;
    mesh.size = host::Vec3{2.0f * kBallRadius};
    mesh.color = kBallLooks[0];
    auto& collider = o.addComponent<host::SphereCollider>();
    collider.radius = kBallRadius;
    collider.material.friction = 0.5f;
    collider.material.rollingFriction = 0.01f;
    collider.material.restitution = 0.3f;
    auto& rb = o.addComponent<host::RigidBody>();
    rb.mass = 0.5f;
    rb.drag = 0.2f;
    rb.angularDrag = 0.3f;
    auto& move = o.addComponent<TycoonBallMovement>();
    move.rb = rb;
}

// --- 3. Buildings ------------------------------------------------------------------------

host::GameObject& part(host::GameObject& parent, std::string name, host::MeshShape shape,
                       host::Vec3 position, host::Vec3 size, host::Color color,
                       bool emissive = false) {
    host::GameObject& o = parent.world().createObject(std::move(name), &parent);
    o.setLocalPosition(position);
    auto& m = o.addComponent<host::MeshRenderer>();
    m.shape = shape;
    m.size = size;
    m.color = color;
    m.emissive = emissive;
    // Flat and low parts (the yard, fields, windows, hurdles) would only add shadow-pass work
    // for shadows no one sees.
    m.castShadows = !emissive && size.y > 0.6f && std::min(size.x, size.z) > 0.1f;
    return o;
}

// A solid piece the balls bounce off.
host::GameObject& solid(host::GameObject& parent, std::string name, host::Vec3 position,
                        host::Vec3 size, host::Color color) {
    host::GameObject& o =
        part(parent, std::move(name), host::MeshShape::Box, position, size, color);
    auto& c = o.addComponent<host::BoxCollider>();
    c.size = size;
    c.material.restitution = 0.4f;
    return o;
}

// The level's colours: from a plain shed to a painted manor.
host::Color wallColor(int level) {
    const float t = static_cast<float>(level) / 10.0f;
    return rgba(0.86f - 0.10f * t, 0.78f - 0.30f * t, 0.62f - 0.25f * t);
}
host::Color roofColor(int level) {
    static const std::array<host::Color, 5> kRoofs{
        {rgba(0.55f, 0.35f, 0.22f), rgba(0.72f, 0.25f, 0.20f), rgba(0.25f, 0.45f, 0.70f),
         rgba(0.30f, 0.55f, 0.30f), rgba(0.45f, 0.30f, 0.60f)}};
    return kRoofs[static_cast<std::size_t>((level - 1) / 2 % 5)];
}

// The full-building star: a spinning gold star over the roof, shown while the building is
// full.
host::GameObject& star(host::GameObject& building, float height) {
    host::GameObject& s = building.world().createObject("TrainingCampStar", &building);
    s.setLocalPosition({0.0f, height, 2.0f});
    s.setLocalEulerAngles({kCameraPitch, 0.0f, 0.0f});  // facing the camera
    const host::Color gold = rgba(1.0f, 0.80f, 0.18f);
    // Five points, each a tapering pair of boxes reaching out from the middle.
    for (int i = 0; i < 5; ++i) {
        host::GameObject& arm = s.world().createObject("StarPoint" + std::to_string(i), &s);
        arm.setLocalEulerAngles({0.0f, 0.0f, 72.0f * static_cast<float>(i)});
        part(arm, "StarPointBase", host::MeshShape::Box, {0, 0.7f, 0}, {0.8f, 1.4f, 0.3f}, gold,
             true);
        part(arm, "StarPointTip", host::MeshShape::Box, {0, 1.6f, 0}, {0.4f, 0.9f, 0.3f}, gold,
             true);
    }
    part(s, "StarCore", host::MeshShape::Cylinder, {0, 0, 0}, {0.9f, 0.34f, 0.9f},
         rgba(1.0f, 0.88f, 0.35f), true)
        .setLocalEulerAngles({90.0f, 0.0f, 0.0f});
    auto& spin = s.addComponent<Rotator>();
    spin.speed = 0.9f;  // 90 degrees a second
    s.setActive(false);
    return s;
}

// The yard's fence, with a gate in the front through which a ball may roll out.
void fence(host::GameObject& building, host::Color color) {
    const float h = kFenceHeight, y = h * 0.5f, e = kYardHalf, t = 0.3f;
    solid(building, "FenceBack", {0, y, e}, {2 * e + t, h, t}, color);
    solid(building, "FenceLeft", {-e, y, 0}, {t, h, 2 * e}, color);
    solid(building, "FenceRight", {e, y, 0}, {t, h, 2 * e}, color);
    const float side = e - kGateHalf;
    solid(building, "FenceFrontLeft", {-(kGateHalf + side * 0.5f), y, -e}, {side, h, t}, color);
    solid(building, "FenceFrontRight", {kGateHalf + side * 0.5f, y, -e}, {side, h, t}, color);
}

// A bought building: a house at the back of the yard whose size, storeys and ornaments grow
// with the level, a fenced yard with its training ground, and the star.
float buildHouse(host::GameObject& b, int level) {
    const float k = static_cast<float>(level);
    const float width = 3.6f + 0.42f * k;
    const float depth = 2.6f + 0.18f * k;
    const float height = 1.6f + 0.55f * k;
    const float z = kYardHalf - depth * 0.5f - 0.6f;
    solid(b, "House", {0, height * 0.5f, z}, {width, height, depth}, wallColor(level));
    // A pitched roof: a box turned on its edge.
    const float roof = width * 0.62f;
    host::GameObject& r = part(b, "Roof", host::MeshShape::Box, {0, height, z},
                               {roof, roof, depth + 0.3f}, roofColor(level));
    r.setLocalEulerAngles({0.0f, 0.0f, 45.0f});
    part(b, "Door", host::MeshShape::Box, {0, 0.7f, z - depth * 0.5f - 0.02f}, {0.9f, 1.4f, 0.05f},
         rgba(0.40f, 0.25f, 0.15f));
    // One row of windows per storey.
    const int storeys = 1 + level / 3;
    for (int s = 0; s < storeys; ++s)
        for (float side : {-1.0f, 1.0f})
            part(b, "Window" + std::to_string(s) + (side < 0 ? "L" : "R"), host::MeshShape::Box,
                 {side * width * 0.3f, 1.0f + static_cast<float>(s) * 1.6f,
                  z - depth * 0.5f - 0.02f},
                 {0.7f, 0.7f, 0.05f}, rgba(0.65f, 0.85f, 1.0f), true);
    float top = height + roof * 0.72f;
    // Towers from level 4, a flag on the tallest from level 7.
    if (level >= 4) {
        const float th = height + 1.0f + 0.15f * k;
        for (float side : {-1.0f, 1.0f}) {
            part(b, std::string("Tower") + (side < 0 ? "L" : "R"), host::MeshShape::Cylinder,
                 {side * (width * 0.5f + 0.4f), th * 0.5f, z}, {1.4f, th, 1.4f}, wallColor(level));
            part(b, std::string("TowerTop") + (side < 0 ? "L" : "R"), host::MeshShape::Cylinder,
                 {side * (width * 0.5f + 0.4f), th + 0.25f, z}, {1.7f, 0.5f, 1.7f},
                 roofColor(level));
        }
        top = std::max(top, th + 0.5f);
        if (level >= 7) {
            part(b, "FlagPole", host::MeshShape::Cylinder, {-(width * 0.5f + 0.4f), th + 1.5f, z},
                 {0.12f, 2.5f, 0.12f}, rgba(0.3f, 0.3f, 0.32f));
            part(b, "Flag", host::MeshShape::Box, {-(width * 0.5f + 0.4f) + 0.55f, th + 2.3f, z},
                 {1.0f, 0.6f, 0.05f}, rgba(0.95f, 0.25f, 0.25f), true);
            top = std::max(top, th + 2.8f);
        }
    }
    // The training ground grows too: hurdles to roll round.
    const int hurdles = std::min(level / 2, 4);
    for (int i = 0; i < hurdles; ++i) {
        const float x = (i % 2 == 0 ? -1.0f : 1.0f) * 3.2f;
        const float hz = -3.2f + static_cast<float>(i / 2) * 2.6f;
        solid(b, "Hurdle" + std::to_string(i), {x, 0.3f, hz}, {1.6f, 0.6f, 0.4f},
              rgba(0.95f, 0.95f, 0.95f));
    }
    return top;
}

// The unbought building: an empty plot with corner posts and a sign.
void buildPlot(host::GameObject& b) {
    const float e = kYardHalf;
    for (int i = 0; i < 4; ++i)
        part(b, "Post" + std::to_string(i), host::MeshShape::Box,
             {(i % 2 == 0 ? -e : e), 0.5f, (i / 2 == 0 ? -e : e)}, {0.35f, 1.0f, 0.35f},
             rgba(0.55f, 0.38f, 0.22f));
    part(b, "SignPost", host::MeshShape::Box, {0, 1.0f, 0}, {0.25f, 2.0f, 0.25f},
         rgba(0.50f, 0.34f, 0.20f));
    part(b, "SignBoard", host::MeshShape::Box, {0, 2.1f, -0.15f}, {2.6f, 1.3f, 0.15f},
         rgba(0.98f, 0.85f, 0.35f));
    part(b, "SignCoin", host::MeshShape::Cylinder, {0, 2.1f, -0.25f}, {0.8f, 0.05f, 0.8f},
         rgba(1.0f, 0.75f, 0.15f), true)
        .setLocalEulerAngles({90.0f, 0.0f, 0.0f});
}

host::GameObject& building(host::GameObject& farm, int farmIndex, int level,
                           const host::Template* ball) {
    const FarmDef& def = kFarms[static_cast<std::size_t>(farmIndex)];
    host::GameObject& b = farm.world().createObject("Tycoon" + std::to_string(level), &farm);
    // The volume over the yard: what the balls roll in and what a tap meets.
    auto& volume = b.addComponent<host::BoxCollider>();
    volume.isTrigger = true;
    volume.size = {2 * kYardHalf, kVolumeHeight, 2 * kYardHalf};
    volume.center = {0, kVolumeHeight * 0.5f, 0};

    part(b, "Yard", host::MeshShape::Box, {0, 0.03f, 0}, {2 * kYardHalf, 0.06f, 2 * kYardHalf},
         level == 0 ? rgba(0.62f, 0.50f, 0.36f) : rgba(0.80f, 0.72f, 0.50f));

    auto& t = b.addComponent<TycoonController>();
    const TycoonDef values = tycoonDef(farmIndex, level);
    t.TycoonLevel = level;
    t.TycoonID = tycoonIdOf(def.trainingFarmID, level);
    t.coinPerMinutes = values.coinPerMinutes;
    t.maxCoin = values.maxCoin;
    t.upgradePrice = values.upgradePrice;
    t.trainingBallPrefab = ball;
    t.ballMaterials.assign(kBallLooks.begin(), kBallLooks.end());

    if (level == 0) {
        buildPlot(b);
    } else {
        fence(b, rgba(0.96f, 0.94f, 0.88f));
        const float top = buildHouse(b, level);
        // Over the roof, but never so high that the top bar hides it.
        t.TrainingCampStar = star(b, std::min(top + 2.8f, 10.5f));
    }
    host::GameObject& startPoint = farm.world().createObject("startPoint", &b);
    startPoint.setLocalPosition({0.0f, 0.5f, -1.5f});
    t.startPoint = startPoint;
    b.setActive(false);  // the farm shows the building of its level
    return b;
}

// --- 4. Farms and the land ---------------------------------------------------------------

void tree(host::GameObject& parent, host::Vec3 at, float scale) {
    host::GameObject& o = parent.world().createObject("Tree", &parent);
    o.setLocalPosition(at);
    part(o, "Trunk", host::MeshShape::Cylinder, {0, 0.9f * scale, 0},
         host::Vec3{0.5f, 1.8f, 0.5f} * scale, rgba(0.45f, 0.30f, 0.18f));
    part(o, "Crown", host::MeshShape::Sphere, {0, 2.6f * scale, 0}, host::Vec3{2.4f * scale},
         rgba(0.22f, 0.55f, 0.25f));
}

void land(host::World& world) {
    host::GameObject& ground = world.createObject("Ground");
    const float length = kFarmSpacing * static_cast<float>(kFarmCount) + 80.0f;
    const float centreX = kFarmSpacing * static_cast<float>(kFarmCount - 1) * 0.5f;
    ground.setPosition({centreX, -0.5f, 10.0f});
    auto& mesh = ground.addComponent<host::MeshRenderer>();
    mesh.size = {length, 1.0f, 90.0f};
    mesh.color = rgba(0.45f, 0.72f, 0.35f);
    auto& c = ground.addComponent<host::BoxCollider>();
    c.size = mesh.size;

    // A path along the row of farms.
    host::GameObject& path = world.createObject("Path");
    path.setPosition({centreX, 0.02f, -kYardHalf - 3.0f});
    auto& pm = path.addComponent<host::MeshRenderer>();
    pm.size = {length, 0.04f, 3.0f};
    pm.color = rgba(0.82f, 0.74f, 0.56f);
    pm.castShadows = false;

    // Fields in front of each farm: rows of crops between the path and the viewer.
    host::GameObject& fields = world.createObject("Fields");
    const host::Color crops[] = {rgba(0.35f, 0.62f, 0.22f), rgba(0.90f, 0.78f, 0.30f),
                                 rgba(0.55f, 0.75f, 0.25f)};
    for (int f = 0; f < kFarmCount; ++f) {
        const float x = kFarmSpacing * static_cast<float>(f);
        host::GameObject& field = world.createObject("Field", &fields);
        field.setLocalPosition({x, 0.0f, -15.0f});
        part(field, "Soil", host::MeshShape::Box, {0, 0.03f, 0}, {16.0f, 0.06f, 6.0f},
             rgba(0.55f, 0.40f, 0.26f));
        for (int r = 0; r < 4; ++r)
            part(field, "Crops" + std::to_string(r), host::MeshShape::Box,
                 {0, 0.3f, -2.2f + 1.45f * static_cast<float>(r)}, {15.0f, 0.5f, 0.6f},
                 crops[static_cast<std::size_t>((r + f) % 3)]);
    }

    host::GameObject& trees = world.createObject("Trees");
    for (int i = 0; i <= kFarmCount; ++i) {
        const float x = kFarmSpacing * (static_cast<float>(i) - 0.5f);
        tree(trees, {x, 0, 2.0f}, 1.3f);
        tree(trees, {x - 3.0f, 0, 9.0f}, 1.0f);
        tree(trees, {x + 2.5f, 0, -4.0f}, 0.8f);
        tree(trees, {x + 5.0f, 0, 15.0f}, 1.5f);
    }
}

// --- 5. The UI ---------------------------------------------------------------------------

using namespace palette;
const host::Color kOrange = rgba(0.95f, 0.55f, 0.20f);
const host::Color kAdRed = rgba(0.90f, 0.35f, 0.35f);

struct Ui {
    host::Text* coinTxt = nullptr;
    host::Text* farmName = nullptr;
    host::Button* back = nullptr;
    host::Button* left = nullptr;
    host::Button* right = nullptr;
    host::GameObject* panel = nullptr;
    host::Text* title = nullptr;
    host::Text* body = nullptr;
    host::Button* close = nullptr;
    host::Button* collect = nullptr;
    host::Button* collect2x = nullptr;
    host::Button* upgrade = nullptr;
    host::Button* purchase = nullptr;
    host::GameObject* settingsCorner = nullptr;  // the settings gear's place
};

// A round arrow at a side of the screen, wired to one operation of the controller.
host::Button& arrow(host::GameObject& canvas, std::string name, float side, std::string icon,
                    std::string operation, std::function<void()> action) {
    const float edge = side < 0 ? 0.0f : 1.0f;
    host::GameObject& o =
        ui(canvas, std::move(name),
           {{edge, 0.42f}, {edge, 0.42f}, {edge, 0.5f}, {-side * 30, 0}, {150, 150}});
    fill(o, rgba(0.10f, 0.12f, 0.20f, 0.70f), 75.0f);
    auto& b = o.addComponent<host::Button>();
    b.addListener(std::move(operation), std::move(action));
    glyph(ui(o, o.name() + "Icon", centred({0, 0}, {80, 80})), kWhite, 0.0f, std::move(icon));
    return b;
}

Ui buildUi(host::World& world, const host::Ref<TycoonSceneController>& ref) {
    auto call = [ref](void (TycoonSceneController::*op)()) -> std::function<void()> {
        return [ref, op] {
            if (TycoonSceneController* c = ref.get()) (c->*op)();
        };
    };
    Ui u;
    host::GameObject& canvas = screenCanvas(world, "Canvas");

    host::GameObject& topBar = ui(canvas, "TopBar", {{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 150}});
    fill(topBar, kBar);
    u.back = &button(topBar, "openMainPlaySceneBtn",
                     {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0}, {220, 100}}, kAccent, "BACK", 48.0f,
                     "openMainPlayScene", call(&TycoonSceneController::openMainPlayScene));
    label(topBar, "TrainingFarmTitle", centred({-20, 0}, {420, 112}), "TRAINING FARM", 48.0f,
          kWhite, true);
    host::GameObject& coinBox =
        ui(topBar, "CoinBox", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-30, 0}, {300, 100}});
    fill(coinBox, rgba(0, 0, 0, 0.35f), 50.0f).raycastTarget = false;
    glyph(ui(coinBox, "CoinIcon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {14, 0}, {72, 72}}), kGold,
          36.0f, "coin");
    u.coinTxt = &label(coinBox, "CoinTxt", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {40, 0}, {-110, 0}}, "0",
                       56.0f, kWhite, true, host::TextAlign::Left);

    // The settings gear under the bar's right end, beside the farm's name (made with the
    // settings panel, in this place so that the building's panel covers it).
    u.settingsCorner =
        &ui(canvas, "SettingsCorner", {{1, 0}, {1, 0}, {1, 0}, {-40, 180}, {110, 110}});

    // The name of the farm in view, over the sky.
    u.farmName =
        &label(canvas, "FarmNameTxt", {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 175}, {700, 100}}, "",
               72.0f, kWhite, true);

    u.left = &arrow(canvas, "LeftBtn", -1.0f, "arrow-left", "leftButtonClick",
                    call(&TycoonSceneController::leftButtonClick));
    u.right = &arrow(canvas, "RightBtn", 1.0f, "arrow-right", "rightButtonClick",
                     call(&TycoonSceneController::rightButtonClick));

    label(canvas, "TapHint", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -60}, {900, 80}},
          "Tap a building to open it", 46.0f, kWhite, true);

    // The building panel: a card along the bottom, so the farm stays in view above it and
    // another building can be tapped while it is open.
    host::GameObject& panel =
        ui(canvas, "BuildingInfoPanel", {{0, 1}, {1, 1}, {0.5f, 1}, {0, -20}, {-40, 720}});
    fill(panel, kCard, 48.0f);
    panel.setActive(false);
    u.panel = &panel;
    u.title = &label(panel, "TrainingCampInfoTxt",
                     {{0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-200, 100}}, "", 68.0f, kInk, true);
    host::GameObject& closeBtn =
        ui(panel, "closeBuildingInfoPanelBtn", {{1, 0}, {1, 0}, {1, 0}, {-30, 30}, {110, 110}});
    fill(closeBtn, rgba(0.55f, 0.58f, 0.65f), 55.0f);
    u.close = &closeBtn.addComponent<host::Button>();
    u.close->addListener("closeBuildingInfoPanel",
                         call(&TycoonSceneController::closeBuildingInfoPanel));
    glyph(ui(closeBtn, "closeBuildingInfoPanelIcon", centred({0, 0}, {70, 70})), kWhite, 0.0f,
          "close");
    u.body = &label(panel, "BuildingInfoTxt", {{0, 0}, {1, 0}, {0, 0}, {70, 170}, {-140, 300}}, "",
                    50.0f, kInk, false, host::TextAlign::Left);

    const Anchors row{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -50}, {300, 150}};
    auto at = [&](float x) {
        Anchors a = row;
        a.offset.x = x;
        return a;
    };
    u.collect =
        &button(panel, "CollectBtn", at(-330), kGreen, "COLLECT", 50.0f, "collectCoin", [ref] {
            if (TycoonSceneController* c = ref.get()) c->collectCoin(1);
        });
    // The controller binds this one itself at start-up.
    u.collect2x = &button(panel, "Collect2xBtn", at(0), kAdRed, "COLLECT x2", 46.0f,
                          "ShowRewardedAd", nullptr);
    u.upgrade = &button(panel, "UpgradeBtn", at(330), kOrange, "UPGRADE", 50.0f, "upgradeTycoon",
                        call(&TycoonSceneController::upgradeTycoon));
    Anchors buy = row;
    buy.size = {560, 150};
    u.purchase = &button(panel, "PurchaseTycoonBtn", buy, kGreen, "BUY", 60.0f, "upgradeTycoon",
                         call(&TycoonSceneController::upgradeTycoon));
    return u;
}

}  // namespace

// --- 6. Wiring and registration ----------------------------------------------------------

void buildTycoonPlayScene(host::World& world) {
    // The ad service usually comes along from the main scene; opened directly (a script, a
    // test) the scene brings its own, and a second copy removes itself.
    addAdService(world);

    static const host::SkyMaterial kSky{"FarmSky", rgba(0.38f, 0.62f, 0.95f),
                                        rgba(0.88f, 0.94f, 1.0f)};
    world.renderSettings().setSkybox(&kSky);
    world.renderSettings().setAmbientLight(rgba(0.62f, 0.62f, 0.62f));

    host::GameObject& manager = world.createObject("TycoonSceneController");
    auto& controller = manager.addComponent<TycoonSceneController>();
    const host::Ref<TycoonSceneController> ref(controller);

    host::GameObject& sun = world.createObject("DirectionalLight");
    sun.setEulerAngles({55.0f, -35.0f, 0.0f});
    auto& light = sun.addComponent<host::Light>();
    light.kind = host::LightKind::Directional;
    light.color = rgba(1.0f, 0.97f, 0.90f);

    // The farm's own tune, looping while the scene lasts (the sound setting mutes it too).
    auto& music = world.createObject("BgFarmMusic").addComponent<host::AudioSource>();
    music.clip = "music_farm";
    music.loop = true;
    music.volume = 0.45f;
    music.playOnEnable = true;

    land(world);
    const host::Template* ball = world.resources().load(kTrainingBallPath);
    for (int f = 0; f < kFarmCount; ++f) {
        const FarmDef& def = kFarms[static_cast<std::size_t>(f)];
        host::GameObject& farm = world.createObject(def.name);
        farm.setPosition({kFarmSpacing * static_cast<float>(f), 0.0f, 0.0f});
        auto& farmController = farm.addComponent<TrainingFarmController>();
        farmController.trainingFarmID = def.trainingFarmID;
        for (int level = 0; level < kTycoonLevels; ++level)
            farmController.tycoonList.emplace_back(building(farm, f, level, ball));
        controller.cameraPositions.push_back(farm.position() + kCameraOffset);
    }

    host::GameObject& cam = world.createObject("Main Camera");
    cam.setLocalPosition(controller.cameraPositions.front());
    cam.setEulerAngles({kCameraPitch, 0.0f, 0.0f});
    auto& camera = cam.addComponent<host::Camera>();
    camera.fieldOfView = 50.0f;
    camera.background = rgba(0.55f, 0.75f, 0.95f);

    const Ui u = buildUi(world, ref);
    if (host::GameObject* canvas = world.find("Canvas"))
        settingsGear(*u.settingsCorner, buildSettingsPanel(world, *canvas, manager), {0, 0});
    controller.camera = cam;
    controller.LeftBtn = u.left;
    controller.RightBtn = u.right;
    controller.CoinTxt = u.coinTxt;
    controller.BuildingInfoPanel = u.panel;
    controller.CollectBtn = u.collect;
    controller.UpgradeBtn = u.upgrade;
    controller.Collect2xBtn = u.collect2x;
    controller.PurchaseTycoonBtn = u.purchase;
    controller.BuildingInfoTxt = u.body;
    controller.TrainingCampInfoTxt = u.title;

    auto& farmName = manager.addComponent<FarmNameLabel>();
    farmName.scene = controller;
    farmName.label = u.farmName;
    for (const FarmDef& def : kFarms) farmName.names.emplace_back(def.name);
}

void registerTycoonPlayScene(host::Resources& resources, host::SceneRegistry& scenes) {
    resources.add(kTrainingBallPath, host::Template{"TrainingBall", buildTrainingBall});
    scenes.add(Constants::SCENES::TYCOON_PLAY,
               [](host::World& world) { buildTycoonPlayScene(world); });
}

}  // namespace content
