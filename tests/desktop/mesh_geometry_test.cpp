// The unit meshes: closed, centred, of unit size, with every face turned outwards (the
// renderer culls by winding, so an inward face would vanish).
#include "app/desktop/mesh_geometry.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <utility>

namespace {

TEST(MeshGeometry, UnitShapesFaceOutwards) {
    for (host::MeshShape shape :
         {host::MeshShape::Box, host::MeshShape::Sphere, host::MeshShape::Cylinder}) {
        const desktop::MeshGeometry m = desktop::buildUnitMesh(shape);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        host::Vec3 lo{1e9f}, hi{-1e9f};
        for (const auto& v : m.vertices) {
            const host::Vec3 p{v.position[0], v.position[1], v.position[2]};
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
            EXPECT_NEAR(glm::length(host::Vec3{v.normal[0], v.normal[1], v.normal[2]}), 1.0f,
                        1e-4f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR(lo[axis], -0.5f, 1e-4f) << "shape " << static_cast<int>(shape) << " axis " << axis;
            EXPECT_NEAR(hi[axis], 0.5f, 1e-4f) << "shape " << static_cast<int>(shape) << " axis " << axis;
        }
        // Closed: with the vertices welded by position (faces keep normals of their own), every
        // edge one triangle walks is walked back by another.
        const auto weld = [&](std::uint32_t index) {
            const auto& v = m.vertices[index];
            return std::array<long, 3>{std::lround(v.position[0] * 1e4f),
                                       std::lround(v.position[1] * 1e4f),
                                       std::lround(v.position[2] * 1e4f)};
        };
        std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> edges;
        for (std::size_t i = 0; i < m.indices.size(); i += 3)
            for (int k = 0; k < 3; ++k) {
                const auto a = weld(m.indices[i + k]), b = weld(m.indices[i + (k + 1) % 3]);
                if (a == b) continue;  // a collapsed edge of a pole sliver
                ++edges[{a, b}];
                --edges[{b, a}];
            }
        const auto open = std::count_if(edges.begin(), edges.end(),
                                        [](const auto& e) { return e.second != 0; });
        EXPECT_EQ(open, 0) << "shape " << static_cast<int>(shape) << " has edges without a partner";
        for (std::size_t i = 0; i < m.indices.size(); i += 3) {
            const auto p = [&](std::size_t k) {
                const auto& v = m.vertices[m.indices[i + k]];
                return host::Vec3{v.position[0], v.position[1], v.position[2]};
            };
            const host::Vec3 a = p(0), b = p(1), c = p(2);
            const host::Vec3 n = glm::cross(b - a, c - a);
            if (glm::length(n) < 1e-8f) continue;  // the sphere's pole triangles are slivers
            EXPECT_GT(glm::dot(n, (a + b + c) / 3.0f), 0.0f)
                << "shape " << static_cast<int>(shape) << " triangle " << i / 3;
        }
    }
}

// The culling sphere must hold every vertex of every unit mesh under the model matrix, or a
// mesh at the view's edge would vanish while part of it is on screen. A parent scaled
// unevenly with a child turned inside it skews the matrix: there the old bound (the root of
// the columns' summed squared lengths) fell a quarter short of the box's far corners.
TEST(MeshGeometry, BoundingRadiusHoldsEveryVertexUnderSkewedTransforms) {
    const host::Mat4 one{1.0f};
    const host::Mat4 tall = glm::scale(one, {1.0f, 4.0f, 1.0f});
    const host::Mat4 turned = glm::rotate(one, glm::radians(45.0f), {0.0f, 0.0f, 1.0f});
    const host::Mat4 tilted =
        glm::rotate(one, glm::radians(30.0f), glm::normalize(host::Vec3{1, 2, 3}));
    const struct {
        const char* what;
        host::Mat4 model;
    } cases[] = {
        {"identity", one},
        {"moved and scaled evenly", glm::scale(glm::translate(one, {5, -2, 9}), host::Vec3{3.0f})},
        {"scaled unevenly", glm::scale(one, {6.0f, 0.2f, 1.0f})},
        {"turned child of a tall parent", tall * turned},
        {"tilted child of a tall parent, scaled flat itself",
         glm::translate(one, {1, 2, 3}) * tall * tilted * glm::scale(one, {2.0f, 0.1f, 1.0f})},
        {"flattened to a plane", glm::scale(turned, {1.0f, 0.0f, 1.0f})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const float radius = desktop::unitMeshBoundingRadius(c.model);
        const host::Vec3 centre(c.model[3]);
        for (host::MeshShape shape :
             {host::MeshShape::Box, host::MeshShape::Sphere, host::MeshShape::Cylinder}) {
            float farthest = 0.0f;
            for (const auto& v : desktop::buildUnitMesh(shape).vertices) {
                const host::Vec3 p(c.model *
                                   host::Vec4(v.position[0], v.position[1], v.position[2], 1.0f));
                farthest = std::max(farthest, glm::length(p - centre));
            }
            EXPECT_LE(farthest, radius * (1.0f + 1e-5f)) << "shape " << static_cast<int>(shape);
            // The box reaches the sphere: the bound is the true extent, no looser.
            if (shape == host::MeshShape::Box) {
                EXPECT_NEAR(farthest, radius, radius * 1e-5f);
            }
        }
    }
}

}  // namespace
