#pragma once
#include <cassert>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

/// Slot table behind every `Ref`: a freed slot bumps its generation so old handles read empty.
class ObjectTable {
  public:
    /// A table whose handles carry `runtimeId` (non-zero, unique among the process's runtimes).
    explicit ObjectTable(std::uint32_t runtimeId) : runtime_(runtimeId) { slots_.push_back({}); }

    /// Stores `object` and returns its new handle.
    Handle add(Object* object) {
        assert(object && "the table holds live objects only");
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({});
        }
        slots_[index].object = object;
        return {index, slots_[index].generation, runtime_};
    }
    /// Frees the slot of `h`; the handle and every copy of it read empty from now on.
    void remove(Handle h) {
        if (resolve(h) == nullptr) return;
        Slot& s = slots_[h.index];
        s.object = nullptr;
        ++s.generation;
        free_.push_back(h.index);
    }
    /// The object behind `h`, or null when it is gone.
    Object* resolve(Handle h) const {
        if (h.runtime != runtime_ || h.index == 0 || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        assert(h.generation <= s.generation && "a handle this table never handed out");
        return s.generation == h.generation ? s.object : nullptr;
    }

  private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    std::uint32_t runtime_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace engine
