#include "game/targets/idleenemey.h"

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "game/flow/enemeymoniter.h"
#include "game/flow/sfx.h"
#include "game/targets/Hits.h"

void idleenemey::describe(engine::Schema<idleenemey>& s) {
    s.field("bloodeffect", &idleenemey::bloodeffect).required();
    s.field("skulleffect", &idleenemey::skulleffect).required();
    s.field("idleragdoll", &idleenemey::idleragdoll);
    s.method("idlekill", &idleenemey::idlekill);
}

void idleenemey::idlekill() {
    engine::log().info("dead");
    enemeymoniter::enemiesLeft -= 1;
    gameObject().setActive(false);
    enemeymoniter::iskilled = true;
    if (sfx* player = sfx::instance.get()) player->enemeydamage();
}

void idleenemey::lethalTouch(engine::Collider& other) {
    idlekill();
    spawnAtHit(skulleffect, other);
    bleed(bloodeffect, other);
}

void idleenemey::onTriggerEnter(engine::Collider& other) {
    if (other.compareTag("Bullet")) {
        engine::log().error("碰撞到子弹");
        idlekill();
        stopBody(other);
        engine::runtime().destroy(other.gameObject(), 0.5);
        spawnAtHit(skulleffect, other);
        bleed(bloodeffect, other);
    }
    if (other.compareTag("deadlyroll")) lethalTouch(other);
    if (other.compareTag("redrod")) lethalTouch(other);
}
