#pragma once
#include <memory>

#include "engine/backend/Backend.h"

namespace engine {

class FramePacer;
class PointerInput;

/// The backend on SDL2, OpenGL and SDL2_mixer.
class SdlBackend final : public Backend {
  public:
    /// See `Backend::open`.
    static std::unique_ptr<SdlBackend> open(const WindowSettings& settings, std::string& error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    void attach(Runtime& runtime) override;
    bool pollEvents() override;
    void draw() override;
    void present() override;
    void waitForNextFrame() override;
    void finish() override;
    double seconds() const override;
    bool saveScreenshot(const std::filesystem::path& file, std::string& error) const override;
    void setOverlay(std::vector<OverlayShape> shapes) override;
    Vec2 screenPixels() const override { return Vec2(screenSize()); }
    Window& window() override { return *window_; }
    Renderer& renderer() override { return *renderer_; }
    SdlAudio* audio() const override { return audio_; }

  private:
    SdlBackend();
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
