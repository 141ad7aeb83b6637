/*
 * Turns file saves into reloads of the playing scene. Once a frame, afterFrame first takes note of
 * a finished load, then matches the reported changes against the watched files, builds the scene
 * in a scratch runtime and hands the result to reload. That either keeps the problems for the
 * overlay or requests a load. The load completes later, in the scene-loaded listener, which
 * reaches the watch only through the shared Loads state: it gives the saved aims back and starts
 * the notice.
 */
#include "app/SceneWatch.h"

#include <iostream>

#include "app/Setup.h"
#include "app/WatchOverlay.h"
#include "engine/core/Printable.h"
#include "engine/platform/Resources.h"
#include "game/Game.h"
#include "game/rifle/CameraRotation.h"

namespace app {

namespace {

/// How long the notice of a reload stays, in real seconds.
constexpr double kNoticeSeconds = 1.5;

// Paths are compared as set keys here, so one file needs one spelling: "a/../b.json" becomes
// "b.json" under the working directory. Links are not resolved, and the file need not exist. If
// the working directory cannot be had, the given path is only normalized.
std::filesystem::path absoluteFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(file, ec);
    return (ec ? file : full).lexically_normal();
}

std::set<std::filesystem::path> absoluteFiles(const std::set<std::filesystem::path>& files) {
    std::set<std::filesystem::path> out;
    for (const auto& f : files) out.insert(absoluteFile(f));
    return out;
}

/// Where each aiming view of the playing scene points, by object path.
struct Aim {
    float yaw;
    float pitch;
};
// Must run while the old scene still stands. Where two views share an object path, the later one
// found wins.
std::map<std::string, Aim> aimsOf(engine::Runtime& rt) {
    std::map<std::string, Aim> out;
    for (CameraRotation* view : rt.findObjectsOfType<CameraRotation>())
        out[view->gameObject().path()] = {view->yaw, view->pitch};
    return out;
}

}  // namespace

struct SceneWatch::Loads {
    bool happened = false;  // a scene finished loading since the watch last looked
    /// Set between a reload's request and its load: the aims to give the reloaded scene.
    std::optional<std::map<std::string, Aim>> aims;
    // In real seconds since startup; -1 is before them all, so no notice shows until a reload has
    // finished.
    double noticeUntil = -1;

    // Runs for every load, also those the game asks for itself. Only reload sets the aims, so
    // other loads keep the aim their scene starts with and show no notice.
    void sceneLoaded(engine::Runtime& rt) {
        happened = true;
        if (!aims) return;
        for (CameraRotation* view : rt.findObjectsOfType<CameraRotation>()) {
            const auto it = aims->find(view->gameObject().path());
            if (it == aims->end()) continue;
            view->yaw = it->second.yaw;
            view->pitch = it->second.pitch;
            view->transform().setEulerAngles({view->pitch, view->yaw, 0.f});
        }
        // Dropped after one use, so that a later load of another scene is not given these aims. A
        // load finished at 20.0 s shows the notice until 21.5 s.
        aims.reset();
        noticeUntil = rt.time().realtimeSinceStartup() + kNoticeSeconds;
    }
};

SceneCheck checkScene(const std::filesystem::path& content,
                      const std::filesystem::path& sceneFile) {
    engine::Runtime scratch;
    installAll(scratch, content);
    auto& loader = *scratch.service<engine::Content>();
    SceneCheck check;
    check.problems = loader.validateSceneFile(sceneFile);
    check.files = absoluteFiles(loader.sceneFiles());
    // Added whatever the validation found, so a scene that fails to build is still watched and its
    // next save is seen.
    check.files.insert(absoluteFile(sceneFile));
    return check;
}

SceneWatch::SceneWatch(engine::Runtime& rt, std::filesystem::path content,
                       std::filesystem::path sceneFile)
    : rt_(rt),
      content_(absoluteFile(content)),
      sceneFile_(sceneFile.empty() ? sceneFile : absoluteFile(sceneFile)),
      loads_(std::make_shared<Loads>()) {
    // The listener captures neither the watch nor a strong pointer: once the watch is gone, the
    // lock fails and the call does nothing.
    std::weak_ptr<Loads> loads = loads_;
    rt_.scenes().sceneLoaded.addListener(nullptr, [loads](int, const std::string&) {
        if (auto l = loads.lock()) l->sceneLoaded(engine::runtime());
    });
}

SceneWatch::~SceneWatch() = default;

std::vector<std::string> SceneWatch::relativeNames(
    const std::set<std::filesystem::path>& files) const {
    std::vector<std::string> out;
    for (const auto& f : files) {
        const std::filesystem::path rel = f.lexically_relative(content_);
        // A file outside the content folder has a relative path that starts with ".." or is empty,
        // and is then named by its full path. With content "/g/content",
        // "/g/content/scenes/a.json" gives "scenes/a.json", while "/g/b.json" stays whole.
        const bool inside = !rel.empty() && *rel.begin() != "..";
        out.push_back(engine::printable((inside ? rel : f).generic_string(), 400));
    }
    return out;
}

// Replaces the watched set rather than adding to it, so files the scene no longer uses drop out.
// Files read through the resources service count too, when there is one.
void SceneWatch::watchFiles(const std::set<std::filesystem::path>& made) {
    files_ = made;
    if (const auto* texts = rt_.service<engine::Resources>())
        for (const auto& f : texts->filesRead()) files_.insert(absoluteFile(f));
    if (!sceneFile_.empty()) files_.insert(sceneFile_);
    watch_.watch(files_);
}

void SceneWatch::afterFrame() {
    auto& content = *rt_.service<engine::Content>();
    // Taken before the changes are read, so that they are matched against the files of the scene
    // now playing. A scene outside the build list has no valid index and leaves the scene file as
    // it was.
    if (loads_->happened) {
        loads_->happened = false;
        const int index = rt_.scenes().activeIndex();
        const auto& list = rt_.scenes().buildList();
        if (index >= 0 && index < int(list.size()))
            sceneFile_ = absoluteFile(list[std::size_t(index)].file);
        watchFiles(absoluteFiles(content.sceneFiles()));
    }
    bool relevant = false;
    for (const auto& path : watch_.changes()) {
        // While problems show, any save near the scene may be the one that mends them (a
        // prefab that was missing); after an overflow the folder itself stands for its files.
        if (files_.contains(path) || !problems_.empty()) {
            changed_.insert(path);
            relevant = true;
        }
        // A folder stands only for the watched files directly in it: "/c/scenes" marks
        // "/c/scenes/a.json" but not "/c/scenes/x/b.json".
        for (const auto& f : files_)
            if (f.parent_path() == path) changed_.insert(f), relevant = true;
    }
    if (!relevant || sceneFile_.empty()) return;
    if (rt_.scenes().loadPending()) {
        // The game is switching scenes already: the next one is built from the files as saved.
        content.forget(changed_);
        changed_.clear();
        return;
    }
    const SceneCheck check = checkScene(content_, sceneFile_);
    // The check leaves no runtime current, and the scene-loaded listener asks for the current one,
    // so this comes before any further work on the playing scene.
    rt_.makeCurrent();
    // Done for a failed check as well: a file the scene has just begun to use must be watched for
    // the save that mends it.
    watchFiles(check.files);
    reload(check);
}

// On problems the changed set is kept, so it grows over failed saves. If a.json breaks the scene
// and a later save of b.json mends it, both are forgotten by the loader before the reload.
void SceneWatch::reload(const SceneCheck& check) {
    auto& trace = rt_.trace();
    // Named now, since the set is cleared before the names are written out on a good reload.
    const nlohmann::ordered_json files = relativeNames(changed_);
    if (!check.problems.empty()) {
        std::vector<std::string> lines;
        for (const auto& p : check.problems) lines.push_back(p.format());
        // An editor's own files in a watched folder bring the same problems again: said once.
        if (lines != problems_) {
            for (const auto& line : lines) std::cerr << line << '\n';
            std::cerr << "longshot play: not reloaded; the scene goes on as it was until a save "
                         "mends this\n";
        }
        problems_ = std::move(lines);
        if (trace.enabled())
            trace.write({{"ev", "reloadProblems"}, {"files", files}, {"problems", problems_}});
        return;
    }
    problems_.clear();
    rt_.service<engine::Content>()->forget(changed_);
    changed_.clear();
    loads_->aims = aimsOf(rt_);
    if (trace.enabled()) trace.write({{"ev", "reload"}, {"files", files}});
    std::cout << "reload " << files.dump() << std::endl;
    const int index = rt_.scenes().activeIndex();
    if (index >= 0)
        rt_.scenes().load(index);
    else
        rt_.scenes().loadFile(sceneFile_);
}

std::vector<engine::OverlayShape> SceneWatch::overlay(engine::Vec2 screen) const {
    const bool notice = rt_.time().realtimeSinceStartup() < loads_->noticeUntil;
    return watchOverlay(problems_, notice, screen);
}

}  // namespace app
