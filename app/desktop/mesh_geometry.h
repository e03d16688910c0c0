// Unit meshes the renderer draws every shape with: a box 1 x 1 x 1, a sphere of diameter 1
// and a cylinder of diameter 1 and height 1 along y, all centred on the origin. Triangles
// wind counter-clockwise seen from outside (the cross product of their edges points out).
#pragma once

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

}  // namespace desktop
