/*
 * Turns a win into stored records and coloured stars. `start` marks the level as reached; `update`
 * then polls `bulletcounter::outcome` and acts once, when it turns to `Won`. The stars and the
 * best result come from the LevelRecords functions.
 */
#include "game/flow/LevelResult.h"

#include <string>

#include "engine/core/Runtime.h"
#include "game/campaign/Progression.h"
#include "game/flow/LevelRecords.h"
#include "game/flow/bulletcounter.h"

void LevelResult::describe(engine::Schema<LevelResult>& s) {
    s.field("par", &LevelResult::par).defaultValue(0);
    s.field("star1", &LevelResult::star1);
    s.field("star2", &LevelResult::star2);
    s.field("star3", &LevelResult::star3);
    s.field("best", &LevelResult::best);
    s.check([](const LevelResult& r, std::vector<std::string>& problems) {
        // The default par of 0 fails this check, so each level has to state its own.
        if (r.par < 1 || r.par > bulletcounter::kAmmoAtStart)
            problems.push_back("par must be the bullets of a three-star win, 1 to 8");
    });
}

std::string LevelResult::bestText(int bullets, int par) {
    return "最佳成绩：" + std::to_string(bullets) + " 发　三星：" + std::to_string(par) + " 发以内";
}

namespace {
// A scene played from a file outside the build list has no level number to keep results under.
bool isLevel(int index) {
    return index >= kFirstLevel && index < int(engine::scenes().buildList().size());
}
}  // namespace

void LevelResult::start() {
    // Cleared here so that a later load that does not come from the menu is not taken for one that
    // does.
    LevelEntry::fromMenu = false;
    if (isLevel(engine::scenes().activeIndex())) markReached(engine::scenes().activeIndex());
}

void LevelResult::update() {
    if (recorded_ || bulletcounter::outcome != LevelOutcome::Won) return;
    // Set before the scene test, so a scene without a level number is not looked at again each
    // frame.
    recorded_ = true;
    const int index = engine::scenes().activeIndex();
    if (!isLevel(index)) return;
    // With 8 given and 5 left, 3 were used.
    const int used = bulletcounter::ammoGiven - bulletcounter::ammoAmount;
    lastStars = recordWin(index, used, par);
    showStars(lastStars);
    // Read after `recordWin`, so a new best shows at once.
    if (engine::Text* t = best.get()) t->text = bestText(bestBullets(index), par);
}

void LevelResult::showStars(int stars) {
    const engine::Ref<engine::Image>* images[] = {&star1, &star2, &star3};
    for (int i = 0; i < 3; ++i)
        if (engine::Image* image = images[i]->get())
            image->color = i < stars ? kEarned : kNotEarned;
}
