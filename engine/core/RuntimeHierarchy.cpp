/*
 * Re-parents objects, copies subtrees and looks objects up by tag, path or name. A copy is built
 * in two passes, objects and components first and field values second, and is then woken through
 * `bringToLife`. Re-parenting hands over to `activeChanged` when the new parent alters the
 * effective active state. Tag lookups read the index that `reindexTag` maintains, while path and
 * name lookups walk down from `roots_`.
 */
#include "engine/core/Runtime.h"

#include "engine/core/detail/Subtree.h"

namespace engine {

namespace {
// Returned by reference for a tag without an entry, so the result outlives the call.
const std::vector<GameObject*> kNoObjects;
}  // namespace

void Runtime::setParent(Transform& child, Transform* parent, bool worldPositionStays) {
    GameObject& o = child.gameObject();
    if (child.parent_ == parent) return;
    // Checked before anything is unlinked, so a refused call leaves the hierarchy as it was.
    if (parent && parent->isChildOf(child))
        throw std::logic_error("cannot parent an object under its own descendant");
    // The world pose depends on the old parent chain, so it is read before the links change.
    const Vec3 worldPos = child.position();
    const Quat worldRot = child.rotation();
    const Vec3 worldScale = child.lossyScale();
    if (child.parent_)
        std::erase(child.parent_->children_, &child);
    else
        std::erase(roots_, &o);
    child.parent_ = parent;
    if (parent)
        parent->children_.push_back(&child);
    else if (!o.isTemplate_)
        roots_.push_back(&o);
    if (worldPositionStays) {
        child.setPosition(worldPos);
        child.setRotation(worldRot);
        // World scale 2 under a parent of world scale 4 gives local scale 0.5. The lower bound
        // keeps a parent scaled to zero from causing a division by zero.
        const Vec3 ps = parent ? parent->lossyScale() : Vec3(1.f);
        child.setLocalScale(worldScale / glm::max(ps, Vec3(1e-12f)));
    }
    child.changed();
    // Objects still being built get their active state from `bringToLife`, and templates stay
    // inactive, so neither may fire callbacks here.
    if (o.embryo_ || o.isTemplate_) return;
    const bool parentActive = parent ? parent->gameObject().activeInHierarchy_ : true;
    const bool nowActive = o.activeSelf_ && parentActive;
    if (nowActive != o.activeInHierarchy_) activeChanged(o, nowActive);
}

GameObject& Runtime::instantiate(const GameObject& original, Transform* parent) {
    return instantiate(original, original.transform().localPosition(),
                       original.transform().localRotation(), parent);
}

GameObject& Runtime::instantiate(const GameObject& original, Vec3 position, Quat rotation,
                                 Transform* parent) {
    std::vector<const GameObject*> sources;
    detail::collectSubtree(original, sources);
    RefRemap remap;
    std::vector<std::pair<Component*, const Component*>> pairs;
    std::unordered_map<const GameObject*, GameObject*> copies;

    // While this count is above zero new objects are built dead, so no callback sees a half-copied
    // subtree.
    ++building_;
    for (const GameObject* src : sources) {
        // The source's parent must already have been copied, so `sources` has to list parents
        // before their children; otherwise `at` throws.
        Transform* p = src == &original ? parent : &copies.at(src->parent())->transform_;
        GameObject& dst = createObject(src->name_, p);
        dst.tag_ = src->tag_;
        dst.layer_ = src->layer_;
        dst.activeSelf_ = src->activeSelf_;
        dst.sourceAsset_ = src->sourceAsset_;
        dst.transform_.localPosition_ = src->transform_.localPosition_;
        dst.transform_.localRotation_ = src->transform_.localRotation_;
        dst.transform_.localScale_ = src->transform_.localScale_;
        copies[src] = &dst;
        remap.add(src->handle(), dst.handle());
        for (auto& sc : src->components_) {
            Component& dc = addComponent(dst, *sc->type_);
            dc.enabled_ = sc->enabled_;
            remap.add(sc->handle(), dc.handle());
            pairs.emplace_back(&dc, sc.get());
        }
    }
    --building_;
    // Fields wait until `remap` knows every copied object and component, because a field on the
    // root may refer to a component of a child that is copied later.
    for (auto [dst, src] : pairs)
        for (auto& f : src->type_->fields) f->copy(*dst, *src, remap);

    GameObject& root = *copies.at(&original);
    // Without a parent the local and world pose are the same, so the fields can be written
    // directly.
    if (!parent) {
        root.transform_.localPosition_ = position;
        root.transform_.localRotation_ = rotation;
    } else {
        root.transform_.setPosition(position);
        root.transform_.setRotation(rotation);
    }
    // Inside an outer build the copy stays dead, to be woken later by `bringToLife`.
    if (building_ > 0) return root;
    bringToLife(root);
    if (trace_.enabled() && !root.isTemplate_)
        trace_.write({{"ev", "spawn"},
                      {"path", root.path()},
                      {"from", original.isTemplate_ ? original.sourceAsset_ : original.path()}});
    return root;
}

GameObject* Runtime::findWithTag(std::string_view tag) const {
    const auto& list = findGameObjectsWithTag(tag);
    return list.empty() ? nullptr : list.front();
}

const std::vector<GameObject*>& Runtime::findGameObjectsWithTag(std::string_view tag) const {
    auto it = tags_.find(tag);
    return it == tags_.end() ? kNoObjects : it->second;
}

GameObject* Runtime::findPath(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view head = path.substr(0, slash);
    for (GameObject* r : roots_) {
        // Roots may share a name: for "A/B" each root "A" is tried until one has a "B" below it.
        // Roots marked for destruction are passed over.
        if (r->name() != head || r->isDestroying()) continue;
        if (slash == std::string_view::npos) return r;
        if (Transform* t = r->transform().find(path.substr(slash + 1))) return &t->gameObject();
    }
    return nullptr;
}

GameObject* Runtime::find(std::string_view name) const {
    if (name.find('/') != std::string_view::npos) {
        GameObject* o = findPath(name);
        return o && o->activeInHierarchy() ? o : nullptr;
    }
    // Pushing in reverse makes the stack pop roots and children in their list order, so the first
    // match in hierarchy order wins. An inactive object hides its whole subtree.
    std::vector<GameObject*> stack(roots_.rbegin(), roots_.rend());
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (o->name() == name) return o;
        const auto& kids = o->transform().children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    return nullptr;
}

}  // namespace engine
