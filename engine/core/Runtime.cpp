/*
 * Keeps the process's current runtime and implements object creation, component attachment, error
 * reporting and trigger delivery. Free accessors and handle lookups go through the current
 * runtime, which is the one constructed last unless makeCurrent chose another. New objects and
 * components get a table handle and a serial before anything can refer to them, and component
 * steps run only on objects active in the hierarchy.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <atomic>
#include <exception>

namespace engine {

namespace {
Runtime* gCurrent = nullptr;
std::atomic<std::uint32_t> gLastRuntimeId{0};
}  // namespace

namespace detail {
Object* resolveHandle(Handle h) {
    // Handles resolve only against the current runtime, and the table compares runtime ids, so a
    // handle from another runtime reads as null.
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

// The pre-increment makes the first id 1, since 0 marks a handle without a live runtime.
Runtime::Runtime() : table_(++gLastRuntimeId) {
    gCurrent = this;
    time_.trace_ = &trace_;
    log_.setTrace(&trace_);
    store_.setTrace(&trace_);
}

Runtime::~Runtime() {
    Runtime* previous = gCurrent;
    // Destructors run below may resolve handles, which must look in this runtime's table even if
    // another one is current.
    gCurrent = this;
    tearingDown_ = true;
    // Coroutine frames go first, while the objects their locals may refer to still exist.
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
    // While a loader is building, the object starts as an embryo: inactive and left out of the tag
    // index, whatever its parent's state.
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
    // Raising the count makes createObject treat the template as an embryo, so it never becomes
    // active or indexed. It is then taken off the root list, because templates live outside
    // scenes.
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
    // Components of templates stay out of the update lists, so they are never called per frame.
    if (!object.isTemplate_) {
        if (type.hasUpdate) updaters_.push_back(&c);
        if (type.hasFixedUpdate) fixedUpdaters_.push_back(&c);
        if (type.hasLateUpdate) lateUpdaters_.push_back(&c);
    }
    if (object.activeInHierarchy_) {
        wake(c);
        // Both flags are read after waking, so a component or object switched off during that step
        // is not enabled.
        if (c.enabled_ && object.activeInHierarchy_) enable(c);
    }
    return c;
}

// ---- errors --------------------------------------------------------------------------------

void Runtime::reportException(Component* component, const char* step, const std::exception_ptr& e) {
    std::string what;
    try {
        // Rethrowing is the only way to get at the type and message behind an exception_ptr.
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
    // Walks by index and rereads the size, because a handler may add components and move the list.
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        // Checked before each component, so a handler that deactivates the object stops delivery
        // to the rest.
        if (!object.activeInHierarchy_) return;
        Component* c = object.components_[i].get();
        if (!c->enabled_) continue;
        guarded(c, "onTriggerEnter", [&] { c->onTriggerEnter(other); });
    }
}

}  // namespace engine
