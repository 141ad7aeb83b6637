// Reading scene and prefab files into objects: the object, component and field keys, prefab
// instances and their overrides, included scene parts, and references resolved at the end.
#include <set>

#include "engine/content/Codecs.h"
#include "engine/content/Content.h"
#include "engine/content/detail/FileContext.h"

namespace engine {

namespace {
// Reads one field through the file's context, naming the setting's authoring label in its
// problems so that a message points at what the author sees.
class LabelledReader final : public FieldReader {
  public:
    // Keeps references only, so the inner reader and the label string must outlive this object.
    // readFields meets that by making it as a local around one field's read.
    LabelledReader(FieldReader& inner, const std::string& label) : inner_(inner), label_(label) {}
    void error(const std::string& message) override {
        // Only the message changes. Path segments pass straight through push and pop, so the
        // reported location is the same with or without a label.
        inner_.error(message + " (setting \"" + label_ + "\")");
    }
    void push(const std::string& segment) override { inner_.push(segment); }
    void pop() override { inner_.pop(); }
    void reference(const nlohmann::json& value, const RefTarget& target,
                   std::function<std::string(Object&)> assign) override {
        // A problem found later by resolveDeferred goes to Content::report directly, not through
        // this reader, so such a message carries no label.
        inner_.reference(value, target, std::move(assign));
    }
    std::shared_ptr<const void> asset(std::type_index type, const std::string& path) override {
        return inner_.asset(type, path);
    }

  private:
    FieldReader& inner_;
    const std::string& label_;
};

// Writes `out` one component at a time, so a failure can leave it half filled: [1, 2, "x"] sets
// the first two and then returns false. Use `out` only after a true result.
bool readVec3(const nlohmann::json& j, Vec3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    for (int i = 0; i < 3; ++i) {
        auto n = fittingNumber<float>(j[std::size_t(i)]);
        if (!n) return false;
        out[i] = *n;
    }
    return true;
}
// "Path#Type" as written in override keys and references.
struct PathAndType {
    std::string path;
    std::string type;
    // Tells "Door" from "Door#": both have an empty type, but only the second has a '#'.
    bool hasType;
};
// Splits at the first '#'. "Arm/Hand#Light" gives path "Arm/Hand" and type "Light", "#Light" gives
// an empty path, and "Door" gives path "Door" with no type.
PathAndType splitPathAndType(const std::string& key) {
    const auto hash = key.find('#');
    if (hash == std::string::npos) return {key, "", false};
    return {key.substr(0, hash), key.substr(hash + 1), true};
}

}  // namespace

// One object being read: what each key reader needs.
struct ObjectReading {
    Content& content;
    GameObject& o;
    Content::FileContext& ctx;
    // True when `o` was instantiated from a prefab; the "override" key is accepted only then.
    bool fromPrefab;

    // Applies a vector key's value, or reports `expected`.
    template <class F>
    void vec3(const nlohmann::json& v, const char* expected, F&& apply) {
        // `apply` runs only with three finite numbers, so a bad value is reported and leaves the
        // transform as it was.
        Vec3 value;
        if (readVec3(v, value) && isFinite(value))
            apply(value);
        else
            ctx.error(expected);
    }
    // A bad entry is reported under its index, and the entries after it are still read, so one
    // pass can show several problems.
    void components(const nlohmann::json& v) {
        if (!v.is_array()) return ctx.error("expected an array of components");
        for (std::size_t i = 0; i < v.size(); ++i) {
            ReaderScope e(ctx, std::to_string(i));
            content.readComponent(o, v[i], ctx);
        }
    }
    void overrides(const nlohmann::json& v) {
        if (!fromPrefab) return ctx.error("\"override\" is only for prefab instances");
        if (!v.is_object())
            return ctx.error("expected { \"Type\": { fields }, \"Child/Path#Type\": { fields } }");
        for (auto& [key, fields] : v.items()) {
            ReaderScope k(ctx, key);
            // A key without '#' names a component of the prefab's root.
            PathAndType at = splitPathAndType(key);
            // Without '#', the split puts the whole key in the path. For "Light" the swap turns
            // path "Light" and type "" into path "" and type "Light", which the code below looks
            // up on the root.
            if (!at.hasType) std::swap(at.path, at.type);
            GameObject* target = &o;
            if (!at.path.empty()) {
                // The path is looked up from the instance's own transform, so it starts below the
                // root and does not include the root's name.
                Transform* t = o.transform().find(at.path);
                target = t ? &t->gameObject() : nullptr;
            }
            Component* c = target ? target->getComponent(at.type) : nullptr;
            if (!c) {
                // Covers both a path that finds no object and an object without that component.
                // The remaining keys are still applied.
                ctx.error("the prefab has no " + at.type +
                          (at.path.empty() ? " on its root" : " on \"" + at.path + "\""));
                continue;
            }
            content.overrideFields(*c, fields, ctx);
        }
    }
    void children(const nlohmann::json& v) {
        if (!v.is_array()) return ctx.error("expected an array of objects");
        for (std::size_t i = 0; i < v.size(); ++i) {
            ReaderScope e(ctx, std::to_string(i));
            // The result is not needed: the child is attached through the parent transform, and
            // one that cannot be made has already been reported.
            content.readObject(v[i], &o.transform(), ctx);
        }
    }
};

namespace {

// Ties a key to the function that applies it. The position in the table below matters as well,
// because readObjectBody applies keys in table order, not file order.
struct ObjectKey {
    const char* name;
    void (*read)(ObjectReading& r, const nlohmann::json& v);
};

// Every key an object may have but "prefab", which picks how the object is made.
const ObjectKey kObjectKeyReaders[] = {
    {"name",
     [](ObjectReading& r, const nlohmann::json& v) {
         if (v.is_string()) r.o.setName(v.get<std::string>());
         // The '/' separates the steps of an object path, so a name containing one could not be
         // addressed. The test looks at the object's name after any change, so a refused name
         // stays set but is reported.
         if (r.o.name().find('/') != std::string::npos)
             r.ctx.error("an object name cannot contain '/'");
     }},
    {"tag",
     [](ObjectReading& r, const nlohmann::json& v) {
         if (v.is_string())
             r.o.setTag(v.get<std::string>());
         else
             r.ctx.error("expected a text");
     }},
    {"layer",
     [](ObjectReading& r, const nlohmann::json& v) {
         // The condition tests whether a value came back, not the value itself, so layer 0 is
         // accepted.
         if (auto layer = fittingInteger<int>(v))
             r.o.setLayer(*layer);
         else
             r.ctx.error("expected an integer");
     }},
    {"active",
     [](ObjectReading& r, const nlohmann::json& v) {
         if (v.is_boolean())
             r.o.setActive(v.get<bool>());
         else
             r.ctx.error("expected a boolean");
     }},
    {"position",
     [](ObjectReading& r, const nlohmann::json& v) {
         r.vec3(v, "expected an array of 3 finite numbers",
                [&](Vec3 p) { r.o.transform().setLocalPosition(p); });
     }},
    {"rotation",
     [](ObjectReading& r, const nlohmann::json& v) {
         r.vec3(v, "expected Euler degrees [pitch, yaw, roll]",
                [&](Vec3 e) { r.o.transform().setLocalRotation(euler(e)); });
     }},
    {"scale",
     [](ObjectReading& r, const nlohmann::json& v) {
         r.vec3(v, "expected an array of 3 finite numbers",
                [&](Vec3 sc) { r.o.transform().setLocalScale(sc); });
     }},
    {"components", [](ObjectReading& r, const nlohmann::json& v) { r.components(v); }},
    {"override", [](ObjectReading& r, const nlohmann::json& v) { r.overrides(v); }},
    {"children", [](ObjectReading& r, const nlohmann::json& v) { r.children(v); }},
};

// Compares text, and returns a pointer into the static table, or null for a key no object has.
// "prefab" is not in the table, so callers must allow for it themselves.
const ObjectKey* findObjectKey(const std::string& name) {
    for (const ObjectKey& k : kObjectKeyReaders)
        if (name == k.name) return &k;
    return nullptr;
}

}  // namespace

// `j` must be an object that contains "include", since indexing a const JSON value with a missing
// key is undefined. An unknown key is reported without stopping the read. The part's objects are
// added first and the overrides applied last, because overrides look up objects that must already
// exist.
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
        // readJson has already reported the problem, so only the flag is set, which avoids a
        // second message.
        ctx.failed = true;
        return;
    }
    // The part's objects join the scene's roots: its references are scene paths like any other.
    const Content::FileContext::Place including = ctx.enter(rel);
    // The size test makes "objects" the sole key allowed, so a part with an extra key is refused
    // whole and none of its objects are read.
    if (!part->is_object() || !part->contains("objects") || !(*part)["objects"].is_array() ||
        part->size() != 1) {
        ctx.error("expected { \"objects\": [...] }");
    } else {
        ReaderScope s(ctx, "objects");
        const auto& objects = (*part)["objects"];
        for (std::size_t i = 0; i < objects.size(); ++i) {
            ReaderScope e(ctx, std::to_string(i));
            // Keeps including one level deep, so parts cannot form a cycle.
            if (objects[i].is_object() && objects[i].contains("include"))
                ctx.error("a scene part cannot include another");
            else if (GameObject* o = readObject(objects[i], nullptr, ctx))
                ctx.roots.push_back(o);
        }
    }
    // Must come before the overrides are read: they are written in the including file, and their
    // problems have to point there. The branches above do not return early, so each enter is
    // matched by this call.
    ctx.leave(including);
    if (!j.contains("override")) return;
    ReaderScope s(ctx, "override");
    const auto& ov = j["override"];
    if (!ov.is_object()) {
        ctx.error("expected { \"Path#Type\": { fields } }");
        return;
    }
    for (auto& [key, fields] : ov.items()) {
        ReaderScope k(ctx, key);
        const PathAndType at = splitPathAndType(key);
        // A prefab override may leave out the path to mean the root. A part can add several roots,
        // so here the key has to name the object.
        if (!at.hasType) {
            ctx.error("expected a key \"Path#Type\"");
            continue;
        }
        GameObject* target = ctx.object(at.path);
        Component* c = target ? target->getComponent(at.type) : nullptr;
        if (!c) {
            ctx.error("no " + at.type + " at \"" + at.path + "\"");
            continue;
        }
        overrideFields(*c, fields, ctx);
    }
}

// Shared by prefab and include overrides. Fields that are not named keep their present values, and
// a value that is not an object changes nothing.
void Content::overrideFields(Component& c, const nlohmann::json& fields, FileContext& ctx) {
    if (!fields.is_object()) {
        ctx.error("expected an object of fields");
        return;
    }
    // The override key already names the component type, so "type" is not skipped here and is
    // looked up like any other field name.
    readFields(c, fields, ctx, false);
    // Runs after all the fields are in, so it sees the final combination of kept and overridden
    // values.
    if (c.type().check) {
        std::vector<std::string> problems;
        c.type().check(c, problems);
        for (auto& p : problems) ctx.error(p);
    }
}

GameObject* Content::prefabOf(const nlohmann::json& value, FileContext& ctx) {
    ReaderScope s(ctx, "prefab");
    if (!value.is_string()) {
        ctx.error("expected the asset path of a prefab");
        return nullptr;
    }
    const std::string path = value.get<std::string>();
    // Has to be tested before prefab() is called. If a holds b and b holds a, the second request
    // for a stops here instead of recursing. Indexing the map also adds a false entry for a path
    // not seen before.
    if (prefabLoading_[path]) {
        ctx.error("prefab \"" + path + "\" contains itself");
        return nullptr;
    }
    GameObject* tpl = prefab(path);
    // Adds a message at the place that uses the prefab, next to any recorded while the prefab
    // itself was read.
    if (!tpl) ctx.error("prefab \"" + path + "\" could not be loaded");
    return tpl;
}

// Makes one object and, through its "children" key, everything below it. A null parent makes a
// root. Returns null if the value is not an object or its prefab is unavailable; other problems
// are reported but the object is still returned.
GameObject* Content::readObject(const nlohmann::json& j, Transform* parent, FileContext& ctx) {
    if (!j.is_object()) {
        ctx.error("expected an object");
        return nullptr;
    }
    if (j.contains("prefab")) {
        GameObject* prefabTemplate = prefabOf(j["prefab"], ctx);
        // With no template there is no instance, so the entry's other keys are not read or
        // checked.
        if (!prefabTemplate) return nullptr;
        GameObject& o = runtime_.instantiate(*prefabTemplate, parent);
        readObjectBody(o, j, ctx, true);
        return &o;
    }
    // The name is needed before the object can be created, so it is read ahead of the other keys.
    // The "name" entry of the key table sets it again, with the same result.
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
    // Goes through the file's keys to catch unknown ones, because the loop over the table below
    // looks up known names and would pass over a misspelt key in silence.
    for (auto& [k, v] : j.items()) {
        if (k != "prefab" && !findObjectKey(k)) {
            ReaderScope s(ctx, k);
            ctx.error("unknown key \"" + k + "\" of an object");
        }
    }
    ObjectReading r{*this, o, ctx, fromPrefab};
    // In the table's order: the active flag before the components wake, a prefab's overrides
    // before the instance's children are added.
    for (const ObjectKey& key : kObjectKeyReaders) {
        const auto it = j.find(key.name);
        if (it == j.end()) continue;
        ReaderScope s(ctx, key.name);
        key.read(r, *it);
    }
    if (!ctx.prefabRoot && fromPrefab) {
        // Required fields of a prefab instance are checked on the instance, with its position.
        std::vector<GameObject*> stack{&o};
        // Walks the whole tree under the instance, including objects its "children" key added.
        // Their components were already handed to ctx.authored as they were read, so it can
        // receive the same component twice.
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
    // On a prefab instance, the components copied from the template count too. Changing one of
    // those takes "override", not a second entry under "components".
    if (!type->allowMultiple && o.getComponent(typeName)) {
        ctx.error("a second " + typeName + " on the same object");
        return;
    }
    // The component is attached before its fields are read, so it stays on the object even when a
    // field is wrong.
    Component& c = runtime_.addComponent(o, *type);
    if (!ctx.prefabRoot) ctx.authored(c);
    readFields(c, j, ctx, true);
    if (type->check) {
        std::vector<std::string> problems;
        type->check(c, problems);
        for (auto& p : problems) ctx.error(p);
    }
}

// Reads each field on its own: a bad one is reported and the rest still apply. Fields not
// mentioned are left alone, which is what lets overrides use this method too.
void Content::readFields(Component& c, const nlohmann::json& j, FileContext& ctx, bool skipType) {
    for (auto& [k, v] : j.items()) {
        if (skipType && k == "type") continue;
        // Handled before the field lookup because it belongs to every component, so a component
        // type's own field of this name would not be reached.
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
        if (f->isHidden()) {
            ReaderScope s(ctx, k);
            ctx.error("field \"" + k + "\" of " + c.type().name +
                      " is set by the game at run time and cannot be authored");
            continue;
        }
        const FileContext::Owner owner{&c, f};
        // The same field can be read twice, first from the component's own entry and then from an
        // override. This call comes before the new read so that it does not touch what that read
        // registers.
        ctx.forget(owner);
        // Marks which component and field the context is serving while f->read runs. It is cleared
        // straight afterwards so that later calls are not tied to this field.
        ctx.reading = owner;
        if (!f->label().empty()) {
            LabelledReader labelled(ctx, f->label());
            f->read(c, v, labelled);
        } else {
            f->read(c, v, ctx);
        }
        ctx.reading = {};
    }
}

// Meant to run once the file's objects exist, so that a reference may name an object that appears
// later in the file. Each entry is settled on its own, and a failure does not stop the others.
void Content::resolveDeferred(FileContext& ctx) {
    for (auto& d : ctx.deferred) {
        const auto [objectPath, typeName, hasType] = splitPathAndType(d.path);
        GameObject* o = ctx.object(objectPath);
        if (!o) {
            // The reader has moved on from where the reference was written, so the problem is
            // reported at the saved place. That bypasses ctx.error, which is why the flag is set
            // by hand.
            ctx.failed = true;
            report(ctx.fileOf(d.place), ctx.where(d.place), "no object at \"" + objectPath + "\"");
            continue;
        }
        Object* target = nullptr;
        // With a type, as in "Door#Light", that exact component is wanted. With "Door" or "Door#"
        // the field's target chooses something suitable from the object.
        if (!typeName.empty()) {
            Component* c = o->getComponent(typeName);
            if (!c) {
                ctx.failed = true;
                report(ctx.fileOf(d.place), ctx.where(d.place),
                       "\"" + objectPath + "\" has no " + typeName);
                continue;
            }
            // The component exists, but its kind must also suit the field, so this is checked
            // before anything is assigned.
            if (!d.target.accepts(*c)) {
                ctx.failed = true;
                report(ctx.fileOf(d.place), ctx.where(d.place),
                       typeName + " is not the kind of component this field takes");
                continue;
            }
            target = c;
        } else {
            target = d.target.pick(*o);
            if (!target) {
                ctx.failed = true;
                report(ctx.fileOf(d.place), ctx.where(d.place),
                       "\"" + objectPath + "\" has no component this field takes");
                continue;
            }
        }
        // The target is not null here. The assignment returns an empty text on success, or the
        // problem to report at the reference's place.
        if (std::string e = d.assign(*target); !e.empty()) {
            ctx.failed = true;
            report(ctx.fileOf(d.place), ctx.where(d.place), e);
        }
    }
    // Empties the list so that another call would not assign or report the same references again.
    ctx.deferred.clear();
}

}  // namespace engine
