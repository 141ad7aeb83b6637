#pragma once
#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Math.h"

namespace engine {

/// The built-in shapes a mesh renderer draws, in their usual sizes: a unit box, a sphere of
/// diameter 1, a capsule and a cylinder 2 high and 1 across, a 10 x 10 plane facing +Y and a
/// unit quad facing -Z.
enum class MeshKind { Box, Sphere, Capsule, Cylinder, Plane, Quad };

/// How a mesh's colour is laid on its faces.
enum class MeshSurface {
    Plain,   ///< one colour, lit
    Facade,  ///< a building: rows of windows, a door on the ground floor, a coping at the top
    Ground,  ///< ground or paving: the colour mottled and jointed across the world
    Glow,    ///< gives light instead of taking it (lamps, lit signs)
};

/// Draws a built-in mesh in one colour at the object's pose.
class MeshRenderer : public Component {
  public:
    MeshKind mesh = MeshKind::Box;
    Color color{1.f, 1.f, 1.f, 1.f};
    MeshSurface surface = MeshSurface::Plain;

    /// The mesh's box in the object's own space.
    static Bounds localBounds(MeshKind mesh);
    /// The axis-aligned world box around the mesh at the object's current pose and scale.
    Bounds worldBounds() const;
    /// Whether `world` lies within the mesh's own box, grown by `margin` world units on every
    /// side, at the object's current pose; always false for the open shapes (plane, quad).
    bool holds(Vec3 world, float margin = 0.f) const;

    /// Joins and leaves the runtime's list of the drawn ones.
    void onEnable() override;
    void onDisable() override;

    static void describe(Schema<MeshRenderer>& s);
};

}  // namespace engine
