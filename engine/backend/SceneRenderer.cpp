/*
 * Draws the scene's cameras, in the order `byDepth` gives, into the framebuffer that is bound.
 * `draw` fills `atmosphere_`, which the later passes read, and `drawCamera` gathers one camera's
 * values in a View, clears, marks the depth under the opaque interface and runs meshes, sprites
 * and effects in that order. The sky is drawn inside the mesh pass. The passes hand GL state on to
 * one another: depth writes are back on after each of them, and the depth function is back at
 * GL_LESS.
 */
#include "engine/backend/detail/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/detail/MeshGeometry.h"
#include "engine/backend/detail/WorldGeometry.h"
#include "engine/core/EnabledList.h"
#include "engine/core/HierarchyOrder.h"
#include "engine/core/Runtime.h"
#include "engine/media/Camera.h"
#include "engine/media/Cameras.h"
#include "engine/media/Environment.h"
#include "engine/media/MeshRenderer.h"
#include "engine/media/ParticleBurst.h"
#include "engine/media/SpriteRenderer.h"
#include "engine/media/TrailRenderer.h"

namespace engine {

namespace {

// Sprites are drawn at a hundred picture pixels to a world unit.
constexpr float kPixelsPerUnit = 100.f;
// Units from the eye over which a trail fades in.
constexpr float kTrailFadeDistance = 3.f;

// A layer outside 0 to 31 has no bit in the mask and is seen by no camera; the range is checked
// before the shift, which would be undefined for such values. Layer 5 is tested against bit value
// 32.
bool seenBy(const Camera& camera, const GameObject& object) {
    const int layer = object.layer();
    return layer >= 0 && layer < 32 && (camera.cullingMask & (1 << layer)) != 0;
}

Vec3 rgb(Color c) {
    return Vec3(c);
}

/// The scene's authored look, or a clear day when it has none.
Atmosphere atmosphereOf(const Environment* e) {
    // The defaults of Atmosphere are the look of a scene without an environment.
    Atmosphere a;
    if (!e) return a;
    // May be authored at any length except zero, which has no direction to normalize.
    a.sunDirection = glm::normalize(e->sunDirection);
    a.sunColor = rgb(e->sunColor);
    a.skyAmbient = rgb(e->ambientSkyColor);
    a.groundAmbient = rgb(e->ambientGroundColor);
    a.zenith = rgb(e->skyColor);
    a.horizon = rgb(e->horizonColor);
    a.ground = rgb(e->groundColor);
    a.fogDensity = e->fogDensity;
    a.windowLights = std::clamp(e->windowLights, 0.f, 1.f);
    return a;
}

/// Whether every face of a built-in mesh is flat, with one normal all over it.
bool hasFlatFaces(MeshKind kind) {
    // `drawMeshes` picks the lit program by this, so a kind not listed here is shaded as one whose
    // normals vary.
    return kind == MeshKind::Box || kind == MeshKind::Plane || kind == MeshKind::Quad;
}

/// `list` as a search of the scene would give it.
template <class T>
std::vector<T*> inHierarchyOrder(const Runtime& runtime, std::vector<T*> list) {
    std::sort(list.begin(), list.end(),
              [&](const T* a, const T* b) { return precedesInHierarchy(runtime, *a, *b); });
    return list;
}

/// A white spot, opaque in its middle and clear at its rim, for round particles.
gl::Texture makeSoftDot() {
    constexpr int n = 32;
    std::vector<unsigned char> pixels(std::size_t(n * n * 4), 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Texel centres are mapped to -1 to 1 on both axes, so `r` is 0 in the middle and 1 at
            // the rim.
            const float dx = (float(x) + 0.5f) / n * 2.f - 1.f,
                        dy = (float(y) + 0.5f) / n * 2.f - 1.f;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Fully opaque out to a radius of 0.55, then falling to 0 at 1. The square taken below
            // softens the fall: at r = 0.775, `a` is 0.5 and the stored alpha 63.
            const float a = std::clamp((1.f - r) / 0.45f, 0.f, 1.f);
            pixels[std::size_t((y * n + x) * 4 + 3)] = static_cast<unsigned char>(a * a * 255.f);
        }
    return makeRgbaTexture(pixels.data(), n, n);
}

}  // namespace

// What the passes need to know of one camera, worked out once in `drawCamera`. It points at the
// camera and lives no longer than that call.
struct SceneRenderer::View {
    glm::mat4 viewProj;
    Vec3 eye;
    Vec3 right;
    Vec3 up;
    Vec3 forward;
    /// Angle from the middle of the view to its corners, in radians.
    float halfDiagonal;
    // What distant things fade into: the background of a solid-colour camera, otherwise the sky's
    // horizon.
    Vec3 fogColor;
    const Camera* camera;
};

SceneRenderer::SceneRenderer(Shaders& shaders, Batch& batch, TextureCache& textures)
    : shaders_(shaders),
      batch_(batch),
      textures_(textures),
      empty_(gl::makeVertexArray()),
      softDot_(makeSoftDot()) {
    // The index is the MeshKind value itself, and `drawMeshes` looks meshes up the same way, so
    // the array must keep the order of the enum.
    for (int kind = 0; kind < int(meshes_.size()); ++kind) {
        const MeshData data = buildMesh(MeshKind(kind));
        GpuMesh& m = meshes_[std::size_t(kind)];
        m.vao = gl::makeVertexArray();
        m.vertices = gl::makeBuffer();
        m.indices = gl::makeBuffer();
        m.count = GLsizei(data.indices.size());
        // The vertex array records the index buffer and the attribute layout bound from here on.
        // It is unbound at the end so that later bindings cannot change it.
        glBindVertexArray(m.vao.id());
        glBindBuffer(GL_ARRAY_BUFFER, m.vertices.id());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices.id());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     GLsizeiptr(data.indices.size() * sizeof(std::uint32_t)), data.indices.data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glBindVertexArray(0);
    }
}

void SceneRenderer::draw(Runtime& runtime, glm::ivec2 size, const Occlusion& hidden) {
    glViewport(0, 0, size.x, size.y);
    // glClear respects the depth mask, so depth writes must be on first. The whole target is
    // cleared before the scissor is set, which leaves black wherever no camera draws.
    glDepthMask(GL_TRUE);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    gl::clearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const Cameras* cameras = runtime.service<Cameras>();
    if (!cameras) return;
    const Environments* environments = runtime.service<Environments>();
    atmosphere_ = atmosphereOf(environments ? environments->first() : nullptr);
    // Only the rectangle the interface leaves open is drawn; with none, nothing is.
    const bool cut = !hidden.covered.empty() && hidden.open != PixelRect{{0, 0}, size};
    if (cut && hidden.open.empty()) return;
    if (cut) {
        // The scissor limits the cameras' own clears as well as their drawing.
        glEnable(GL_SCISSOR_TEST);
        glScissor(hidden.open.min.x, hidden.open.min.y, hidden.open.max.x - hidden.open.min.x,
                  hidden.open.max.y - hidden.open.min.y);
    }
    for (const Camera* camera : cameras->byDepth()) drawCamera(runtime, *camera, size, hidden);
    // Off again whether it was set or not; the interface is drawn next and must reach the whole
    // target.
    glDisable(GL_SCISSOR_TEST);
}

// Gives the pixels under the opaque interface the nearest depth, so that whatever a camera draws
// there fails the depth test and is not shaded.
void SceneRenderer::writeHiddenDepth(const Occlusion& hidden, glm::ivec2 size) {
    bool any = false;
    for (const PixelRect& r : hidden.covered) {
        // Only the part within the open rectangle counts, since the scissor already cuts off the
        // rest. A cover from x 0 to 100 with the opening starting at 40 leaves 40 to 100.
        const glm::ivec2 lo = glm::max(r.min, hidden.open.min),
                         hi = glm::min(r.max, hidden.open.max);
        if (hi.x <= lo.x || hi.y <= lo.y) continue;
        // z 1 is the near plane of the pixel projection below: depth 0, which nothing passes.
        batch_.addRect(Vec2(lo), Vec2(hi), Vec2(0.f), Vec2(1.f), Color(1.f), 1.f);
        any = true;
    }
    if (!any) return;
    const auto& u = shaders_.screen;
    glUseProgram(u.program.id());
    const glm::mat4 pixels = glm::ortho(0.f, float(size.x), 0.f, float(size.y), -1.f, 1.f);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(pixels));
    glUniform1i(u.texture, 0);
    // GL writes depth only while the depth test is enabled, so it is turned on with a function
    // that passes everywhere.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    batch_.useTexture(textures_.white());
    // The flush has to happen while colour writes are off, or the queued rectangles would be
    // painted white.
    batch_.flush();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthFunc(GL_LESS);
}

void SceneRenderer::drawCamera(Runtime& runtime, const Camera& camera, glm::ivec2 size,
                               const Occlusion& hidden) {
    View view;
    view.camera = &camera;
    view.viewProj =
        camera.projectionMatrix(float(size.x) / float(size.y)) * camera.worldToCameraMatrix();
    const Quat turn = camera.viewRotation();
    view.eye = camera.viewPosition();
    view.right = turn * kRight;
    view.up = turn * kUp;
    view.forward = turn * kForward;
    const float aspect = float(size.x) / float(size.y);
    // The field of view is vertical; the factor stretches its half angle out to a corner. With 90
    // degrees and a square picture this is atan(1.414), about 0.955 radians. `drawSky` uses it to
    // tell whether the sun can be in view.
    view.halfDiagonal = std::atan(std::tan(glm::radians(camera.fieldOfView) * 0.5f) *
                                  std::sqrt(1.f + aspect * aspect));
    const Color bg = camera.backgroundColor;
    view.fogColor =
        camera.clearFlags == CameraClearFlags::SolidColor ? Vec3(bg) : atmosphere_.horizon;

    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
        case CameraClearFlags::SolidColor:
            glClearColor(bg.x, bg.y, bg.z, 1.f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Skybox:
            // The sky is drawn after the opaque meshes, only where they left the far plane.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        // Keeps the picture of the cameras before it but not their depth, so this camera's objects
        // lie over that picture.
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        // Keeps the depth too, so objects of earlier cameras can still hide this camera's.
        case CameraClearFlags::Nothing:
            break;
    }
    // Must follow the clear, which would wipe the marks, and is therefore repeated for each
    // camera.
    writeHiddenDepth(hidden, size);
    drawMeshes(runtime, view);
    drawSprites(runtime, view);
    drawEffects(runtime, view);
}

void SceneRenderer::drawSky(const View& view) {
    // A view away from the sun draws the sky without it: its disc and glare cost every pixel.
    const bool sun = Shaders::sunShows(view.forward, view.halfDiagonal, atmosphere_.sunDirection);
    const auto& s = sun ? shaders_.sky : shaders_.sunlessSky;
    glEnable(GL_DEPTH_TEST);
    // The sky lies on the far plane, at the same depth of 1 that the clear left, so equal depths
    // have to pass.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(s.program.id());
    const glm::mat4 inverse = glm::inverse(view.viewProj);
    glUniformMatrix4fv(s.inverseViewProj, 1, GL_FALSE, glm::value_ptr(inverse));
    glUniform3fv(s.eye, 1, glm::value_ptr(view.eye));
    glUniform3fv(s.zenith, 1, glm::value_ptr(atmosphere_.zenith));
    glUniform3fv(s.horizon, 1, glm::value_ptr(atmosphere_.horizon));
    glUniform3fv(s.ground, 1, glm::value_ptr(atmosphere_.ground));
    glUniform3fv(s.sunDirection, 1, glm::value_ptr(atmosphere_.sunDirection));
    glUniform3fv(s.sunColor, 1, glm::value_ptr(atmosphere_.sunColor));
    // The three vertices come from no buffer, but a core profile still requires a vertex array to
    // be bound.
    glBindVertexArray(empty_.id());
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
}

// Sets the values that all meshes of one view share; `drawItem` sets those of the single mesh.
// Uniforms belong to a program, so this is needed again for each program and each camera.
void SceneRenderer::useLit(const View& view, std::size_t program) {
    const auto& s = shaders_.lits[program];
    glUseProgram(s.program.id());
    glUniformMatrix4fv(s.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform3fv(s.eye, 1, glm::value_ptr(view.eye));
    glUniform3fv(s.sunDirection, 1, glm::value_ptr(atmosphere_.sunDirection));
    glUniform3fv(s.sunColor, 1, glm::value_ptr(atmosphere_.sunColor));
    glUniform3fv(s.skyAmbient, 1, glm::value_ptr(atmosphere_.skyAmbient));
    glUniform3fv(s.groundAmbient, 1, glm::value_ptr(atmosphere_.groundAmbient));
    glUniform3fv(s.fogColor, 1, glm::value_ptr(view.fogColor));
    glUniform1f(s.fogDensity, atmosphere_.fogDensity);
    glUniform1f(s.windowLights, atmosphere_.windowLights);
}

void SceneRenderer::drawMeshes(Runtime& runtime, const View& view) {
    struct Item {
        const MeshRenderer* mesh;
        glm::mat4 model;
        float distance;
    };
    std::vector<Item> opaque, blended;
    const float near = view.camera->nearClipPlane;
    for (const MeshRenderer* m : EnabledList<MeshRenderer>::of(runtime)) {
        if (!seenBy(*view.camera, m->gameObject()) || m->color.w <= 0.f) continue;
        // A view inside a body would fill the screen with its inner faces: it sees out instead.
        if (m->holds(view.eye, near)) continue;
        const glm::mat4 model = m->transform().localToWorld();
        // Measured to the mesh's origin, not its nearest face, so a large mesh sorts by where its
        // origin is.
        const Item item{m, model, glm::distance(Vec3(model[3]), view.eye)};
        (m->color.w < 1.f ? blended : opaque).push_back(item);
    }
    // One program per surface: the opaque meshes go surface by surface, and within one, nearest
    // first, so that what lies behind fails the depth test before it is shaded.
    // Ties keep the hierarchy's order.
    const auto before = [&](const Item& a, const Item& b) {
        return precedesInHierarchy(runtime, *a.mesh, *b.mesh);
    };
    std::sort(opaque.begin(), opaque.end(), [&](const Item& a, const Item& b) {
        if (a.mesh->surface != b.mesh->surface) return a.mesh->surface < b.mesh->surface;
        if (a.distance != b.distance) return a.distance < b.distance;
        return before(a, b);
    });
    // Farthest first, because each is mixed with what is already behind it. This order comes
    // before grouping by surface, even if programs change more often.
    std::sort(blended.begin(), blended.end(), [&](const Item& a, const Item& b) {
        if (a.distance != b.distance) return a.distance > b.distance;
        return before(a, b);
    });

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // One past the last program, an index that none has, so the first mesh always binds its own.
    std::size_t bound = shaders_.lits.size();
    auto drawItem = [&](const Item& item) {
        const std::size_t program =
            Shaders::litIndex(int(item.mesh->surface), hasFlatFaces(item.mesh->mesh));
        if (program != bound) {
            useLit(view, program);
            bound = program;
        }
        const auto& s = shaders_.lits[program];
        const glm::mat3 linear(item.model);
        // Left-handed view: outward faces turn clockwise on the screen, unless mirrored.
        glFrontFace(glm::determinant(linear) < 0.f ? GL_CCW : GL_CW);
        // Keeps normals perpendicular under uneven scale. Scaled by (2, 1, 1), the normal (1, 1,
        // 0) becomes (0.5, 1, 0), still at right angles to the slope (1, -1, 0), now (2, -1, 0).
        const glm::mat3 normalMatrix = glm::inverseTranspose(linear);
        glUniformMatrix4fv(s.model, 1, GL_FALSE, glm::value_ptr(item.model));
        glUniformMatrix3fv(s.normalMatrix, 1, GL_FALSE, glm::value_ptr(normalMatrix));
        glUniform4fv(s.color, 1, glm::value_ptr(item.mesh->color));
        if (item.mesh->surface == MeshSurface::Facade) {
            // The columns' lengths are the object's scale, whatever its rotation: a box of 10 x 30
            // x 10 gives (10, 30, 10).
            const Vec3 scale(glm::length(linear[0]), glm::length(linear[1]),
                             glm::length(linear[2]));
            glUniform3fv(s.scale, 1, glm::value_ptr(scale));
        }
        const GpuMesh& g = meshes_[std::size_t(item.mesh->mesh)];
        glBindVertexArray(g.vao.id());
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    };
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (const Item& item : opaque) drawItem(item);
    // After the opaque meshes, so that hidden sky is not shaded, and before the blended ones, so
    // that the sky shows through them.
    if (view.camera->clearFlags == CameraClearFlags::Skybox) {
        drawSky(view);
        // `drawSky` has bound its own program and turned culling off. Without this reset the next
        // mesh could set its uniforms with the sky's program in use.
        bound = shaders_.lits.size();
        glEnable(GL_CULL_FACE);
    }
    if (!blended.empty()) {
        glEnable(GL_BLEND);
        // Alpha has factors of its own so that an opaque target stays opaque: 0.5 over 1 gives 0.5
        // + 1 * 0.5 = 1, where the colour factors would give 0.75.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Blended meshes are still tested against the opaque ones but leave no depth, so they
        // cannot cut holes into one another.
        glDepthMask(GL_FALSE);
        for (const Item& item : blended) drawItem(item);
        glDepthMask(GL_TRUE);
    }
    glBindVertexArray(0);
    glFrontFace(GL_CCW);
}

void SceneRenderer::drawSprites(Runtime& runtime, const View& view) {
    struct Item {
        const SpriteRenderer* sprite;
        float distance;
    };
    std::vector<Item> items;
    for (const SpriteRenderer* s : EnabledList<SpriteRenderer>::of(runtime))
        if (s->sprite && seenBy(*view.camera, s->gameObject()) && s->color.w > 0.f)
            items.push_back({s, glm::distance(s->transform().position(), view.eye)});
    if (items.empty()) return;
    // The sorting order outranks distance: a sprite of order 2 is drawn over one of order 1 even
    // from farther away. Within one order, the farthest goes first for blending.
    std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
        if (a.sprite->sortingOrder != b.sprite->sortingOrder)
            return a.sprite->sortingOrder < b.sprite->sortingOrder;
        if (a.distance != b.distance) return a.distance > b.distance;
        return precedesInHierarchy(runtime, *a.sprite, *b.sprite);
    });

    beginBlendedUnlit(view);
    for (const Item& item : items) {
        const SpriteRenderer& s = *item.sprite;
        const glm::mat4 m = s.transform().localToWorld();
        // A picture of 200 x 100 pixels gives half sizes of 1 and 0.5, a quad of 2 x 1 units
        // around the object's origin.
        const Vec2 half =
            Vec2(float(s.sprite->width), float(s.sprite->height)) / (2.f * kPixelsPerUnit);
        // Flipping swaps the texture coordinates and leaves the corners in place. Unflipped, the
        // picture's top row is at v 0.
        const float u0 = s.flipX ? 1.f : 0.f, u1 = 1.f - u0;
        const float vTop = s.flipY ? 1.f : 0.f, vBottom = 1.f - vTop;
        auto corner = [&](float x, float y, float u, float v) {
            return BatchVertex{Vec3(m * Vec4(x, y, 0.f, 1.f)), {u, v}, s.color};
        };
        const BatchVertex a = corner(-half.x, -half.y, u0, vBottom),
                          b = corner(half.x, -half.y, u1, vBottom),
                          c = corner(half.x, half.y, u1, vTop),
                          d = corner(-half.x, half.y, u0, vTop);
        const BatchVertex quad[6] = {a, b, c, a, c, d};
        batch_.useTexture(textures_.texture(s.sprite));
        batch_.add(quad, 6);
    }
    // Draws what is still queued while this pass's program and blending are in force.
    batch_.flush();
    glDepthMask(GL_TRUE);
}

// Prepares blended drawing through the batch for sprites and effects. It leaves depth writes off,
// which the caller must turn on again after flushing, and relies on the GL_LESS set by the mesh
// pass.
void SceneRenderer::beginBlendedUnlit(const View& view) {
    const auto& u = shaders_.unlit;
    glUseProgram(u.program.id());
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform3fv(u.eye, 1, glm::value_ptr(view.eye));
    glUniform3fv(u.fogColor, 1, glm::value_ptr(view.fogColor));
    glUniform1f(u.fogDensity, atmosphere_.fogDensity);
    glUniform1i(u.texture, 0);
    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
}

void SceneRenderer::drawEffects(Runtime& runtime, const View& view) {
    // Trails and dots share the soft texture; chips are hard-edged; glowing ones add light.
    std::vector<BatchVertex> soft, chips, glowing;
    const float near = view.camera->nearClipPlane;
    for (const TrailRenderer* trail :
         inHierarchyOrder(runtime, EnabledList<TrailRenderer>::of(runtime))) {
        if (!seenBy(*view.camera, trail->gameObject())) continue;
        // Marks where this trail's vertices begin, so that the fade below is not applied again to
        // earlier trails.
        const std::size_t first = soft.size();
        addTrail(soft, trail->points(), trail->transform().position(), trail->startWidth,
                 trail->endWidth, trail->color, view.eye);
        // Soft across its width, and faded where it passes close by the eye, where a ribbon a
        // few centimetres wide would cover the view.
        for (std::size_t i = first; i < soft.size(); ++i) {
            BatchVertex& v = soft[i];
            // The middle row of the dot, where its alpha changes only along u.
            v.uv.y = 0.5f;
            const float d = glm::distance(v.position, view.eye);
            // Invisible up to the near plane and at full strength 3 units beyond it. With a near
            // plane of 0.3, a vertex 1.8 away keeps (1.8 - 0.3) / 3 = half its alpha.
            v.color.w *= std::clamp((d - near) / kTrailFadeDistance, 0.f, 1.f);
        }
    }
    const double now = runtime.time().time();
    std::vector<const ParticleBurst*> playing;
    for (const ParticleBurst* burst : EnabledList<ParticleBurst>::of(runtime))
        if (burst->isPlaying() && seenBy(*view.camera, burst->gameObject()))
            playing.push_back(burst);
    for (const ParticleBurst* burst : inHierarchyOrder(runtime, std::move(playing))) {
        // The same in each frame and for each camera during one play, so the particles do not jump
        // about; the play count gives the next play another seed. A key of 2 at count 3 gives 65.
        const std::uint64_t seed = burst->handle().key() * 31u + std::uint64_t(burst->playCount());
        const Transform& at = burst->transform();
        // Glow is asked first, so a glowing square goes with the glowing ones and is drawn with
        // the soft dot, not as a hard-edged chip.
        std::vector<BatchVertex>& out = burst->glow                             ? glowing
                                        : burst->shape == ParticleShape::Square ? chips
                                                                                : soft;
        for (const Particle& p :
             burstParticles(*burst, at.position(), now - burst->startTime(), seed, at.rotation())) {
            Color c = p.color;
            c.w *= p.alpha;
            // A spark trails four sizes behind its position for a heading of length 1. Without a
            // heading there is no direction to stretch it in, so it is drawn as a dot.
            if (burst->shape == ParticleShape::Spark && glm::length(p.heading) > 0.f)
                addStreak(out, p.position - p.heading * (p.size * 4.f), p.position, p.size * 0.5f,
                          view.eye, c);
            else
                addBillboard(out, p.position, p.size, view.right, view.up, c);
        }
    }
    if (soft.empty() && chips.empty() && glowing.empty()) return;
    beginBlendedUnlit(view);
    // Flushes each list at once, because the blend function changes between the calls below.
    const auto drawn = [&](std::vector<BatchVertex>& v, GLuint texture) {
        if (v.empty()) return;
        batch_.useTexture(texture);
        batch_.add(v.data(), v.size());
        batch_.flush();
    };
    drawn(chips, textures_.white());
    drawn(soft, softDot_.id());
    // Adds the colour, weighted by its alpha, to the picture and leaves the target's alpha as it
    // was. These come last so that chips and soft particles do not cover their light.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    drawn(glowing, softDot_.id());
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

}  // namespace engine
