// Reading scene and prefab files into objects: the object, component and field keys, prefab
// instances and their overrides, included scene parts, and references resolved at the end.
#include <set>

#include "engine/content/Codecs.h"
#include "engine/content/Content.h"
#include "engine/content/detail/FileContext.h"

namespace engine {

namespace {
const std::set<std::string> kObjectKeys{"name",     "tag",      "layer",   "active",
                                        "position", "rotation", "scale",   "components",
                                        "children", "prefab",   "override"};

bool readVec3(const nlohmann::json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        auto n = fittingNumber<float>(j[std::size_t(i)]);
        if (!n) return false;
        out[i] = *n;
    }
    return true;
}
}  // namespace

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
        if (auto layer = fittingInteger<int>(j["layer"]))
            o.setLayer(*layer);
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
            for (auto& c : g->components()) ctx.authored(*c);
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
    if (!ctx.prefabRoot) ctx.authored(c);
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
        const FileContext::Owner owner{&c, f};
        ctx.forget(owner);
        ctx.reading = owner;
        f->read(c, v, ctx);
        ctx.reading = {};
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

}  // namespace engine
