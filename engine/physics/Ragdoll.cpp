#include "engine/physics/Ragdoll.h"

#include <algorithm>

#include "engine/content/Schema.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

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
        const float height = rb->transform().position().y - base;
        rb->setVelocity(velocity * std::clamp(height / 1.6f, 0.15f, 1.f));
    }
}

bool Ragdoll::atRest(float speed) const {
    for (const Rigidbody* rb : parts())
        if (glm::length(rb->velocity()) > speed) return false;
    return true;
}

}  // namespace engine
