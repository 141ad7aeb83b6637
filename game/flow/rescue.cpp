/*
 * Hides the hostages and the win panel on start, then reveals the hostages when the enemy count
 * shared by enemeymoniter reads zero.
 */
#include "game/flow/rescue.h"

#include "game/flow/enemeymoniter.h"

void rescue::describe(engine::Schema<rescue>& s) {
    s.field("hostages", &rescue::hostages).required();
    s.field("winpanel", &rescue::winpanel).required();
}

void rescue::start() {
    hostages->setActive(false);
    winpanel->setActive(false);
}

void rescue::update() {
    if (enemeymoniter::enemiesLeft == 0) hostages->setActive(true);
}
