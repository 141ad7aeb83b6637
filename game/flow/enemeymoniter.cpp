/*
 * Counts the objects tagged `Enemey` each frame and turns a count of zero into a win. The count
 * goes into the static `enemiesLeft`, which bulletcounter and rescue read, but the text and the
 * win test run only while `iskilled` is set. A win is written to bulletcounter::outcome at once,
 * which calls off a pending ammunition loss, and win() brings up the panel 2 s later.
 */
#include "game/flow/enemeymoniter.h"

#include <string>

#include "engine/core/Runtime.h"
#include "game/flow/bulletcounter.h"
#include "game/flow/sfx.h"
#include "game/monetisation/AdEmpty.h"
#include "game/monetisation/ZJKPanel.h"

void enemeymoniter::describe(engine::Schema<enemeymoniter>& s) {
    s.field("Win", &enemeymoniter::Win).required();
    s.field("enemeycount", &enemeymoniter::enemeycount);
    s.field("bulletsused", &enemeymoniter::bulletsused);
    s.method("LevelCompleteAds", &enemeymoniter::LevelCompleteAds);
}

void enemeymoniter::start() {
    // Holds a nonzero value until update() has counted, because rescue takes 0 as a cleared level.
    enemiesLeft = 10;
    Win->setActive(false);
    ad = 1;
}

void enemeymoniter::update() {
    enemiesLeft = int(engine::runtime().countWithTag("Enemey"));
    if (!iskilled) return;
    if (engine::Text* t = enemeycount.get()) t->text = std::to_string(enemiesLeft);
    // Once the game-over panel is up, the level is lost for good.
    if (enemiesLeft == 0 && bulletcounter::outcome != LevelOutcome::Lost) {
        bulletcounter::outcome = LevelOutcome::Won;
        startRoutine(win());
        // Stops the next frames, still at zero enemies, from starting win() again.
        iskilled = false;
        LevelCompleteAds();
    }
}

std::string enemeymoniter::bulletsUsedText(int used, int given) {
    return "用了 " + std::to_string(used) + " 发子弹，共 " + std::to_string(given) + " 发";
}

engine::Routine enemeymoniter::win() {
    co_await engine::wait(2);
    // With 8 bullets at the start, one grant of 2 and 3 left, the line reports 10 - 3 = 7 used of
    // 10.
    if (engine::Text* t = bulletsused.get())
        t->text = bulletsUsedText(bulletcounter::ammoGiven - bulletcounter::ammoAmount,
                                  bulletcounter::ammoGiven);
    Win->setActive(true);
    if (sfx* player = sfx::instance.get()) player->win();
    LevelCompleteAds();
}

void enemeymoniter::LevelCompleteAds() {
    if (ad != 1) return;
    if (AdEmpty* facade = AdEmpty::Instance.get()) facade->ADShowChaPing();
    ad = 0;
    if (ZJKPanel* panel = engine::runtime().findObjectOfType<ZJKPanel>())
        panel->gameObject().setActive(false);
}
