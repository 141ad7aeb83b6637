#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "engine/backend/Window.h"
#include "engine/math/Math.h"

namespace engine {

class FramePacer;
class PointerInput;
class Renderer;
class Runtime;
class SdlAudio;

/// What a person sees, hears and touches: the window with its renderer, the pointer events
/// and the audio output of one runtime. The app creates it for windowed runs only; this header
/// keeps SDL and GL out of the code that uses it. Its operations are virtual so that the
/// program can reach them in the backend module it loads at run time (`BackendModule.h`)
/// without linking SDL and the rest into every start.
class Backend {
  public:
    /// Opens the window and its renderer; null with `error` set (one line; it starts with
    /// "no display" when there is no screen) when that is not possible.
    static std::unique_ptr<Backend> open(const WindowSettings& settings, std::string& error);
    virtual ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    /// Serves `runtime` from now on: its touches come from the window, its audio sources sound
    /// through SDL2_mixer (silently through the dummy driver without a sound device), and its
    /// application opens addresses in the system browser. Call once, before the first frame.
    virtual void attach(Runtime& runtime);

    /// Hands the window's pending events on; false once the window was closed.
    virtual bool pollEvents();
    /// Draws the attached runtime's current frame offscreen.
    virtual void draw();
    /// Shows the last drawn frame in the window.
    virtual void present();
    /// Sleeps as long as the application's frame rate and vsync settings ask.
    virtual void waitForNextFrame();
    /// Waits until the GL has finished everything asked of it so far (for timing frames).
    virtual void finish();
    /// Seconds on a steady clock of high resolution.
    virtual double seconds() const;
    /// Writes the last drawn frame as a PNG file.
    virtual bool saveScreenshot(const std::filesystem::path& file, std::string& error) const;

    /// The window and the renderer drawing into it.
    Window& window() { return *window_; }
    Renderer& renderer() { return *renderer_; }
    /// The audio output, or null when none could be opened.
    SdlAudio* audio() const { return audio_; }

  private:
    Backend();
    glm::ivec2 screenSize() const;
    /// True when the desktop host's panels take a press at `windowPoint` from the game.
    bool hostTakesPress(Vec2 windowPoint);

    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    Runtime* runtime_ = nullptr;
    std::unique_ptr<PointerInput> pointer_;
    SdlAudio* audio_ = nullptr;  // owned by the runtime's audio mixer
    std::unique_ptr<FramePacer> pacer_;
    int swapInterval_ = -1;
    bool swapWaits_ = false;
};

}  // namespace engine
