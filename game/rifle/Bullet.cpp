/*
 * Keeps the bullet's trail off until an update finds exactly one enemy left, then leaves it on; a
 * bullet without a trail is accepted.
 */
#include "game/rifle/detail/Bullet.h"

#include "game/flow/enemeymoniter.h"

void Bullet::describe(engine::Schema<Bullet>& s) {
    s.method("update", &Bullet::update);
}

void Bullet::start() {
    tail = engine::Ref<engine::TrailRenderer>(getComponent<engine::TrailRenderer>());
    if (engine::TrailRenderer* t = tail.get()) t->setEnabled(false);
}

void Bullet::update() {
    if (enemeymoniter::enemiesLeft != 1) return;
    if (engine::TrailRenderer* t = tail.get()) t->setEnabled(true);
}
