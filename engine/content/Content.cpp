#include "engine/content/Content.h"

#include <fstream>
#include <set>
#include <sstream>

#include "engine/content/FieldReader.h"

namespace engine {

namespace {
const std::set<std::string> kObjectKeys{"name",     "tag",      "layer",   "active",
                                        "position", "rotation", "scale",   "components",
                                        "children", "prefab",   "override"};

std::string escapePointer(const std::string& s) {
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

bool readVec3(const nlohmann::json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (auto& e : j)
        if (!e.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return true;
}
}  // namespace

std::string ContentError::format() const {
    return pointer.empty() ? file + ": " + message : file + ": " + pointer + ": " + message;
}

/// The state of reading one file: error positions, deferred references, its objects.
struct Content::FileContext final : FieldReader {
    Content& content;
    std::string file;
    std::vector<std::string> pointer;
    GameObject* prefabRoot = nullptr;  // set for template files
    std::vector<GameObject*> roots;    // scene files
    struct Deferred {
        std::string file;
        std::string pointer;
        std::string path;
        RefTarget target;
        std::function<std::string(Object&)> assign;
    };
    std::vector<Deferred> deferred;
    struct Authored {
        Component* component;
        std::string file;
        std::string pointer;
    };
    std::vector<Authored> components;  // scene components, with where they were written
    bool failed = false;

    FileContext(Content& c, std::string f) : content(c), file(std::move(f)) {}

    std::string where() const {
        std::string p;
        for (auto& s : pointer) p += "/" + escapePointer(s);
        return p;
    }
    void error(const std::string& message) override {
        failed = true;
        content.report(file, where(), message);
    }
    void push(const std::string& segment) override { pointer.push_back(segment); }
    void pop() override { pointer.pop_back(); }

    void reference(const nlohmann::json& value, const RefTarget& target,
                   std::function<std::string(Object&)> assign) override {
        if (value.is_object() && value.size() == 1 && value.contains("ref") &&
            value["ref"].is_string()) {
            deferred.push_back(
                {file, where(), value["ref"].get<std::string>(), target, std::move(assign)});
            return;
        }
        if (value.is_object() && value.size() == 1 && value.contains("asset") &&
            value["asset"].is_string()) {
            const std::string path = value["asset"].get<std::string>();
            GameObject* tpl = content.prefab(path);
            if (!tpl) {
                error("prefab \"" + path + "\" could not be loaded");
                return;
            }
            Object* picked = target.pick(*tpl);
            if (!picked) {
                error("prefab \"" + path + "\" has no " + target.typeName + " on its root");
                return;
            }
            if (std::string e = assign(*picked); !e.empty()) error(e);
            return;
        }
        error("expected { \"ref\": \"path\" } or { \"asset\": \"prefabs/...\" }");
    }

    std::shared_ptr<const void> asset(std::type_index type, const std::string& path) override {
        auto a = content.asset(type, path);
        if (!a) error("asset \"" + path + "\" could not be loaded");
        return a;
    }

    /// The object at `path` inside this file: from the scene roots, or from the template root.
    GameObject* object(const std::string& path) const {
        if (prefabRoot) {
            if (path.empty() || path == ".") return prefabRoot;
            Transform* t = prefabRoot->transform().find(path);
            return t ? &t->gameObject() : nullptr;
        }
        const auto slash = path.find('/');
        const std::string head = path.substr(0, slash);
        for (GameObject* r : roots) {
            if (r->name() != head) continue;
            if (slash == std::string::npos) return r;
            if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
        }
        return nullptr;
    }
};

Content::Content(Runtime& runtime, std::filesystem::path root)
    : runtime_(runtime), root_(std::move(root)) {}

Content::~Content() = default;

Content& content() {
    auto* c = runtime().service<Content>();
    if (!c) throw std::logic_error("no content service");
    return *c;
}

void Content::report(std::string file, std::string pointer, std::string message) {
    errors_.push_back({std::move(file), std::move(pointer), std::move(message)});
    if (logErrors_) runtime_.log().error(errors_.back().format());
}

std::string Content::relative(const std::filesystem::path& file) const {
    return file.lexically_relative(root_).generic_string();
}

std::filesystem::path Content::fileOf(const std::string& assetPath,
                                      const std::string& extension) const {
    const std::filesystem::path p(assetPath);
    if (assetPath.empty() || p.is_absolute()) return {};
    for (auto& part : p)
        if (part == "..") return {};
    return root_ / (assetPath + extension);
}

std::optional<nlohmann::json> Content::readJson(const std::string& rel) {
    std::ifstream in(root_ / rel, std::ios::binary);
    if (!in) {
        report(rel, "", "cannot be read");
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        if (auto p = what.find("parse error"); p != std::string::npos) what = what.substr(p);
        report(rel, "", "invalid JSON: " + what);
        return std::nullopt;
    }
}

bool Content::attach() {
    auto j = readJson("build.json");
    if (!j) return false;
    const std::size_t before = errors_.size();
    std::vector<SceneEntry> list;
    if (!j->is_object() || !j->contains("scenes") || !(*j)["scenes"].is_array()) {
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
        auto scene = readJson(rel);
        if (!scene) continue;
        if (!scene->is_object() || !scene->contains("name") || !(*scene)["name"].is_string()) {
            report(rel, "/name", "expected the scene's name");
            continue;
        }
        const std::string name = (*scene)["name"].get<std::string>();
        if (!names.insert(name).second)
            report("build.json", ptr, "a second scene called \"" + name + "\"");
        list.push_back({name, root_ / rel});
    }
    if (errors_.size() != before) return false;
    runtime_.scenes().setBuildList(std::move(list));
    runtime_.scenes().setBuilder([this](Runtime&, const SceneEntry& e) { return buildScene(e); });
    return true;
}

bool Content::buildScene(const SceneEntry& entry) {
    return build(entry, true);
}

bool Content::build(const SceneEntry& entry, bool wake) {
    const std::string rel = relative(entry.file);
    auto j = readJson(rel);
    if (!j) return false;
    FileContext ctx(*this, rel);
    if (!j->is_object()) {
        ctx.error("expected { \"name\": ..., \"objects\": [...] }");
        return false;
    }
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
    resolveDeferred(ctx);
    for (auto& a : ctx.components)
        for (auto& f : a.component->type().fields)
            if (f->isRequired() && !f->isSet(*a.component)) {
                ctx.failed = true;
                report(a.file, a.pointer,
                       "required field \"" + f->name() + "\" of " + a.component->type().name +
                           " is not set");
            }
    runtime_.endBuild();
    if (!wake) return !ctx.failed;
    for (GameObject* r : ctx.roots)
        if (runtime_.resolve(r->handle())) runtime_.bringToLife(*r);
    return !ctx.failed;
}

GameObject* Content::prefab(const std::string& assetPath) {
    if (auto it = prefabs_.find(assetPath); it != prefabs_.end()) return it->second;
    if (prefabLoading_[assetPath]) return nullptr;  // a prefab that contains itself: reported below
    const std::filesystem::path file = fileOf(assetPath, ".json");
    if (file.empty()) {
        report(assetPath, "", "asset path must stay inside the content folder");
        return nullptr;
    }
    const std::string rel = relative(file);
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
    prefabLoading_[assetPath] = true;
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
    if (ctx.failed) {
        runtime_.discard(root);
        prefabs_[assetPath] = nullptr;
        return nullptr;
    }
    prefabs_[assetPath] = &root;
    return &root;
}

void Content::readInclude(const nlohmann::json& j, FileContext& ctx) {
    for (auto& [k, v] : j.items()) {
        if (k != "include" && k != "override") {
            ReaderScope s(ctx, k);
            ctx.error("unknown key \"" + k +
                      "\" of an include (expected \"include\" or \"override\")");
        }
    }
    if (!j["include"].is_string()) {
        ReaderScope s(ctx, "include");
        ctx.error("expected the path of a scene part (\"scenes/shared/level_frame\")");
        return;
    }
    const std::string path = j["include"].get<std::string>();
    const std::filesystem::path file = fileOf(path, ".json");
    if (file.empty()) {
        ReaderScope s(ctx, "include");
        ctx.error("\"" + path + "\" must stay inside the content folder");
        return;
    }
    const std::string rel = relative(file);
    auto part = readJson(rel);
    if (!part) {
        ctx.failed = true;
        return;
    }
    // The part's objects join the scene's roots: its references are scene paths like any other.
    const std::string includingFile = ctx.file;
    std::vector<std::string> includingPointer;
    includingPointer.swap(ctx.pointer);
    ctx.file = rel;
    if (!part->is_object() || !part->contains("objects") || !(*part)["objects"].is_array() ||
        part->size() != 1) {
        ctx.error("expected { \"objects\": [...] }");
    } else {
        ReaderScope s(ctx, "objects");
        const auto& objects = (*part)["objects"];
        for (std::size_t i = 0; i < objects.size(); ++i) {
            ReaderScope e(ctx, std::to_string(i));
            if (objects[i].is_object() && objects[i].contains("include"))
                ctx.error("a scene part cannot include another");
            else if (GameObject* o = readObject(objects[i], nullptr, ctx))
                ctx.roots.push_back(o);
        }
    }
    ctx.file = includingFile;
    ctx.pointer.swap(includingPointer);
    if (!j.contains("override")) return;
    ReaderScope s(ctx, "override");
    const auto& ov = j["override"];
    if (!ov.is_object()) {
        ctx.error("expected { \"Path#Type\": { fields } }");
        return;
    }
    for (auto& [key, fields] : ov.items()) {
        ReaderScope k(ctx, key);
        const auto hash = key.find('#');
        if (hash == std::string::npos) {
            ctx.error("expected a key \"Path#Type\"");
            continue;
        }
        GameObject* target = ctx.object(key.substr(0, hash));
        Component* c = target ? target->getComponent(key.substr(hash + 1)) : nullptr;
        if (!c) {
            ctx.error("no " + key.substr(hash + 1) + " at \"" + key.substr(0, hash) + "\"");
            continue;
        }
        overrideFields(*c, fields, ctx);
    }
}

void Content::overrideFields(Component& c, const nlohmann::json& fields, FileContext& ctx) {
    if (!fields.is_object()) {
        ctx.error("expected an object of fields");
        return;
    }
    readFields(c, fields, ctx, false);
    if (c.type().check) {
        std::vector<std::string> problems;
        c.type().check(c, problems);
        for (auto& p : problems) ctx.error(p);
    }
}

GameObject* Content::readObject(const nlohmann::json& j, Transform* parent, FileContext& ctx) {
    if (!j.is_object()) {
        ctx.error("expected an object");
        return nullptr;
    }
    if (j.contains("prefab")) {
        ReaderScope s(ctx, "prefab");
        if (!j["prefab"].is_string()) {
            ctx.error("expected the asset path of a prefab");
            return nullptr;
        }
        const std::string path = j["prefab"].get<std::string>();
        if (prefabLoading_[path]) {
            ctx.error("prefab \"" + path + "\" contains itself");
            return nullptr;
        }
        GameObject* tpl = prefab(path);
        if (!tpl) {
            ctx.error("prefab \"" + path + "\" could not be loaded");
            return nullptr;
        }
        ctx.pop();
        GameObject& o = runtime_.instantiate(*tpl, parent);
        readObjectBody(o, j, ctx, true);
        ctx.push("prefab");
        return &o;
    }
    std::string name = "GameObject";
    if (j.contains("name")) {
        if (j["name"].is_string()) {
            name = j["name"].get<std::string>();
        } else {
            ReaderScope s(ctx, "name");
            ctx.error("expected a text");
        }
    }
    GameObject& o = runtime_.createObject(name, parent);
    readObjectBody(o, j, ctx, false);
    return &o;
}

void Content::readObjectBody(GameObject& o, const nlohmann::json& j, FileContext& ctx,
                             bool fromPrefab) {
    for (auto& [k, v] : j.items()) {
        if (!kObjectKeys.count(k)) {
            ReaderScope s(ctx, k);
            ctx.error("unknown key \"" + k + "\" of an object");
        }
    }
    if (j.contains("name") && j["name"].is_string()) o.setName(j["name"].get<std::string>());
    if (o.name().find('/') != std::string::npos) {
        ReaderScope s(ctx, "name");
        ctx.error("an object name cannot contain '/'");
    }
    if (j.contains("tag")) {
        ReaderScope s(ctx, "tag");
        if (j["tag"].is_string())
            o.setTag(j["tag"].get<std::string>());
        else
            ctx.error("expected a text");
    }
    if (j.contains("layer")) {
        ReaderScope s(ctx, "layer");
        if (j["layer"].is_number_integer())
            o.setLayer(j["layer"].get<int>());
        else
            ctx.error("expected an integer");
    }
    if (j.contains("active")) {
        ReaderScope s(ctx, "active");
        if (j["active"].is_boolean())
            o.setActive(j["active"].get<bool>());
        else
            ctx.error("expected a boolean");
    }
    Vec3 v;
    if (j.contains("position")) {
        ReaderScope s(ctx, "position");
        if (readVec3(j["position"], v) && isFinite(v))
            o.transform().setLocalPosition(v);
        else
            ctx.error("expected an array of 3 finite numbers");
    }
    if (j.contains("rotation")) {
        ReaderScope s(ctx, "rotation");
        if (readVec3(j["rotation"], v) && isFinite(v))
            o.transform().setLocalRotation(euler(v));
        else
            ctx.error("expected Euler degrees [pitch, yaw, roll]");
    }
    if (j.contains("scale")) {
        ReaderScope s(ctx, "scale");
        if (readVec3(j["scale"], v) && isFinite(v))
            o.transform().setLocalScale(v);
        else
            ctx.error("expected an array of 3 finite numbers");
    }
    if (j.contains("components")) {
        ReaderScope s(ctx, "components");
        const auto& comps = j["components"];
        if (!comps.is_array()) {
            ctx.error("expected an array of components");
        } else {
            for (std::size_t i = 0; i < comps.size(); ++i) {
                ReaderScope e(ctx, std::to_string(i));
                readComponent(o, comps[i], ctx);
            }
        }
    }
    if (j.contains("override")) {
        ReaderScope s(ctx, "override");
        const auto& ov = j["override"];
        if (!fromPrefab) {
            ctx.error("\"override\" is only for prefab instances");
        } else if (!ov.is_object()) {
            ctx.error("expected { \"Type\": { fields }, \"Child/Path#Type\": { fields } }");
        } else {
            for (auto& [key, fields] : ov.items()) {
                ReaderScope k(ctx, key);
                const auto hash = key.find('#');
                const std::string path = hash == std::string::npos ? "" : key.substr(0, hash);
                const std::string type = hash == std::string::npos ? key : key.substr(hash + 1);
                GameObject* target = &o;
                if (!path.empty()) {
                    Transform* t = o.transform().find(path);
                    target = t ? &t->gameObject() : nullptr;
                }
                Component* c = target ? target->getComponent(type) : nullptr;
                if (!c) {
                    ctx.error("the prefab has no " + type +
                              (path.empty() ? " on its root" : " on \"" + path + "\""));
                    continue;
                }
                overrideFields(*c, fields, ctx);
            }
        }
    }
    if (j.contains("children")) {
        ReaderScope s(ctx, "children");
        const auto& kids = j["children"];
        if (!kids.is_array()) {
            ctx.error("expected an array of objects");
        } else {
            for (std::size_t i = 0; i < kids.size(); ++i) {
                ReaderScope e(ctx, std::to_string(i));
                readObject(kids[i], &o.transform(), ctx);
            }
        }
    }
    if (!ctx.prefabRoot && fromPrefab) {
        // Required fields of a prefab instance are checked on the instance, with its position.
        std::vector<GameObject*> stack{&o};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            for (auto& c : g->components()) {
                bool known = false;
                for (auto& a : ctx.components) known = known || a.component == c.get();
                if (!known) ctx.components.push_back({c.get(), ctx.file, ctx.where()});
            }
            for (Transform* t : g->transform().children()) stack.push_back(&t->gameObject());
        }
    }
}

void Content::readComponent(GameObject& o, const nlohmann::json& j, FileContext& ctx) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string()) {
        ctx.error("expected { \"type\": \"ComponentName\", fields... }");
        return;
    }
    const std::string typeName = j["type"].get<std::string>();
    const ComponentType* type = runtime_.registry().find(typeName);
    if (!type) {
        ReaderScope s(ctx, "type");
        ctx.error("unknown component type \"" + typeName + "\"");
        return;
    }
    if (!type->allowMultiple && o.getComponent(typeName)) {
        ctx.error("a second " + typeName + " on the same object");
        return;
    }
    Component& c = runtime_.addComponent(o, *type);
    if (!ctx.prefabRoot) ctx.components.push_back({&c, ctx.file, ctx.where()});
    readFields(c, j, ctx, true);
    if (type->check) {
        std::vector<std::string> problems;
        type->check(c, problems);
        for (auto& p : problems) ctx.error(p);
    }
}

void Content::readFields(Component& c, const nlohmann::json& j, FileContext& ctx, bool skipType) {
    for (auto& [k, v] : j.items()) {
        if (skipType && k == "type") continue;
        if (k == "enabled") {
            ReaderScope s(ctx, k);
            if (v.is_boolean())
                c.setEnabled(v.get<bool>());
            else
                ctx.error("expected a boolean");
            continue;
        }
        const FieldInfo* f = c.type().field(k);
        if (!f) {
            ReaderScope s(ctx, k);
            ctx.error("unknown field \"" + k + "\" of " + c.type().name);
            continue;
        }
        f->read(c, v, ctx);
    }
}

void Content::resolveDeferred(FileContext& ctx) {
    for (auto& d : ctx.deferred) {
        std::string objectPath = d.path;
        std::string typeName;
        if (auto hash = d.path.find('#'); hash != std::string::npos) {
            objectPath = d.path.substr(0, hash);
            typeName = d.path.substr(hash + 1);
        }
        GameObject* o = ctx.object(objectPath);
        if (!o) {
            ctx.failed = true;
            report(d.file, d.pointer, "no object at \"" + objectPath + "\"");
            continue;
        }
        Object* target = nullptr;
        if (!typeName.empty()) {
            Component* c = o->getComponent(typeName);
            if (!c) {
                ctx.failed = true;
                report(d.file, d.pointer, "\"" + objectPath + "\" has no " + typeName);
                continue;
            }
            if (!d.target.accepts(*c)) {
                ctx.failed = true;
                report(d.file, d.pointer,
                       typeName + " is not the kind of component this field takes");
                continue;
            }
            target = c;
        } else {
            target = d.target.pick(*o);
            if (!target) {
                ctx.failed = true;
                report(d.file, d.pointer,
                       "\"" + objectPath + "\" has no component this field takes");
                continue;
            }
        }
        if (std::string e = d.assign(*target); !e.empty()) {
            ctx.failed = true;
            report(d.file, d.pointer, e);
        }
    }
    ctx.deferred.clear();
}

void Content::registerAssetKind(std::type_index type, std::string extension, AssetLoader loader) {
    kinds_[type] = {std::move(extension), std::move(loader)};
}

std::shared_ptr<const void> Content::asset(std::type_index type, const std::string& assetPath) {
    const auto key = std::make_pair(type, assetPath);
    if (auto it = assets_.find(key); it != assets_.end()) return it->second;
    auto kind = kinds_.find(type);
    if (kind == kinds_.end()) {
        report(assetPath, "", "no loader for this kind of asset");
        return nullptr;
    }
    const std::filesystem::path file = fileOf(assetPath, kind->second.extension);
    if (file.empty()) {
        report(assetPath, "", "asset path must stay inside the content folder");
        return nullptr;
    }
    std::string error;
    auto a = kind->second.loader(file, error);
    if (!a) report(relative(file), "", error.empty() ? "cannot be read" : error);
    assets_[key] = a;
    return a;
}

std::vector<ContentError> Content::validateAll() {
    errors_.clear();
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
                rel.replace_extension();
                paths.push_back(rel.generic_string());
            }
        std::sort(paths.begin(), paths.end());
        for (auto& p : paths) prefab(p);
    }
    return errors_;
}

}  // namespace engine
