#include "game/flow/enemeymoniter.h"

#include <string>

#include "engine/core/Runtime.h"
#include "game/flow/bulletcounter.h"
#include "game/flow/sfx.h"

void enemeymoniter::describe(engine::Schema<enemeymoniter>& s) {
    s.field("Win", &enemeymoniter::Win).required();
    s.field("enemeycount", &enemeymoniter::enemeycount);
    s.field("bulletsused", &enemeymoniter::bulletsused);
}

void enemeymoniter::start() {
    enemiesLeft = 10;
    Win->setActive(false);
}

void enemeymoniter::update() {
    enemiesLeft = int(engine::runtime().countWithTag("Enemey"));
    if (!iskilled) return;
    if (engine::Text* t = enemeycount.get()) t->text = std::to_string(enemiesLeft);
    // Once the game-over panel is up, the level is lost for good.
    if (enemiesLeft == 0 && bulletcounter::outcome != LevelOutcome::Lost) {
        bulletcounter::outcome = LevelOutcome::Won;
        startRoutine(win());
        iskilled = false;
    }
}

std::string enemeymoniter::bulletsUsedText(int used, int given) {
    return "用了 " + std::to_string(used) + " 发子弹，共 " + std::to_string(given) + " 发";
}

engine::Routine enemeymoniter::win() {
    co_await engine::wait(2);
    if (engine::Text* t = bulletsused.get())
        t->text = bulletsUsedText(bulletcounter::ammoGiven - bulletcounter::ammoAmount,
                                  bulletcounter::ammoGiven);
    Win->setActive(true);
    if (sfx* player = sfx::instance.get()) player->win();
}
