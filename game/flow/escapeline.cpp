/*
 * Hides the lost panel on start and shows it when an object tagged `Enemey`, the tag enemeymoniter
 * counts by, enters the trigger.
 */
#include "game/flow/escapeline.h"

#include "engine/physics/Collider.h"

void escapeline::describe(engine::Schema<escapeline>& s) {
    s.field("lostpanel", &escapeline::lostpanel).required();
}

void escapeline::start() {
    lostpanel->setActive(false);
}

void escapeline::onTriggerEnter(engine::Collider& other) {
    if (other.gameObject().compareTag("Enemey")) lostpanel->setActive(true);
}
