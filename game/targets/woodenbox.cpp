/*
 * Breaks a box when something tagged "Bullet" or "deadlyroll" enters its trigger, or when the
 * schema's "destruct" method is called; each path ends in destruct.
 */
#include "game/targets/woodenbox.h"

#include "engine/physics/Collider.h"
#include "game/targets/detail/Hits.h"

void woodenbox::describe(engine::Schema<woodenbox>& s) {
    s.field("originalbox", &woodenbox::originalbox);
    s.field("brokenbox", &woodenbox::brokenbox);
    s.method("destruct", &woodenbox::destruct);
}

void woodenbox::onTriggerEnter(engine::Collider& other) {
    if (other.compareTag("Bullet")) {
        answerBullet(other, bulletReaction);
        destruct();
    }
    if (other.compareTag("deadlyroll")) destruct();
}

void woodenbox::destruct() {
    if (engine::GameObject* box = originalbox.get()) box->setActive(false);
    // With no broken version set, only the original is hidden: this object stays active and no
    // pieces appear.
    if (!brokenbox) return;
    gameObject().setActive(false);
    // The pieces fall upright, whatever the box's own tilt.
    spawnAt(brokenbox, transform().position(), engine::Quat(1.f, 0.f, 0.f, 0.f));
}
