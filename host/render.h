// What the renderer draws: cameras, meshes with colours, lights, and the scene-wide render
// settings (sky, ambient colour). All plain data; headless runs simply never draw it.
#pragma once

#include "host/component.h"
#include "host/game_object.h"
#include "host/math.h"
#include "host/physics.h"
#include "host/slot.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace host {

// Screen coordinates are the UI reference space: 1080 x 1920, origin top-left, y down.
inline constexpr float kReferenceWidth = 1080.0f;
inline constexpr float kReferenceHeight = 1920.0f;

// A camera looks along its object's +z with +y up; +x appears to the right of the screen.
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color background{0.2f, 0.3f, 0.45f, 1.0f};
    // Drawing order when several cameras are on; the highest active one is the main camera.
    int depth = 0;
    // Draws only into the UI views that show it (CameraView), never the screen, and never
    // counts as the main camera.
    bool viewOnly = false;

    // Screen point (reference space) of a world position; z is the distance along the view.
    Vec3 worldToScreenPoint(Vec3 world) const {
        const GameObject& o = gameObject();
        const Vec3 local = glm::inverse(o.rotation()) * (world - o.position());
        const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        const float aspect = kReferenceWidth / kReferenceHeight;
        const float nx = local.x / (local.z * t * aspect);
        const float ny = local.y / (local.z * t);
        return {(nx + 1.0f) * 0.5f * kReferenceWidth, (1.0f - ny) * 0.5f * kReferenceHeight,
                local.z};
    }
    Ray screenPointToRay(Vec2 screen) const {
        const GameObject& o = gameObject();
        const float t = std::tan(glm::radians(fieldOfView) * 0.5f);
        const float aspect = kReferenceWidth / kReferenceHeight;
        const float nx = screen.x / kReferenceWidth * 2.0f - 1.0f;
        const float ny = 1.0f - screen.y / kReferenceHeight * 2.0f;
        const Vec3 dirLocal = glm::normalize(Vec3{nx * t * aspect, ny * t, 1.0f});
        return {o.position(), glm::normalize(o.rotation() * dirLocal)};
    }
};

// Screen-true steering: how floor directions look in the middle of a camera's picture, where
// the following camera keeps the ball. A camera that looks down at a slant shows the floor's
// depth shortened (a stretch at 45 degrees shows at about 34 at the play camera's pitch), so a
// drag along the line the player sees is turned back onto the floor's plane before it becomes
// the stick's value. Both directions keep the length of what they turn.
//
// On the floor, screen right is the camera's right laid flat, and screen up the direction a
// quarter turn from it, away from the camera. Depth shows shortened by the sine of the pitch:
// near the horizon (or past it) that shortening is held to kMinShortening, so the turn stays
// finite and smooth there instead of sending every drag forward. Straight down it is a plain
// turn by the camera's yaw.
class FloorTurn {
public:
    static constexpr float kMinShortening = 0.1f;

    FloorTurn() = default;  // the identity: screen right is +x, screen up is +z
    static FloorTurn of(const Camera& camera) { return of(camera.gameObject().rotation()); }
    static FloorTurn of(Quat cameraRotation) {
        const Quat q = glm::normalize(cameraRotation);
        const Vec3 r = q * Vec3{1, 0, 0}, u = q * Vec3{0, 1, 0}, f = q * Vec3{0, 0, 1};
        if (!std::isfinite(r.x + r.y + r.z + u.x + u.y + u.z + f.x + f.z)) return FloorTurn{};
        FloorTurn t;
        Vec2 right{r.x, r.z};
        float across = std::sqrt(right.x * right.x + right.y * right.y);
        if (across < 1e-3f) {
            // Rolled on its side: screen right is a quarter turn from where the camera looks.
            const Vec2 away{u.x + f.x, u.z + f.z};
            const float l = std::sqrt(away.x * away.x + away.y * away.y);
            if (!(l > 1e-6f)) return FloorTurn{};
            right = Vec2{away.y, -away.x} / l;
            across = 0.0f;
        } else {
            right /= across;
        }
        t.right_ = right;
        t.up_ = {-right.y, right.x};
        // The picture of the floor's right and up: (across, 0) and (tilt, depth).
        t.across_ = std::max(across, kMinShortening);
        t.tilt_ = u.x * right.x + u.z * right.y;
        t.depth_ = std::max(u.x * t.up_.x + u.z * t.up_.y, kMinShortening);
        return t;
    }

    // A screen offset (reference space, y down) as the floor direction (x, z) it shows.
    Vec2 toFloor(Vec2 screenOffset) const {
        const float along = screenOffset.x / across_;
        const float ahead = (-screenOffset.y - tilt_ * along) / depth_;
        return keepLength(screenOffset, right_ * along + up_ * ahead);
    }
    // A floor direction (x, z) as the screen offset (y down) along which it shows.
    Vec2 toScreen(Vec2 floor) const {
        const float along = floor.x * right_.x + floor.y * right_.y;
        const float ahead = floor.x * up_.x + floor.y * up_.y;
        return keepLength(floor, {across_ * along, -(tilt_ * along + depth_ * ahead)});
    }

private:
    static Vec2 keepLength(Vec2 from, Vec2 turned) {
        const float len = std::sqrt(from.x * from.x + from.y * from.y);
        const float turnedLen = std::sqrt(turned.x * turned.x + turned.y * turned.y);
        if (!(len > 1e-6f) || !(turnedLen > 1e-6f) || !std::isfinite(len + turnedLen))
            return {0.0f, 0.0f};
        return turned * (len / turnedLen);
    }
    Vec2 right_{1.0f, 0.0f}, up_{0.0f, 1.0f};
    float across_ = 1.0f, tilt_ = 0.0f, depth_ = 1.0f;
};

// A UI rect that shows what a camera sees (the shop's turning ball): the front-end draws the
// camera's picture inside the rect, over whatever the UI drew before it and under what it
// draws after. The picture has no background of its own, so the rect's image shows behind
// the meshes. Only meshes within the camera's far clip are drawn. Nothing shows while the
// camera is inactive.
class CameraView : public Component {
public:
    Ref<Camera> camera;
};

enum class MeshShape { Box, Sphere, Cylinder };

// A unit mesh (box 1x1x1, sphere of diameter 1, cylinder of diameter 1 and height 1 along y)
// scaled by the object's transform and `size`.
class MeshRenderer : public Component {
public:
    MeshShape shape = MeshShape::Box;
    Vec3 size{1.0f};
    Vec3 offset{0.0f};
    Color color{0.8f, 0.8f, 0.8f, 1.0f};
    bool castShadows = true;
    bool emissive = false;  // drawn unlit (signs, glowing markers)
};

enum class LightKind { Directional, Point };

class Light : public Component {
public:
    LightKind kind = LightKind::Directional;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;
    float range = 20.0f;  // point lights
};

// A sky: a vertical gradient, or none (the camera's background colour shows).
struct SkyMaterial {
    std::string name;
    Color top{0.35f, 0.6f, 0.95f, 1.0f};
    Color horizon{0.85f, 0.92f, 1.0f, 1.0f};
};

class RenderSettings {
public:
    const SkyMaterial* skybox() const { return hasSky_ ? &sky_ : nullptr; }
    void setSkybox(const SkyMaterial* sky) {
        hasSky_ = sky != nullptr;
        if (sky) sky_ = *sky;
    }
    Color ambientLight() const { return ambient_; }
    void setAmbientLight(Color c) { ambient_ = c; }
    void reset() { *this = RenderSettings{}; }

private:
    bool hasSky_ = false;
    SkyMaterial sky_;
    Color ambient_{0.6f, 0.6f, 0.6f, 1.0f};
};

}  // namespace host
