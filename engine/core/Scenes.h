#pragma once
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Runtime;

/// One entry of the build list: the scene's name and its file.
struct SceneEntry {
    std::string name;
    std::filesystem::path file;
};

/// Builds the objects of a scene into the runtime; returns false (after logging) on failure.
using SceneBuilder = std::function<bool(Runtime&, const SceneEntry&)>;

/// The build list, the active scene and scene switches, which take effect at the next frame.
class SceneManager {
  public:
    explicit SceneManager(Runtime& runtime) : runtime_(runtime) {}

    void setBuildList(std::vector<SceneEntry> list) { buildList_ = std::move(list); }
    const std::vector<SceneEntry>& buildList() const { return buildList_; }
    void setBuilder(SceneBuilder builder) { builder_ = std::move(builder); }

    /// Asks for scene `index` of the build list at the next frame; an index outside the list is
    /// logged as an error and the current scene stays. Returns whether the request was taken.
    bool load(int index);
    /// Asks for the build-list scene called `name` at the next frame.
    bool load(std::string_view name);
    /// Asks for a scene file outside the build list (index -1 unless the file is listed).
    void loadFile(const std::filesystem::path& file);

    /// Build index of the active scene (-1 when none or not in the list).
    int activeIndex() const { return activeIndex_; }
    const std::string& activeName() const { return activeName_; }
    /// True while a load waits for the next frame (a watched run leaves a switch the game asked
    /// for alone).
    bool loadPending() const { return pending_.has_value(); }

    /// Told after a scene's objects were created and woken: (index, name).
    Signal<int, const std::string&> sceneLoaded;

  private:
    friend class Runtime;
    struct Request {
        int index;
        SceneEntry entry;
    };
    /// Phase 1 of the frame: unload the current scene and build the requested one.
    void applyPending();

    Runtime& runtime_;
    std::vector<SceneEntry> buildList_;
    SceneBuilder builder_;
    std::optional<Request> pending_;
    int activeIndex_ = -1;
    std::string activeName_;
};

}  // namespace engine
