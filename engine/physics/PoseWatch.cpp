/*
 * Records a transform and the parents above it with their version numbers, up to an optional
 * ancestor left out of the record, so that a later check can tell an unchanged pose from a moved
 * one and from a changed line of parents.
 */
#include "engine/physics/detail/PoseWatch.h"

namespace engine::detail {

void PoseWatch::capture(const Transform& t, const Transform* stop) {
    chain_.clear();
    stop_ = stop;
    for (const Transform* p = &t; p && p != stop; p = p->parent())
        chain_.push_back({p, p->version()});
    single_ = chain_.size() == 1;
    if (single_) head_ = chain_.front();
}

PoseWatch::Change PoseWatch::checkChain(const Transform& t) const {
    std::size_t i = 0;
    bool moved = false;
    const Transform* p = &t;
    // Only pointers of live links are compared; a stale one is never read through.
    for (; p && p != stop_; p = p->parent(), ++i) {
        if (i >= chain_.size() || chain_[i].transform != p) return Change::Reparented;
        moved = moved || chain_[i].version != p->version();
    }
    // Catches a chain that has become shorter, or one that ran out at the root without meeting the
    // stop.
    if (i != chain_.size() || p != stop_) return Change::Reparented;
    return moved ? Change::Moved : Change::None;
}

}  // namespace engine::detail
