/*
 * Runs work that waits for a time: coroutines, repeated or single delayed calls, and delayed
 * destroys. Each kind sits in its own list, and `isDue` decides whether an entry may run in this
 * frame. Callbacks can add or cancel entries during a pass, so the loops cover only the entries
 * present at the start, cancelled ones are just marked, and the lists are cleaned up at the end.
 */
#include "engine/core/Runtime.h"

namespace engine {

// Both conditions must hold: the earliest frame has come and the chosen clock has reached `at`.
// The epsilon absorbs rounding in sums of frame times.
bool Runtime::isDue(double at, bool realtime, std::uint64_t notBeforeFrame) const {
    if (time_.frameCount() < notBeforeFrame) return false;
    const double now = realtime ? time_.realtimeSinceStartup() : time_.time();
    return now + kTimeEpsilon >= at;
}

// Takes over the coroutine: it is destroyed here if it has already finished or its owner is
// inactive, and otherwise kept in a slot.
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
    // Started in frame 10, the routine resumes in frame 11 at the earliest, even with a wait of
    // zero seconds.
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
        // Keeps `dropRoutinesOf` from destroying the coroutine while its body is executing.
        routines_[i].running = true;
        h.resume();
        // The body may have started routines: the vector may have grown, so index again.
        RoutineSlot& r = routines_[i];
        r.running = false;
        if (h.done()) {
            if (h.promise().error) reportException(owner, "routine", h.promise().error);
            // Marked like a cancelled routine, so the cleanup below frees the coroutine.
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

// Only marks the slots, because a routine may stop its own owner's routines while it runs.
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
            // A running routine cannot be freed yet, so its slot stays for `resumeRoutines` to
            // clean up, without a pointer to the component being destroyed.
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
        // Copied, and the entry updated before the call, because the method may schedule more
        // calls and move the vector's contents.
        const std::string method = delayedCalls_[i].method;
        if (delayedCalls_[i].interval >= 0.0) {
            // Counts from the previous due time, so lateness does not add up: a call due at 2.0
            // with interval 0.5 is next due at 2.5 even if it ran at 2.1. The frame limit below
            // allows one run per frame.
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
    // Marked here, the targets are destroyed by the flush at the end of the same frame; those
    // already gone resolve to null.
    for (Handle h : due)
        if (Object* o = table_.resolve(h)) markDestroy(*o);
}

}  // namespace engine
