// The 3-D view: the main camera's picture of every active mesh, lit by the scene's
// directional light (with a shadow map, so the ball's and the obstacles' shadows fall on the
// floor), up to four point lights and the ambient colour, over the sky gradient or the
// camera's background colour. Needs a current OpenGL 3.3 core context for its whole life.
//
// Per frame the renderer walks the scene tree into draw lists it keeps between frames, so a
// steady scene draws without allocating. On a software renderer nearly all of a frame's cost
// is shading pixels, so it shades as few as it can without changing one: meshes outside the
// view (or, for the shadow map, outside the light's box) are skipped, opaque ones are drawn
// nearest first so hidden pixels fail the depth test unshaded, and the sky comes last, into
// the pixels left uncovered.
#pragma once

#include "app/desktop/letterbox.h"
#include "host/math.h"
#include "host/render.h"
#include "host/world.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace desktop {

class SceneRenderer {
public:
    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Clears the drawable (`drawableWidth` x `drawableHeight`) to the bar colour and draws
    // the scene inside the letterbox `box` (drawable pixels).
    void render(host::World& world, const Letterbox& box, int drawableWidth, int drawableHeight);
    // The same in two halves: prepare() walks the scene and works out the frame (no GL),
    // draw() issues it. Between them signature() fingerprints what draw() and renderView()
    // would draw, so a frame equal to the last one drawn can be skipped.
    void prepare(host::World& world, const Letterbox& box, int drawableWidth, int drawableHeight);
    void draw();
    std::uint64_t signature() const { return signature_; }

    // Draws what `camera` sees into the GL viewport `vp` (x, y from the bottom-left, width,
    // height) over what is already there, from the meshes and lights the last render()
    // gathered: no background, no shadows, only meshes inside the camera's view volume. For a
    // camera that a UI view shows (the shop's ball), called while the UI is drawn; the caller
    // sets its own GL state again afterwards.
    void renderView(const host::Camera& camera, const int vp[4]);

    // The light's box holds the floor in view (shadow_box.h): about 64 units across in play,
    // so a texel is 0.1 units, as fine as the 1024 texels over 90 units it replaced, in 0.8 MB
    // instead of 2.
    static constexpr int kShadowMapSize = 640;
    static constexpr int kMaxPointLights = 4;
    // Colour of the bars beside the letterboxed view.
    static constexpr host::Color kBarColor{0.06f, 0.06f, 0.09f, 1.0f};

private:
    struct DrawItem {
        host::Mat4 model;
        host::Color color;
        float top;     // world y of its highest point
        float radius;  // of a sphere about model[3] that holds the whole mesh
        host::MeshShape shape;
        bool castShadows;
        bool emissive;
    };
    // The six planes of a view volume (inside: dot(xyz, p) + w >= 0), for culling.
    struct Frustum {
        std::array<host::Vec4, 6> planes;
        explicit Frustum(const host::Mat4& viewProj);
        bool mayShow(const DrawItem& item) const;
    };
    struct PointLightItem {
        host::Vec3 position;
        host::Vec3 color;
        float range;
        float distance2;  // to the camera, to keep the nearest
    };
    struct CameraItem {
        const host::Camera* camera;
        host::Vec3 position;
        host::Quat rotation;
        host::Vec4 lens;  // field of view, near and far clip, view-only flag
    };
    // What prepare() worked out for draw().
    struct Frame {
        int drawableWidth = 0, drawableHeight = 0;
        int vp[4] = {0, 0, 0, 0};
        bool camera = false, sky = false, shadows = false;
        host::Color skyTop{0}, skyHorizon{0}, ambient{0}, background{0};
        host::Quat camRotation{1, 0, 0, 0};
        float tanHalf = 0, aspect = 1, floorLevel = -1e9f;
        host::Mat4 viewProj{1.0f}, lightViewProj{1.0f};
    };
    struct Mesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
    };

    void collect(host::GameObject& object);
    void sign();
    // Casters entirely below `floorLevel` (the floor the camera looks at) are left out: the
    // pillars under the course cannot shade anything the player sees, and they would fill
    // most of the map.
    void drawShadowPass(const host::Mat4& lightViewProj, float floorLevel);
    // Opaque items in view, nearest first: hidden pixels of farther ones then fail the
    // depth test before they are shaded. Transparent ones in scene order, after them.
    void drawOpaque(const Frustum& view);
    void drawTransparent(const Frustum& view);
    void drawSky(host::Color skyTop, host::Color skyHorizon, host::Quat camRotation, float tanHalf,
                 float aspect);
    void drawItem(const DrawItem& item);
    // The lights' uniforms of the lit program (current) for a camera at `eye`.
    void setLightUniforms(host::Vec3 eye);
    // Makes the lit program for this frame's lights current (linking it the first time) and
    // points lit_ at its uniforms.
    void useLitProgram();

    std::array<Mesh, 3> meshes_{};
    unsigned depthProgram_ = 0, skyProgram_ = 0, emptyVao_ = 0;
    unsigned shadowFbo_ = 0, shadowTexture_ = 0;

    // Reused each frame.
    std::vector<DrawItem> items_;
    std::vector<std::pair<float, std::uint32_t>> order_;  // view depth, index into items_
    std::vector<PointLightItem> pointLights_;
    std::vector<CameraItem> cameras_;
    Frame frame_;
    float shadowSide_ = 0.0f;  // the light box's side last frame (see fitShadowBox)
    std::uint64_t signature_ = 0;
    bool haveDirectional_ = false;
    host::Vec3 directionalDir_{0, -1, 0};
    host::Vec3 directionalColor_{0};
    host::Vec3 cameraPosition_{0};

    // Uniform locations of a lit program (-1 for what it leaves out).
    struct LitUniforms {
        int model, normalMatrix, viewProj, lightViewProj, color, emissive, ambient, dirDir,
            dirColor, dirStrength, hasShadow, pointCount, pointPos, pointColor, pointRange,
            shadowMap, eye, fogColor, fogDensity;
    };
    struct LitProgram {
        unsigned program = 0;
        LitUniforms uniforms{};
    };
    // [0] without point lights, [1] with them (linked when first needed).
    std::array<LitProgram, 2> litPrograms_{};
    LitUniforms lit_{};  // the current lit program's
    int depthMvp_ = -1;
    struct SkyUniforms {
        int right, up, forward, tanHalfFov, aspect, top, horizon;
    } sky_{};
};

}  // namespace desktop
