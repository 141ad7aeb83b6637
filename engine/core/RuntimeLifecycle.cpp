/*
 * Takes components through awake, enable, start, disable and destroy, and keeps active flags and
 * the tag index in step. Waking or activating an object runs `wake` and `enable`, which queues the
 * start for `runPendingStarts`. Destroying only marks the target and queues its handle;
 * `flushDestroys` later runs the callbacks and frees the memory. Flags on each component keep a
 * callback from running twice, and state is updated before callbacks run, because callbacks may
 * call back into these methods.
 */
#include "engine/core/Runtime.h"

#include "engine/core/detail/Subtree.h"

namespace engine {

void Runtime::wake(Component& c) {
    if (c.awoken_) return;
    // Set before the call, so a callback that activates its own object again cannot run `awake`
    // twice.
    c.awoken_ = true;
    guarded(&c, "awake", [&] { c.awake(); });
}

// Pairs with `disable` through `enableCalled_`: `onDisable` runs only after an `onEnable`, and
// repeated calls do nothing. The start is queued even if `onEnable` throws, since `guarded`
// catches the exception.
void Runtime::enable(Component& c) {
    if (c.enableCalled_) return;
    c.enableCalled_ = true;
    guarded(&c, "onEnable", [&] { c.onEnable(); });
    queueStart(c);
}

void Runtime::disable(Component& c) {
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    guarded(&c, "onDisable", [&] { c.onDisable(); });
}

void Runtime::queueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    pendingStarts_.push_back(&c);
}

void Runtime::runPendingStarts() {
    // A start may enable further components, which queue into the emptied list and are handled by
    // the next round, so the queue is empty on return.
    while (!pendingStarts_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStarts_);
        std::erase(batch, nullptr);  // destroyed before they could start
        // Lower `startPriority` starts first, and equal priorities go by serial: (0, 7) comes
        // before (1, 3).
        std::stable_sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
            if (a->type_->startPriority != b->type_->startPriority)
                return a->type_->startPriority < b->type_->startPriority;
            return a->serial_ < b->serial_;
        });
        for (Component* c : batch) {
            c->startQueued_ = false;
            // Disabled again before its start: it queues anew on its next enable.
            if (c->started_ || !c->isActiveAndEnabled()) continue;
            // Destroyed before its first frame (a duplicate removing itself): it never starts.
            if (isDoomed(*c)) continue;
            c->started_ = true;
            guarded(c, "start", [&] { c->start(); });
        }
    }
}

// Only the object passed to `destroy` carries the mark, not its children, so the ancestors have to
// be checked as well.
bool Runtime::isDoomed(const Component& c) const {
    if (c.destroying_) return true;
    for (const GameObject* o = c.owner_; o; o = o->parent())
        if (o->destroying_) return true;
    return false;
}

// Works in two passes: flags and tag index for the whole subtree first, then callbacks, so that
// each callback finds the subtree already switched.
void Runtime::activeChanged(GameObject& root, bool nowActive) {
    std::vector<GameObject*> affected;
    // Objects whose own flag is off keep their state, and so do their subtrees.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        // The root is exempt because its own flag may be off, which is just the case when it is
        // being switched off.
        if (o != &root && !o->activeSelf_) continue;
        if (o->activeInHierarchy_ == nowActive) continue;
        o->activeInHierarchy_ = nowActive;
        reindexTag(*o, nowActive);
        affected.push_back(o);
        const auto& kids = o->transform_.children_;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            stack.push_back(&(*it)->gameObject());
    }
    for (GameObject* o : affected) {
        if (nowActive) {
            // Loops by index because a callback may add components to this object.
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                // An earlier callback may have switched the object off again; the remaining
                // components then wait for the next activation.
                if (!o->activeInHierarchy_) break;
                wake(c);
                if (c.enabled_ && o->activeInHierarchy_) enable(c);
            }
        } else {
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                stopRoutines(c);
                // Routines stop in any case, but `onDisable` is skipped if a callback has
                // meanwhile reactivated the object.
                if (!o->activeInHierarchy_) disable(c);
            }
        }
    }
}

// Adds or removes `o` in the list of its current tag. `tag_` must still be the tag it was indexed
// under when it is removed, or the wrong list would be changed.
void Runtime::reindexTag(GameObject& o, bool indexed) {
    if (o.isTemplate_ || o.embryo_) indexed = false;
    if (o.tagIndexed_ == indexed) return;
    auto& list = tags_[o.tag_];
    if (indexed) {
        o.tagSlot_ = list.size();
        list.push_back(&o);
    } else {
        // Removal takes constant time by moving the last entry into the gap: removing A from [A,
        // B, C] leaves [C, B] with C at slot 0. The list therefore keeps no fixed order.
        GameObject* last = list.back();
        list[o.tagSlot_] = last;
        last->tagSlot_ = o.tagSlot_;
        list.pop_back();
    }
    o.tagIndexed_ = indexed;
}

void Runtime::beginBuild() {
    ++building_;
}
void Runtime::endBuild() {
    --building_;
}

void Runtime::bringToLife(GameObject& root) {
    std::vector<GameObject*> all;
    detail::collectSubtree(root, all);
    // Must come before the tag indexing below, since `reindexTag` refuses objects still being
    // built.
    for (GameObject* o : all) o->embryo_ = false;
    if (root.isTemplate_) {
        for (GameObject* o : all) o->activeInHierarchy_ = false;
        return;
    }
    // Parent flags first, so that every wake step sees the final active state.
    for (GameObject* o : all) {
        const GameObject* p = o->parent();
        // Reads the parent's finished flag, so `all` must list parents before children. A child
        // whose own flag is on stays inactive under an inactive parent.
        o->activeInHierarchy_ = o->activeSelf_ && (p ? p->activeInHierarchy_ : true);
        if (o->activeInHierarchy_) reindexTag(*o, true);
    }
    for (GameObject* o : all) {
        if (!o->activeInHierarchy_) continue;
        for (std::size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (!o->activeInHierarchy_) break;
            wake(c);
            if (c.enabled_ && o->activeInHierarchy_) enable(c);
        }
    }
}

void Runtime::dontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.transform_.root().gameObject();
    // Only the root is marked, because `unloadScene` decides root by root.
    root.persistent_ = true;
}

void Runtime::destroy(Object& target, double delay) {
    if (delay > 0.0) {
        delayedDestroys_.push_back({target.handle(), time_.time() + delay});
        return;
    }
    markDestroy(target);
}

void Runtime::markDestroy(Object& target) {
    // Makes a repeated request harmless: the target is queued once.
    if (target.destroying_) return;
    if (auto* o = dynamic_cast<GameObject*>(&target); o && o->isTemplate_ && !tearingDown_) {
        log_.error("Destroying a template is not allowed: " + o->path());
        return;
    }
    target.destroying_ = true;
    destroyQueue_.push_back(target.handle());
}

void Runtime::flushDestroys() {
    // Destroy steps may queue further destroys; they take effect in the same flush.
    for (std::size_t i = 0; i < destroyQueue_.size(); ++i) {
        // The queue holds handles, because an earlier entry may have taken this one with it, such
        // as a parent queued before its child; the handle then resolves to null.
        Object* o = table_.resolve(destroyQueue_[i]);
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o))
            destroyNow(*go, true);
        else if (auto* c = dynamic_cast<Component*>(o))
            destroyComponentNow(*c, true);
    }
    destroyQueue_.clear();
}

// `notify` is false when `destroyNow` has already run the callbacks or when the object never woke.
void Runtime::destroyComponentNow(Component& c, bool notify) {
    GameObject& o = *c.owner_;
    if (notify) {
        disable(c);
        if (c.awoken_) guarded(&c, "onDestroy", [&] { c.onDestroy(); });
    }
    dropRoutinesOf(c);
    // The slot is set to null instead of erased so that the positions of a running walk do not
    // shift; `frame` removes the nulls.
    for (auto* list : {&updaters_, &fixedUpdaters_, &lateUpdaters_}) {
        auto it = std::find(list->begin(), list->end(), &c);
        if (it != list->end()) {
            *it = nullptr;
            listsDirty_ = true;
        }
    }
    std::replace(pendingStarts_.begin(), pendingStarts_.end(), &c,
                 static_cast<Component*>(nullptr));
    table_.remove(c.handle_);
    auto it = std::find_if(o.components_.begin(), o.components_.end(),
                           [&](auto& p) { return p.get() == &c; });
    // This releases the component, so `c` must not be used afterwards.
    if (it != o.components_.end()) o.components_.erase(it);
}

void Runtime::destroyNow(GameObject& object, bool notify) {
    if (notify && trace_.enabled() && !object.isTemplate_)
        trace_.write({{"ev", "destroy"}, {"path", object.path()}});
    std::vector<GameObject*> all;
    detail::collectSubtree(object, all);
    if (notify) {
        // The whole subtree is disabled before the first `onDestroy`, so that callback finds the
        // components around it still present but already disabled.
        for (GameObject* o : all)
            for (std::size_t i = 0; i < o->components_.size(); ++i) disable(*o->components_[i]);
        for (GameObject* o : all)
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                // A component that never ran `awake` gets no `onDestroy` either.
                if (c.awoken_) guarded(&c, "onDestroy", [&] { c.onDestroy(); });
            }
    }
    if (object.transform_.parent_)
        std::erase(object.transform_.parent_->children_, &object.transform_);
    else
        std::erase(roots_, &object);
    object.transform_.parent_ = nullptr;
    // Children first, so that no destroyed parent is left behind a live child.
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        GameObject* o = *it;
        while (!o->components_.empty()) destroyComponentNow(*o->components_.back(), false);
        reindexTag(*o, false);
        table_.remove(o->handle_);
        o->transform_.children_.clear();
        --objectCount_;
        // Frees the object, so the tag index and handle table have to let go of it first.
        objects_.erase(o->handle_);
    }
}

void Runtime::unloadScene() {
    // Collected first because `destroyNow` erases from `roots_`.
    std::vector<GameObject*> doomed;
    for (GameObject* r : roots_)
        if (!r->persistent_) doomed.push_back(r);
    for (GameObject* r : doomed)
        if (table_.resolve(r->handle())) destroyNow(*r, true);
    // Destroys requested while the scene went down have no object left to wait for.
    flushDestroys();
    // Delayed work of objects that survive, such as persistent ones, stays scheduled.
    std::erase_if(delayedCalls_, [&](const DelayedCall& d) { return !table_.resolve(d.owner); });
    std::erase_if(delayedDestroys_,
                  [&](const DelayedDestroy& d) { return !table_.resolve(d.target); });
}

// ---- finding -------------------------------------------------------------------------------

}  // namespace engine
