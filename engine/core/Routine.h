#pragma once
#include <coroutine>
#include <exception>
#include <utility>

namespace engine {

/// What a suspended routine waits for.
struct WaitSpec {
    enum class Kind { NextFrame, GameTime, RealTime };
    Kind kind = Kind::NextFrame;
    double seconds = 0.0;
};

/// A C++20 coroutine run by the runtime on behalf of the component that started it.
/// `startRoutine` runs the body up to its first `co_await`; the runtime resumes it later.
class Routine {
  public:
    struct promise_type {
        WaitSpec wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    /// Gives up ownership of the coroutine frame (the scheduler takes it).
    Handle release() { return std::exchange(handle_, {}); }

  private:
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    WaitSpec spec;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = spec; }
    void await_resume() const noexcept {}
};
}  // namespace detail

/// Suspends the routine for `seconds` of game time (slower in slow motion, frozen at scale 0).
inline detail::WaitAwaiter wait(double seconds) {
    return {{WaitSpec::Kind::GameTime, seconds}};
}
/// Suspends the routine for `seconds` of unscaled real time.
inline detail::WaitAwaiter waitRealtime(double seconds) {
    return {{WaitSpec::Kind::RealTime, seconds}};
}
/// Suspends the routine until the next frame, after that frame's updates.
inline detail::WaitAwaiter nextFrame() {
    return {{WaitSpec::Kind::NextFrame, 0.0}};
}

}  // namespace engine
