#pragma once
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace engine {

class Runtime;

/// Identity of a live object: its runtime, the slot index in that runtime's table and the slot's
/// generation. Every runtime's slots start at the same generation, so the runtime id is what keeps
/// a handle from an older runtime from naming an object of a newer one.
struct Handle {
    std::uint32_t index = 0;  // 0 is never a live slot
    std::uint32_t generation = 0;
    std::uint32_t runtime = 0;  // 0 is never a live runtime

    /// Slot and generation; unique within one runtime (stable across runs, unlike `runtime`).
    std::uint64_t key() const { return (std::uint64_t(index) << 32) | generation; }
    friend bool operator==(Handle, Handle) = default;
};

/// Thrown when an empty or stale `Ref` is dereferenced.
class MissingReference : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Anything a `Ref` can point at: game objects and components.
class Object {
  public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    /// This object's handle; stays the same for its whole life.
    Handle handle() const { return handle_; }
    /// True once a destroy of this object was requested (it still lives until the frame ends).
    bool isDestroying() const { return destroying_; }
    /// Name used in log lines and traces.
    virtual std::string describe() const = 0;

  private:
    friend class Runtime;
    Handle handle_;
    bool destroying_ = false;
};

}  // namespace engine

template <>
struct std::hash<engine::Handle> {
    std::size_t operator()(engine::Handle h) const noexcept {
        return std::hash<std::uint64_t>{}(h.key() ^
                                          (std::uint64_t(h.runtime) * 0x9e3779b97f4a7c15ull));
    }
};
