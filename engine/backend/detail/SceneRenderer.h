#pragma once
#include <array>

#include "engine/backend/detail/Batch.h"
#include "engine/backend/detail/Gl.h"
#include "engine/backend/detail/Occlusion.h"
#include "engine/backend/detail/Shaders.h"
#include "engine/backend/detail/TextureCache.h"
#include "engine/math/Math.h"
#include "engine/media/MeshRenderer.h"

namespace engine {

class Camera;
class Runtime;

/// Draws what the runtime's cameras see, lowest depth first, each over the last: the sky or
/// the camera's background, lit meshes with fog, then sprites, trails and particle bursts.
/// The sky, fog and light come from the scene's environment.
class SceneRenderer {
  public:
    /// Uploads the built-in meshes; the arguments must outlive the renderer.
    SceneRenderer(Shaders& shaders, Batch& batch, TextureCache& textures);

    /// Draws every enabled camera of `runtime` into the bound framebuffer of `size` pixels,
    /// leaving out what `hidden` says is covered later (those pixels keep the clear colour).
    void draw(Runtime& runtime, glm::ivec2 size, const Occlusion& hidden = {});

  private:
    struct GpuMesh {
        gl::VertexArray vao;
        gl::Buffer vertices;
        gl::Buffer indices;
        GLsizei count = 0;
    };
    struct View;

    void drawCamera(Runtime& runtime, const Camera& camera, glm::ivec2 size,
                    const Occlusion& hidden);
    /// Writes the nearest depth where `hidden` covers the open rectangle, so that nothing
    /// drawn after passes the depth test there.
    void writeHiddenDepth(const Occlusion& hidden, glm::ivec2 size);
    void drawSky(const View& view);
    void drawMeshes(Runtime& runtime, const View& view);
    /// Binds lit program number `program` with the view's and the atmosphere's values.
    void useLit(const View& view, std::size_t program);
    void drawSprites(Runtime& runtime, const View& view);
    void drawEffects(Runtime& runtime, const View& view);
    /// Unlit, fogged, alpha-blended drawing that tests depth but does not write it.
    void beginBlendedUnlit(const View& view);

    Shaders& shaders_;
    Batch& batch_;
    TextureCache& textures_;
    Atmosphere atmosphere_;
    std::array<GpuMesh, 6> meshes_;
    gl::VertexArray empty_;  // the sky needs no vertex data but core profile needs a VAO
    gl::Texture softDot_;    // round particles and streaks
};

}  // namespace engine
