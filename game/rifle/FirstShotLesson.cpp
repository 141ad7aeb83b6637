/*
 * Plays the first-shot lesson. awake decides whether it is wanted, start switches it on and raises
 * the static Gun::minimumHold, and update loops the hand until the ammunition count shows a shot.
 * finish then records the lesson as done and lowers the hold again.
 */
#include "game/rifle/FirstShotLesson.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/media/Camera.h"
#include "engine/ui/EventSystem.h"
#include "game/flow/LevelRecords.h"
#include "game/campaign/Progression.h"
#include "game/flow/bulletcounter.h"
#include "game/rifle/CameraRotation.h"
#include "game/rifle/Gun.h"

namespace {
// Eases in and out: 0 and 1 map to themselves, 0.5 stays 0.5, and 0.25 gives about 0.16.
double smooth(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3.0 - 2.0 * x);
}
}  // namespace

void FirstShotLesson::describe(engine::Schema<FirstShotLesson>& s) {
    s.field("hand", &FirstShotLesson::hand).required();
    s.field("text", &FirstShotLesson::text);
}

void FirstShotLesson::awake() {
    // Read while the level's objects are made: the menu's mark is cleared once the level starts.
    wanted_ = LevelEntry::fromMenu && engine::scenes().activeIndex() == kFirstLevel &&
              engine::store().getInt(kFirstShotLessonKey, 0) != 1;
}

void FirstShotLesson::start() {
    if (!wanted_) return;
    running_ = true;
    Gun::minimumHold = kMinimumHold;
    // animate scales from this authored size; scaling the current size each frame would make the
    // growth pile up.
    handSize_ = hand->sizeDelta;
}

void FirstShotLesson::update() {
    if (!running_) return;
    // Rounds given minus rounds left is the number fired, so an aim that was cancelled does not
    // end the lesson.
    if (bulletcounter::ammoGiven - bulletcounter::ammoAmount > 0) {
        finish();
        return;
    }
    // The hand waits while the briefing holds the game and while the player's finger aims.
    const double now = engine::time().realtimeSinceStartup();
    const bool playing = engine::time().timeScale() > 0.f;
    showText(playing);
    if (!playing || CameraRotation::isShoot) {
        showHand(false);
        // A negative value marks that no cycle is running, so the hand starts again from its first
        // touch after a wait instead of halfway through a drag.
        since_ = -1.0;
        return;
    }
    if (since_ < 0.0) since_ = now;
    animate(std::fmod(now - since_, kCycle));
}

void FirstShotLesson::onDestroy() {
    // The hold is static and would outlast this level. Leaving in mid-lesson does not write the
    // store key, so the lesson can come again.
    if (running_) Gun::minimumHold = 0.0;
}

void FirstShotLesson::finish() {
    running_ = false;
    Gun::minimumHold = 0.0;
    engine::store().setInt(kFirstShotLessonKey, 1);
    showHand(false);
    showText(false);
}

void FirstShotLesson::showText(bool on) {
    engine::GameObject* line = text.get();
    if (line && line->activeSelf() != on) line->setActive(on);
}

void FirstShotLesson::showHand(bool on) {
    engine::GameObject& object = hand->gameObject();
    if (object.activeSelf() != on) object.setActive(on);
}

// Down at a point below and left of the enemy, a drag onto it, a lift, a pause.
void FirstShotLesson::animate(double t) {
    const engine::Vec2 screen = engine::eventSystem().screenSize();
    const engine::Vec2 target = enemyOnScreen();
    // On a 1000 by 500 screen with the target at (500, 250) the drag starts at (320, 140). The
    // clamp keeps the start a tenth of the screen away from the edges.
    const engine::Vec2 from =
        glm::clamp(target - screen * engine::Vec2(0.18f, 0.22f), screen * 0.1f, screen * 0.9f);
    // grow is how far the finger is lifted: it falls from 1 to 0 by 0.35 s, stays 0 during the
    // drag and is back at 1 by 1.9 s. At 0.95 s the hand is halfway along the drag. It is hidden
    // from 2.2 s to the end of the cycle.
    double grow = 0.0;
    engine::Vec2 at = from;
    if (t < 0.35) {
        grow = 1.0 - t / 0.35;
    } else if (t < 1.55) {
        at = from + (target - from) * float(smooth((t - 0.35) / 1.2));
    } else {
        at = target;
        grow = std::min((t - 1.55) / 0.35, 1.0);
    }
    showHand(t < 2.2);
    hand->anchoredPosition = toCanvas(at);
    hand->sizeDelta = handSize_ * float(1.0 + 0.2 * grow);
}

engine::Vec2 FirstShotLesson::toCanvas(engine::Vec2 point) const {
    engine::Transform* parent = hand->gameObject().transform().parent();
    if (!parent) return point;
    const engine::RectSpace space = engine::eventSystem().spaceOf(parent->gameObject());
    const engine::Rect r = space.screen();
    // The result is measured from the parent's centre, so it suits a hand anchored there. With a
    // parent covering (0, 0) to (1000, 500) at scale 2, the point (700, 250) becomes (100, 0).
    return (point - (r.min + r.max) * 0.5f) / space.scale;
}

engine::Vec2 FirstShotLesson::enemyOnScreen() const {
    const engine::Vec2 screen = engine::eventSystem().screenSize();
    const engine::GameObject* enemy = engine::runtime().findWithTag("Enemey");
    const engine::Camera* camera = engine::Camera::main();
    if (!enemy || !camera) return screen * 0.5f;
    const engine::Vec3 p =
        camera->worldToScreenPoint(enemy->transform().position() + engine::Vec3(0.f, 1.f, 0.f));
    // A point behind the camera has no useful screen position, so the centre is used, as when the
    // enemy or the camera is missing.
    if (p.z <= 0.f) return screen * 0.5f;
    return glm::clamp(engine::Vec2(p), screen * 0.1f, screen * 0.9f);
}
