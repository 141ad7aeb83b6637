/*
 * Gives the built-in meshes their bounds and tests points against them. localBounds holds the
 * unscaled size by mesh kind, and worldBounds and holds both bring it together with the object's
 * transform. Enabling and disabling keep the shared EnabledList current.
 */
#include "engine/media/MeshRenderer.h"

#include "engine/core/EnabledList.h"
#include "engine/core/Transform.h"

namespace engine {

Bounds MeshRenderer::localBounds(MeshKind mesh) {
    switch (mesh) {
        case MeshKind::Box:
        case MeshKind::Sphere:
            // The second value is half the size, so the box is 1 unit wide and the capsule below
            // is 2 high.
            return {Vec3(0.f), Vec3(0.5f)};
        case MeshKind::Capsule:
        case MeshKind::Cylinder:
            return {Vec3(0.f), Vec3(0.5f, 1.f, 0.5f)};
        case MeshKind::Plane:
            return {Vec3(0.f), Vec3(5.f, 0.f, 5.f)};
        case MeshKind::Quad:
            return {Vec3(0.f), Vec3(0.5f, 0.5f, 0.f)};
    }
    return {};
}

Bounds MeshRenderer::worldBounds() const {
    const Bounds local = localBounds(mesh);
    const glm::mat4 m = transform().localToWorld();
    // The world box of a transformed box: each world axis gathers |m| times the local extents.
    const glm::mat3 linear(m);
    Vec3 extents(0.f);
    // Without abs, parts of opposite sign would cancel. A unit box turned 45 degrees about y gets
    // 0.354 + 0.354, about 0.707, in x and z.
    for (int col = 0; col < 3; ++col) extents += glm::abs(linear[col]) * local.extents[col];
    return {Vec3(m * Vec4(local.center, 1.f)), extents};
}

bool MeshRenderer::holds(Vec3 world, float margin) const {
    // Flat meshes have no inside.
    if (mesh == MeshKind::Plane || mesh == MeshKind::Quad) return false;
    const glm::mat4 m = transform().localToWorld();
    const glm::mat3 linear(m);
    const Vec3 scale(glm::length(linear[0]), glm::length(linear[1]), glm::length(linear[2]));
    // A scale near zero would leave the matrix without a usable inverse and the margin divided by
    // almost nothing.
    if (!(scale.x > 1e-9f && scale.y > 1e-9f && scale.z > 1e-9f)) return false;
    const Vec3 local = Vec3(glm::inverse(m) * Vec4(world, 1.f));
    const Bounds b = localBounds(mesh);
    // The margin is in world units, so it is divided by the scale: 0.2 at scale 2 is 0.1 locally.
    // The test uses the bounding box, also for round meshes.
    return glm::all(glm::lessThanEqual(glm::abs(local - b.center), b.extents + margin / scale));
}

void MeshRenderer::onEnable() {
    EnabledList<MeshRenderer>::enabled(*this);
}

void MeshRenderer::onDisable() {
    EnabledList<MeshRenderer>::disabled(*this);
}

void MeshRenderer::describe(Schema<MeshRenderer>& s) {
    s.field("mesh", &MeshRenderer::mesh)
        .names({"box", "sphere", "capsule", "cylinder", "plane", "quad"});
    s.field("color", &MeshRenderer::color);
    s.field("surface", &MeshRenderer::surface)
        .defaultValue(MeshSurface::Plain)
        .names({"plain", "facade", "ground", "glow"});
    s.disallowMultiple();
}

}  // namespace engine
