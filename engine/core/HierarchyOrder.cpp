#include "engine/core/HierarchyOrder.h"

#include <algorithm>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine {

namespace {

/// Where `o` sits among its siblings (among the roots, for a root).
std::size_t siblingIndex(const GameObject& o, const std::vector<GameObject*>& roots) {
    if (const Transform* parent = o.transform().parent()) {
        const auto& kids = parent->children();
        return std::size_t(std::find(kids.begin(), kids.end(), &o.transform()) - kids.begin());
    }
    return std::size_t(std::find(roots.begin(), roots.end(), &o) - roots.begin());
}

}  // namespace

bool precedesInHierarchy(const Runtime& runtime, const Component& a, const Component& b) {
    const GameObject& oa = a.gameObject();
    const GameObject& ob = b.gameObject();
    if (&oa == &ob) {
        for (const auto& c : oa.components()) {
            if (c.get() == &b) return false;
            if (c.get() == &a) return true;
        }
        return false;
    }
    // The chains from the roots down to each object: past what they share, the first objects
    // that differ are siblings; an object whose chain ends first holds the other.
    std::vector<const GameObject*> ca, cb;
    for (const GameObject* o = &oa; o; o = o->parent()) ca.push_back(o);
    for (const GameObject* o = &ob; o; o = o->parent()) cb.push_back(o);
    auto ia = ca.rbegin(), ib = cb.rbegin();
    while (ia != ca.rend() && ib != cb.rend() && *ia == *ib) ++ia, ++ib;
    if (ia == ca.rend()) return true;
    if (ib == cb.rend()) return false;
    return siblingIndex(**ia, runtime.roots()) < siblingIndex(**ib, runtime.roots());
}

}  // namespace engine
