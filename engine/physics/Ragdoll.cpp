/*
 * Poses a body made of child rigid bodies after a figure, sets it moving, and puts its parts to
 * sleep together once they stop going anywhere. Each fixed step adds to a timer; when a window has
 * passed, the box around each part is compared with the one sampled a window before, and enough
 * still windows in a row end in sleep. The rigid bodies are gathered anew from the direct children
 * at each use, so only their boxes are kept between steps.
 */
#include "engine/physics/Ragdoll.h"

#include <algorithm>

#include "engine/content/Schema.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Searches depth first below `root`, whose own name is not compared; the first match in child
// order wins.
const GameObject* findNamed(const GameObject& root, const std::string& name) {
    for (const Transform* child : root.transform().children()) {
        const GameObject& c = child->gameObject();
        if (c.name() == name) return &c;
        if (const GameObject* deeper = findNamed(c, name)) return deeper;
    }
    return nullptr;
}

}  // namespace

void Ragdoll::describe(Schema<Ragdoll>&) {}

std::vector<Rigidbody*> Ragdoll::parts() const {
    std::vector<Rigidbody*> out;
    for (const Transform* child : transform().children())
        if (Rigidbody* rb = child->gameObject().getComponent<Rigidbody>()) out.push_back(rb);
    return out;
}

void Ragdoll::matchPose(const GameObject& figure) {
    for (Transform* child : transform().children()) {
        const GameObject* same = findNamed(figure, child->gameObject().name());
        if (!same) continue;
        child->setPosition(same->transform().position());
        child->setRotation(same->transform().rotation());
    }
}

void Ragdoll::push(Vec3 velocity) {
    const float base = transform().position().y;
    for (Rigidbody* rb : parts()) {
        // With a push of 10, a part 0.8 above the ragdoll's origin gets 5 and one at 1.6 or higher
        // gets all 10; from 0.24 down the share stays at 0.15.
        const float height = rb->transform().position().y - base;
        rb->setVelocity(velocity * std::clamp(height / 1.6f, 0.15f, 1.f));
    }
}

bool Ragdoll::atRest(float speed) const {
    for (const Rigidbody* rb : parts())
        if (glm::length(rb->velocity()) > speed) return false;
    return true;
}

namespace {

bool allAsleep(const std::vector<Rigidbody*>& parts) {
    // all_of is true for an empty list, so without the first test a ragdoll with no parts would
    // count as asleep.
    return !parts.empty() && std::all_of(parts.begin(), parts.end(),
                                         [](const Rigidbody* rb) { return rb->isSleeping(); });
}

// Where a part reaches: a limb turning about its own length hardly changes it, a limb swinging
// does.
Bounds reachOf(const Rigidbody& part) {
    Bounds reach{part.transform().position(), Vec3(0.f)};
    for (const Collider* c : part.gameObject().getComponents<Collider>())
        reach.encapsulate(c->bounds());
    return reach;
}

}  // namespace

bool Ragdoll::settled() const {
    return allAsleep(parts());
}

void Ragdoll::fixedUpdate() {
    // Looked at once a window: most steps only count time.
    sinceLook_ += gameObject().runtime().time().deltaTime();
    // The epsilon lets steps whose sum falls short of the window by rounding still complete it.
    if (sinceLook_ + float(kTimeEpsilon) < kRestWindow) return;
    sinceLook_ = 0.f;
    const std::vector<Rigidbody*> all = parts();
    if (quiet_ >= kQuietWindows) {
        if (allAsleep(all)) return;
        quiet_ = 0;  // something woke it: watch it come to rest again
        samples_.clear();
    }
    // After a start or a wake there are no samples to compare with, so the first look at the parts
    // only records; sleep comes at the second look at the earliest.
    bool still = samples_.size() == all.size();
    samples_.resize(all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        const Bounds now = reachOf(*all[i]);
        const Bounds& was = samples_[i];
        if (glm::length(now.min() - was.min()) >= kRestDistance ||
            glm::length(now.max() - was.max()) >= kRestDistance)
            still = false;
        samples_[i] = now;
    }
    quiet_ = still ? quiet_ + 1 : 0;
    if (quiet_ < kQuietWindows) return;
    for (Rigidbody* rb : all) rb->sleep();
}

}  // namespace engine
