/*
 * Scene switches happen in two steps: a load request only fills `pending_`, and `applyPending`
 * later carries it out at the start of a frame. A second request before then replaces the first. A
 * refused request leaves `pending_` as it was, so an earlier accepted one still goes ahead.
 */
#include "engine/core/Scenes.h"

#include "engine/core/Runtime.h"

namespace engine {

bool SceneManager::load(int index) {
    if (index < 0 || index >= int(buildList_.size())) {
        runtime_.log().error(
            "Scene load: build index " + std::to_string(index) + " is not in the build list (0.." +
            std::to_string(int(buildList_.size()) - 1) + "); staying in the current scene");
        return false;
    }
    pending_ = Request{index, buildList_[std::size_t(index)]};
    return true;
}

bool SceneManager::load(std::string_view name) {
    // With duplicate names the first entry wins.
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (buildList_[i].name == name) return load(int(i));
    runtime_.log().error("Scene load: no scene called \"" + std::string(name) +
                         "\" in the build list; staying in the current scene");
    return false;
}

void SceneManager::loadFile(const std::filesystem::path& file) {
    // Canonical paths let two spellings of one file match, so a listed file keeps its build index.
    for (std::size_t i = 0; i < buildList_.size(); ++i)
        if (std::filesystem::weakly_canonical(buildList_[i].file) ==
            std::filesystem::weakly_canonical(file)) {
            load(int(i));
            return;
        }
    pending_ = Request{-1, SceneEntry{file.stem().string(), file}};
}

void SceneManager::applyPending() {
    Request request = std::move(*pending_);
    // Emptied before any callback runs, so a load requested by a hook or listener below survives
    // for the next frame.
    pending_.reset();
    runtime_.unloadScene();
    for (auto& s : runtime_.services_) s->sceneUnloaded();
    activeIndex_ = request.index;
    activeName_ = request.entry.name;
    Trace& trace = runtime_.trace();
    if (trace.enabled())
        trace.write({{"ev", "scene"}, {"index", activeIndex_}, {"name", activeName_}});
    // A failed build does not restore the old scene, which is already unloaded; the new index and
    // name stay.
    if (builder_ && !builder_(runtime_, request.entry))
        runtime_.log().error("Scene \"" + request.entry.name + "\" could not be built from " +
                             request.entry.file.string());
    for (auto& s : runtime_.services_) s->sceneBuilt();
    sceneLoaded.invoke(activeIndex_, activeName_);
}

}  // namespace engine
