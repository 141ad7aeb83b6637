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
    GameObject* prefabRoot = nullptr;  // set for template files
    std::vector<GameObject*> roots;    // scene files

    /// Where a value was met: the file (this one or a part it includes) and the path to it, kept
    /// as a node of the paths walked so far; its text is made only when a problem is reported.
    struct Place {
        int file = 0;
        int node = -1;
    };
    /// The file being read now.
    const std::string& file() const { return files_[std::size_t(fileAt_)]; }
    /// Where the reading is now.
    Place here() const { return {fileAt_, at_}; }
    /// The file of `p`.
    const std::string& fileOf(Place p) const { return files_[std::size_t(p.file)]; }
    /// The JSON pointer of `p` ("/objects/3/components/0").
    std::string where(Place p) const {
        std::vector<const std::string*> segments;
        for (int n = p.node; n >= 0; n = nodes_[std::size_t(n)].parent)
            segments.push_back(&nodes_[std::size_t(n)].segment);
        std::string pointer;
        for (auto s = segments.rbegin(); s != segments.rend(); ++s)
            pointer += "/" + escapePointer(**s);
        return pointer;
    }
    /// Reads on in `included`, from its top; gives where the reading was, for `leave`.
    Place enter(const std::string& included) {
        const Place was = here();
        files_.push_back(included);
        fileAt_ = int(files_.size()) - 1;
        at_ = -1;
        return was;
    }
    /// Back to where `enter` left.
    void leave(Place was) {
        fileAt_ = was.file;
        at_ = was.node;
    }

    /// The field being read, which owns the references met meanwhile.
    struct Owner {
        const Component* component = nullptr;
        const FieldInfo* field = nullptr;
        bool operator==(const Owner&) const = default;
    };
    Owner reading;
    struct Deferred {
        Place place;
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
        Place place;
    };
    std::vector<Authored> components;  // scene components, with where they were written
    std::unordered_set<const Component*> listed;

    /// Notes where `c` was written, once, for the required-field check.
    void authored(Component& c) {
        if (listed.insert(&c).second) components.push_back({&c, here()});
    }
    bool failed = false;

    FileContext(Content& c, std::string f) : content(c), files_{std::move(f)} {}

    void error(const std::string& message) override {
        failed = true;
        content.report(file(), where(here()), message);
    }
    void push(const std::string& segment) override {
        nodes_.push_back({segment, at_});
        at_ = int(nodes_.size()) - 1;
    }
    void pop() override { at_ = nodes_[std::size_t(at_)].parent; }

    void reference(const nlohmann::json& value, const RefTarget& target,
                   std::function<std::string(Object&)> assign) override {
        if (value.is_object() && value.size() == 1 && value.contains("ref") &&
            value["ref"].is_string()) {
            deferred.push_back(
                {here(), value["ref"].get<std::string>(), target, std::move(assign), reading});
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

  private:
    // Each segment entered, with the one it was entered from; none is dropped while the file
    // is read, so that every Place taken stays good.
    struct Node {
        std::string segment;
        int parent;
    };
    std::vector<Node> nodes_;
    int at_ = -1;
    std::vector<std::string> files_;
    int fileAt_ = 0;
};

}  // namespace engine
