#pragma once
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

class Component;
class Runtime;
struct ComponentType;

/// A named node of a scene: flags, tag, layer, a transform and its components.
class GameObject final : public Object {
  public:
    GameObject(Runtime& runtime, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    /// Changes the tag and keeps the runtime's per-tag index current.
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    /// The object's own active flag.
    bool activeSelf() const { return activeSelf_; }
    /// Active flag of the object and of every ancestor; always false for templates.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Sets the own active flag, running enable/disable steps on the affected subtree. Allowed
    /// at any time, also from an `onEnable`/`onDisable` of that subtree: the walk stops at an
    /// object that was switched back meanwhile.
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    /// Parent object, or null at the root.
    GameObject* parent() const;

    /// Components in the order they were added. The live list: adding a component during a walk
    /// of it may move it; walk by index.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// First component of type `T` (or derived), or null.
    template <class T>
    T* getComponent() const;
    /// Every component of type `T` (or derived).
    template <class T>
    std::vector<T*> getComponents() const;
    /// First `T` on this object or a descendant; inactive descendants only with `includeInactive`.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const;
    /// Component by its registered type name, or null.
    Component* getComponent(std::string_view typeName) const;
    /// Adds a registered component type; runs its creation steps when the object is active.
    template <class T>
    T& addComponent();
    /// Adds a component by registered type name.
    Component& addComponent(const ComponentType& type);

    /// Slash path from the scene root ("Canvas/Win"); templates start at their own root.
    std::string path() const;
    /// True for template (prefab) objects, which live outside every scene.
    bool isTemplate() const { return isTemplate_; }
    /// Asset path of the template this object was loaded as or copied from ("" if none).
    const std::string& sourceAsset() const { return sourceAsset_; }
    /// True when this object survives scene loads.
    bool isPersistent() const;
    Runtime& runtime() const { return runtime_; }

    std::string describe() const override { return path(); }

  private:
    friend class Runtime;
    friend class Transform;

    Runtime& runtime_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool persistent_ = false;  // set on the root by dontDestroyOnLoad
    bool embryo_ = false;      // built by a loader, not yet brought to life
    std::string sourceAsset_;
    std::size_t tagSlot_ = 0;  // index in the runtime's tag list while indexed
    bool tagIndexed_ = false;
    std::uint64_t serial_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine

#include "engine/core/Component.h"

namespace engine {

template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (Transform* child : transform_.children())
        if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

template <class T>
T* Component::getComponentInChildren(bool includeInactive) const {
    return owner_->getComponentInChildren<T>(includeInactive);
}

}  // namespace engine
