#include "engine/backend/detail/Renderer.h"

#include <chrono>

#include "engine/core/Runtime.h"
#include "engine/core/Store.h"
#include "engine/platform/Host.h"
#include "engine/ui/HostOverlay.h"

namespace engine {

namespace {
constexpr double kStoreNoticeSeconds = 8.0;
}  // namespace

std::unique_ptr<Renderer> Renderer::create(glm::ivec2 size, std::string& error) {
#ifndef __EMSCRIPTEN__
    // WebGL 2 (OpenGL ES 3.0) is what the browser build asks for when it opens the window.
    if (epoxy_gl_version() < 33) {
        error = "OpenGL 3.3 is needed, the context offers " +
                std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return nullptr;
    }
#endif
    std::unique_ptr<Renderer> r(new Renderer());
    r->shaders_ = Shaders::create(error);
    if (!r->shaders_) return nullptr;
    r->batch_ = std::make_unique<Batch>();
    r->textures_ = std::make_unique<TextureCache>();
    r->scene_ = std::make_unique<SceneRenderer>(*r->shaders_, *r->batch_, *r->textures_);
    std::unique_ptr<Font> font = Font::find("sans-serif:lang=zh-cn", U'中', r->fontProblem_);
    r->ui_ = std::make_unique<UiRenderer>(*r->shaders_, *r->batch_, *r->textures_, std::move(font));
    r->target_ = std::make_unique<RenderTarget>(size);
    if (!r->target_->complete()) {
        error = "the GL cannot draw into an offscreen framebuffer";
        return nullptr;
    }
    return r;
}

void Renderer::resize(glm::ivec2 size) {
    if (size != target_->size()) target_ = std::make_unique<RenderTarget>(size);
}

void Renderer::draw(Runtime& runtime) {
    if (!fontProblem_.empty() && !fontProblemReported_) {
        runtime.log().warning("texts are not drawn: " + fontProblem_);
        fontProblemReported_ = true;
    }
    target_->bind();
    // Where the interface will lie opaque over the picture, the cameras need not shade.
    scene_->draw(runtime, target_->size(), ui_->occlusion(runtime, target_->size()));
    ui_->draw(runtime, target_->size());
    // The host's panels lie over the game, as a device's advertisements do.
    if (const Host* host = runtime.service<Host>(); host && host->overlay())
        ui_->drawOverlay(host->overlay()->overlay(Vec2(target_->size())), target_->size());
    ui_->drawOverlay(overlay_, target_->size());
    drawStoreNotice(runtime);
    for (const std::string& problem : textures_->takeProblems()) runtime.log().warning(problem);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void Renderer::drawStoreNotice(Runtime& runtime) {
    const std::string& why = runtime.store().cannotKeep();
    if (why.empty() || storeNoticeShown_) return;
    const double now =
        std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (storeNoticeSince_ == 0.0) storeNoticeSince_ = now;
    if (now - storeNoticeSince_ > kStoreNoticeSeconds) {
        storeNoticeShown_ = true;
        return;
    }
    // Along the top edge, over everything, until it has been up long enough to read.
    const Vec2 s(target_->size());
    ui_->drawOverlay({{Rect{Vec2(0.02f, 0.88f) * s, Vec2(0.98f, 0.98f) * s},
                       {0.45f, 0.08f, 0.08f, 0.92f},
                       why,
                       0.025f * s.y}},
                     target_->size());
}

}  // namespace engine
