#include "game/targets/Hits.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Rigidbody.h"

engine::GameObject* spawnAt(const engine::Ref<engine::GameObject>& original, engine::Vec3 position,
                            engine::Quat rotation) {
    engine::GameObject* o = original.get();
    return o ? &engine::runtime().instantiate(*o, position, rotation) : nullptr;
}

engine::GameObject* spawnAtHit(const engine::Ref<engine::GameObject>& effect,
                               const engine::Collider& entering) {
    const engine::Transform& at = entering.gameObject().transform();
    return spawnAt(effect, at.position(), at.rotation());
}

void stopBody(const engine::Collider& entering) {
    if (auto* body = entering.gameObject().getComponent<engine::Rigidbody>())
        body->setVelocity({0.f, 0.f, 0.f});
}

void bleed(const engine::Ref<engine::GameObject>& blood, const engine::Collider& entering) {
    if (engine::GameObject* copy = spawnAtHit(blood, entering))
        engine::runtime().destroy(*copy, 1.0);
}
