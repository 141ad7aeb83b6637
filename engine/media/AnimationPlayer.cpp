/*
 * Each frame picks one target clip, fades the slots' weights towards it, and writes the weighted
 * blend of their poses onto the figure's parts. `start` records the rest poses and track indices
 * that `lateUpdate` later builds on. In `lateUpdate`, `choose` runs first because it may reset a
 * slot's clock, then clocks and weights advance, then the parts are posed. Poses are set from the
 * stored rest pose rather than the current one, so nothing accumulates between frames.
 */
#include "engine/media/AnimationPlayer.h"

#include <algorithm>

#include "engine/content/Schema.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/media/Animator.h"

namespace engine {

namespace {

// Moving figures pass a frame without motion at each turn of their route; that is no stop.
constexpr float kStopAfter = 0.15f;

// Searches depth first, testing a child before its own descendants and before its next sibling, so
// the first match in that order wins when names repeat. `root` itself is not tested.
GameObject* findNamed(GameObject& root, const std::string& name) {
    for (Transform* child : root.transform().children()) {
        GameObject& c = child->gameObject();
        if (c.name() == name) return &c;
        if (GameObject* deeper = findNamed(c, name)) return deeper;
    }
    return nullptr;
}

}  // namespace

void AnimationPlayer::describe(Schema<AnimationPlayer>& s) {
    s.field("idle", &AnimationPlayer::idle);
    s.field("walk", &AnimationPlayer::walk);
    s.field("attack", &AnimationPlayer::attack);
    s.field("shoot", &AnimationPlayer::shoot);
    s.field("blendTime", &AnimationPlayer::blendTime).defaultValue(0.2f);
    s.field("walkSpeed", &AnimationPlayer::walkSpeed).defaultValue(0.2f);
}

const AnimationClip* AnimationPlayer::clip(int slot) const {
    switch (slot) {
        case kIdle:
            return idle.get();
        case kWalk:
            return walk.get();
        case kAttack:
            return attack.get();
        case kShoot:
            return shoot.get();
    }
    return nullptr;
}

// Stores the clip even when it is null, so `lateUpdate` can detect a swap by comparing pointers.
// Only parts already in `parts_` are indexed, so a clip assigned after `start` moves just those.
// If a clip has two tracks for one part, the first is used.
void AnimationPlayer::indexTracks(int slot) {
    const AnimationClip* c = clip(slot);
    indexed_[slot] = c;
    for (auto& [name, part] : parts_) {
        part.track[slot] = -1;
        if (!c) continue;
        for (std::size_t k = 0; k < c->tracks.size(); ++k)
            if (c->tracks[k].part == name) {
                part.track[slot] = int(k);
                break;
            }
    }
}

void AnimationPlayer::start() {
    animator_ = Ref<Animator>(getComponent<Animator>());
    if (Animator* a = animator_.get()) {
        // Takes the current count as the baseline, so triggers set before this point don't start
        // an attack.
        if (a->hasParameter("attack")) attacksSeen_ = a->triggerCount("attack");
    }
    lastPosition_ = transform().position();
    for (int s = 0; s < kSlots; ++s) {
        const AnimationClip* c = clip(s);
        if (!c) continue;
        for (const AnimationTrack& t : c->tracks) {
            if (std::any_of(parts_.begin(), parts_.end(),
                            [&](const auto& p) { return p.first == t.part; }))
                continue;
            GameObject* o = t.part == "." ? &gameObject() : findNamed(gameObject(), t.part);
            Part part;
            // A part that isn't found keeps its entry without an object: its name isn't searched
            // again for later clips, and posing skips it.
            if (o)
                part = {Ref<GameObject>(o), o->transform().localRotation(),
                        o->transform().localPosition()};
            parts_.emplace_back(t.part, part);
        }
    }
    for (int s = 0; s < kSlots; ++s) indexTracks(s);
    weights_.fill(0.f);
    weights_[kIdle] = 1.f;
    times_.fill(0.f);
    times_[kAttack] = 1e9f;  // no attack until one is asked for
}

// Priority runs attack, shoot, walk, idle. Call it once a frame, since it also updates the trigger
// count, the shooting state and the time since movement.
int AnimationPlayer::choose(float speed, float dt) {
    Animator* a = animator_.get();
    // Compares counts without consuming the trigger. Several triggers between two frames give one
    // restart, and a trigger during an attack starts it over.
    if (a && a->hasParameter("attack") && a->triggerCount("attack") != attacksSeen_) {
        attacksSeen_ = a->triggerCount("attack");
        times_[kAttack] = 0.f;
    }
    if (attack && times_[kAttack] < attack->length) return kAttack;
    if (a && a->hasParameter("isShooting")) {
        const bool on = a->getBool("isShooting");
        // Only the change from false to true rewinds the clip; holding the parameter lets it run
        // on. A change during an attack is noticed once the attack ends.
        if (on && !shooting_) times_[kShoot] = 0.f;
        shooting_ = on;
        if (on && shoot) return kShoot;
    }
    bool walking;
    if (a && a->hasParameter("walk")) {
        walking = a->getBool("walk");
    } else {
        // With frames of 0.1 s, the first still frame gives 0.1 and the figure keeps walking; the
        // second gives 0.2 and it goes idle.
        sinceMoving_ = speed > walkSpeed ? 0.f : sinceMoving_ + dt;
        walking = sinceMoving_ < kStopAfter;
    }
    return walking && walk ? kWalk : kIdle;
}

void AnimationPlayer::lateUpdate() {
    const float dt = time().deltaTime();
    const Vec3 here = transform().position();
    Vec3 moved = here - lastPosition_;
    // Vertical movement is dropped, so falling or rising counts neither as walking nor towards the
    // stride.
    moved.y = 0.f;
    lastPosition_ = here;
    // Also guards the division by `dt` below. The position is already stored, so movement in such
    // a frame is not added to the next.
    if (!(dt > 0.f)) return;
    const float distance = glm::length(moved);
    const int target = choose(distance / dt, dt);

    for (int s = 0; s < kSlots; ++s) times_[s] += dt;
    if (walk) {
        // With a stride of 2, moving 0.5 advances the phase by 0.25. Removing the whole part then
        // keeps it within one cycle, so 1.15 becomes 0.15, and this replaces the walk clock
        // advanced above.
        phase_ += walk->stride > 0.f ? distance / walk->stride : dt / walk->length;
        phase_ -= std::floor(phase_);
        times_[kWalk] = phase_ * walk->length;
    }
    // A blend time of 0.2 and a frame of 0.05 shift each weight by 0.25, so a full change takes
    // four frames.
    const float rate = blendTime > 0.f ? dt / blendTime : 1.f;
    for (int s = 0; s < kSlots; ++s)
        weights_[s] =
            s == target ? std::min(1.f, weights_[s] + rate) : std::max(0.f, weights_[s] - rate);
    const AnimationClip* now = clip(target);
    if (!now)
        playing_.clear();
    else if (playing_ != now->name)
        playing_ = now->name;

    // Most clips key every part at the same times: one look-up a clip serves them all.
    std::array<AnimationClip::KeyPlace, kSlots> firstPlace{};
    for (int s = 0; s < kSlots; ++s) {
        const AnimationClip* c = clip(s);
        // Must precede posing: `Part::track` holds indices into the old clip's tracks, which may
        // not exist in the new one.
        if (c != indexed_[s]) indexTracks(s);
        if (c && weights_[s] > 0.f && !c->tracks.empty())
            firstPlace[s] = c->placeOf(c->tracks.front(), times_[s]);
    }
    for (auto& entry : parts_) {
        Part& part = entry.second;
        GameObject* o = part.object.get();
        if (!o) continue;
        Quat q{1.f, 0.f, 0.f, 0.f};
        Vec3 offset{0.f};
        float total = 0.f;
        for (int s = 0; s < kSlots; ++s) {
            const AnimationClip* c = clip(s);
            if (!c || weights_[s] <= 0.f) continue;
            // A clip without a track for this part still counts with its full weight as the rest
            // pose, so the part eases back to rest.
            Quat r{1.f, 0.f, 0.f, 0.f};
            Vec3 off{0.f};
            if (const int k = part.track[s]; k >= 0) {
                const AnimationTrack& t = c->tracks[std::size_t(k)];
                const AnimationClip::KeyPlace at =
                    t.timesOfFirst ? firstPlace[s] : c->placeOf(t, times_[s]);
                r = c->rotationAt(t, at);
                off = c->offsetAt(t, at);
            }
            // The first clip in is the pose itself: slerp from nothing by all of it is a no-op.
            q = total > 0.f ? glm::slerp(q, r, weights_[s] / (total + weights_[s])) : r;
            // Weights need not sum to 1: idle and walk at 0.5 each, interrupted by an attack at
            // rate 0.25, give three weights of 0.25. The running total turns them into proper
            // shares.
            total += weights_[s];
            offset += off * weights_[s];
        }
        if (total > 0.f) offset /= total;
        // The blended rotation applies in the part's rest frame, while the offset is added along
        // its parent's axes.
        o->transform().setLocalRotation(part.restRotation * q);
        o->transform().setLocalPosition(part.restPosition + offset);
    }
}

}  // namespace engine
