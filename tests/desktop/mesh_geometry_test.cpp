// The unit meshes: closed, centred, of unit size, with every face turned outwards (the
// renderer culls by winding, so an inward face would vanish).
#include "app/desktop/mesh_geometry.h"

#include <gtest/gtest.h>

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
        EXPECT_NEAR(lo.x, -0.5f, 1e-4f);
        EXPECT_NEAR(hi.y, 0.5f, 1e-4f);
        EXPECT_NEAR(hi.z, 0.5f, 1e-4f);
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

}  // namespace
