/*
 * Holds the parts of a scene node that need the runtime or the parent chain. Tag and active
 * changes are stored here, while the runtime keeps the tag index and carries an effective active
 * change through the subtree. Paths and persistence are worked out on demand by climbing the
 * transform parents.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Runtime.h"

namespace engine {

GameObject::GameObject(Runtime& runtime, std::string name)
    : runtime_(runtime), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setTag(std::string tag) {
    if (tag == tag_) return;
    // Read before the object leaves the index, so one that was not indexed is not added under its
    // new tag.
    const bool indexed = tagIndexed_;
    runtime_.reindexTag(*this, false);
    tag_ = std::move(tag);
    if (indexed) runtime_.reindexTag(*this, true);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Trace& trace = runtime_.trace();
    if (trace.enabled() && !isTemplate_ && !embryo_)
        trace.write({{"ev", "active"}, {"path", path()}, {"value", active}});
    // Templates and objects still being built only record the flag; no activation steps run for
    // them.
    if (isTemplate_ || embryo_) return;
    const GameObject* p = parent();
    // A child switched on under an inactive parent gets false here, which equals its current
    // state, so the runtime is not called.
    const bool nowActive = active && (p ? p->activeInHierarchy_ : true);
    if (nowActive != activeInHierarchy_) runtime_.activeChanged(*this, nowActive);
}

GameObject* GameObject::parent() const {
    return transform_.parent() ? &transform_.parent()->gameObject() : nullptr;
}

Component* GameObject::getComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->type().name == typeName) return c.get();
    return nullptr;
}

Component& GameObject::addComponent(const ComponentType& type) {
    return runtime_.addComponent(*this, type);
}

std::string GameObject::path() const {
    std::string p = name_;
    for (const GameObject* o = parent(); o; o = o->parent()) p = o->name_ + "/" + p;
    return p;
}

bool GameObject::isPersistent() const {
    const GameObject* o = this;
    while (o->parent()) o = o->parent();
    return o->persistent_;
}

}  // namespace engine
