#include "app/desktop/mesh_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace desktop {
namespace {

void addQuad(MeshGeometry& m, host::Vec3 a, host::Vec3 b, host::Vec3 c, host::Vec3 d,
             host::Vec3 n) {
    const auto base = static_cast<std::uint16_t>(m.vertices.size());
    for (const host::Vec3& p : {a, b, c, d})
        m.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
    for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<std::uint16_t>(base + i));
}

MeshGeometry box() {
    MeshGeometry m;
    const float h = 0.5f;
    // For each face: the outward normal and two in-plane axes u, v with u x v = n, so the
    // corners (-u-v, +u-v, +u+v, -u+v) run counter-clockwise seen from outside.
    const host::Vec3 normals[6] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                   {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (const host::Vec3& n : normals) {
        const host::Vec3 u =
            std::abs(n.y) > 0.5f ? host::Vec3{0, 0, n.y} : glm::cross({0, 1, 0}, n);
        const host::Vec3 v = glm::cross(n, u);
        const host::Vec3 c = n * h;
        addQuad(m, c - u * h - v * h, c + u * h - v * h, c + u * h + v * h, c - u * h + v * h, n);
    }
    return m;
}

MeshGeometry sphere() {
    MeshGeometry m;
    constexpr int kRings = 16, kSegments = 24;
    for (int r = 0; r <= kRings; ++r) {
        const float phi =
            std::numbers::pi_v<float> * static_cast<float>(r) / kRings;  // from +y down
        for (int s = 0; s <= kSegments; ++s) {
            const float theta =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(s) / kSegments;
            const host::Vec3 n{std::sin(phi) * std::sin(theta), std::cos(phi),
                               std::sin(phi) * std::cos(theta)};
            const host::Vec3 p = n * 0.5f;
            m.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}});
        }
    }
    for (int r = 0; r < kRings; ++r)
        for (int s = 0; s < kSegments; ++s) {
            const int a = r * (kSegments + 1) + s, b = a + kSegments + 1;
            for (int i : {a, b, a + 1, a + 1, b, b + 1})
                m.indices.push_back(static_cast<std::uint16_t>(i));
        }
    return m;
}

MeshGeometry cylinder() {
    MeshGeometry m;
    constexpr int kSegments = 32;
    const float tau = 2.0f * std::numbers::pi_v<float>;
    // Side: duplicated seam vertices so normals stay smooth around and hard at the caps.
    for (int s = 0; s <= kSegments; ++s) {
        const float t = tau * static_cast<float>(s) / kSegments;
        const host::Vec3 n{std::sin(t), 0, std::cos(t)};
        for (float y : {-0.5f, 0.5f})
            m.vertices.push_back({{n.x * 0.5f, y, n.z * 0.5f}, {n.x, n.y, n.z}});
    }
    for (int s = 0; s < kSegments; ++s) {
        const int a = s * 2;  // bottom, top, next bottom, next top
        for (int i : {a, a + 2, a + 1, a + 1, a + 2, a + 3})
            m.indices.push_back(static_cast<std::uint16_t>(i));
    }
    for (float y : {0.5f, -0.5f}) {
        const auto centre = static_cast<std::uint16_t>(m.vertices.size());
        m.vertices.push_back({{0, y, 0}, {0, y * 2, 0}});
        for (int s = 0; s <= kSegments; ++s) {
            const float t = tau * static_cast<float>(s) / kSegments;
            m.vertices.push_back({{std::sin(t) * 0.5f, y, std::cos(t) * 0.5f}, {0, y * 2, 0}});
        }
        for (int s = 0; s < kSegments; ++s) {
            const auto a = static_cast<std::uint16_t>(centre + 1 + s);
            const auto b = static_cast<std::uint16_t>(a + 1);
            // Seen from above (+y) the ring runs clockwise in (x, z) as t grows, so the top
            // cap takes (centre, a, b) and the bottom cap the reverse.
            if (y > 0) {
                m.indices.insert(m.indices.end(), {centre, a, b});
            } else {
                m.indices.insert(m.indices.end(), {centre, b, a});
            }
        }
    }
    return m;
}

}  // namespace

MeshGeometry buildUnitMesh(host::MeshShape shape) {
    switch (shape) {
        case host::MeshShape::Box: return box();
        case host::MeshShape::Sphere: return sphere();
        case host::MeshShape::Cylinder: return cylinder();
    }
    return box();
}

float unitMeshBoundingRadius(const host::Mat4& model) {
    const host::Vec3 x(model[0]), y(model[1]), z(model[2]);
    // A corner and its opposite are equally far, so four of the eight settle it.
    float farthest = 0.0f;
    for (const host::Vec3& d : {x + y + z, x + y - z, x - y + z, x - y - z})
        farthest = std::max(farthest, glm::dot(d, d));
    return 0.5f * std::sqrt(farthest);
}

}  // namespace desktop
