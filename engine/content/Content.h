#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Runtime.h"
#include "engine/core/Scenes.h"
#include "engine/core/Service.h"

namespace engine {

/// Content files larger than this are refused; real scenes are a few dozen kilobytes.
inline constexpr std::size_t kMaxContentFileBytes = 4u << 20;
/// Arrays and objects nested deeper than this in one file are refused; real files nest 12 deep.
inline constexpr int kMaxContentDepth = 64;
/// Prefabs that load further prefabs while they load, at most this many at once.
inline constexpr int kMaxPrefabNesting = 16;

/// One problem in a content file: where it is and what was expected.
struct ContentError {
    std::string file;     // relative to the content folder
    std::string pointer;  // JSON pointer inside the file ("" for the whole file)
    std::string message;
    /// "scenes/level02.json: /objects/3/components/0/speed: expected a number"
    std::string format() const;
};

/// Reads one asset file; returns null and sets `error` when the file is not usable.
using AssetLoader = std::function<std::shared_ptr<const void>(const std::filesystem::path& file,
                                                              std::string& error)>;

/// The content folder: build list, scenes, prefabs (templates) and assets, read from JSON.
class Content : public Service {
  public:
    Content(Runtime& runtime, std::filesystem::path root);
    ~Content() override;

    const std::filesystem::path& root() const { return root_; }

    /// Reads build.json and gives the scene manager its build list and this loader.
    /// Returns false (problems in `errors()`) when the list cannot be read.
    bool attach();
    /// The same with the scenes' names already known (content found valid, with these names,
    /// and unchanged since): the scene files are not read. Falls back to attach() when the build
    /// list does not hold one scene for each name.
    bool attach(const std::vector<std::string>& knownNames);
    /// Builds the objects of `entry` into the runtime and wakes them; false after errors.
    bool buildScene(const SceneEntry& entry);
    /// The template root loaded from `assetPath` ("prefabs/bullet"), loaded once; null after
    /// errors.
    GameObject* prefab(const std::string& assetPath);
    /// The asset of type `T` at `assetPath` ("audio/shot"), loaded once; null after errors.
    template <class T>
    std::shared_ptr<const T> asset(const std::string& assetPath) {
        return std::static_pointer_cast<const T>(asset(typeid(T), assetPath));
    }
    std::shared_ptr<const void> asset(std::type_index type, const std::string& assetPath);
    /// Teaches the loader a kind of asset: its C++ type, file extension and reader.
    void registerAssetKind(std::type_index type, std::string extension, AssetLoader loader);
    /// The same for a kind stored in any of several formats: an asset path names the file with
    /// the first of `extensions` that exists (the first one when none does).
    void registerAssetKind(std::type_index type, std::vector<std::string> extensions,
                           AssetLoader loader);

    /// Loads every scene of the build list and every prefab under prefabs/ without waking
    /// anything, and returns every problem found.
    std::vector<ContentError> validateAll();
    /// Loads the scene in `file` (inside the folder or not) without waking anything, and returns
    /// its problems.
    std::vector<ContentError> validateSceneFile(const std::filesystem::path& file);

    /// Problems met so far.
    const std::vector<ContentError>& errors() const { return errors_; }
    void clearErrors() { errors_.clear(); }
    /// Also write every problem to the runtime's log at error level (on while the game runs).
    void setLogErrors(bool on) { logErrors_ = on; }

    /// The file of an asset path with the kind's extension, or "" when the path leaves the folder.
    std::filesystem::path fileOf(const std::string& assetPath, const std::string& extension) const;

    /// Every file the last scene built (or checked) was made from: the scene, its included
    /// parts, the prefabs it used and theirs, and their assets; also those that failed to load.
    const std::set<std::filesystem::path>& sceneFiles() const { return sceneFiles_; }
    /// Forgets the prefabs and assets made from any of `files`, so that the next scene built
    /// reads them again. Objects made from them before stay as they are.
    void forget(const std::set<std::filesystem::path>& files);

  private:
    struct FileContext;
    friend struct FileContext;
    friend struct ObjectReading;

    /// The parsed file, shared with every other reader of the same bytes; null (reported) when
    /// the file is not usable.
    std::shared_ptr<const nlohmann::json> readJson(const std::string& relative);
    /// The bytes of a content file; false (reported) when it cannot be read or is too large.
    bool readText(const std::string& relative, std::string& text);
    /// `text`, the bytes of the file `relative`, as `readJson` gives them.
    std::shared_ptr<const nlohmann::json> parseJson(const std::string& relative, std::string text);
    bool build(const SceneEntry& entry, bool wake);
    bool buildObjects(const SceneEntry& entry, bool wake);
    GameObject* loadPrefab(const std::string& assetPath);
    /// Hands the scene manager `list` and this loader.
    void setBuildList(std::vector<SceneEntry> list);
    GameObject* readObject(const nlohmann::json& j, Transform* parent, FileContext& ctx);
    /// The template a "prefab" value names, loading it first; null (reported) when it cannot be.
    GameObject* prefabOf(const nlohmann::json& value, FileContext& ctx);
    void readObjectBody(GameObject& o, const nlohmann::json& j, FileContext& ctx, bool fromPrefab);
    void readInclude(const nlohmann::json& j, FileContext& ctx);
    void overrideFields(Component& c, const nlohmann::json& fields, FileContext& ctx);
    void readComponent(GameObject& o, const nlohmann::json& j, FileContext& ctx);
    void readFields(Component& c, const nlohmann::json& j, FileContext& ctx, bool skipType);
    void resolveDeferred(FileContext& ctx);
    void report(std::string file, std::string pointer, std::string message);
    std::string relative(const std::filesystem::path& file) const;
    /// Adds `files` to what every scene and prefab being read now is made from.
    void madeFrom(const std::set<std::filesystem::path>& files);
    void madeFrom(const std::filesystem::path& file);

    struct AssetKind {
        std::vector<std::string> extensions;
        AssetLoader loader;
    };

    Runtime& runtime_;
    std::filesystem::path root_;
    std::vector<ContentError> errors_;
    bool logErrors_ = false;
    std::map<std::string, GameObject*> prefabs_;
    std::map<std::string, bool> prefabLoading_;
    int prefabsLoading_ = 0;
    std::unordered_map<std::type_index, AssetKind> kinds_;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> assets_;
    /// What each prefab and asset loaded so far was made from.
    std::map<std::string, std::set<std::filesystem::path>> prefabFiles_;
    std::map<std::pair<std::type_index, std::string>, std::filesystem::path> assetFiles_;
    /// The files of each scene or prefab being read, innermost last.
    std::vector<std::set<std::filesystem::path>> reading_;
    std::set<std::filesystem::path> sceneFiles_;
};

/// The current runtime's content service; throws when there is none.
Content& content();

}  // namespace engine
