#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Service.h"

namespace engine {

class Runtime;

enum class RuntimePlatform { Android, LinuxPlayer };
enum class ScreenOrientation {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation
};

/// Facts about the running application and the screen, and the few requests it can make.
class Application : public Service {
  public:
    explicit Application(Runtime& runtime) : runtime_(runtime) {}

    /// True when the game runs inside the authoring tools (a run setting: --editor-run).
    bool isEditor() const { return editor_; }
    void setEditor(bool on) { editor_ = on; }
    RuntimePlatform platform() const { return platform_; }
    void setPlatform(RuntimePlatform p) { platform_ = p; }

    ScreenOrientation orientation() const { return orientation_; }
    void setOrientation(ScreenOrientation o) { orientation_ = o; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }
    /// Also sets the orientation: portrait when `h` > `w`, else landscape.
    void setScreenSize(int w, int h);
    /// Told when the screen size changes (the UI rescales its canvases).
    std::vector<std::function<void(int, int)>> screenSizeListeners;

    /// Frames a second the game asks for (-1: the platform's default).
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }
    /// Vertical blanks to wait per frame (0: do not wait).
    int vSyncCount() const { return vSyncCount_; }
    void setVSyncCount(int n) { vSyncCount_ = n; }

    /// Opens an http or https address in the system browser; anything else is refused and logged.
    /// Returns whether the address was handed on.
    bool openURL(const std::string& url);
    /// What actually opens addresses (the window backend); none headless.
    void setUrlOpener(std::function<void(const std::string&)> opener) {
        opener_ = std::move(opener);
    }
    /// Addresses handed on so far.
    const std::vector<std::string>& openedUrls() const { return opened_; }

    /// Asks the run to end after this frame.
    void quit();

  private:
    Runtime& runtime_;
    bool editor_ = false;
    RuntimePlatform platform_ = RuntimePlatform::LinuxPlayer;
    ScreenOrientation orientation_ = ScreenOrientation::LandscapeLeft;
    int width_ = 1280;
    int height_ = 720;
    int targetFrameRate_ = -1;
    int vSyncCount_ = 1;
    std::function<void(const std::string&)> opener_;
    std::vector<std::string> opened_;
};

/// The current runtime's application facts.
Application& app();

}  // namespace engine
