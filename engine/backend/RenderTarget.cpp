/*
 * Owns an offscreen framebuffer with a colour and a depth renderbuffer of one fixed size. A frame
 * is drawn after bind(), then either stretched onto the window with blitToWindow() or fetched as
 * packed RGB bytes with readRgb(). Another size needs another object, and complete() should be
 * asked before the first use.
 */
#include "engine/backend/detail/RenderTarget.h"

#include <cstring>

namespace engine {

RenderTarget::RenderTarget(glm::ivec2 size) : size_(size) {
    GLuint ids[2] = {0, 0};
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    framebuffer_ = gl::Framebuffer(fb);
    glGenRenderbuffers(2, ids);
    color_ = gl::Renderbuffer(ids[0]);
    depth_ = gl::Renderbuffer(ids[1]);
    glBindRenderbuffer(GL_RENDERBUFFER, color_.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_.id());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_.id());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_.id());
    // The constructor cannot return a failure, so the result is kept for the caller to ask.
    complete_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void RenderTarget::bind() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_.id());
}

void RenderTarget::blitToWindow(glm::ivec2 windowSize) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.id());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // At equal sizes pixels are copied one to one; otherwise they are blended to soften the
    // scaling.
    const bool same = windowSize == size_;
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, windowSize.x, windowSize.y, GL_COLOR_BUFFER_BIT,
                      same ? GL_NEAREST : GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<std::uint8_t> RenderTarget::readRgb() const {
    const std::size_t row = std::size_t(size_.x) * 3;
    std::vector<std::uint8_t> bottomUp(row * std::size_t(size_.y));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_.id());
    // GL pads rows to 4 bytes by default: at width 5 a row of 15 bytes would take 16 and overrun
    // the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size_.x, size_.y, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL's rows start at the bottom; pictures start at the top.
    std::vector<std::uint8_t> out(bottomUp.size());
    for (int y = 0; y < size_.y; ++y)
        std::memcpy(out.data() + row * std::size_t(y),
                    bottomUp.data() + row * std::size_t(size_.y - 1 - y), row);
    return out;
}

}  // namespace engine
