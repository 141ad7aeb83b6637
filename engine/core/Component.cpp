/*
 * Connects a component to its owning object and the runtime: queries go to the owner, while
 * enabling, routines and delayed calls go to the runtime. Delayed calls share one runtime list,
 * where entries are matched by the component's handle. These methods dereference the owner
 * unchecked, so it must be set first.
 */
#include "engine/core/Component.h"

#include "engine/core/Runtime.h"

namespace engine {

Transform& Component::transform() const {
    return owner_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_->activeInHierarchy();
}

bool Component::compareTag(std::string_view tag) const {
    return owner_->compareTag(tag);
}

std::string Component::describe() const {
    return type_->name + " on " + owner_->path();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Runtime& rt = owner_->runtime();
    // The flag is already stored here, so a component that is inactive or not yet awake changes
    // state without callbacks.
    if (!owner_->activeInHierarchy() || !awoken_) return;
    if (enabled)
        rt.enable(*this);
    else
        rt.disable(*this);
}

void Component::startRoutine(Routine routine) {
    // Releasing gives up the routine's ownership of its handle; an empty one is not scheduled.
    Routine::Handle h = routine.release();
    if (h) owner_->runtime().scheduleRoutine(*this, h);
}

void Component::stopAllRoutines() {
    owner_->runtime().stopRoutines(*this);
}

void Component::invoke(std::string_view method, double seconds) {
    // The negative interval marks a one-shot call.
    invokeRepeating(method, seconds, -1.0);
}

void Component::invokeRepeating(std::string_view method, double delay, double interval) {
    Runtime& rt = owner_->runtime();
    if (type_->methods.find(method) == type_->methods.end()) {
        rt.log().error("Invoke: " + type_->name + " has no method \"" + std::string(method) + "\"");
        return;
    }
    // A negative delay counts as zero: at time 10, -2 gives 10 and 3 gives 13.
    rt.delayedCalls_.push_back({handle(), std::string(method),
                                rt.time().time() + std::max(delay, 0.0), interval,
                                rt.time().frameCount()});
}

void Component::cancelInvoke(std::string_view method) {
    // Entries are marked, not erased, so the list keeps its size; isInvoking skips marked ones.
    for (auto& d : owner_->runtime().delayedCalls_)
        if (d.owner == handle() && d.method == method) d.cancelled = true;
}

void Component::cancelInvoke() {
    for (auto& d : owner_->runtime().delayedCalls_)
        if (d.owner == handle()) d.cancelled = true;
}

bool Component::isInvoking(std::string_view method) const {
    for (auto& d : owner_->runtime().delayedCalls_)
        if (d.owner == handle() && d.method == method && !d.cancelled) return true;
    return false;
}

}  // namespace engine
