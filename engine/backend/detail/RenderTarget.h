#pragma once
#include <cstdint>
#include <vector>

#include "engine/backend/detail/Gl.h"
#include "engine/math/Math.h"

namespace engine {

/// An offscreen picture with depth that frames are drawn into, then shown or saved.
class RenderTarget {
  public:
    /// A target of `size` pixels; check `complete()`.
    explicit RenderTarget(glm::ivec2 size);

    /// True when the GL accepted the framebuffer.
    bool complete() const { return complete_; }
    glm::ivec2 size() const { return size_; }
    /// Makes the target the framebuffer that draws go to.
    void bind() const;
    /// Copies the picture, scaled, into the window's framebuffer of `windowSize` pixels.
    void blitToWindow(glm::ivec2 windowSize) const;
    /// The picture as RGB bytes, rows from the top.
    std::vector<std::uint8_t> readRgb() const;

  private:
    glm::ivec2 size_;
    gl::Framebuffer framebuffer_;
    gl::Renderbuffer color_;
    gl::Renderbuffer depth_;
    bool complete_ = false;
};

}  // namespace engine
