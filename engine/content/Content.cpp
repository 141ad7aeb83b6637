/*
 * Turns JSON files under a content root into scenes, prefab templates and assets for a Runtime.
 * attach reads build.json and installs the scene builder; a build then reads the file, takes its
 * document from a memo shared by the process or parses it, creates the objects, resolves
 * references, checks required fields and wakes the roots. Problems go through report into errors_,
 * and callers see a false or null result. While something is read, the sets stacked in reading_
 * gather the files it depends on, which forget later uses to drop cached prefabs and assets.
 */
#include "engine/content/Content.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/content/FileMemo.h"
#include "engine/content/detail/FileContext.h"
#include "engine/content/detail/QuickJson.h"
#include "engine/core/FileRead.h"
#include "engine/core/Printable.h"

namespace engine {

// Escapes a key for a JSON pointer, where / separates steps and ~ starts an escape: "a/b~c"
// becomes "a~1b~0c". Going through the input once keeps the ~ of an inserted escape from being
// escaped again.
std::string escapePointer(const std::string& s) {
    if (s.find_first_of("~/") == std::string::npos) return s;
    std::string out;
    for (char c : s) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string ContentError::format() const {
    return pointer.empty() ? file + ": " + message : file + ": " + pointer + ": " + message;
}

Content::Content(Runtime& runtime, std::filesystem::path root)
    : runtime_(runtime), root_(std::move(root)) {}

Content::~Content() = default;

// Throws instead of returning null, so callers need no check, but a Content must be registered as
// a service first.
Content& content() {
    auto* c = runtime().service<Content>();
    if (!c) throw std::logic_error("no content service");
    return *c;
}

void Content::report(std::string file, std::string pointer, std::string message) {
    // Keys, names and parser excerpts come from the file and may hold any bytes.
    errors_.push_back({printable(file, 400), printable(pointer, 400), printable(message, 400)});
    // Logs the stored entry, so the log shows the same printable text as errors_.
    if (logErrors_) runtime_.log().error(errors_.back().format());
}

// The path of file as errors show it and as readText expects it: "scenes/a.json" for a file in the
// root's scenes folder. The comparison is purely lexical and does not touch the disk. An absolute
// path outside the root comes back absolute, and root_ / rel then gives it unchanged, since
// joining with an absolute path replaces the left side.
std::string Content::relative(const std::filesystem::path& file) const {
    const std::filesystem::path rel = file.lexically_relative(root_);
    // A file outside the content folder (a scene played with --scene FILE) keeps its own path.
    if (rel.empty() || *rel.begin() == "..") return file.generic_string();
    return rel.generic_string();
}

// An empty result means the path was refused, and callers must test for it. Whole components are
// compared with "..", so a name like "a..b" is allowed. The extension is appended, not replaced,
// so dots in the asset's name survive.
std::filesystem::path Content::fileOf(const std::string& assetPath,
                                      const std::string& extension) const {
    const std::filesystem::path p(assetPath);
    if (assetPath.empty() || p.is_absolute()) return {};
    for (auto& part : p)
        if (part == "..") return {};
    return root_ / (assetPath + extension);
}

namespace {

/// The JSON pointer of the first array or object nested deeper than `limit`, if any.
std::optional<std::string> deeperThan(const nlohmann::json& root, int limit) {
    // One open container and the child being visited in it. The explicit stack keeps deep
    // documents from using up the call stack, and the iterators of its frames together spell the
    // path to the current child.
    struct Frame {
        const nlohmann::json* node;
        nlohmann::json::const_iterator it;
    };
    if (!root.is_structured()) return std::nullopt;
    std::vector<Frame> stack{{&root, root.cbegin()}};
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (f.it == f.node->cend()) {
            stack.pop_back();
            // The parent's iterator stayed on the finished child during the visit, so that paths
            // name it, and moves on only now.
            if (!stack.empty()) ++stack.back().it;
            continue;
        }
        const nlohmann::json& child = *f.it;
        if (!child.is_structured()) {
            ++f.it;
            continue;
        }
        // The root counts as level 1. With limit 2, [[[1]]] has two frames open when the innermost
        // array is met, and the result is "/0/0".
        if (int(stack.size()) >= limit) {
            std::string pointer;
            for (const Frame& s : stack)
                pointer += "/" + (s.node->is_object()
                                      ? escapePointer(s.it.key())
                                      : std::to_string(std::distance(s.node->cbegin(), s.it)));
            return pointer;
        }
        // Adding a frame may move the stack's storage, which makes f invalid; the next round takes
        // a new reference.
        stack.push_back({&child, child.cbegin()});
    }
    return std::nullopt;
}

/// Every JSON file read and found sound in this process: each runtime reads the build list's
/// scenes at attach and its scenes and prefabs at load, and their text rarely changes.
FileMemo<nlohmann::json>& parsedDocuments() {
    // A parsed document takes about five times its text; the real content is half a MiB. Never
    // torn down: taking every document apart at exit is work that nothing needs.
    static auto* documents = new FileMemo<nlohmann::json>(std::size_t(16) << 20);
    return *documents;
}

// Follows a scene file's text for its top-level "name" without building the document.
struct NameScan : nlohmann::json_sax<nlohmann::json> {
    // Containers open at the moment; the keys of the root object are seen at depth 1.
    int depth = 0;
    int deepest = 0;
    bool rootIsObject = false;
    // True between a top-level "name" key and the value that follows it.
    bool atName = false;
    std::optional<std::string> name;

    // A value at the top level ends a "name" key; only a string one names the scene.
    bool value(const std::string* text = nullptr) {
        // The last "name" wins, as in a parsed document: a text followed by a second "name" of 3
        // leaves no name.
        if (atName) name = text ? std::optional<std::string>(*text) : std::nullopt;
        atName = false;
        return true;
    }
    bool open(bool object) {
        if (depth == 0) rootIsObject = object;
        // Runs before the depth rises, so a container given as the "name" ends that key and clears
        // the name. A "name" inside it is at depth 2 or more and is ignored.
        value();
        deepest = std::max(deepest, ++depth);
        return true;
    }
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool string(string_t& text) override { return value(&text); }
    bool binary(binary_t&) override { return value(); }
    bool start_object(std::size_t) override { return open(true); }
    bool start_array(std::size_t) override { return open(false); }
    bool end_object() override { return --depth, true; }
    bool end_array() override { return --depth, true; }
    bool key(string_t& k) override {
        atName = depth == 1 && k == "name";
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        // Returning false stops the scan and makes sax_parse return false.
        return false;
    }
};

// The top-level "name" of a scene file; null when the text is anything but well-formed JSON,
// an object within the depth limit whose (last) "name" is a string: the full reading then
// says what is wrong.
std::optional<std::string> sceneNameOf(const std::string& text) {
    NameScan scan;
    if (!nlohmann::json::sax_parse(text, &scan)) return std::nullopt;
    // deepest counts the root as 1, just as deeperThan does, so both readings accept exactly the
    // same depth.
    if (!scan.rootIsObject || scan.deepest > kMaxContentDepth) return std::nullopt;
    return scan.name;
}

/// The names of the build list's scenes, which every runtime reads at attach, by their bytes.
FileMemo<std::string>& sceneNames() {
    static auto* names = new FileMemo<std::string>(std::size_t(4) << 20);
    return *names;
}

}  // namespace

// Adds to each open set, not just the innermost: a scene that loads a prefab also depends on the
// prefab's files. Without a reading in progress this does nothing.
void Content::madeFrom(const std::set<std::filesystem::path>& files) {
    for (auto& set : reading_) set.insert(files.begin(), files.end());
}

void Content::madeFrom(const std::filesystem::path& file) {
    for (auto& set : reading_) set.insert(file);
}

// Drops the prefabs and assets made from any of these files, so that the next request reads them
// again. Paths are compared as they stand, so the caller must pass them in the lexically normal
// form in which they were noted.
void Content::forget(const std::set<std::filesystem::path>& files) {
    const auto touches = [&](const std::set<std::filesystem::path>& made) {
        for (const auto& f : made)
            if (files.contains(f)) return true;
        return false;
    };
    // The templates themselves stay: objects that outlive scenes may still copy them.
    for (auto it = prefabFiles_.begin(); it != prefabFiles_.end();) {
        if (!touches(it->second)) {
            ++it;
            continue;
        }
        // Must come before the next line, which destroys the key used here. That erase returns the
        // following entry, so this branch does not advance the iterator itself.
        prefabs_.erase(it->first);
        it = prefabFiles_.erase(it);
    }
    // An asset has a single file, so one lookup decides. Failed loads are listed too, which gives
    // a repaired file another try.
    for (auto it = assetFiles_.begin(); it != assetFiles_.end();) {
        if (!files.contains(it->second)) {
            ++it;
            continue;
        }
        assets_.erase(it->first);
        it = assetFiles_.erase(it);
    }
}

bool Content::readText(const std::string& rel, std::string& text) {
    // Noted before the read, so that even a missing file counts as a source of whatever asked for
    // it.
    madeFrom((root_ / rel).lexically_normal());
    FileRead read = readRegularFile(root_ / rel, kMaxContentFileBytes);
    switch (read.problem) {
        case FileReadProblem::None:
            text = std::move(read.bytes);
            return true;
        case FileReadProblem::Missing:
            report(rel, "", "cannot be read");
            return false;
        case FileReadProblem::TooLarge:
            report(rel, "", read.why + ", more than any scene or prefab needs");
            return false;
        default:
            report(rel, "", read.why);
            return false;
    }
}

std::shared_ptr<const nlohmann::json> Content::readJson(const std::string& rel) {
    std::string text;
    if (!readText(rel, text)) return nullptr;
    return parseJson(rel, std::move(text));
}

// Returns a shared, read-only document, or null after reporting why. The memo is asked with the
// text as well as the path, so a file whose contents changed is parsed again.
std::shared_ptr<const nlohmann::json> Content::parseJson(const std::string& rel, std::string text) {
    const std::filesystem::path file = root_ / rel;
    if (auto known = parsedDocuments().find(file, text)) return known;
    std::optional<nlohmann::json> quick = detail::quickParse(text, kMaxContentDepth);
    nlohmann::json j;
    if (quick) {
        j = std::move(*quick);
    } else {
        // Whatever the quick reading refuses, nlohmann's decides, and names the problem.
        try {
            j = nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception& e) {
            // "[json.exception.parse_error.101] parse error at line 1, ..." without the code.
            std::string what = e.what();
            // Searching backwards from position 0 tests only the beginning of the text, so a "] "
            // in a message without the code prefix cuts nothing.
            if (auto p = what.find("] ");
                what.rfind("[json.exception.", 0) == 0 && p != std::string::npos)
                what = what.substr(p + 2);
            report(rel, "", "invalid JSON: " + what);
            return nullptr;
        }
        // The quick reading was given the depth limit, but nlohmann's parse has none, so its
        // result is measured afterwards.
        if (auto deep = deeperThan(j, kMaxContentDepth)) {
            report(
                rel, *deep,
                "nested deeper than " + std::to_string(kMaxContentDepth) + " arrays and objects");
            return nullptr;
        }
    }
    auto document = std::make_shared<const nlohmann::json>(std::move(j));
    // text is moved away here, so nothing after this line may use it.
    parsedDocuments().keep(file, std::move(text), document);
    return document;
}

namespace {

bool isBuildList(const nlohmann::json& j) {
    return j.is_object() && j.contains("scenes") && j["scenes"].is_array();
}

}  // namespace

// Uses names the caller already knows, so no scene file is opened. They must be in the order of
// the build list: only the count is compared with it, and neither the names nor duplicates are
// checked. A different count or an entry that is not a text falls back to the full attach, which
// reads the names and reports what is wrong.
bool Content::attach(const std::vector<std::string>& knownNames) {
    auto j = readJson("build.json");
    if (!j) return false;
    if (!isBuildList(*j) || (*j)["scenes"].size() != knownNames.size()) return attach();
    std::vector<SceneEntry> list;
    const auto& scenes = (*j)["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        if (!scenes[i].is_string()) return attach();
        list.push_back({knownNames[i], root_ / scenes[i].get<std::string>()});
    }
    setBuildList(std::move(list));
    return true;
}

void Content::setBuildList(std::vector<SceneEntry> list) {
    runtime_.scenes().setBuildList(std::move(list));
    // The builder captures this, so the Content must outlive any scene load through this runtime.
    runtime_.scenes().setBuilder([this](Runtime&, const SceneEntry& e) { return buildScene(e); });
}

bool Content::attach() {
    auto j = readJson("build.json");
    if (!j) return false;
    // Any error added after this point keeps the build list from being installed. The loop below
    // still carries on past a bad scene, so that one call reports the problems of them all.
    const std::size_t before = errors_.size();
    std::vector<SceneEntry> list;
    if (!isBuildList(*j)) {
        report("build.json", "", "expected { \"scenes\": [ \"scenes/boot.json\", ... ] }");
        return false;
    }
    std::set<std::string> names;
    const auto& scenes = (*j)["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i) {
        const std::string ptr = "/scenes/" + std::to_string(i);
        if (!scenes[i].is_string()) {
            report("build.json", ptr, "expected the path of a scene file");
            continue;
        }
        const std::string rel = scenes[i].get<std::string>();
        // Every scene is read here for its name alone, so its document is not built.
        std::string text;
        if (!readText(rel, text)) continue;
        const std::filesystem::path file = root_ / rel;
        std::shared_ptr<const std::string> known = sceneNames().find(file, text);
        if (!known) {
            if (std::optional<std::string> found = sceneNameOf(text)) {
                known = std::make_shared<const std::string>(std::move(*found));
                sceneNames().keep(file, std::move(text), known);
            } else {
                // Here the scan found no usable name. The text is still intact, because only the
                // other branch moves it.
                auto scene = parseJson(rel, std::move(text));
                if (!scene) continue;
                if (!scene->is_object() || !scene->contains("name") ||
                    !(*scene)["name"].is_string()) {
                    report(rel, "/name", "expected the scene's name");
                    continue;
                }
                known = std::make_shared<const std::string>((*scene)["name"].get<std::string>());
            }
        }
        const std::string& name = *known;
        // The duplicate is listed all the same, but its error makes the check after the loop
        // refuse the whole list.
        if (!names.insert(name).second)
            report("build.json", ptr, "a second scene called \"" + name + "\"");
        list.push_back({name, root_ / rel});
    }
    if (errors_.size() != before) return false;
    setBuildList(std::move(list));
    return true;
}

bool Content::buildScene(const SceneEntry& entry) {
    return build(entry, true);
}

// Gathers the files of one build in a set of its own. sceneFiles_ is replaced even when the build
// fails, so the files behind a broken scene are known too. reading_ works as a stack because
// prefabs loaded on the way push sets of their own.
bool Content::build(const SceneEntry& entry, bool wake) {
    reading_.emplace_back();
    const bool built = buildObjects(entry, wake);
    sceneFiles_ = std::move(reading_.back());
    reading_.pop_back();
    return built;
}

bool Content::buildObjects(const SceneEntry& entry, bool wake) {
    const std::string rel = relative(entry.file);
    auto j = readJson(rel);
    if (!j) return false;
    FileContext ctx(*this, rel);
    if (!j->is_object()) {
        ctx.error("expected { \"name\": ..., \"objects\": [...] }");
        return false;
    }
    // An unknown key is an error but does not end the build, so problems further down are found in
    // the same run.
    for (auto& [k, v] : j->items()) {
        if (k != "name" && k != "objects") {
            ReaderScope s(ctx, k);
            ctx.error("unknown key \"" + k + "\" (expected \"name\" or \"objects\")");
        }
    }
    runtime_.beginBuild();
    if (j->contains("objects")) {
        ReaderScope s(ctx, "objects");
        const auto& objects = (*j)["objects"];
        if (!objects.is_array()) {
            ctx.error("expected an array of objects");
        } else {
            for (std::size_t i = 0; i < objects.size(); ++i) {
                ReaderScope e(ctx, std::to_string(i));
                if (objects[i].is_object() && objects[i].contains("include"))
                    readInclude(objects[i], ctx);
                else if (GameObject* o = readObject(objects[i], nullptr, ctx))
                    ctx.roots.push_back(o);
            }
        }
    }
    // Runs after the whole list is read, so the first object may refer to the last.
    resolveDeferred(ctx);
    // Must follow resolveDeferred: a reference that is still waiting would look unset.
    for (auto& a : ctx.components)
        for (auto& f : a.component->type().fields)
            if (f->isRequired() && !f->isSet(*a.component)) {
                // report only records the error, so the failure has to be marked by hand.
                ctx.failed = true;
                report(ctx.fileOf(a.place), ctx.where(a.place),
                       "required field \"" + f->name() + "\" of " + a.component->type().name +
                           " is not set");
            }
    runtime_.endBuild();
    // Without wake the objects are left in the runtime unwoken, and the caller has to discard
    // them.
    if (!wake) return !ctx.failed;
    // Roots are woken even if something failed; only the return value tells. Each handle is
    // resolved first, because waking an earlier root may have removed this one.
    for (GameObject* r : ctx.roots)
        if (runtime_.resolve(r->handle())) runtime_.bringToLife(*r);
    return !ctx.failed;
}

// Returns the template for this path, loading it on the first request. A failed load is remembered
// as null, so its errors are not repeated with each use until forget drops it.
GameObject* Content::prefab(const std::string& assetPath) {
    if (auto it = prefabs_.find(assetPath); it != prefabs_.end()) {
        // A cached prefab reads nothing, so its files are added here; otherwise the second scene
        // to use it would not be seen to depend on them.
        madeFrom(prefabFiles_[assetPath]);
        return it->second;
    }
    reading_.emplace_back();
    GameObject* loaded = loadPrefab(assetPath);
    std::set<std::filesystem::path> files = std::move(reading_.back());
    reading_.pop_back();
    madeFrom(files);
    // A prefab that is loading already is asked for again only by itself: its own reading notes it.
    if (prefabs_.contains(assetPath)) prefabFiles_[assetPath] = std::move(files);
    return loaded;
}

GameObject* Content::loadPrefab(const std::string& assetPath) {
    if (prefabLoading_[assetPath]) return nullptr;  // a prefab that contains itself: reported below
    const std::filesystem::path file = fileOf(assetPath, ".json");
    // Unlike a broken file, a refused path is not cached and is reported at each request.
    if (file.empty()) {
        report(assetPath, "", "asset path must stay inside the content folder");
        return nullptr;
    }
    const std::string rel = relative(file);
    // Not cached either, because the same prefab may load well when asked for from a shallower
    // place.
    if (prefabsLoading_ >= kMaxPrefabNesting) {
        report(rel, "",
               "more than " + std::to_string(kMaxPrefabNesting) +
                   " prefabs each loading the next while they load");
        return nullptr;
    }
    auto j = readJson(rel);
    if (!j) {
        prefabs_[assetPath] = nullptr;
        return nullptr;
    }
    FileContext ctx(*this, rel);
    if (!j->is_object()) {
        ctx.error("expected one object { \"name\": ..., \"components\": [...] }");
        prefabs_[assetPath] = nullptr;
        return nullptr;
    }
    // Set after the early returns, which therefore have nothing to undo. Any return added between
    // here and the reset below would leave the prefab marked as loading and the count too high.
    prefabLoading_[assetPath] = true;
    ++prefabsLoading_;
    // Without a text "name" the file's stem is used: "prefabs/enemy.json" gives "enemy".
    const std::string name = j->contains("name") && (*j)["name"].is_string()
                                 ? (*j)["name"].get<std::string>()
                                 : file.stem().string();
    GameObject& root = runtime_.createTemplate(name, assetPath);
    ctx.prefabRoot = &root;
    runtime_.beginBuild();
    if (j->contains("prefab")) {
        ctx.error("a prefab file cannot itself be a prefab instance");
    } else {
        readObjectBody(root, *j, ctx, false);
    }
    resolveDeferred(ctx);
    runtime_.endBuild();
    runtime_.bringToLife(root);  // marks the subtree built; templates stay asleep
    prefabLoading_[assetPath] = false;
    --prefabsLoading_;
    // One error discards the whole template, whereas a scene with errors still wakes what was
    // built.
    if (ctx.failed) {
        runtime_.discard(root);
        prefabs_[assetPath] = nullptr;
        return nullptr;
    }
    prefabs_[assetPath] = &root;
    return &root;
}

void Content::registerAssetKind(std::type_index type, std::string extension, AssetLoader loader) {
    registerAssetKind(type, std::vector<std::string>{std::move(extension)}, std::move(loader));
}

void Content::registerAssetKind(std::type_index type, std::vector<std::string> extensions,
                                AssetLoader loader) {
    // Registering a type again replaces its entry. The list must hold at least one extension,
    // because asset takes the first without checking.
    kinds_[type] = {std::move(extensions), std::move(loader)};
}

std::shared_ptr<const void> Content::asset(std::type_index type, const std::string& assetPath) {
    // The type is part of the key, so one path asked for as two types is loaded and kept twice.
    const auto key = std::make_pair(type, assetPath);
    if (auto it = assets_.find(key); it != assets_.end()) {
        if (auto f = assetFiles_.find(key); f != assetFiles_.end()) madeFrom(f->second);
        return it->second;
    }
    auto kind = kinds_.find(type);
    if (kind == kinds_.end()) {
        report(assetPath, "", "no loader for this kind of asset");
        return nullptr;
    }
    // Starting with the first extension means that, if no candidate exists, the loader's error
    // names that file. The order is also a ranking: with ".png" before ".jpg" and both files
    // present, the ".png" is loaded.
    std::filesystem::path file = fileOf(assetPath, kind->second.extensions.front());
    for (const std::string& extension : kind->second.extensions) {
        std::error_code ec;
        const std::filesystem::path candidate = fileOf(assetPath, extension);
        if (!candidate.empty() && std::filesystem::exists(candidate, ec)) {
            file = candidate;
            break;
        }
    }
    if (file.empty()) {
        report(assetPath, "", "asset path must stay inside the content folder");
        return nullptr;
    }
    std::string error;
    auto a = kind->second.loader(file, error);
    if (!a) report(relative(file), "", error.empty() ? "cannot be read" : error);
    // Null is stored as well, so a broken asset is reported once and then returned as null until
    // forget removes it.
    assets_[key] = a;
    assetFiles_[key] = file.lexically_normal();
    madeFrom(assetFiles_[key]);
    return a;
}

// Builds the scene without waking it and returns just the errors this call added; errors_ keeps
// them too. Afterwards each root that is not persistent is discarded, including any that were
// there before, so the runtime should hold nothing that is still needed.
std::vector<ContentError> Content::validateSceneFile(const std::filesystem::path& file) {
    const std::size_t before = errors_.size();
    build({file.stem().string(), file}, false);
    // Walks a copy of the list, so discarding objects does not disturb the loop.
    std::vector<GameObject*> roots = runtime_.roots();
    for (GameObject* r : roots)
        if (!r->isPersistent()) runtime_.discard(*r);
    return {errors_.begin() + std::ptrdiff_t(before), errors_.end()};
}

std::vector<ContentError> Content::validateAll() {
    // Starts afresh, so earlier errors are lost, unlike in validateSceneFile.
    errors_.clear();
    // A bad build list skips the scenes, but the prefabs below are still checked.
    if (attach()) {
        for (const SceneEntry& e : runtime_.scenes().buildList()) {
            build(e, false);
            // Checked scenes are thrown away unwoken; nothing of them ever ran.
            std::vector<GameObject*> roots = runtime_.roots();
            for (GameObject* r : roots)
                if (!r->isPersistent()) runtime_.discard(*r);
        }
    }
    std::error_code ec;
    const auto prefabDir = root_ / "prefabs";
    if (std::filesystem::is_directory(prefabDir, ec)) {
        std::vector<std::string> paths;
        for (auto& f : std::filesystem::recursive_directory_iterator(prefabDir, ec))
            if (f.is_regular_file() && f.path().extension() == ".json") {
                auto rel = f.path().lexically_relative(root_);
                // "prefabs/enemy.json" becomes "prefabs/enemy", the form prefab expects, since
                // fileOf appends the extension itself.
                rel.replace_extension();
                paths.push_back(rel.generic_string());
            }
        // Directory iteration has no fixed order; sorting gives the same order of errors on each
        // run.
        std::sort(paths.begin(), paths.end());
        // Prefabs the scenes already loaded come from the cache, so their errors are not listed
        // twice.
        for (auto& p : paths) prefab(p);
    }
    return errors_;
}

}  // namespace engine
