// Section index: shaders; GL helpers; construction; scene walk; shadow pass; main pass.
#include "app/desktop/scene_renderer.h"

#include "app/desktop/frame_signature.h"
#include "app/desktop/gl.h"
#include "app/desktop/mesh_geometry.h"
#include "app/desktop/program_cache.h"
#include "app/desktop/shadow_box.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace desktop {
namespace {

// ---- shaders -------------------------------------------------------------------------------

constexpr const char* kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
// A mesh's own colour and emissive flag are the vertex stage's, handed on flat: a software
// renderer keeps a copy of the fragment stage's whole state (about 32 KB) for every draw
// whose fragment uniforms change, until the frame is drawn; the fragment uniforms now
// change once a pass, not once a mesh.
uniform vec4 uColor;
uniform bool uEmissive;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vLight;
flat out vec4 vColor;
flat out float vEmissive;
void main() {
    vColor = uColor;
    vEmissive = uEmissive ? 1.0 : 0.0;
    vec4 w = uModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMatrix * aNormal;
    // The shadow map is read a little off the surface along its normal (about two texels of
    // the map): a face that the light grazes, such as a pillar's side, no longer shadows
    // itself in blotches.
    vLight = uLightViewProj * vec4(w.xyz + normalize(vNormal) * 0.15, 1.0);
    gl_Position = uViewProj * w;
}
)";

// Lambert with a soft highlight. The shadow map is read with the hardware's bilinear depth
// comparison (a 2 x 2 filter in one fetch): soft enough edges, and a software renderer keeps
// its frame rate (every extra fetch costs there on each lit pixel).
// Written without branches: the software renderer runs both sides of a branch and at least
// one turn of a loop for every pixel, so each feature costs there whether a pixel uses it or
// not. For the same reason the point lights (only the hard mode's lamp today) are compiled
// into a second program (POINT_LIGHTS 1), linked the first time a frame has one; frames
// without them use the program without the loop.
constexpr const char* kLitFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vLight;
flat in vec4 vColor;
flat in float vEmissive;
uniform vec3 uAmbient;
uniform vec3 uDirDir;
uniform vec3 uDirColor;
uniform float uDirStrength;
uniform bool uHasShadow;
#if POINT_LIGHTS
uniform int uPointCount;
uniform vec3 uPointPos[4];
uniform vec3 uPointColor[4];
uniform float uPointRange[4];
#endif
uniform sampler2DShadow uShadowMap;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
out vec4 fragColor;

// x to the 48th by squaring: the highlight's exponent without a log and an exp.
float pow48(float x) {
    float x2 = x * x;
    float x4 = x2 * x2;
    float x8 = x4 * x4;
    float x16 = x8 * x8;
    return x16 * x16 * x16;
}

float shadowFactor(vec3 n) {
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    float slope = 1.0 - max(dot(n, -uDirDir), 0.0);
    float bias = 0.0015 + 0.003 * slope;
    float lit = texture(uShadowMap, vec3(p.xy, p.z - bias));
    bool inside = uHasShadow && p.x >= 0.0 && p.x <= 1.0 && p.y >= 0.0 && p.y <= 1.0 && p.z <= 1.0;
    return inside ? lit : 1.0;
}

void main() {
    vec3 base = vColor.rgb;
    vec3 n = normalize(vNormal);
    vec3 v = normalize(uEye - vWorld);
    vec3 light = uAmbient;
    float nd = max(dot(n, -uDirDir), 0.0);
    float sh = shadowFactor(n);
    light += uDirColor * nd * sh;
    vec3 h = normalize(-uDirDir + v);
    float spec = nd > 0.0 ? pow48(max(dot(n, h), 0.0)) * 0.25 * sh * uDirStrength : 0.0;
#if POINT_LIGHTS
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPos[i] - vWorld;
        float dist = length(d);
        float fall = clamp(1.0 - dist / uPointRange[i], 0.0, 1.0);
        fall *= fall;
        vec3 l = d / max(dist, 1e-4);
        float pd = max(dot(n, l), 0.0);
        light += uPointColor[i] * pd * fall;
        vec3 ph = normalize(l + v);
        spec += pow48(max(dot(n, ph), 0.0)) * 0.3 * fall * pd;
    }
#endif
    vec3 color = base * light + vec3(spec);
    // Ambient and sun together overshoot 1 on bright floors; roll the brightest channel
    // off smoothly (scaling all three) so colours keep their hue instead of washing out.
    float m = max(color.r, max(color.g, color.b));
    color *= m > 0.8 ? (0.8 + 0.2 * (1.0 - exp(-(m - 0.8) / 0.2))) / m : 1.0;
    color = vEmissive > 0.5 ? base : color;
    float dist = length(uEye - vWorld);
    float fog = 1.0 - exp(-max(dist - 60.0, 0.0) * uFogDensity);
    fragColor = vec4(mix(color, uFogColor, fog), vColor.a);
}
)";

constexpr const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() { gl_Position = uMvp * vec4(aPos, 1.0); }
)";

constexpr const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// A full-view triangle; each pixel's view direction picks its place on the gradient.
constexpr const char* kSkyVertex = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    // On the far plane: drawn after the opaque meshes, it fills only the pixels they left.
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(#version 330 core
in vec2 vNdc;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform float uTanHalfFov;
uniform float uAspect;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() {
    vec3 d = normalize(uForward + vNdc.x * uTanHalfFov * uAspect * uRight + vNdc.y * uTanHalfFov * uUp);
    vec3 c;
    if (d.y >= 0.0) c = mix(uHorizon, uTop, pow(d.y, 0.55));
    // Below the horizon (a camera looking down at the course sees mostly this) the gradient
    // runs back towards the top colour, so the backdrop stays the sky's hue, never grey.
    else c = mix(uHorizon, uTop, clamp(-d.y * 1.4, 0.0, 1.0) * 0.55);
    fragColor = vec4(c, 1.0);
}
)";

// ---- GL helpers ----------------------------------------------------------------------------

unsigned link(const char* vertex, const char* fragment) {
    return buildProgram(glslSource(vertex), glslSource(fragment));
}

// The lit fragment shader with its POINT_LIGHTS switch set, on the line after #version.
std::string litFragmentSource(bool pointLights) {
    std::string source = kLitFragment;
    source.insert(source.find('\n') + 1, pointLights ? "#define POINT_LIGHTS 1\n"
                                                      : "#define POINT_LIGHTS 0\n");
    return source;
}

host::Vec3 rgb(host::Color c) { return {c.r, c.g, c.b}; }

// The view of a camera at `eye` with rotation `q`: camera space has +x right, +y up and looks
// along +z (left-handed); flipping z gives the right-handed eye space GL's projection expects,
// so +x stays on the right of the screen. The flip mirrors triangle winding (see render()).
host::Mat4 viewMatrix(host::Vec3 eye, host::Quat q) {
    const host::Mat4 worldToCamera =
        glm::mat4_cast(glm::inverse(q)) * glm::translate(host::Mat4(1.0f), -eye);
    return glm::scale(host::Mat4(1.0f), host::Vec3{1, 1, -1}) * worldToCamera;
}

}  // namespace

// ---- construction --------------------------------------------------------------------------

SceneRenderer::SceneRenderer() {
    depthProgram_ = link(kDepthVertex, kDepthFragment);
    skyProgram_ = link(kSkyVertex, kSkyFragment);

    depthMvp_ = glGetUniformLocation(depthProgram_, "uMvp");
    const auto s = [this](const char* name) { return glGetUniformLocation(skyProgram_, name); };
    sky_ = {s("uRight"),  s("uUp"),  s("uForward"), s("uTanHalfFov"),
            s("uAspect"), s("uTop"), s("uHorizon")};
    // In the browser the lit program (first used by the first frame, without point lights on
    // the start screen) compiles in the GPU process while the scene is built.
    prepareProgram(glslSource(kLitVertex), glslSource(litFragmentSource(false)));

    for (host::MeshShape shape :
         {host::MeshShape::Box, host::MeshShape::Sphere, host::MeshShape::Cylinder}) {
        const MeshGeometry g = buildUnitMesh(shape);
        Mesh& m = meshes_[static_cast<int>(shape)];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ebo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(g.vertices.size() * sizeof(MeshVertex)),
                     g.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(g.indices.size() * sizeof(std::uint16_t)),
                     g.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        m.indexCount = static_cast<int>(g.indices.size());
    }
    glBindVertexArray(0);
    glGenVertexArrays(1, &emptyVao_);

    glGenTextures(1, &shadowTexture_);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    // Sixteen bits of depth: the light's box is under 260 units deep, so a step of the map is
    // under 0.004 units, a hundredth of the smallest bias the lit pass reads it with; half the
    // memory of 24 bits (a software renderer stores those in four bytes).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, kShadowMapSize, kShadowMapSize, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    const GLenum noColour = GL_NONE;  // glDrawBuffers: OpenGL ES has no glDrawBuffer
    glDrawBuffers(1, &noColour);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("the shadow map framebuffer is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindTexture(GL_TEXTURE_2D, 0);

    items_.reserve(1024);
    order_.reserve(1024);
    pointLights_.reserve(16);
}

SceneRenderer::~SceneRenderer() {
    for (Mesh& m : meshes_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ebo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowTexture_);
    for (const LitProgram& p : litPrograms_) glDeleteProgram(p.program);
    glDeleteProgram(depthProgram_);
    glDeleteProgram(skyProgram_);
}

// ---- culling -------------------------------------------------------------------------------

// Gribb and Hartmann: each plane is the last row of the matrix plus or minus another row.
SceneRenderer::Frustum::Frustum(const host::Mat4& m) {
    const auto row = [&m](int i) { return host::Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    for (int i = 0; i < 3; ++i) {
        planes[static_cast<std::size_t>(2 * i)] = row(3) + row(i);
        planes[static_cast<std::size_t>(2 * i + 1)] = row(3) - row(i);
    }
    for (host::Vec4& p : planes) p /= glm::length(host::Vec3(p));
}

// Conservative: true unless the item's bounding sphere is wholly outside one plane, so
// leaving out what this rejects never changes a pixel.
bool SceneRenderer::Frustum::mayShow(const DrawItem& item) const {
    const host::Vec3 c(item.model[3]);
    for (const host::Vec4& p : planes)
        if (glm::dot(host::Vec3(p), c) + p.w < -item.radius) return false;
    return true;
}

// ---- scene walk ----------------------------------------------------------------------------

// Walking from the roots and skipping inactive subtrees visits exactly the objects that are
// active in the hierarchy.
void SceneRenderer::collect(host::GameObject& object) {
    if (!object.activeSelf() || object.destroyPending()) return;
    for (const auto& c : object.components()) {
        if (!c->enabled() || c->internal().destroyed) continue;
        if (const auto* mesh = dynamic_cast<const host::MeshRenderer*>(c.get())) {
            host::Mat4 model = glm::translate(object.localToWorld(), mesh->offset);
            model = glm::scale(model, mesh->size);
            // Highest world y of the unit mesh's bounding box under this transform, and the
            // distance to the box's farthest corner (every unit mesh fits in the unit box).
            const float top = model[3].y + 0.5f * (std::abs(model[0].y) + std::abs(model[1].y) +
                                                   std::abs(model[2].y));
            const float radius = unitMeshBoundingRadius(model);
            items_.push_back(
                {model, mesh->color, top, radius, mesh->shape, mesh->castShadows, mesh->emissive});
        } else if (const auto* cam = dynamic_cast<const host::Camera*>(c.get())) {
            cameras_.push_back({cam, object.position(), object.rotation(),
                                {cam->fieldOfView, cam->nearClip, cam->farClip, cam->viewOnly ? 1.0f : 0.0f}});
        } else if (const auto* light = dynamic_cast<const host::Light*>(c.get())) {
            const host::Vec3 color = rgb(light->color) * light->intensity;
            if (light->kind == host::LightKind::Directional) {
                if (!haveDirectional_) {
                    haveDirectional_ = true;
                    directionalDir_ = glm::normalize(object.forward());
                    directionalColor_ = color;
                }
            } else {
                const host::Vec3 p = object.position();
                const host::Vec3 d = p - cameraPosition_;
                pointLights_.push_back({p, color, std::max(light->range, 0.01f), glm::dot(d, d)});
            }
        }
    }
    for (std::size_t i = 0; i < object.childCount(); ++i) collect(*object.child(i));
}

// ---- shadow pass ---------------------------------------------------------------------------

void SceneRenderer::drawShadowPass(const host::Mat4& lightViewProj, float floorLevel) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glDisable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(depthProgram_);
    // Both faces, pushed back a little: thin floor slabs still cast, and surfaces do not
    // shadow themselves.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    // Only casters inside the light's box can put anything in the map.
    const Frustum lightBox(lightViewProj);
    for (const DrawItem& item : items_) {
        if (!item.castShadows || item.emissive || item.color.a < 0.5f) continue;
        if (item.top <= floorLevel + 0.01f) continue;
        if (!lightBox.mayShow(item)) continue;
        const host::Mat4 mvp = lightViewProj * item.model;
        glUniformMatrix4fv(depthMvp_, 1, GL_FALSE, glm::value_ptr(mvp));
        const Mesh& m = meshes_[static_cast<int>(item.shape)];
        glBindVertexArray(m.vao);
        glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// ---- main pass -----------------------------------------------------------------------------

void SceneRenderer::drawOpaque(const Frustum& view) {
    const host::Vec3 forward(view.planes[4] - view.planes[5]);  // near minus far: depth axis
    order_.clear();
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const DrawItem& item = items_[i];
        if (item.color.a < 0.999f || !view.mayShow(item)) continue;
        order_.emplace_back(glm::dot(forward, host::Vec3(item.model[3])),
                            static_cast<std::uint32_t>(i));
    }
    std::sort(order_.begin(), order_.end());
    for (const auto& [depth, i] : order_) drawItem(items_[i]);
}

void SceneRenderer::drawTransparent(const Frustum& view) {
    for (const DrawItem& item : items_)
        if (item.color.a < 0.999f && view.mayShow(item)) drawItem(item);
}

void SceneRenderer::drawSky(host::Color skyTop, host::Color skyHorizon, host::Quat camRotation,
                            float tanHalf, float aspect) {
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glUseProgram(skyProgram_);
    const host::Vec3 right = camRotation * host::Vec3{1, 0, 0};
    const host::Vec3 upv = camRotation * host::Vec3{0, 1, 0};
    const host::Vec3 fwd = camRotation * host::Vec3{0, 0, 1};
    glUniform3fv(sky_.right, 1, glm::value_ptr(right));
    glUniform3fv(sky_.up, 1, glm::value_ptr(upv));
    glUniform3fv(sky_.forward, 1, glm::value_ptr(fwd));
    glUniform1f(sky_.tanHalfFov, tanHalf);
    glUniform1f(sky_.aspect, aspect);
    const host::Vec3 top = rgb(skyTop), horizon = rgb(skyHorizon);
    glUniform3fv(sky_.top, 1, glm::value_ptr(top));
    glUniform3fv(sky_.horizon, 1, glm::value_ptr(horizon));
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
}

void SceneRenderer::drawItem(const DrawItem& item) {
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix4fv(lit_.model, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(lit_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
    glUniform4fv(lit_.color, 1, glm::value_ptr(item.color));
    glUniform1i(lit_.emissive, item.emissive ? 1 : 0);
    const Mesh& m = meshes_[static_cast<int>(item.shape)];
    glBindVertexArray(m.vao);
    glDrawElements(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr);
}

void SceneRenderer::useLitProgram() {
    LitProgram& lit = litPrograms_[pointLights_.empty() ? 0 : 1];
    if (lit.program == 0) {
        const std::string fragment = litFragmentSource(!pointLights_.empty());
        lit.program = link(kLitVertex, fragment.c_str());
        const auto u = [&lit](const char* name) {
            return glGetUniformLocation(lit.program, name);
        };
        lit.uniforms = {u("uModel"),      u("uNormalMatrix"), u("uViewProj"),
                        u("uLightViewProj"), u("uColor"),     u("uEmissive"),
                        u("uAmbient"),    u("uDirDir"),       u("uDirColor"),
                        u("uDirStrength"), u("uHasShadow"),   u("uPointCount"),
                        u("uPointPos"),   u("uPointColor"),   u("uPointRange"),
                        u("uShadowMap"),  u("uEye"),          u("uFogColor"),
                        u("uFogDensity")};
    }
    glUseProgram(lit.program);
    lit_ = lit.uniforms;
}

void SceneRenderer::setLightUniforms(host::Vec3 eye) {
    const host::Vec3 ambient = rgb(frame_.ambient);
    glUniform3fv(lit_.ambient, 1, glm::value_ptr(ambient));
    glUniform3fv(lit_.dirDir, 1, glm::value_ptr(directionalDir_));
    const host::Vec3 dirColor = haveDirectional_ ? directionalColor_ : host::Vec3{0};
    glUniform3fv(lit_.dirColor, 1, glm::value_ptr(dirColor));
    glUniform1f(lit_.dirStrength, glm::length(dirColor));
    glUniform3fv(lit_.eye, 1, glm::value_ptr(eye));

    // The nearest point lights to the eye.
    for (PointLightItem& p : pointLights_) {
        const host::Vec3 d = p.position - eye;
        p.distance2 = glm::dot(d, d);
    }
    std::sort(
        pointLights_.begin(), pointLights_.end(),
        [](const PointLightItem& a, const PointLightItem& b) { return a.distance2 < b.distance2; });
    const int pointCount = std::min<int>(static_cast<int>(pointLights_.size()), kMaxPointLights);
    float positions[kMaxPointLights * 3] = {}, colors[kMaxPointLights * 3] = {},
                                      ranges[kMaxPointLights] = {};
    for (int i = 0; i < pointCount; ++i) {
        for (int k = 0; k < 3; ++k) {
            positions[i * 3 + k] = pointLights_[i].position[k];
            colors[i * 3 + k] = pointLights_[i].color[k];
        }
        ranges[i] = pointLights_[i].range;
    }
    glUniform1i(lit_.pointCount, pointCount);
    glUniform3fv(lit_.pointPos, kMaxPointLights, positions);
    glUniform3fv(lit_.pointColor, kMaxPointLights, colors);
    glUniform1fv(lit_.pointRange, kMaxPointLights, ranges);
}

// ---- camera views --------------------------------------------------------------------------

void SceneRenderer::renderView(const host::Camera& camera, const int vp[4]) {
    if (vp[2] <= 0 || vp[3] <= 0) return;
    const host::GameObject& o = camera.gameObject();
    const host::Vec3 eye = o.position();
    const float aspect = static_cast<float>(vp[2]) / static_cast<float>(vp[3]);
    const host::Mat4 viewProj = glm::perspective(glm::radians(camera.fieldOfView), aspect,
                                                 camera.nearClip, camera.farClip) *
                                viewMatrix(eye, o.rotation());

    glViewport(vp[0], vp[1], vp[2], vp[3]);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp[0], vp[1], vp[2], vp[3]);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    useLitProgram();
    glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj));
    setLightUniforms(eye);
    glUniform1i(lit_.hasShadow, 0);
    glUniform1f(lit_.fogDensity, 0.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);  // the shadow sampler needs a depth texture
    glUniform1i(lit_.shadowMap, 0);

    // Only what can lie in its view: the view shows a small stage far from the rest.
    const Frustum view(viewProj);
    for (const DrawItem& item : items_)
        if (view.mayShow(item)) drawItem(item);

    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::render(host::World& world, const Letterbox& box, int drawableWidth,
                           int drawableHeight) {
    prepare(world, box, drawableWidth, drawableHeight);
    draw();
}

void SceneRenderer::prepare(host::World& world, const Letterbox& box, int drawableWidth,
                            int drawableHeight) {
    Frame& f = frame_;
    f = Frame{};
    f.drawableWidth = drawableWidth;
    f.drawableHeight = drawableHeight;
    box.viewportRect(drawableHeight, f.vp);
    items_.clear();
    pointLights_.clear();
    cameras_.clear();
    haveDirectional_ = false;
    host::Camera* camera = world.mainCamera();
    // Without a camera the lists stay empty: a camera view drawn later this frame finds
    // nothing stale.
    if (camera) {
        const host::GameObject& camObject = camera->gameObject();
        cameraPosition_ = camObject.position();
        f.camRotation = camObject.rotation();
        for (host::GameObject* root : world.roots()) collect(*root);

        const host::RenderSettings& settings = world.renderSettings();
        f.camera = true;
        if (const host::SkyMaterial* sky = settings.skybox()) {
            f.sky = true;
            f.skyTop = sky->top;
            f.skyHorizon = sky->horizon;
        }
        f.ambient = settings.ambientLight();
        f.background = camera->background;
        f.aspect = host::kReferenceWidth / host::kReferenceHeight;
        f.tanHalf = std::tan(glm::radians(camera->fieldOfView) * 0.5f);
        const host::Mat4 proj = glm::perspective(glm::radians(camera->fieldOfView), f.aspect,
                                                 camera->nearClip, camera->farClip);
        f.viewProj = proj * viewMatrix(cameraPosition_, f.camRotation);

        // Shadow: an orthographic box along the light holding the floor the camera shows.
        f.shadows = haveDirectional_ && glm::length(directionalColor_) > 0.001f;
        if (f.shadows) {
            const ShadowBox shadow = fitShadowBox(f.viewProj, cameraPosition_,
                                                  f.camRotation * host::Vec3{0, 0, 1},
                                                  directionalDir_, kShadowMapSize, shadowSide_);
            shadowSide_ = shadow.side;
            f.shadows = shadow.any;
            f.floorLevel = shadow.floorLevel;
            f.lightViewProj = shadow.lightViewProj;
        }
    }
    sign();
}

// Everything draw() and renderView() read goes in: the prepared frame, every draw item and
// light, and every camera (a camera view's picture depends on its camera alone). Places
// and turns go in rounded (FrameSignature::addRounded): a ball at rest on the start panel,
// and the camera that follows it, otherwise drew every frame for the contact's 1e-7 a frame.
void SceneRenderer::sign() {
    FrameSignature s;
    const Frame& f = frame_;
    s.add(f.drawableWidth);
    s.add(f.drawableHeight);
    s.add(f.vp);
    s.add(f.camera);
    s.add(f.sky);
    s.add(f.shadows);
    s.add(f.skyTop);
    s.add(f.skyHorizon);
    s.add(f.ambient);
    s.add(f.background);
    s.addRounded(f.camRotation);
    s.add(f.tanHalf);
    s.add(f.aspect);
    s.add(f.floorLevel);
    // f.viewProj and f.lightViewProj are made from what goes in here (the camera's place,
    // turn and lens, the light, the floor level, and the light box's side, which is kept
    // from frame to frame); their own entries would each round differently as a camera
    // drifts.
    s.add(shadowSide_);
    s.addRounded(cameraPosition_);
    s.add(haveDirectional_);
    s.addRounded(directionalDir_);
    s.add(directionalColor_);
    for (const DrawItem& item : items_) {
        s.addRounded(item.model);
        s.add(item.color);
        s.add(item.shape);
        s.add(item.castShadows);
        s.add(item.emissive);
    }
    for (const PointLightItem& p : pointLights_) {
        s.addRounded(p.position);
        s.add(p.color);
        s.add(p.range);
    }
    for (const CameraItem& c : cameras_) {
        s.add(c.camera);
        s.addRounded(c.position);
        s.addRounded(c.rotation);
        s.add(c.lens);
    }
    signature_ = s.value();
}

void SceneRenderer::draw() {
    const Frame& f = frame_;
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, f.drawableWidth, f.drawableHeight);
    glClearColor(kBarColor.r, kBarColor.g, kBarColor.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!f.camera) return;
    const int* vp = f.vp;

    if (f.shadows) {
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_TRUE);
        drawShadowPass(f.lightViewProj, f.floorLevel);
    }

    glViewport(vp[0], vp[1], vp[2], vp[3]);
    glEnable(GL_SCISSOR_TEST);
    glScissor(vp[0], vp[1], vp[2], vp[3]);
    const host::Color bg = f.background;
    glClearColor(bg.r, bg.g, bg.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    // The z flip of the view mirrors the screen winding, so outside faces arrive clockwise.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    useLitProgram();
    glUniformMatrix4fv(lit_.viewProj, 1, GL_FALSE, glm::value_ptr(f.viewProj));
    glUniformMatrix4fv(lit_.lightViewProj, 1, GL_FALSE, glm::value_ptr(f.lightViewProj));
    setLightUniforms(cameraPosition_);
    glUniform1i(lit_.hasShadow, f.shadows ? 1 : 0);
    const host::Vec3 fogColor = f.sky ? rgb(f.skyHorizon) : rgb(bg);
    glUniform3fv(lit_.fogColor, 1, glm::value_ptr(fogColor));
    glUniform1f(lit_.fogDensity, 0.012f);

    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glUniform1i(lit_.shadowMap, 0);

    const Frustum view(f.viewProj);
    glDisable(GL_BLEND);
    drawOpaque(view);
    // The sky behind everything opaque (face culling off for it, as ever); the transparent
    // meshes then blend over it just as before.
    if (f.sky) {
        glDisable(GL_CULL_FACE);
        drawSky(f.skyTop, f.skyHorizon, f.camRotation, f.tanHalf, f.aspect);
        glEnable(GL_CULL_FACE);
        useLitProgram();
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    drawTransparent(view);
    glDepthMask(GL_TRUE);

    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, f.drawableWidth, f.drawableHeight);
}

}  // namespace desktop
