/*
 * Drives the window, drawing, sound output and pointer input through SDL and OpenGL, and paces the
 * frames. Opening builds the window and then the renderer; attaching connects them to a runtime's
 * services, and until then pointer events are dropped and drawing does nothing. Each service is
 * tested for null, so a runtime may lack any of them. Pointer mapping and the render target both
 * take their size from screenSize(), which keeps presses lined up with what is drawn.
 */
#include "engine/backend/Backend.h"

#include <SDL.h>

#include <chrono>
#include <thread>

#include "engine/backend/detail/FramePacer.h"
#include "engine/backend/detail/Gl.h"
#include "engine/backend/detail/Png.h"
#include "engine/backend/detail/PointerInput.h"
#include "engine/backend/detail/Renderer.h"
#include "engine/backend/detail/SdlAudio.h"
#include "engine/backend/detail/SdlBackend.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/media/AudioMixer.h"
#include "engine/platform/Application.h"
#include "engine/platform/Host.h"
#include "engine/ui/HostOverlay.h"

namespace engine {

SdlBackend::SdlBackend() : pacer_(std::make_unique<FramePacer>()) {}

std::unique_ptr<Backend> Backend::open(const WindowSettings& settings, std::string& error) {
    return SdlBackend::open(settings, error);
}

// On failure the half-built backend is destroyed on return, taking an already opened window with
// it, and the caller gets null with the reason in `error`.
std::unique_ptr<SdlBackend> SdlBackend::open(const WindowSettings& settings, std::string& error) {
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->window_ = Window::open(settings, error);
    if (!b->window_) return nullptr;
    b->renderer_ = Renderer::create({settings.width, settings.height}, error);
    if (!b->renderer_) {
        error = "cannot draw: " + error;
        return nullptr;
    }
    return b;
}

// The audio output keeps SDL's audio open on its own, so it may outlive the backend.
SdlBackend::~SdlBackend() = default;

// Keeps a bare pointer to the runtime, so the runtime must stay alive for as long as this backend
// polls, draws or paces frames.
void SdlBackend::attach(Runtime& runtime) {
    runtime_ = &runtime;
    if (Input* input = runtime.service<Input>()) pointer_ = std::make_unique<PointerInput>(*input);
    if (AudioMixer* mixer = runtime.service<AudioMixer>()) {
        std::string why;
        if (auto audio = SdlAudio::open(why)) {
            // Taken before the move below, which hands ownership to the mixer and leaves `audio`
            // null.
            audio_ = audio.get();
            mixer->setOutput(std::move(audio));
        } else {
            runtime.log().warning("the game is silent: " + why);
        }
    }
    if (Application* app = runtime.service<Application>())
        app->setUrlOpener([](const std::string& url) {
            if (SDL_OpenURL(url.c_str()) != 0)
                SDL_Log("cannot open %s: %s", url.c_str(), SDL_GetError());
        });
}

// The application's size wins; without a runtime or an Application the render target keeps the
// size it already has.
glm::ivec2 SdlBackend::screenSize() const {
    if (runtime_)
        if (const Application* app = runtime_->service<Application>())
            return {app->screenWidth(), app->screenHeight()};
    return renderer_->target().size();
}

// True means the overlay took the press and the game must not see it. pointer_ is needed to turn
// window points into the screen points the overlay works in.
bool SdlBackend::hostTakesPress(Vec2 windowPoint) {
    Host* host = runtime_ ? runtime_->service<Host>() : nullptr;
    if (!host || !host->overlay() || !pointer_) return false;
    return host->overlay()->press(pointer_->toScreen(windowPoint), Vec2(screenSize()));
}

// Returns false once a quit event is seen, but still drains the rest of the queue. The sizes are
// set first because the events below are converted with them.
bool SdlBackend::pollEvents() {
    if (pointer_) pointer_->setSizes(Vec2(window_->size()), Vec2(screenSize()));
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                open = false;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // Touches arrive as finger events; SDL's mouse copies of them are skipped.
                if (pointer_ && e.button.button == SDL_BUTTON_LEFT &&
                    e.button.which != SDL_TOUCH_MOUSEID) {
                    const Vec2 at{float(e.button.x), float(e.button.y)};
                    // A press on the host's panels never reaches the game; a release always
                    // does, so that a touch begun before a panel showed still ends.
                    if (e.type == SDL_MOUSEBUTTONDOWN && hostTakesPress(at)) break;
                    pointer_->mouseButton(e.type == SDL_MOUSEBUTTONDOWN, at);
                }
                break;
            case SDL_MOUSEMOTION:
                if (pointer_ && e.motion.which != SDL_TOUCH_MOUSEID)
                    pointer_->mouseMoved({float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_FINGERDOWN:
                // SDL gives finger positions as fractions of the window, while hostTakesPress()
                // wants window points: (0.5, 0.25) in an 800 by 600 window becomes (400, 150).
                // fingerDown() gets the fractions unchanged.
                if (pointer_ &&
                    !hostTakesPress(Vec2(e.tfinger.x, e.tfinger.y) * Vec2(window_->size())))
                    pointer_->fingerDown(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
                break;
            case SDL_FINGERMOTION:
                if (pointer_) pointer_->fingerMoved(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
                break;
            case SDL_FINGERUP:
                if (pointer_) pointer_->fingerUp(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
                break;
            default:
                break;
        }
    }
    return open;
}

void SdlBackend::draw() {
    if (!runtime_) return;
    // Done before every draw, so a changed screen size takes effect in the same frame.
    renderer_->resize(screenSize());
    renderer_->draw(*runtime_);
}

void SdlBackend::present() {
    // The drawable size is in pixels and can exceed the window size on high-density displays.
    renderer_->target().blitToWindow(window_->drawableSize());
    window_->swap();
}

void SdlBackend::waitForNextFrame() {
#ifdef __EMSCRIPTEN__
    // The browser's animation frames pace the frames; a wait would only stall the page.
    return;
#endif
    int targetFrameRate = -1, vSyncCount = 0;
    if (runtime_)
        if (const Application* app = runtime_->service<Application>()) {
            targetFrameRate = app->targetFrameRate();
            vSyncCount = app->vSyncCount();
        }
    const int interval = std::max(0, vSyncCount);
    // The swap interval is set only when it changes. A refused interval is remembered too, so it
    // isn't retried each frame; swapWaits_ then stays false and the pacer is told that the swap
    // does not wait.
    if (interval != swapInterval_) {
        swapWaits_ = window_->setSwapInterval(interval) && interval > 0;
        swapInterval_ = interval;
    }
    const double wait = pacer_->delayBefore(
        seconds(),
        FramePacer::frameInterval(targetFrameRate, vSyncCount, swapWaits_, window_->refreshRate()));
    if (wait > 0.0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
}

void SdlBackend::finish() {
    // Blocks until the GPU has completed all commands issued so far.
    glFinish();
}

// The counter's starting point is arbitrary, so only differences between two readings mean
// anything.
double SdlBackend::seconds() const {
    return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency());
}

void SdlBackend::setOverlay(std::vector<OverlayShape> shapes) {
    renderer_->setOverlay(std::move(shapes));
}

// Reads the render target rather than the window, so the image has the target's size whatever the
// window's size.
bool SdlBackend::saveScreenshot(const std::filesystem::path& file, std::string& error) const {
    const RenderTarget& t = renderer_->target();
    return writePng(file, t.readRgb(), t.size().x, t.size().y, error);
}

}  // namespace engine
