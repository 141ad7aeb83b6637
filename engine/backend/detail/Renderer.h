#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/detail/Batch.h"
#include "engine/backend/detail/RenderTarget.h"
#include "engine/backend/detail/SceneRenderer.h"
#include "engine/backend/detail/Shaders.h"
#include "engine/backend/detail/TextureCache.h"
#include "engine/backend/detail/UiRenderer.h"

namespace engine {

class Runtime;

/// Draws a runtime's frame (cameras, then canvases) into an offscreen target of the screen's
/// size. Needs a current OpenGL 3.3 core context for its whole life.
class Renderer {
  public:
    /// The renderer for a screen of `size` pixels; null with `error` set when the GL lacks
    /// what it needs. Texts use the first face fontconfig offers for Chinese.
    static std::unique_ptr<Renderer> create(glm::ivec2 size, std::string& error);

    /// Draws the current frame of `runtime`; problems (an unreadable picture, no font for
    /// the texts) go to its log once.
    void draw(Runtime& runtime);
    /// Changes the screen size.
    void resize(glm::ivec2 size);
    /// Shapes drawn over everything else, the desktop host's panels included.
    void setOverlay(std::vector<OverlayShape> shapes) { overlay_ = std::move(shapes); }

    /// The offscreen picture of the last frame, and the two halves that draw it.
    const RenderTarget& target() const { return *target_; }
    SceneRenderer& scene() { return *scene_; }
    UiRenderer& ui() { return *ui_; }

  private:
    Renderer() = default;
    // The store's line when progress cannot be kept, shown once for a few seconds.
    void drawStoreNotice(Runtime& runtime);

    std::unique_ptr<Shaders> shaders_;
    std::unique_ptr<Batch> batch_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<SceneRenderer> scene_;
    std::unique_ptr<UiRenderer> ui_;
    std::unique_ptr<RenderTarget> target_;
    std::vector<OverlayShape> overlay_;
    std::string fontProblem_;
    bool fontProblemReported_ = false;
    double storeNoticeSince_ = 0.0;
    bool storeNoticeShown_ = false;
};

}  // namespace engine
