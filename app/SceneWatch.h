#pragma once
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/content/Content.h"
#include "engine/core/Runtime.h"
#include "engine/platform/FileWatch.h"
#include "engine/ui/HostOverlay.h"

namespace app {

/// What one scene is made of and what is wrong with it, found in a runtime of its own so that
/// nothing of the check remains in the one that plays.
struct SceneCheck {
    std::vector<engine::ContentError> problems;
    /// The scene file, its included parts, its prefabs and their assets; absolute paths.
    std::set<std::filesystem::path> files;
};

/// Builds the scene in `sceneFile` from the content in `content` without waking anything.
/// Leaves no runtime current: the caller makes its own current again.
SceneCheck checkScene(const std::filesystem::path& content, const std::filesystem::path& sceneFile);

/// `play --watch`: reloads the playing scene in place when a file it was made from is saved.
/// The notifications are read once a frame, after it; a good save reloads the same scene at the
/// next frame with the aim kept, a save with problems keeps the scene running and shows them.
class SceneWatch {
  public:
    /// Watches what `rt` plays from the content in `content`; `sceneFile` is the file of a
    /// first scene from outside the build list (empty for a build index).
    SceneWatch(engine::Runtime& rt, std::filesystem::path content, std::filesystem::path sceneFile);
    ~SceneWatch();
    SceneWatch(const SceneWatch&) = delete;
    SceneWatch& operator=(const SceneWatch&) = delete;

    /// Empty while the file notifications work, else why they do not.
    const std::string& error() const { return watch_.error(); }
    /// Once a frame, after it: takes the notifications and acts on them.
    void afterFrame();
    /// The problems of the last save, as `longshot validate` prints them; empty when it was good.
    const std::vector<std::string>& problems() const { return problems_; }
    /// The files the playing scene is made from, as watched (absolute paths).
    const std::set<std::filesystem::path>& files() const { return files_; }
    /// What the window shows over the game now on a screen of `screen` pixels: the problems, or
    /// for a moment after a reload the notice "已重新加载" in the top right corner.
    std::vector<engine::OverlayShape> overlay(engine::Vec2 screen) const;

  private:
    struct Loads;
    void watchFiles(const std::set<std::filesystem::path>& made);
    void reload(const SceneCheck& check);
    std::vector<std::string> relativeNames(const std::set<std::filesystem::path>& files) const;

    engine::Runtime& rt_;
    std::filesystem::path content_;
    std::filesystem::path sceneFile_;  // the playing scene's file
    engine::FileWatch watch_;
    std::set<std::filesystem::path> files_;
    /// Changed since the scene last reloaded: forgotten by the loader at the next good reload.
    std::set<std::filesystem::path> changed_;
    std::vector<std::string> problems_;
    /// Shared with the runtime's scene-loaded listener, which may outlive this watch.
    std::shared_ptr<Loads> loads_;
};

}  // namespace app
