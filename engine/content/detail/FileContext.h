#pragma once
// Inside the content loader: the state of reading one file. Not for use outside engine/content.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/content/Content.h"
#include "engine/content/FieldReader.h"
#include "engine/core/ComponentType.h"

namespace engine {

/// `s` as one JSON-pointer segment ("~" and "/" escaped).
std::string escapePointer(const std::string& s);

/// The state of reading one file: error positions, deferred references, its objects.
struct Content::FileContext final : FieldReader {
    Content& content;
    std::string file;
    std::vector<std::string> pointer;
    GameObject* prefabRoot = nullptr;  // set for template files
    std::vector<GameObject*> roots;    // scene files
    /// The field being read, which owns the references met meanwhile.
    struct Owner {
        const Component* component = nullptr;
        const FieldInfo* field = nullptr;
        bool operator==(const Owner&) const = default;
    };
    Owner reading;
    struct Deferred {
        std::string file;
        std::string pointer;
        std::string path;
        RefTarget target;
        std::function<std::string(Object&)> assign;
        Owner owner;
    };
    std::vector<Deferred> deferred;

    /// A field read again (an override) replaces its value and the storage the earlier read's
    /// references were to be written into, so those are dropped.
    void forget(const Owner& owner) {
        std::erase_if(deferred, [&](const Deferred& d) { return d.owner == owner; });
    }
    struct Authored {
        Component* component;
        std::string file;
        std::string pointer;
    };
    std::vector<Authored> components;  // scene components, with where they were written
    std::unordered_set<const Component*> listed;

    /// Notes where `c` was written, once, for the required-field check.
    void authored(Component& c) {
        if (listed.insert(&c).second) components.push_back({&c, file, where()});
    }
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
            deferred.push_back({file, where(), value["ref"].get<std::string>(), target,
                                std::move(assign), reading});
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

}  // namespace engine
