#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

/// Multicast callback. Each listener is held with its owner's Ref; a listener whose owner is
/// gone is skipped and dropped, so nothing calls into a destroyed component.
template <class... Args>
class Signal {
  public:
    /// Adds `fn`, owned by `owner` (null owner: lives as long as the signal).
    void addListener(const Object* owner, std::function<void(Args...)> fn) {
        listeners_.push_back({owner ? owner->handle() : Handle{}, owner != nullptr, std::move(fn)});
    }
    /// Removes every listener of `owner`.
    void removeListeners(const Object* owner) {
        std::erase_if(listeners_,
                      [&](const Listener& l) { return l.hasOwner && l.owner == owner->handle(); });
    }
    void removeAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    /// Calls every live listener in the order they were added; listeners added meanwhile wait.
    void invoke(Args... args) {
        const auto snapshot = listeners_;
        bool dropped = false;
        for (const Listener& l : snapshot) {
            if (l.hasOwner && !detail::resolveHandle(l.owner)) {
                dropped = true;
                continue;
            }
            l.fn(args...);
        }
        if (dropped)
            std::erase_if(listeners_, [](const Listener& l) {
                return l.hasOwner && !detail::resolveHandle(l.owner);
            });
    }

  private:
    struct Listener {
        Handle owner;
        bool hasOwner;
        std::function<void(Args...)> fn;
    };
    std::vector<Listener> listeners_;
};

/// A binding written in content: call `method` (a schema method) on `target`.
struct AuthoredCall {
    Ref<Component> target;
    std::string method;
};

/// An event with authored bindings (kept on copy and `removeAllListeners`) and run-time
/// listeners; a button's click is one.
class Event {
  public:
    /// Adds a run-time listener owned by `owner`.
    void addListener(const Object* owner, std::function<void()> fn) {
        runtime_.addListener(owner, std::move(fn));
    }
    /// Removes the run-time listeners; authored bindings stay.
    void removeAllListeners() { runtime_.removeAllListeners(); }
    /// Calls the authored bindings, then the run-time listeners.
    void invoke();

    std::vector<AuthoredCall> authored;

  private:
    Signal<> runtime_;
};

}  // namespace engine
