#pragma once
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

namespace detail {
/// Resolves a handle in the current runtime (null when there is none or the object is gone).
Object* resolveHandle(Handle h);
}  // namespace detail

/// Weak reference to a game object or component; reads as empty once the target is destroyed.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const T* target) : handle_(target ? target->handle() : Handle{}) {}
    Ref(const T& target) : handle_(target.handle()) {}
    template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& other) : handle_(other.handle()) {}

    /// Builds a Ref from a raw handle; the caller vouches that it names a `T`.
    static Ref fromHandle(Handle h) {
        Ref r;
        r.handle_ = h;
        return r;
    }

    /// The target, or null when the Ref is empty or the target is gone.
    T* get() const { return static_cast<T*>(detail::resolveHandle(handle_)); }
    /// The target; throws `MissingReference` when there is none.
    T& operator*() const { return require(); }
    T* operator->() const { return &require(); }
    /// True while the target lives.
    explicit operator bool() const { return get() != nullptr; }
    /// The handle this Ref holds, live or not.
    Handle handle() const { return handle_; }
    /// Clears the Ref.
    void reset() { handle_ = {}; }

    friend bool operator==(const Ref& a, const Ref& b) { return a.handle_ == b.handle_; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return !a; }

  private:
    T& require() const {
        T* t = get();
        if (!t) throw MissingReference("missing reference");
        return *t;
    }
    Handle handle_;
};

/// The same target as `r` seen as a `T`, or an empty Ref when it is not one.
template <class T, class U>
Ref<T> refCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.get()));
}

}  // namespace engine
