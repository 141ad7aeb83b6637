#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>
#include <exception>

namespace engine {

namespace {
Runtime* gCurrent = nullptr;
std::atomic<std::uint32_t> gLastRuntimeId{0};
// Scheduled times are sums of frame steps; forgive the rounding of those sums.
constexpr double kTimeEpsilon = 1e-7;
const std::vector<GameObject*> kNoObjects;

/// `root` and its descendants, parents before children.
template <class Node>
void collectSubtree(Node& root, std::vector<Node*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().children())
        collectSubtree<Node>(child->gameObject(), out);
}
}  // namespace

namespace detail {
Object* resolveHandle(Handle h) {
    return gCurrent ? gCurrent->resolve(h) : nullptr;
}
}  // namespace detail

Runtime& runtime() {
    if (!gCurrent) throw std::logic_error("no runtime");
    return *gCurrent;
}
Time& time() {
    return runtime().time();
}
Log& log() {
    return runtime().log();
}
Store& store() {
    return runtime().store();
}
Random& random() {
    return runtime().random();
}
SceneManager& scenes() {
    return runtime().scenes();
}

Runtime::Runtime() : table_(++gLastRuntimeId) {
    gCurrent = this;
    time_.trace_ = &trace_;
    log_.setTrace(&trace_);
    store_.setTrace(&trace_);
}

Runtime::~Runtime() {
    Runtime* previous = gCurrent;
    gCurrent = this;
    tearingDown_ = true;
    for (auto& r : routines_)
        if (r.coroutine) r.coroutine.destroy();
    routines_.clear();
    objects_.clear();
    services_.clear();
    gCurrent = previous == this ? nullptr : previous;
}

Runtime* Runtime::current() {
    return gCurrent;
}
void Runtime::makeCurrent() {
    gCurrent = this;
}

// ---- objects ------------------------------------------------------------------------------

GameObject& Runtime::createObject(std::string name, Transform* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *owned;
    o.handle_ = table_.add(&o);
    o.serial_ = nextSerial_++;
    o.embryo_ = building_ > 0;
    objects_.emplace(o.handle_, std::move(owned));
    ++objectCount_;
    if (parent) {
        o.transform_.parent_ = parent;
        parent->children_.push_back(&o.transform_);
        o.isTemplate_ = parent->gameObject().isTemplate_;
        o.activeInHierarchy_ = parent->gameObject().activeInHierarchy_ && !o.embryo_;
    } else {
        roots_.push_back(&o);
        o.activeInHierarchy_ = !o.embryo_;
    }
    if (o.activeInHierarchy_) reindexTag(o, true);
    return o;
}

GameObject& Runtime::createTemplate(std::string name, std::string assetPath) {
    ++building_;
    GameObject& o = createObject(std::move(name));
    --building_;
    std::erase(roots_, &o);
    o.isTemplate_ = true;
    o.embryo_ = false;
    o.activeInHierarchy_ = false;
    o.sourceAsset_ = std::move(assetPath);
    return o;
}

Component& Runtime::addComponent(GameObject& object, const ComponentType& type) {
    std::unique_ptr<Component> owned = type.create();
    Component& c = *owned;
    c.owner_ = &object;
    c.type_ = &type;
    c.handle_ = table_.add(&c);
    c.serial_ = nextSerial_++;
    object.components_.push_back(std::move(owned));
    if (!object.isTemplate_) {
        if (type.hasUpdate) updaters_.push_back(&c);
        if (type.hasFixedUpdate) fixedUpdaters_.push_back(&c);
        if (type.hasLateUpdate) lateUpdaters_.push_back(&c);
    }
    if (object.activeInHierarchy_) {
        wake(c);
        if (c.enabled_ && object.activeInHierarchy_) enable(c);
    }
    return c;
}

void Runtime::wake(Component& c) {
    if (c.awoken_) return;
    c.awoken_ = true;
    guarded(&c, "awake", [&] { c.awake(); });
}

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
    while (!pendingStarts_.empty()) {
        std::vector<Component*> batch;
        batch.swap(pendingStarts_);
        std::erase(batch, nullptr);  // destroyed before they could start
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

bool Runtime::isDoomed(const Component& c) const {
    if (c.destroying_) return true;
    for (const GameObject* o = c.owner_; o; o = o->parent())
        if (o->destroying_) return true;
    return false;
}

void Runtime::activeChanged(GameObject& root, bool nowActive) {
    std::vector<GameObject*> affected;
    // Objects whose own flag is off keep their state, and so do their subtrees.
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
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
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                if (!o->activeInHierarchy_) break;
                wake(c);
                if (c.enabled_ && o->activeInHierarchy_) enable(c);
            }
        } else {
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
                stopRoutines(c);
                if (!o->activeInHierarchy_) disable(c);
            }
        }
    }
}

void Runtime::reindexTag(GameObject& o, bool indexed) {
    if (o.isTemplate_ || o.embryo_) indexed = false;
    if (o.tagIndexed_ == indexed) return;
    auto& list = tags_[o.tag_];
    if (indexed) {
        o.tagSlot_ = list.size();
        list.push_back(&o);
    } else {
        GameObject* last = list.back();
        list[o.tagSlot_] = last;
        last->tagSlot_ = o.tagSlot_;
        list.pop_back();
    }
    o.tagIndexed_ = indexed;
}

void Runtime::setParent(Transform& child, Transform* parent, bool worldPositionStays) {
    GameObject& o = child.gameObject();
    if (child.parent_ == parent) return;
    if (parent && parent->isChildOf(child))
        throw std::logic_error("cannot parent an object under its own descendant");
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
        const Vec3 ps = parent ? parent->lossyScale() : Vec3(1.f);
        child.setLocalScale(worldScale / glm::max(ps, Vec3(1e-12f)));
    }
    child.changed();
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
    collectSubtree(original, sources);
    RefRemap remap;
    std::vector<std::pair<Component*, const Component*>> pairs;
    std::unordered_map<const GameObject*, GameObject*> copies;

    ++building_;
    for (const GameObject* src : sources) {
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
    for (auto [dst, src] : pairs)
        for (auto& f : src->type_->fields) f->copy(*dst, *src, remap);

    GameObject& root = *copies.at(&original);
    if (!parent) {
        root.transform_.localPosition_ = position;
        root.transform_.localRotation_ = rotation;
    } else {
        root.transform_.setPosition(position);
        root.transform_.setRotation(rotation);
    }
    if (building_ > 0) return root;
    bringToLife(root);
    if (trace_.enabled() && !root.isTemplate_)
        trace_.write({{"ev", "spawn"},
                      {"path", root.path()},
                      {"from", original.isTemplate_ ? original.sourceAsset_ : original.path()}});
    return root;
}

void Runtime::beginBuild() {
    ++building_;
}
void Runtime::endBuild() {
    --building_;
}

void Runtime::bringToLife(GameObject& root) {
    std::vector<GameObject*> all;
    collectSubtree(root, all);
    for (GameObject* o : all) o->embryo_ = false;
    if (root.isTemplate_) {
        for (GameObject* o : all) o->activeInHierarchy_ = false;
        return;
    }
    // Parent flags first, so that every wake step sees the final active state.
    for (GameObject* o : all) {
        const GameObject* p = o->parent();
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
        Object* o = table_.resolve(destroyQueue_[i]);
        if (!o) continue;
        if (auto* go = dynamic_cast<GameObject*>(o))
            destroyNow(*go, true);
        else if (auto* c = dynamic_cast<Component*>(o))
            destroyComponentNow(*c, true);
    }
    destroyQueue_.clear();
}

void Runtime::destroyComponentNow(Component& c, bool notify) {
    GameObject& o = *c.owner_;
    if (notify) {
        disable(c);
        if (c.awoken_) guarded(&c, "onDestroy", [&] { c.onDestroy(); });
    }
    dropRoutinesOf(c);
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
    if (it != o.components_.end()) o.components_.erase(it);
}

void Runtime::destroyNow(GameObject& object, bool notify) {
    if (notify && trace_.enabled() && !object.isTemplate_)
        trace_.write({{"ev", "destroy"}, {"path", object.path()}});
    std::vector<GameObject*> all;
    collectSubtree(object, all);
    if (notify) {
        for (GameObject* o : all)
            for (std::size_t i = 0; i < o->components_.size(); ++i) disable(*o->components_[i]);
        for (GameObject* o : all)
            for (std::size_t i = 0; i < o->components_.size(); ++i) {
                Component& c = *o->components_[i];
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
        objects_.erase(o->handle_);
    }
}

void Runtime::unloadScene() {
    std::vector<GameObject*> doomed;
    for (GameObject* r : roots_)
        if (!r->persistent_) doomed.push_back(r);
    for (GameObject* r : doomed)
        if (table_.resolve(r->handle())) destroyNow(*r, true);
    // Destroys requested while the scene went down have no object left to wait for.
    flushDestroys();
    std::erase_if(delayedCalls_, [&](const DelayedCall& d) { return !table_.resolve(d.owner); });
    std::erase_if(delayedDestroys_,
                  [&](const DelayedDestroy& d) { return !table_.resolve(d.target); });
}

// ---- finding -------------------------------------------------------------------------------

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

// ---- errors --------------------------------------------------------------------------------

void Runtime::reportException(Component* component, const char* step, const std::exception_ptr& e) {
    std::string what;
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        what = ex.what();
    } catch (...) {
        what = "unknown exception";
    }
    std::string where =
        component ? component->type().name + " on " + component->gameObject().path() : "engine";
    log_.error(where + " (" + step + "): " + what);
}

void Runtime::sendTriggerEnter(GameObject& object, Collider& other) {
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        if (!object.activeInHierarchy_) return;
        Component* c = object.components_[i].get();
        if (!c->enabled_) continue;
        guarded(c, "onTriggerEnter", [&] { c->onTriggerEnter(other); });
    }
}

// ---- routines and delayed calls ----------------------------------------------------------------

bool Runtime::isDue(double at, bool realtime, std::uint64_t notBeforeFrame) const {
    if (time_.frameCount() < notBeforeFrame) return false;
    const double now = realtime ? time_.realtimeSinceStartup() : time_.time();
    return now + kTimeEpsilon >= at;
}

void Runtime::scheduleRoutine(Component& owner, Routine::Handle h) {
    if (h.done()) {
        if (h.promise().error) reportException(&owner, "routine", h.promise().error);
        h.destroy();
        return;
    }
    if (!owner.gameObject().activeInHierarchy()) {
        log_.warning("Routine not started: " + owner.gameObject().path() + " is inactive");
        h.destroy();
        return;
    }
    RoutineSlot slot{&owner, owner.handle(), h, h.promise().wait, 0.0, time_.frameCount() + 1};
    const WaitSpec& w = slot.wait;
    slot.wakeAt = w.kind == WaitSpec::Kind::RealTime ? time_.realtimeSinceStartup() + w.seconds
                                                     : time_.time() + w.seconds;
    routines_.push_back(slot);
}

void Runtime::resumeRoutines() {
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (routines_[i].cancelled) continue;
        {
            const RoutineSlot& r = routines_[i];
            const bool real = r.wait.kind == WaitSpec::Kind::RealTime;
            if (!isDue(r.wakeAt, real, r.notBeforeFrame)) continue;
        }
        Routine::Handle h = routines_[i].coroutine;
        Component* owner = routines_[i].owner;
        routines_[i].running = true;
        h.resume();
        // The body may have started routines: the vector may have grown, so index again.
        RoutineSlot& r = routines_[i];
        r.running = false;
        if (h.done()) {
            if (h.promise().error) reportException(owner, "routine", h.promise().error);
            r.cancelled = true;
            continue;
        }
        r.wait = h.promise().wait;
        r.notBeforeFrame = time_.frameCount() + 1;
        r.wakeAt = r.wait.kind == WaitSpec::Kind::RealTime
                       ? time_.realtimeSinceStartup() + r.wait.seconds
                       : time_.time() + r.wait.seconds;
    }
    std::erase_if(routines_, [](RoutineSlot& r) {
        if (!r.cancelled || r.running) return false;
        r.coroutine.destroy();
        return true;
    });
}

void Runtime::stopRoutines(const Component& owner) {
    for (RoutineSlot& r : routines_)
        if (r.owner == &owner) r.cancelled = true;
}

void Runtime::dropRoutinesOf(const Component& c) {
    std::erase_if(routines_, [&](RoutineSlot& r) {
        if (r.owner != &c || r.running) return false;
        r.coroutine.destroy();
        return true;
    });
    for (RoutineSlot& r : routines_)
        if (r.owner == &c) {
            r.cancelled = true;
            r.owner = nullptr;
        }
}

void Runtime::runDelayedCalls() {
    const std::size_t n = delayedCalls_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (delayedCalls_[i].cancelled ||
            !isDue(delayedCalls_[i].at, false, delayedCalls_[i].notBeforeFrame))
            continue;
        auto* c = static_cast<Component*>(table_.resolve(delayedCalls_[i].owner));
        if (!c) {
            delayedCalls_[i].cancelled = true;
            continue;
        }
        const std::string method = delayedCalls_[i].method;
        if (delayedCalls_[i].interval >= 0.0) {
            delayedCalls_[i].at += std::max(delayedCalls_[i].interval, 1e-6);
            delayedCalls_[i].notBeforeFrame = time_.frameCount() + 1;
        } else {
            delayedCalls_[i].cancelled = true;
        }
        auto it = c->type().methods.find(method);
        guarded(c, "invoke", [&] { it->second(*c); });
    }
    std::erase_if(delayedCalls_, [](const DelayedCall& d) { return d.cancelled; });
}

void Runtime::runDelayedDestroys() {
    std::vector<Handle> due;
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& d) {
        if (!isDue(d.at, false, 0)) return false;
        due.push_back(d.target);
        return true;
    });
    for (Handle h : due)
        if (Object* o = table_.resolve(h)) markDestroy(*o);
}

// ---- the frame -------------------------------------------------------------------------------

template <class F>
void Runtime::walk(std::vector<Component*>& list, F&& call) {
    // Components added during the walk join from the next phase.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started_ && c->isActiveAndEnabled()) call(c);
    }
}

void Runtime::frame(double realDt) {
    makeCurrent();
    time_.beginFrame();
    for (auto& s : services_) s->frameBegin();

    // 1. scene switch
    if (scenes_.pending_) scenes_.applyPending();

    // 2. host messages
    for (auto& s : services_) s->deliverMessages();

    // 3. time
    time_.advance(realDt);

    // 4. start
    runPendingStarts();

    // 5. fixed steps
    time_.fixedAccumulator_ += time_.deltaTime_;
    while (time_.fixedAccumulator_ + 1e-9 >= time_.fixedDeltaTime_ && time_.fixedDeltaTime_ > 0.f) {
        time_.fixedAccumulator_ -= time_.fixedDeltaTime_;
        runPendingStarts();
        time_.inFixedStep_ = true;
        walk(fixedUpdaters_,
             [&](Component* c) { guarded(c, "fixedUpdate", [&] { c->fixedUpdate(); }); });
        for (auto& s : services_) s->fixedStep(time_.fixedDeltaTime_);
        time_.inFixedStep_ = false;
    }
    if (time_.fixedAccumulator_ < 0.0) time_.fixedAccumulator_ = 0.0;

    // 6. update
    runPendingStarts();
    for (auto& s : services_) s->beforeUpdate();
    walk(updaters_, [&](Component* c) { guarded(c, "update", [&] { c->update(); }); });

    // 7. routines, delayed calls, delayed destroys
    resumeRoutines();
    runDelayedCalls();
    runDelayedDestroys();

    // 8. late update, render
    walk(lateUpdaters_, [&](Component* c) { guarded(c, "lateUpdate", [&] { c->lateUpdate(); }); });
    for (auto& s : services_) s->afterLateUpdate();

    // 9. end of frame
    flushDestroys();
    if (listsDirty_) {
        for (auto* list : {&updaters_, &fixedUpdaters_, &lateUpdaters_}) std::erase(*list, nullptr);
        listsDirty_ = false;
    }
}

// ---- Time --------------------------------------------------------------------------------

void Time::advance(double realDt) {
    if (realDt < 0.0) realDt = 0.0;
    unscaledDeltaTime_ = std::min(realDt, maximumDeltaTime);
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    unscaledTime_.add(unscaledDeltaTime_);
    realtime_.add(realDt);
    time_.add(deltaTime_);
}

void Time::setTimeScale(float scale) {
    if (!(scale >= 0.f)) scale = 0.f;  // negative or NaN: treat as a pause
    if (scale == timeScale_) return;
    timeScale_ = scale;
    if (trace_ && trace_->enabled())
        trace_->write({{"ev", "timeScale"}, {"value", traceNumber(scale)}});
}

}  // namespace engine
