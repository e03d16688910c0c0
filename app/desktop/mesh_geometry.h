// Unit meshes the renderer draws every shape with: a box 1 x 1 x 1, a sphere of diameter 1
// and a cylinder of diameter 1 and height 1 along y, all centred on the origin. Triangles
// wind counter-clockwise seen from outside (the cross product of their edges points out).
#pragma once

#include "host/math.h"
#include "host/render.h"

#include <cstdint>
#include <vector>

namespace desktop {

struct MeshVertex {
    float position[3];
    float normal[3];
};

struct MeshGeometry {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;
};

MeshGeometry buildUnitMesh(host::MeshShape shape);

// The radius of a sphere about model[3] that holds every unit mesh drawn with `model`: the
// distance to the unit box's farthest corner. The corners sit at (+-x +-y +-z) / 2 from the
// centre, for the matrix's columns x, y, z. When the columns are not at right angles (a child
// turned under a parent scaled unevenly) the corners lie at different distances, and the
// farthest is longer than the root of the columns' summed squared lengths.
float unitMeshBoundingRadius(const host::Mat4& model);

}  // namespace desktop
