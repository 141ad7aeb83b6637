#pragma once
#include <memory>
#include <string>

#include "engine/math/Math.h"

struct SDL_Window;

namespace engine {

/// How the window opens.
struct WindowSettings {
    int width = 1280;
    int height = 720;
    std::string title = "Longshot";
    /// Not shown on the screen (frames are still drawn offscreen, e.g. for screenshots).
    bool hidden = false;
};

/// An SDL window with a current OpenGL 3.3 core context.
class Window {
  public:
    /// Opens the window; null with `error` set (one line, starting "no display" when there is
    /// no screen to open it on) when that is not possible.
    static std::unique_ptr<Window> open(const WindowSettings& settings, std::string& error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size in window units (what mouse positions are measured in).
    glm::ivec2 size() const;
    /// Size of the window's framebuffer in pixels.
    glm::ivec2 drawableSize() const;
    /// Asks the buffer swap to wait for `interval` vertical blanks (0: not at all); false when
    /// the driver refuses.
    bool setSwapInterval(int interval);
    /// Refresh rate of the window's display in Hz, 0 when unknown.
    double refreshRate() const;
    /// Shows what was drawn into the window's framebuffer.
    void swap();
    /// The GL's renderer and version ("llvmpipe (LLVM 15.0.6, 256 bits), 4.5 (Core Profile)").
    std::string glDescription() const;

  private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
};

}  // namespace engine
