#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Transform.h"

namespace engine::detail {

/// Notices when a transform or one of its ancestors changed since it was captured, without
/// recomputing any pose: it compares the version of every link of the chain.
class PoseWatch {
  public:
    enum class Change { None, Moved, Reparented };

    /// Remembers the chain from `t` up to (not including) `stop`, or up to the root.
    void capture(const Transform& t, const Transform* stop = nullptr);
    /// How the chain differs from the captured one.
    Change check(const Transform& t) const {
        // Most colliders sit on a root object or on their body's own object: answer those from
        // the watch itself, without following the chain.
        if (single_ && head_.transform == &t && t.parent() == stop_)
            return head_.version == t.version() ? Change::None : Change::Moved;
        if (chain_.empty() && &t == stop_) return Change::None;
        return checkChain(t);
    }

  private:
    Change checkChain(const Transform& t) const;

    struct Link {
        const Transform* transform;
        std::uint64_t version;
    };
    std::vector<Link> chain_;
    const Transform* stop_ = nullptr;
    Link head_{nullptr, 0};  // chain_[0], kept here too
    bool single_ = false;    // the chain is head_ alone
};

}  // namespace engine::detail
