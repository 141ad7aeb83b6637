#include "engine/core/Runtime.h"

#include <stdexcept>

namespace engine {

template <class F>
void Runtime::walk(std::vector<Component*>& list, F&& call) {
    // Components added during the walk join from the next phase.
    const std::size_t n = list.size();
    // An index stays valid when a callback makes the list grow; null marks a component destroyed
    // since the last cleanup.
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (c && c->started_ && c->isActiveAndEnabled()) call(c);
    }
}

void Runtime::frame(double realDt) {
    // Always on: a frame run from inside one would walk the lists the outer frame is walking.
    if (inFrame_) throw std::logic_error("frame() called from inside a frame");
    inFrame_ = true;
    struct EndOfFrame {
        bool& inFrame;
        ~EndOfFrame() { inFrame = false; }
    } endOfFrame{inFrame_};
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
    while (time_.fixedAccumulator_ + kTimeEpsilon >= time_.fixedDeltaTime_ &&
           time_.fixedDeltaTime_ > 0.f) {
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

}  // namespace engine
