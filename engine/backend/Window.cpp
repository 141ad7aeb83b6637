#include "engine/backend/Window.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

#ifdef LONGSHOT_SANITIZE
#include <dlfcn.h>
#include <link.h>
#endif

#include "engine/backend/detail/Gl.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

namespace engine {

namespace {

#ifndef __EMSCRIPTEN__
bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}
#endif

#ifdef LONGSHOT_SANITIZE
/// The GL driver is unloaded at exit before LeakSanitizer reports, which leaves the driver's
/// own leaks without a library name for tests/sanitize/leaks.supp to match; kept loaded, they
/// carry it.
void keepGlDriverLoaded() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/"))
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}
#endif

}  // namespace

std::unique_ptr<Window> Window::open(const WindowSettings& settings, std::string& error) {
    // Without a display server SDL would fall back to its offscreen driver (and print the
    // complaints of the drivers it tried); a driver asked for by name is still honoured.
#ifndef __EMSCRIPTEN__
    if (!isSet("SDL_VIDEODRIVER") && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY")) {
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
#endif
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display (") + SDL_GetError() + ")";
        return nullptr;
    }
    std::unique_ptr<Window> w(new Window());
#ifdef __EMSCRIPTEN__
    // OpenGL ES 3.0: the browser's WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Frames are drawn into an offscreen target with its own depth.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    const Uint32 flags =
        SDL_WINDOW_OPENGL | (settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
    if (!w->window_) {
        error = std::string("no window (") + SDL_GetError() + ")";
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
#ifdef __EMSCRIPTEN__
        error = std::string("no WebGL 2 context (") + SDL_GetError() + ")";
#else
        error = std::string("no OpenGL 3.3 core context (") + SDL_GetError() + ")";
#endif
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
#ifdef LONGSHOT_SANITIZE
    keepGlDriverLoaded();
#endif
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

glm::ivec2 Window::size() const {
    glm::ivec2 s;
    SDL_GetWindowSize(window_, &s.x, &s.y);
    return s;
}

glm::ivec2 Window::drawableSize() const {
    glm::ivec2 s;
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas to the screen at the device's pixel ratio; SDL keeps the size
    // the window was opened at.
    emscripten_get_canvas_element_size("#canvas", &s.x, &s.y);
    return s;
#endif
    SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
    return s;
}

bool Window::setSwapInterval(int interval) {
    return SDL_GL_SetSwapInterval(interval) == 0;
}

double Window::refreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0.0;
    return double(mode.refresh_rate);
}

void Window::swap() {
    SDL_GL_SwapWindow(window_);
}

std::string Window::glDescription() const {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

}  // namespace engine
