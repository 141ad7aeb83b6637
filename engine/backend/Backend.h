#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/Window.h"
#include "engine/math/Math.h"
#include "engine/ui/HostOverlay.h"

namespace engine {

class Renderer;
class Runtime;
class SdlAudio;

/// What a person sees, hears and touches: the window with its renderer, the pointer events
/// and the audio output of one runtime. The app creates it for windowed runs only; this header
/// keeps SDL and GL out of the code that uses it. Its operations are pure virtual (the SDL one
/// is `detail/SdlBackend.h`), so that the program can use the backend in the module it loads
/// at run time (`engine/backend/module/BackendModule.h`) without linking SDL and the rest into
/// every start.
class Backend {
  public:
    /// Opens the window and its renderer; null with `error` set (one line; it starts with
    /// "no display" when there is no screen) when that is not possible.
    static std::unique_ptr<Backend> open(const WindowSettings& settings, std::string& error);
    virtual ~Backend() = default;

    /// Serves `runtime` from now on: its touches come from the window, its audio sources sound
    /// through SDL2_mixer (silently through the dummy driver without a sound device), and its
    /// application opens addresses in the system browser. Call once, before the first frame.
    virtual void attach(Runtime& runtime) = 0;

    /// Hands the window's pending events on; false once the window was closed.
    virtual bool pollEvents() = 0;
    /// Draws the attached runtime's current frame offscreen.
    virtual void draw() = 0;
    /// Shows the last drawn frame in the window.
    virtual void present() = 0;
    /// Sleeps as long as the application's frame rate and vsync settings ask.
    virtual void waitForNextFrame() = 0;
    /// Waits until the GL has finished everything asked of it so far (for timing frames).
    virtual void finish() = 0;
    /// Seconds on a steady clock of high resolution.
    virtual double seconds() const = 0;
    /// Shapes drawn over everything else in the frames drawn from now on (none: nothing).
    virtual void setOverlay(std::vector<OverlayShape> shapes) = 0;
    /// The size of the screen the game is drawn for, in pixels.
    virtual Vec2 screenPixels() const = 0;
    /// Writes the last drawn frame as a PNG file.
    virtual bool saveScreenshot(const std::filesystem::path& file, std::string& error) const = 0;

    /// The window and the renderer drawing into it.
    virtual Window& window() = 0;
    virtual Renderer& renderer() = 0;
    /// The audio output, or null when none could be opened.
    virtual SdlAudio* audio() const = 0;
};

}  // namespace engine
