#pragma once
#include <algorithm>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Runtime.h"
#include "engine/core/Service.h"

namespace engine {

/// The enabled components of type `T` on active objects, kept as they are enabled and disabled
/// so that what walks them every frame (the renderer) need not search the scene for them.
template <class T>
class EnabledList : public Service {
  public:
    /// `component` became enabled and active.
    void add(T& component) {
        if (std::find(list_.begin(), list_.end(), &component) == list_.end())
            list_.push_back(&component);
    }
    /// `component` stopped being enabled and active.
    void remove(T& component) {
        const auto it = std::find(list_.begin(), list_.end(), &component);
        if (it == list_.end()) return;
        *it = list_.back();
        list_.pop_back();
    }
    /// The enabled ones on active objects, in no particular order (`precedesInHierarchy`
    /// orders them as a search of the scene would).
    const std::vector<T*>& all() const { return list_; }

    /// Joins the list `component`'s runtime keeps of its type, if it keeps one.
    static void enabled(T& component) {
        if (auto* list = component.gameObject().runtime().template service<EnabledList>())
            list->add(component);
    }
    /// Leaves that list.
    static void disabled(T& component) {
        if (auto* list = component.gameObject().runtime().template service<EnabledList>())
            list->remove(component);
    }
    /// The list `runtime` keeps of `T`, empty when it keeps none.
    static const std::vector<T*>& of(const Runtime& runtime) {
        static const std::vector<T*> none;
        const auto* list = runtime.service<EnabledList>();
        return list ? list->list_ : none;
    }

  private:
    std::vector<T*> list_;
};

}  // namespace engine
