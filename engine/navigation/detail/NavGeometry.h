#pragma once
#include <vector>

#include "engine/physics/WorldShape.h"

namespace engine {
class Runtime;
}

namespace engine::detail {

/// A box that stands upright (only turned about Y): filled column by column, which is much
/// cheaper than rasterising its faces.
struct UprightBox {
    Vec2 centre{0.f};
    Vec2 axisX{1.f, 0.f}, axisZ{0.f, 1.f};  // its local X and Z seen from above
    Vec2 half{0.f};                         // half size along those axes
    float bottom = 0.f, top = 0.f;
    int area = 0;
};

/// What the navigation mesh builder is given: triangles and upright boxes, each with its
/// navigation area.
struct NavGeometry {
    std::vector<float> verts;  // x, y, z per vertex
    std::vector<int> tris;     // three vertex indices per triangle
    std::vector<int> areas;    // navigation area per triangle
    std::vector<UprightBox> boxes;
    bool empty() const { return tris.empty() && boxes.empty(); }
    /// Adds `shape`: an upright box as such, anything else as triangles facing outwards.
    void addShape(const WorldShape& shape, int area);
    /// Adds the surface of `shape` as triangles facing outwards.
    void addTriangles(const WorldShape& shape, int area);
    /// Lowest and highest corner of everything added.
    void bounds(float* lo, float* hi) const;
};

/// The navigation geometry of the objects alive in `runtime` now.
NavGeometry collectNavGeometry(Runtime& runtime);

}  // namespace engine::detail
